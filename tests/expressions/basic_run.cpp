/*
 * Takes a BASIC program from source lines to variable values read out of a simulated machine.
 * Compile_Saved writes the merged program into a temporary folder, runs the whole compile there
 * and collects reports, assembler text and a variable table; Run_Basic_Once loads that text into a
 * new Machine and runs it; Run_Basic repeats this at lower optimiser levels and compares. The
 * TBasicResult readers then go from a name through the variable table to an address in the
 * Machine, so they need a result whose program was loaded. The compiler keeps its state in
 * globals, so each compile replaces what the one before it left.
 */
#include "tests/expressions/basic_run.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "compiler/driver/compile_program.h"
#include "compiler/driver/program_entry.h"
#include "compiler/symbols/ram_arrangement.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/system_names.h"
#include "tests/expressions/optimiser_levels.h"
#include "tests/sim/sim24_real.h"

namespace exprtest {

namespace {

std::vector<std::string> With_Device(const std::string& device, const std::vector<std::string>& lines)
{
    std::vector<std::string> all = {"Device " + device};
    all.insert(all.end(), lines.begin(), lines.end());
    return all;
}

} // namespace

std::string TBasicResult::Symbol(const std::string& name) const
{
    // The match is case-sensitive and Compile_Saved stores names in upper case, so "LogBuf" finds
    // no entry and falls through to plain "logbuf", while "A" gets the spelling that the compiler
    // chose.
    for (const TVariable& v : Variables)
        if (v.Name == name) return Lower(v.AsmText);
    return Lower(name);
}

bool TBasicResult::Bit(const std::string& name) const
{
    // Bit is -1 for variables of other types, so asking for one of those fails the test instead of
    // shifting by a negative count. With bit number 5, a byte of 0x20 gives 1.
    for (const TVariable& v : Variables)
        if (v.Name == name && v.Bit >= 0) return (Machine->byte(Lower(v.AsmText)) >> v.Bit) & 1;
    ADD_FAILURE() << "no bit variable " << name;
    return false;
}

uint32_t TBasicResult::Element(const std::string& array, int i, int size) const
{
    const int64_t base = Machine->symbol(Symbol(array));
    uint32_t value = 0;
    // Values lie low byte first, so the bytes are taken from the top down. With i = 3 and size =
    // 2, base + 7 holding 0x12 and base + 6 holding 0x34 give 0x1234.
    for (int k = size - 1; k >= 0; --k)
        value = (value << 8) | Machine->read8(static_cast<uint16_t>(base + i * size + k));
    return value;
}

std::string TBasicResult::Text(const std::string& name) const
{
    std::string text;
    const auto base = static_cast<uint16_t>(Machine->symbol(Symbol(name)));
    // The limit ends the loop when no terminator was written; a longer string comes back cut to 40
    // characters.
    for (uint16_t i = 0; i < 40; ++i) {
        const uint8_t c = Machine->read8(static_cast<uint16_t>(base + i));
        if (c == 0) break;
        text += static_cast<char>(c);
    }
    return text;
}

TLineList BasicRun::Compile_Basic(const std::vector<std::string>& lines)
{
    PassTest::SetUp();
    DeviceName = Device;
    Load(Merged_Program(With_Device(Device, lines)));
    Run_Passes({.Arrange = true});
    return Code_Lines();
}

void BasicRun::TearDown()
{
    if (!Folder.empty()) {
        // rmdir removes only an empty folder, so every file that a compile leaves must be in this
        // list. Removing one that does not exist just fails, and the result is ignored.
        for (const char* leftover : {"program.bin", "program.asm", "program.mxe", "program.bas"})
            std::remove((Folder + leftover).c_str());
        rmdir(Folder.c_str());
    }
    PassTest::TearDown();
}

TBasicResult BasicRun::Compile_Saved(const std::vector<std::string>& lines)
{
    TBasicResult result;
    // One folder serves all compiles of a test. If mkdtemp fails, Folder stays empty, and TearDown
    // then has nothing to remove.
    if (Folder.empty()) {
        char folder[] = "/tmp/ostra_basic_XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            result.Failure = "no temporary folder";
            return result;
        }
        Folder = std::string(folder) + "/";
    }
    // Each merged line carries its file and line number. The Device line takes [1,1], so the
    // caller's first line is [1,2] in reports; with two caller lines, End is [1,4] and the closing
    // marker [1,5].
    TLineList merged{"[1,0]_TQ_FRF S 1," + Folder + "program.bas"};
    const std::vector<std::string> all = With_Device(Device, lines);
    for (size_t n = 0; n < all.size(); ++n) merged.push_back("[1," + std::to_string(n + 1) + "]" + all[n]);
    merged.push_back("[1," + std::to_string(all.size() + 1) + "]End");
    merged.push_back("[1," + std::to_string(all.size() + 2) + "]_TQ_FRF E 1," + Folder + "program.bas");
    // The folder is reused, so an assembler file from an earlier compile would otherwise be loaded
    // as the output of one that saved none.
    std::remove((Folder + "program.asm").c_str());
    Create_Global_Lists();
    Save_Lines(Folder + "program.bin", merged);
    Form2.FormCreate({Folder + "program.bin", "-I" + (CompileIncludes.empty() ? std::string(OSTRA_DIST_DIR) + "/includes/" : CompileIncludes), "-P" + Device});
    {
        // The tool chain is not installed for the tests: its complaint on
        // stderr is kept out of the test output.
        std::fflush(stderr);
        const int saved = dup(2);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        Compile_Program();
        // Flushed while descriptor 2 still points at /dev/null; text left in the buffer would
        // otherwise appear once the real stderr is back.
        std::fflush(stderr);
        if (saved >= 0) dup2(saved, 2);
        if (null >= 0) close(null);
        if (saved >= 0) close(saved);
    }

    TLineList report;
    Load_Lines(Folder + "program.mxe", report);
    // The error and warning lines; the tool chain's own lines are left out.
    for (size_t i = 1; i < report.size(); ++i) {
        const std::string& line = report[i];
        const size_t start = line.find("*** ");
        if (start == std::string::npos) continue;
        result.ReportLines.push_back(line);
        const size_t end = line.rfind("! ***");
        // Both "*** Bad name! ***" and "*** Bad name ***" give "Bad name". With no closing mark,
        // this search can hit the blank before the opening stars, which is why close must lie
        // after start; the rest of the line is then the message.
        const size_t close = end != std::string::npos && end > start ? end : line.rfind(" ***");
        result.Messages.push_back(close != std::string::npos && close > start ? line.substr(start + 4, close - start - 4)
                                                                             : line.substr(start + 4));
    }
    TLineList asmLines;
    // The reports are already collected here, so a caller can still check Messages when Failure is
    // set.
    if (!Load_Lines(Folder + "program.asm", asmLines)) {
        result.Failure = "no assembler file was saved";
        return result;
    }
    result.Asm = asmLines;
    for (const std::string& line : asmLines) result.AsmLower.push_back(TBasicResult::Lower(line));
    for (const std::string& line : asmLines) result.Program += line + "\n";
    for (const std::string& line : lines) {
        // "Dim NAME As ..." declares NAME.
        if (line.rfind("Dim ", 0) != 0) continue;
        // The name ends at a blank or a bracket: "Dim Buf[10] As Byte" gives "Buf", stored as
        // "BUF".
        const size_t end = line.find_first_of(" [", 4);
        std::string name = line.substr(4, end == std::string::npos ? std::string::npos : end - 4);
        for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        // The lookup leaves its answer in the global CurrentOperand and depends on the symbols of
        // the compile just done, so it has to come before the next compile.
        Lookup_Operand(0, name);
        result.Variables.push_back({name, CurrentOperand.AsmText,
                                    CurrentOperand.TypeCode == tcBit ? static_cast<int>(CurrentOperand.BitOrLength) : -1});
    }
    return result;
}

TBasicResult BasicRun::Run_Basic_Once(const std::vector<std::string>& lines, uint64_t maxSteps)
{
    TBasicResult result = Compile_Saved(lines);
    if (!result.Failure.empty())
        return result;
    // The core family of the device chooses the addresses of the core
    // registers (TBLPAG and the PSV page among them).
    sim24::Options options = MachineOptions;
    options.family = sim24::real::family_of(Device);
    result.Machine = std::make_shared<sim24::Machine>(options);
    try {
        result.Machine->load_text(result.Program, "program.asm");
    } catch (const sim24::AsmError& e) {
        // Machine is already set at this point, so it is the Failure text that makes Ran() false.
        result.Failure = e.what();
        return result;
    }
    result.Machine->set_watchdog_wakes(WatchdogWakes);
    // Every run has a new Machine, so Prepare is called again for each optimiser level and must
    // not count on being called once.
    if (Prepare) Prepare(*result.Machine);
    result.Machine->run(maxSteps);
    if (result.Machine->result().reason != sim24::Stop::EndLoop) result.Failure = result.Machine->result().report();
    return result;
}

TBasicResult BasicRun::Run_Basic(const std::vector<std::string>& lines, uint64_t maxSteps)
{
    // The lower levels run first, so that the compile state left for the
    // test is that of the program as written.
    std::vector<TLevelRun> lower;
    // A program that declares its own level is run once, just as written.
    const bool compare = !Declares_Optimiser_Level(lines);
    if (compare) {
        for (const uint32_t level : {0u, 1u}) {
            const TBasicResult run = Run_Basic_Once(With_Optimiser_Level(level, lines), maxSteps);
            lower.push_back(Level_Run(level, run));
        }
    }
    TBasicResult result = Run_Basic_Once(lines, maxSteps);
    // A program that declares no level is entered as level 2, next to the runs at 0 and 1.
    if (compare)
        Expect_Same_Variables(lower, Level_Run(2, result));
    return result;
}

TLineList BasicRun::Lower_Lines(const std::vector<std::string>& lines)
{
    TLineList out;
    for (const std::string& l : Compile_Basic(lines)) {
        const size_t first = l.find_first_not_of(' ');
        // A blank or empty line has no first character to cut at, and substr would throw on npos,
        // so such a line is kept whole.
        out.push_back(TBasicResult::Lower(first == std::string::npos ? l : l.substr(first)));
    }
    return out;
}

TBasicResult BasicRun::Run_Logged(const std::vector<std::string>& prefix, const std::vector<std::string>& lines,
                                  std::string& logged)
{
    std::vector<std::string> program = prefix;
    program.insert(program.end(), lines.begin(), lines.end());
    TBasicResult r = Run_Basic(program, 20'000'000);
    // Cleared before the check, so a failed run leaves no bytes of an earlier one in logged.
    logged.clear();
    if (r.Ran()) {
        const auto base = static_cast<uint16_t>(r.Machine->symbol(r.Symbol("LogBuf")));
        for (uint16_t i = 0; i < r.Word("LogN"); ++i) logged += static_cast<char>(r.Machine->read8(base + i));
    }
    return r;
}

}  // namespace exprtest
