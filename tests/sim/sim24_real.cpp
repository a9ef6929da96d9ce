/*
 * Puts the texts that tests load into the simulator through the real assembler as well, and turns
 * what it refuses into test failures. Distinct texts queue up in one batch per chip family, held
 * in a shared state; a batch runs as a single combined file once it is large enough or when the
 * queue is flushed at the end of the test program. A case blamed in a combined run is assembled
 * again alone, and only that run decides. Other entry points assemble or link given programs at
 * once and return verdict texts, where an empty one means accepted.
 */
#include "tests/sim/sim24_real.h"
#include "tests/sim/sim24_program.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>
#include <unordered_set>

// POSIX leaves this declaration to the program; it is handed to posix_spawn so that the tools
// inherit the environment of the tests.
extern char** environ;

namespace sim24::real {

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The cast to unsigned char matters: std::tolower is undefined for the negative values that a
// plain char can hold.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A private folder for one run of the tools, removed with the object.
struct WorkFolder {
  // Ends in a slash, so file names are appended directly; empty when the folder could not be made,
  // which callers check before use.
  std::string path;
  WorkFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/sim24-real-XXXXXX";
    // mkdtemp writes the real name over the X characters in place, so pattern holds the folder's
    // path afterwards.
    if (mkdtemp(pattern.data()) != nullptr) path = pattern + "/";
  }
  ~WorkFolder() {
    // The error_code form keeps remove_all from throwing out of a destructor.
    std::error_code error;
    if (!path.empty()) fs::remove_all(path, error);
  }
};

// Runs a tool (args[0] a path) with its output, stdout and stderr, into the
// file; waits for it.
Run run_real_tool(std::vector<std::string> args, const std::string& output) {
  Run run;
  // argv points into the strings of args, which therefore stay unchanged until the spawn; args is
  // taken by value because posix_spawn wants writable char pointers.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Duplicating descriptor 1 instead of opening the file twice gives both streams one file offset,
  // so neither overwrites the other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  // A signal can interrupt the wait before the child has ended; only that case is retried.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.started = true;
  // A tool killed by a signal gets 128 plus the signal number, as in a shell: signal 11 gives 139,
  // so it never looks like success.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.output = read_file(output);
  return run;
}

// The "FILE:LINE: Error: ..." lines of the assembler, each with the
// indented detail lines that follow it.
std::vector<Complaint> complaints_of(const std::string& output) {
  std::vector<Complaint> out;
  // True while the lines just read belong to the last complaint; any other line ends it, so a
  // later indented line is not attached to the wrong error.
  bool detail = false;
  for (const std::string& line : split_lines(output)) {
    const size_t at = line.find(": Error: ");
    const size_t fatal = line.find("Fatal error:");
    if (at != std::string::npos || fatal != std::string::npos) {
      Complaint c;
      if (at != std::string::npos) {
        // In "a.s:12: Error: x" the match is at 6, the search back from 5 finds the colon at 3,
        // atoi reads 12 from there, and the message starts at 8 with "Error: x".
        const size_t colon = line.rfind(':', at - 1);
        if (colon != std::string::npos) c.line = std::atoi(line.c_str() + colon + 1);
        c.message = line.substr(at + 2);
      } else {
        c.message = line.substr(fatal);
      }
      out.push_back(c);
      detail = true;
    } else if (detail && !out.empty() && line.find(":        ") != std::string::npos) {
      // Nine characters are skipped: the colon and the eight blanks that mark a detail line.
      out.back().message += " " + line.substr(line.find(":        ") + 9);
    } else {
      detail = false;
    }
  }
  return out;
}

// ---------------------------------------------------------------- the batch

bool is_ident_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }
// Digits and '$' may continue a name but not start one.
bool is_ident_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$';
}
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Names that are the assembler's own words (registers, branch conditions),
// never renamed.
bool is_register_word(const std::string& name) {
  const std::string l = lower(name);
  static const std::set<std::string> words = {"wreg", "c",  "z",  "n",   "ov",  "nc",  "nz",  "nn", "nov",
                                              "ge",   "lt", "gt", "le",  "geu", "ltu", "gtu", "leu",
                                              "sa",   "sb", "oa", "ob",  "dc",  "ndc"};
  if (words.count(l) != 0) return true;
  // Accepts w followed by one or two digits, so w0 and W15 count as registers, while w, w1a and
  // w123 stay ordinary names.
  if (l.size() >= 2 && l.size() <= 3 && l[0] == 'w') {
    for (size_t i = 1; i < l.size(); ++i)
      if (!std::isdigit(static_cast<unsigned char>(l[i]))) return false;
    return true;
  }
  return false;
}

// The end of the code part of a line: a ';' outside quotes starts the
// comment.
size_t code_end(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      // A backslash skips the character after it, so an escaped quote does not end the string. A
      // string left open runs to the end of the line, and no comment is found in it.
      for (++i; i < line.size() && line[i] != '"'; ++i)
        if (line[i] == '\\') ++i;
    } else if (line[i] == ';') {
      return i;
    }
  }
  return line.size();
}

// Returns an empty view and leaves pos alone when no name starts there. The view points into the
// caller's line and is valid only as long as that text is.
std::string_view ident_at(std::string_view line, size_t& pos) {
  const size_t start = pos;
  if (pos < line.size() && is_ident_start(line[pos]))
    while (pos < line.size() && is_ident_char(line[pos])) ++pos;
  return line.substr(start, pos - start);
}

using Names = std::set<std::string, std::less<>>;

void skip_blanks(std::string_view line, size_t& pos) {
  while (pos < line.size() && is_blank(line[pos])) ++pos;
}

// The symbols and macros that a line defines: its labels, "NAME = ...",
// ".equ NAME", ".set NAME", ".macro NAME".
void add_definitions(const std::string& full, Names& names) {
  const std::string_view line = std::string_view(full).substr(0, code_end(full));
  size_t pos = 0;
  // Loops because several labels can stand before one statement: "a: b: .equ n, 1" yields a, b and
  // n.
  for (;;) {
    skip_blanks(line, pos);
    const std::string_view word = ident_at(line, pos);
    if (word.empty()) return;
    size_t after = pos;
    skip_blanks(line, after);
    if (after < line.size() && line[after] == ':') {
      names.emplace(word);
      pos = after + 1;
      continue;
    }
    // A single '=' defines the name before it; "==" is a comparison and defines nothing.
    if (after < line.size() && line[after] == '=' && (after + 1 >= line.size() || line[after + 1] != '=')) {
      names.emplace(word);
      return;
    }
    const std::string directive = lower(std::string(word));
    if (directive == ".equ" || directive == ".set" || directive == ".equiv" || directive == ".eqv" ||
        directive == ".macro") {
      skip_blanks(line, after);
      const std::string_view name = ident_at(line, after);
      if (!name.empty()) names.emplace(name);
    }
    return;
  }
}

// The line with each name of `names` given the suffix (strings, numbers,
// macro parameters and the comment kept as they are).
std::string renamed(const std::string& line, const Names& names, const std::string& suffix) {
  const size_t end = code_end(line);
  std::string out;
  size_t i = 0;
  while (i < end) {
    const char c = line[i];
    if (c == '"') {
      const size_t start = i;
      for (++i; i < end && line[i] != '"'; ++i)
        if (line[i] == '\\') ++i;
      i = std::min(i + 1, end);
      out += line.substr(start, i - start);
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      // A number is copied with its letters in one piece; otherwise the x1F of 0x1F could be taken
      // for a name and given the suffix.
      const size_t start = i;
      while (i < end && std::isalnum(static_cast<unsigned char>(line[i]))) ++i;
      out += line.substr(start, i - start);
    } else if (is_ident_start(c)) {
      const size_t start = i;
      // Whole names are compared, so with loop in names and suffix "_c3", "bra loop" becomes "bra
      // loop_c3" and loop2 is untouched. A word right after a backslash is a macro parameter and
      // keeps its name.
      const std::string_view word = ident_at(line, i);
      out += word;
      if ((start == 0 || line[start - 1] != '\\') && names.count(word) != 0) out += suffix;
    } else {
      out += c;
      ++i;
    }
  }
  return out + line.substr(end);
}

// One queued text in two forms: lines, with its includes expanded, goes into the combined file;
// plain goes to the run on its own, which finds includes by itself.
struct Case {
  Family family = Family::F;
  std::string test;   // Suite.Name of the test that loaded it
  std::string file;
  std::vector<std::string> lines;  // includes in place
  std::vector<std::string> include_dirs;
  std::string plain;  // the text for a run of its own
  size_t symbol_lines = 0;  // the equates of the test's symbols before it
};

// Finds an included file as the simulator does: beside the including file,
// then in the include folders, the name matched without regard to case.
std::string find_include(const std::string& name, const std::string& from, const std::vector<std::string>& dirs) {
  std::vector<std::string> folders;
  const fs::path parent = fs::path(from).parent_path();
  folders.push_back(parent.empty() ? "." : parent.string());
  folders.insert(folders.end(), dirs.begin(), dirs.end());
  // Folders are tried in order, and within each one the exact name comes before the scan that
  // ignores case, so an inexact match in an earlier folder wins over an exact one in a later
  // folder.
  for (const std::string& folder : folders) {
    std::error_code error;
    if (fs::is_regular_file(fs::path(folder) / name, error)) return (fs::path(folder) / name).string();
    // With the error_code form a folder that cannot be read is simply an empty range, and the
    // search goes on with the next one.
    for (const auto& entry : fs::directory_iterator(folder, error))
      if (lower(entry.path().filename().string()) == lower(name)) return entry.path().string();
  }
  return "";
}

// The lines of a text with its includes in place (as far as they are
// found) and ".end" taken out.
void expand(const std::string& text, const std::string& file, const std::vector<std::string>& dirs,
            std::vector<std::string>& out, int depth) {
  for (std::string& line : split_lines(text)) {
    size_t pos = 0;
    skip_blanks(line, pos);
    const std::string word = lower(std::string(ident_at(line, pos)));
    if (word == ".end") {
      // Turned into a comment because an .end left in place would stop the assembler before the
      // cases that follow in the combined file.
      out.push_back("; " + line);
      continue;
    }
    // The depth limit stops files that include each other from recursing for ever. At the limit,
    // or when the file is not found, the .include line stays as written.
    if (word == ".include" && depth < 8) {
      const size_t open = line.find('"', pos);
      const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
      if (close != std::string::npos) {
        const std::string path = find_include(line.substr(open + 1, close - open - 1), file, dirs);
        if (!path.empty()) {
          out.push_back("; " + line);
          expand(read_file(path), path, dirs, out, depth + 1);
          continue;
        }
      }
    }
    out.push_back(std::move(line));
  }
}

struct Batch {
  std::vector<Case> cases;
  // The sum of the texts' own sizes, without the included files; compared with kBatchBytes.
  size_t bytes = 0;
};

struct State {
  // Hashes of the family, symbols and text already noted, so a text that many tests load is
  // assembled once.
  std::unordered_set<size_t> seen;
  // Indexed by the numeric value of Family. The families are kept apart because one run of the
  // assembler is for one device.
  Batch pending[3];
  std::vector<std::string> failures;
  size_t assembled = 0;
  size_t skipped = 0;
};

State& state() {
  static State s;
  return s;
}

// The real assembler's time grows faster than its file beyond some hundred
// texts: a batch is assembled once it holds half a megabyte.
constexpr size_t kBatchBytes = 512u << 10;

std::string case_report(const Case& c, const std::string& origin, const std::string& text, const std::string& message) {
  return c.test + " (" + c.file + "): " + origin + ": \"" + text + "\": " + message;
}

// Many cases in one file: a comment line names each case, its own symbols
// get the suffix "_c<case>".  `where` maps each line of the file (from 1)
// to its case.
struct Combined {
  std::string text;
  // The assembler counts lines from 1, so entry 0 is only a filler that makes its line number a
  // direct index.
  std::vector<size_t> where{0};
};

Combined combine(const std::vector<Case>& cases) {
  Combined out;
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    Names names;
    // The names of the whole case are gathered before any line is renamed, so a use that stands
    // before its definition gets the suffix too.
    for (const std::string& line : c.lines) add_definitions(line, names);
    for (auto it = names.begin(); it != names.end();)
      it = is_register_word(*it) ? names.erase(it) : std::next(it);
    const std::string suffix = "_c" + std::to_string(k);
    // The .text line returns to the code section, whatever section the case before it ended in.
    out.text += "; ==== case " + std::to_string(k) + ": " + c.test + " (" + c.file + ")\n    .text\n";
    out.where.insert(out.where.end(), 2 + c.lines.size(), k);
    for (const std::string& line : c.lines) out.text += renamed(line, names, suffix) + "\n";
  }
  return out;
}

// The cases that a run of the combined file complains of.  After an error in
// one case the assembler leaves out its last checks (sections of the values
// in expressions) for the whole file, so the others are assembled again
// without the ones complained of, until a run is clean.
template <typename OnRefused>
void assemble_cases(const std::vector<Case>& cases, Family family, OnRefused on_refused) {
  // Holds indexes into cases, whereas combined.where holds positions within the current round.
  // With left = {0, 2, 5}, a complaint about position 1 is reported as case 2, and the next round
  // takes {0, 5}.
  std::vector<size_t> left(cases.size());
  for (size_t k = 0; k < left.size(); ++k) left[k] = k;
  // Ends because each round either returns or drops at least one case.
  while (!left.empty()) {
    std::vector<Case> round;
    for (size_t k : left) round.push_back(cases[k]);
    const Combined combined = combine(round);
    const Run run = assemble(combined.text, device_of(family));
    if (!run.started) {
      // SIZE_MAX in place of a case index means that the whole run failed; the blank Run tells the
      // caller that the assembler never started.
      on_refused(SIZE_MAX, Run{});
      return;
    }
    if (run.exit_code == 0) return;
    std::set<size_t> refused;
    for (const Complaint& c : run.complaints)
      if (c.line > 0 && static_cast<size_t>(c.line) < combined.where.size()) refused.insert(combined.where[c.line]);
    // The run failed, but no complaint points at a case, so there is nothing to leave out and
    // another round would fail in the same way.
    if (refused.empty()) {
      on_refused(SIZE_MAX, run);
      return;
    }
    std::vector<size_t> next;
    for (size_t i = 0; i < left.size(); ++i) {
      if (refused.count(i) == 0) {
        next.push_back(left[i]);
        continue;
      }
      // Only the complaints are filled in, with line numbers of the combined file; on_refused must
      // not rely on the output or exit code of this Run.
      Run mine;
      for (const Complaint& c : run.complaints)
        if (c.line > 0 && static_cast<size_t>(c.line) < combined.where.size() && combined.where[c.line] == i)
          mine.complaints.push_back(c);
      on_refused(left[i], mine);
    }
    left = next;
  }
}

void assemble_batch(Batch& batch) {
  if (batch.cases.empty()) return;
  // One device serves the whole batch, so its cases must all be of one family; note_loaded sorts
  // them that way.
  const Family family = batch.cases.front().family;
  State& s = state();
  s.assembled += batch.cases.size();
  assemble_cases(batch.cases, family, [&](size_t k, const Run& run) {
    if (k == SIZE_MAX) {
      s.failures.push_back(run.started ? "the real assembler failed on a batch: " + run.output
                                       : "the real assembler could not be started");
      return;
    }
    // The case alone has the last word: its own text, its includes found
    // through -I.
    const Case& c = batch.cases[k];
    const Run alone = assemble(c.plain, device_of(family), c.include_dirs);
    // Accepted on its own: the complaint came from the combining, and the case is dropped without
    // a failure.
    if (alone.exit_code == 0) return;
    const std::vector<std::string> plain = split_lines(c.plain);
    for (const Complaint& complaint : alone.complaints) {
      const int own = complaint.line - static_cast<int>(c.symbol_lines);
      const std::string origin = own > 0 ? c.file + ":" + std::to_string(own) : "(symbols of the test)";
      const bool known = complaint.line > 0 && static_cast<size_t>(complaint.line) <= plain.size();
      s.failures.push_back(case_report(c, origin, known ? plain[complaint.line - 1] : "", complaint.message));
    }
    if (alone.complaints.empty()) s.failures.push_back(c.test + " (" + c.file + "): " + alone.output);
  });
  // The batch lives in the shared state, so it is emptied here to keep a later flush from
  // assembling the same cases again.
  batch = Batch{};
}

// Reports the refusals when the test program ends.
class RealAssemblerCheck : public ::testing::Environment {
 public:
  void TearDown() override {
    // Must come before the counters are read, since the flush assembles the batches still waiting
    // and adds to the assembled count.
    const std::vector<std::string> failures = flush();
    const State& s = state();
    if (s.skipped > 0)
      std::printf("[  SKIPPED ] real assembler: %s is absent; %zu texts of the simulator were not assembled\n",
                  "../shared/toolchain/bin/coff-as", s.skipped);
    if (s.assembled > 0)
      std::printf("[ REAL ASM ] %zu texts of the simulator assembled by the real assembler\n", s.assembled);
    size_t shown = 0;
    // Each refusal is a failure of its own up to 40, and the rest are only counted: 43 refusals
    // give 40 failures and one that says 3 more.
    for (const std::string& failure : failures)
      if (++shown <= 40) ADD_FAILURE() << "the real assembler refuses a line that the simulator took: " << failure;
    if (failures.size() > 40) ADD_FAILURE() << failures.size() - 40 << " more refusals";
  }
};

// Runs during static initialisation, before the tests start. GoogleTest takes ownership of the
// environment object, and the comma expression only supplies a value to initialise with.
const bool registered = (::testing::AddGlobalTestEnvironment(new RealAssemblerCheck), true);

}  // namespace

// Looked up once and kept for the whole run. Ends in a slash, or is empty when the assembler is
// not there, which is what available() tests.
const std::string& toolchain_dir() {
  static const std::string dir = [] {
    const std::string folder = std::string(OSTRA_SOURCE_DIR) + "/../shared/toolchain/";
    std::error_code error;
    return fs::is_regular_file(folder + "bin/coff-as", error) ? folder : std::string();
  }();
  return dir;
}

bool available() { return !toolchain_dir().empty(); }

const char* device_of(Family family) {
  switch (family) {
    case Family::F: return "24FJ64GA002";
    case Family::H: return "33FJ64MC802";
    case Family::E: return "33EP512MU810";
  }
  return "24FJ64GA002";
}

Family family_of(const std::string& device) {
  // rfind with position 0 can match only at the start, so this is a prefix test. A device that
  // fits no prefix, such as 33FJ64MC802, falls through to H.
  if (device.rfind("24F", 0) == 0) return Family::F;
  if (device.rfind("33EP", 0) == 0 || device.rfind("24EP", 0) == 0) return Family::E;
  return Family::H;
}

std::vector<std::string> qdi_vector_names(std::string_view text) {
  std::vector<std::string> names;
  size_t at = text.find("[ISRSTART]");
  if (at == std::string_view::npos) return names;
  at = text.find('\n', at);
  // Here at is the newline before the next line to read. The section ends at a line that starts
  // with '[' or at the end of the text.
  while (at != std::string_view::npos && at + 1 < text.size() && text[at + 1] != '[') {
    const size_t end = text.find('\n', at + 1);
    const std::string_view line = text.substr(at + 1, end == std::string_view::npos ? std::string_view::npos : end - at - 1);
    // The name is the first word of the line; without a delimiter stop is npos and the whole line
    // is taken.
    const size_t stop = line.find_first_of(" \t;\r");
    if (!line.empty() && line[0] != ';') names.emplace_back(line.substr(0, stop));
    at = end;
  }
  return names;
}

std::string source_qdi_path(const std::string& device) {
  const std::string path = std::string(OSTRA_SOURCE_DIR) + "/includes/qdi/P" + device + ".qdi";
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) ? path : std::string();
}

Run assemble(std::string_view text, const std::string& device, const std::vector<std::string>& include_dirs) {
  Run run;
  // Without the tools or a work folder the Run goes back as constructed; callers test started
  // before they trust the exit code.
  if (!available()) return run;
  WorkFolder folder;
  if (folder.path.empty()) return run;
  {
    std::ofstream out(folder.path + "a.s", std::ios::binary);
    out << text;
    if (!text.empty() && text.back() != '\n') out << "\n";
  }
  std::vector<std::string> args = {toolchain_dir() + "bin/coff-as", "-p" + device, folder.path + "a.s",
                                   "--relax", "--no-warn", "-o", folder.path + "a.o"};
  for (const std::string& dir : include_dirs) args.push_back("-I" + dir);
  // The output is read into the Run before this returns, because the work folder vanishes with the
  // function's scope.
  run = run_real_tool(args, folder.path + "output.txt");
  run.complaints = complaints_of(run.output);
  return run;
}

std::vector<std::string> link_verdicts_with_script(const std::vector<std::string>& programs,
                                                   const std::string& device, const std::string& script) {
  // One verdict for each program, in the same order. This text stays wherever a worker gives up
  // before a tool has run, and an accepted program gets an empty one.
  std::vector<std::string> verdicts(programs.size(), "(the real tools could not be run)");
  if (!available()) return verdicts;
  // The programs go to a few workers at a time: the linker reads the
  // device database anew for each one.
  std::atomic<size_t> next{0};
  const auto work = [&] {
    // The atomic counter hands out each index once, so the workers write to different elements of
    // verdicts and need no lock.
    for (size_t i = next++; i < programs.size(); i = next++) {
      WorkFolder folder;
      if (folder.path.empty()) continue;
      // The unnamed stream is closed at the end of the statement, so the file is complete before
      // the assembler opens it.
      std::ofstream(folder.path + "a.s", std::ios::binary) << programs[i] << "\n";
      const Run assembled = run_real_tool({toolchain_dir() + "bin/coff-as", "-p" + device, folder.path + "a.s", "--relax",
                                      "--no-warn", "-o", folder.path + "a.o"},
                                     folder.path + "as.txt");
      if (!assembled.started) continue;
      if (assembled.exit_code != 0) {
        verdicts[i] = "coff-as: " + assembled.output;
        continue;
      }
      if (!script.empty()) std::ofstream(folder.path + "a.gld", std::ios::binary) << script;
      // The linker line of the compiler, without its map.
      const Run linked = run_real_tool({toolchain_dir() + "bin/coff-ld", "-p" + device, "--force-link", "--no-isr",
                                   "--no-keep-memory", "--no-smart-io", "--no-check-sections", "--no-warn-mismatch",
                                   "--no-handles", "--strip-debug", "-o", folder.path + "a.cof", folder.path + "a.o",
                                   "--script", script.empty() ? toolchain_dir() + "gld/p" + device + ".gld" : folder.path + "a.gld"},
                                  folder.path + "ld.txt");
      if (linked.started) verdicts[i] = linked.exit_code == 0 ? "" : "coff-ld: " + linked.output;
    }
  };
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) workers.emplace_back(work);
  // The workers use this function's locals by reference, so all are joined before it returns.
  for (std::thread& worker : workers) worker.join();
  return verdicts;
}

std::vector<std::string> link_verdicts(const std::vector<std::string>& programs, const std::string& device) {
  return link_verdicts_with_script(programs, device, "");
}

std::string verdict(std::string_view text, Family family) {
  const Run run = assemble(text, device_of(family));
  if (!run.started) return "(the real assembler could not be run)";
  // The exit code decides, not the complaints. A refusal without a recognised complaint returns
  // the raw output below, so that it is not mistaken for acceptance.
  if (run.exit_code == 0) return "";
  std::string out;
  for (const Complaint& c : run.complaints) out += (out.empty() ? "" : "\n") + c.message;
  return out.empty() ? run.output : out;
}

std::vector<std::string> verdicts(const std::vector<std::string>& texts, Family family) {
  std::vector<Case> cases(texts.size());
  // The made-up file name has no folder and no include folders are given, so includes are looked
  // for in the current directory only.
  for (size_t k = 0; k < texts.size(); ++k) expand(texts[k], "case" + std::to_string(k) + ".s", {}, cases[k].lines, 0);
  std::vector<std::string> out(texts.size());
  assemble_cases(cases, family, [&](size_t k, const Run& run) {
    std::string text;
    for (const Complaint& c : run.complaints) text += (text.empty() ? "" : "\n") + c.message;
    if (k != SIZE_MAX) {
      out[k] = text;
      return;
    }
    // Only texts still without a verdict get the failure of the whole file; those refused in an
    // earlier round keep their own messages.
    for (std::string& v : out)
      if (v.empty()) v = run.started ? "(a failure of the whole file) " + run.output : "(the real assembler could not be run)";
  });
  return out;
}

void note_loaded(std::string_view text, const std::string& file_name, const Options& options) {
  (void)registered;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // Texts loaded outside a running test are ignored, since a refusal is reported under the test's
  // name.
  if (test == nullptr) return;
  State& s = state();
  // The family and the symbols are part of the key because the same text can be accepted with one
  // set of them and refused with another.
  std::string key(1, static_cast<char>('0' + static_cast<int>(options.family)));
  for (const auto& [name, value] : options.symbols) key += name + "=" + std::to_string(value) + "\n";
  key += text;
  if (!s.seen.insert(std::hash<std::string>{}(key)).second) return;
  if (!available()) {
    // Counted after the check for repeats, so this is the number of distinct texts, not of loads.
    ++s.skipped;
    return;
  }
  Case c;
  c.family = options.family;
  c.test = std::string(test->test_suite_name()) + "." + test->name();
  c.file = file_name;
  c.include_dirs = options.include_dirs;
  for (const auto& [name, value] : options.symbols) {
    // Each symbol goes into both forms of the case, so that the combined run and the run alone see
    // the same values.
    c.lines.push_back("    .equ " + name + ", " + std::to_string(value));
    c.plain += c.lines.back() + "\n";
  }
  // Must be taken before expand appends the text itself, while lines holds nothing but the
  // equates.
  c.symbol_lines = c.lines.size();
  expand(std::string(text), file_name, options.include_dirs, c.lines, 0);
  // The text for a run of its own keeps its includes for the -I folders.
  c.plain += std::string(text);
  Batch& batch = s.pending[static_cast<int>(options.family)];
  batch.bytes += text.size();
  batch.cases.push_back(std::move(c));
  // Checked after the text is added, so a batch passes the limit by at most its last text, and a
  // single huge text is assembled at once.
  if (batch.bytes > kBatchBytes) assemble_batch(batch);
}

std::vector<std::string> flush() {
  // Assembling adds to the failures, so it has to finish before they are taken.
  for (Batch& batch : state().pending) assemble_batch(batch);
  std::vector<std::string> failures;
  // The swap leaves the shared list empty, so a second flush returns only refusals found since the
  // first.
  failures.swap(state().failures);
  return failures;
}

}  // namespace sim24::real
