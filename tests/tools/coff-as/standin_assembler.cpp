/*
 * Turns assembler source lines into a listing, an object text and a list of errors in a single
 * pass. Assemble_Source runs a TAssembler over the lines; Process_Line strips comments, reads
 * labels and passes the rest to the conditional, equate, directive, macro or instruction code.
 * These handlers share the sections, symbols, macros and condition stack, and the products are
 * built from that state after the run. Instructions are not encoded: they take room and are listed
 * as zero bytes. An expression sees only the symbols defined above it, and others count as 0.
 */
#include "standin_assembler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>

namespace {

// ---------------------------------------------------------------------------
// Text helpers

std::string Lower(std::string text) {
  // std::tolower is undefined for a negative char, so the byte is cast to unsigned char first; the
  // other character tests here need the cast for the same reason.
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
    ++b;
  // Stopping at b keeps e from passing it, so a text of blanks gives an empty string.
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
    --e;
  return text.substr(b, e - b);
}

bool Is_Ident_Start(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// A "$" may continue a name but not start one, which leaves a lone "$" free to mean the current
// offset in expressions.
bool Is_Ident_Char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$';
}

// The text before the first ";" that is not inside a quoted string.
std::string Strip_Comment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      // In .ascii "a;b" ; note the cut falls at the second semicolon.
      if (c == '\\')
        ++i;
      else if (c == '"')
        quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ';') {
      return line.substr(0, i);
    }
  }
  return line;
}

// Splits at the commas that stand outside brackets and quoted strings.
std::vector<std::string> Split_Operands(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  int depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      part += c;
      if (c == '\\' && i + 1 < text.size())
        part += text[++i];
      else if (c == '"')
        quoted = false;
      continue;
    }
    // A stray closing bracket is ignored; a depth below zero would stop later commas from
    // splitting.
    if (c == '"')
      quoted = true;
    else if (c == '(' || c == '[')
      ++depth;
    else if ((c == ')' || c == ']') && depth > 0)
      --depth;
    else if (c == ',' && depth == 0) {
      parts.push_back(Trim(part));
      part.clear();
      continue;
    }
    part += c;
  }
  // Blank text gives no operands at all, but once a comma was seen the last piece is kept even
  // when empty: "a," gives "a" and "". Callers can so tell a missing operand from none.
  if (!Trim(part).empty() || !parts.empty())
    parts.push_back(Trim(part));
  return parts;
}

// At most limit bytes are written, as two digits each with blanks between: 12, AB and 00 with a
// limit of 2 give "12 AB". The buffer needs three characters for one byte.
std::string Hex_Bytes(const std::vector<uint8_t>& bytes, size_t limit) {
  std::string text;
  char buffer[4];
  for (size_t i = 0; i < bytes.size() && i < limit; ++i) {
    std::snprintf(buffer, sizeof buffer, "%02X", bytes[i]);
    if (!text.empty())
      text += ' ';
    text += buffer;
  }
  return text;
}

// ---------------------------------------------------------------------------
// Assembler state

struct TSection {
  std::string Name;
  bool IsCode = true;
  // Location counter in address units. It survives a switch to another section, so coming back
  // goes on where the section stopped.
  uint64_t Offset = 0;
  // Highest offset reached; this is the size written to the object.
  uint64_t Size = 0;
  std::string Address; // from address(...), as written
};

// A label's Value is an offset in its Section, an equate's is the number itself. IsLabel also
// decides redefinition: a label may be defined once, an equate may be set again.
struct TSymbol {
  std::string Name;
  std::string Section; // "*ABS*" for equates
  int64_t Value = 0;
  int Line = 0;        // 0: predefined
  bool IsLabel = false;
};

// Params and Defaults run in parallel, with an empty default where none was given. Body keeps the
// raw source lines; parameters are replaced at each expansion.
struct TMacro {
  std::vector<std::string> Params;
  std::vector<std::string> Defaults;
  std::vector<std::string> Body;
};

// One level of conditional nesting. For .if 0, .elseif 1, .else, Live goes false, true, false:
// Taken turns true at .elseif and keeps .else off. When ParentLive is false, no branch can become
// live.
struct TCondition {
  bool ParentLive = true; // the lines around the block are assembled
  bool Live = false;      // the current branch is assembled
  bool Taken = false;     // some branch has been assembled
};

// One row of the listing. The section kind and address are stored with it, because the current
// section and its offset have moved on by the time the listing is written.
struct TListEntry {
  int Line = 0;
  bool HasAddress = false;
  bool IsCode = false;
  uint64_t Address = 0;
  std::string Bytes;
  std::string Source;
};

// Lower-case, like the other word sets below, so words must go through Lower before the test. The
// set keeps registers out of the undefined symbols and picks the one-word forms of CALL and GOTO.
const std::set<std::string> kRegisterWords = {
    "w0", "w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9", "w10", "w11", "w12", "w13", "w14", "w15", "wreg"};
const std::set<std::string> kConditionWords = {"z",  "nz", "c",   "nc",  "ov",  "nov", "n",  "nn",  "ge", "lt",
                                               "gt", "le", "geu", "ltu", "gtu", "leu", "sa", "sb",  "oa", "ob",
                                               "sza", "szb", "oab", "sab"};
const std::set<std::string> kOperatorWords = {"tbloffset", "tblpage", "psvoffset", "psvpage", "handle",
                                              "paddr",     "edsoffset", "edspage", "dmaoffset", "dmapage"};
// Only with these mnemonics are the operands A and B accumulators; elsewhere they count as
// symbols.
const std::set<std::string> kAccumulatorMnemonics = {"add", "sub", "neg", "clr", "lac", "sac", "mac", "mpy",
                                                     "msc", "ed",  "edac", "sftac", "movsac", "sac.r", "mpy.n"};

// Holds the whole state of one assembly: construct it, call Run once, then Result. An error does
// not stop the run; it is recorded and the next line is processed, so one run can report several.
class TAssembler {
 public:
  TAssembler(std::string sourceName, std::string device) : SourceName(std::move(sourceName)), Device(device) {
    Predefine("__" + device);
    // A device "33FJ128" has the family "33F" and predefines __33FJ128 and __dsPIC33F. They exist
    // before the first line, so .ifdef can test them anywhere. Other families get only the device
    // name.
    std::string family = device.substr(0, std::min<size_t>(3, device.size()));
    if (family == "24F" || family == "24H" || family == "24E")
      Predefine("__PIC" + family);
    else if (family == "33F" || family == "33E" || family == "30F")
      Predefine("__dsPIC" + family);
    // A section must exist before any line is processed, because Sections[Current] is used without
    // a check.
    Current = Section_Index(".text", true);
  }

  void Run(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size() && !Ended; ++i)
      Process_Line(lines[i], static_cast<int>(i + 1), 0);
    if (MacroCollecting)
      Error(static_cast<int>(lines.size()), "unexpected end of file in macro definition");
    // Blocks left open are reported at the last input line, even when .end stopped the run
    // earlier.
    if (!Conditions.empty())
      Error(static_cast<int>(lines.size()), "end of file inside conditional");
  }

  // Both products read the final state, so an equate that was set several times appears with its
  // last value.
  TAssembly Result() const {
    TAssembly result;
    result.Errors = Errors;
    result.Listing = Make_Listing();
    result.Object = Make_Object();
    return result;
  }

 private:
  std::string SourceName;
  std::string Device;
  std::vector<TSection> Sections;
  // An index, as in SectionStack, because adding a section may move the elements of the vector and
  // break a pointer to one.
  size_t Current = 0;
  std::vector<size_t> SectionStack;
  std::vector<TSymbol> Symbols;
  // Position of each name in Symbols. Symbols are never removed, so a position stays valid.
  std::map<std::string, size_t> SymbolIndex;
  std::map<std::string, int> LocalCounts;
  std::set<std::string> Referenced;
  std::vector<std::string> ReferenceOrder;
  std::set<std::string> Globals;
  std::map<std::string, TMacro> Macros;
  std::vector<TCondition> Conditions;
  std::vector<TListEntry> Listing;
  std::vector<std::string> Errors;
  bool Ended = false;
  // Macro definition being collected.
  bool MacroCollecting = false;
  // Number of inner .macro lines still open, so that an inner .endm does not close the outer
  // definition.
  int MacroNesting = 0;
  std::string MacroName;
  TMacro MacroBeingDefined;
  // Counts expansions over the whole run and is never reset: it supplies the number for \@ and
  // enforces the limit in Expand_Macro.
  int ExpansionCount = 0;
  int ExpansionDepth = 0;
  // Raised by .exitm and cleared by the innermost running expansion, so the macros around that one
  // go on.
  bool ExitMacro = false;
  bool NoteReferences = true; // off while a condition is evaluated

  void Predefine(const std::string& name) {
    // The size before the push is the position that the new symbol gets, so this line must come
    // first; the other definitions below use the same order.
    SymbolIndex[name] = Symbols.size();
    Symbols.push_back({name, "*ABS*", 1, 0, false});
  }

  void Error(int line, const std::string& text) {
    // After 1000 errors one closing message is added. The size is then 1001, both tests fail, and
    // later errors are dropped.
    if (Errors.size() < 1000)
      Errors.push_back(SourceName + ":" + std::to_string(line) + ": Error: " + text);
    else if (Errors.size() == 1000)
      Errors.push_back(SourceName + ":" + std::to_string(line) + ": Error: too many errors");
  }

  // Looking at the innermost level is enough, since Conditional already folds the state of the
  // outer lines into Live.
  bool Live() const { return Conditions.empty() || Conditions.back().Live; }

  // isCode counts only when the name is new: the first mention of a section fixes its kind. Names
  // are compared with their case.
  size_t Section_Index(const std::string& name, bool isCode) {
    for (size_t i = 0; i < Sections.size(); ++i)
      if (Sections[i].Name == name)
        return i;
    TSection section;
    section.Name = name;
    section.IsCode = isCode;
    Sections.push_back(section);
    return Sections.size() - 1;
  }

  void List(int line, const std::string& source) { Listing.push_back({line, false, false, 0, "", source}); }

  // Callers list a line first and call Advance afterwards; the other way round, the row would show
  // the address behind the line.
  void List_At(int line, const std::string& source, uint64_t address, const std::string& bytes) {
    Listing.push_back({line, true, Sections[Current].IsCode, address, bytes, source});
  }

  void Advance(uint64_t units) {
    TSection& s = Sections[Current];
    s.Offset += units;
    s.Size = std::max(s.Size, s.Offset);
  }

  // -------------------------------------------------------------------------
  // Expressions

  struct TParser {
    // Evaluates while it reads: each level takes its operands from the next tighter one, from ||
    // down to Primary. A syntax error only clears Ok and the value goes on as some number, so a
    // result counts only after Ok has been checked.
    TAssembler* Owner;
    // A reference, so the string must outlive the parser, as it does in Evaluate.
    const std::string& Text;
    size_t Pos = 0;
    bool Ok = true;

    void Skip() {
      while (Pos < Text.size() && std::isspace(static_cast<unsigned char>(Text[Pos])))
        ++Pos;
    }
    // Consumes op only on a full match. After a failure just blanks have been passed, so callers
    // can try one operator after another at the same place.
    bool Take(const char* op) {
      Skip();
      size_t n = std::char_traits<char>::length(op);
      if (Text.compare(Pos, n, op) != 0)
        return false;
      // "<" must not take the first character of "<<" or "<=", and so on.
      if (n == 1 && Pos + 1 < Text.size()) {
        char next = Text[Pos + 1];
        char c = op[0];
        if ((c == '<' || c == '>') && (next == c || next == '='))
          return false;
        if ((c == '&' || c == '|') && next == c)
          return false;
        if ((c == '!' || c == '=') && next == '=')
          return false;
      }
      Pos += n;
      return true;
    }
    int64_t Expression() { return Or_Expression(); }
    int64_t Or_Expression() {
      int64_t v = And_Expression();
      while (Take("||")) {
        // The right side is read even when the left one already decides the result, because its
        // text has to be consumed.
        int64_t r = And_Expression();
        v = (v != 0 || r != 0) ? 1 : 0;
      }
      return v;
    }
    int64_t And_Expression() {
      int64_t v = Compare_Expression();
      while (Take("&&")) {
        int64_t r = Compare_Expression();
        v = (v != 0 && r != 0) ? 1 : 0;
      }
      return v;
    }
    int64_t Compare_Expression() {
      int64_t v = Bit_Expression();
      for (;;) {
        // "<>" must be tried before "<", since Take holds "<" back only in front of "<" or "=".
        // Results are 1 or 0 and chain from the left: 3 > 2 > 1 is 1 > 1, which gives 0.
        if (Take("=="))
          v = v == Bit_Expression();
        else if (Take("!="))
          v = v != Bit_Expression();
        else if (Take("<>"))
          v = v != Bit_Expression();
        else if (Take("<="))
          v = v <= Bit_Expression();
        else if (Take(">="))
          v = v >= Bit_Expression();
        else if (Take("<"))
          v = v < Bit_Expression();
        else if (Take(">"))
          v = v > Bit_Expression();
        else
          return v;
      }
    }
    int64_t Bit_Expression() {
      // The three bit operators share one level and bind tighter than comparisons, unlike in C: 1
      // | 2 == 3 is (1 | 2) == 3, which gives 1.
      int64_t v = Sum();
      for (;;) {
        if (Take("|"))
          v |= Sum();
        else if (Take("^"))
          v ^= Sum();
        else if (Take("&"))
          v &= Sum();
        else
          return v;
      }
    }
    int64_t Sum() {
      int64_t v = Product();
      // The arithmetic goes through unsigned values because it then wraps on overflow, where
      // signed overflow would be undefined.
      for (;;) {
        if (Take("+"))
          v = static_cast<int64_t>(static_cast<uint64_t>(v) + static_cast<uint64_t>(Product()));
        else if (Take("-"))
          v = static_cast<int64_t>(static_cast<uint64_t>(v) - static_cast<uint64_t>(Product()));
        else
          return v;
      }
    }
    int64_t Product() {
      int64_t v = Unary();
      // Shifts stand on the same level as multiplication, so 1 + 2 << 3 is 1 + 16 = 17, where C
      // would give 24.
      for (;;) {
        if (Take("*")) {
          v = static_cast<int64_t>(static_cast<uint64_t>(v) * static_cast<uint64_t>(Unary()));
        } else if (Take("/")) {
          int64_t r = Unary();
          // Dividing by zero and INT64_MIN / -1 are both undefined in C++, so they give 0 and no
          // error.
          v = (r == 0 || (v == INT64_MIN && r == -1)) ? 0 : v / r;
        } else if (Take("%")) {
          int64_t r = Unary();
          v = (r == 0 || r == -1) ? 0 : v % r;
        } else if (Take("<<")) {
          int64_t r = Unary();
          // Shift counts outside 0 to 63 are undefined in C++ for this width; the result is set to
          // 0.
          v = (r < 0 || r > 63) ? 0 : static_cast<int64_t>(static_cast<uint64_t>(v) << r);
        } else if (Take(">>")) {
          int64_t r = Unary();
          v = (r < 0 || r > 63) ? 0 : (v >> r);
        } else {
          return v;
        }
      }
    }
    int64_t Unary() {
      // Each sign calls Unary again, so signs can be stacked: --5 is 5. Subtracting from an
      // unsigned 0 also handles INT64_MIN, which has no positive counterpart.
      if (Take("-"))
        return static_cast<int64_t>(0 - static_cast<uint64_t>(Unary()));
      if (Take("+"))
        return Unary();
      if (Take("~"))
        return ~Unary();
      if (Take("!"))
        return Unary() == 0 ? 1 : 0;
      return Primary();
    }
    int64_t Primary() {
      Skip();
      if (Pos >= Text.size()) {
        Ok = false;
        return 0;
      }
      char c = Text[Pos];
      if (c == '(') {
        ++Pos;
        int64_t v = Expression();
        if (!Take(")"))
          Ok = false;
        return v;
      }
      // A lone "$" is the offset in the current section: at offset 0x10, "$ + 4" is 0x14.
      if (c == '$' && (Pos + 1 >= Text.size() || !Is_Ident_Char(Text[Pos + 1]))) {
        ++Pos;
        return static_cast<int64_t>(Owner->Sections[Owner->Current].Offset);
      }
      // The closing quote is optional: 'A and 'A' both give 65.
      if (c == '\'' && Pos + 1 < Text.size()) {
        int64_t v = static_cast<unsigned char>(Text[Pos + 1]);
        Pos += 2;
        if (Pos < Text.size() && Text[Pos] == '\'')
          ++Pos;
        return v;
      }
      if (std::isdigit(static_cast<unsigned char>(c)))
        return Number();
      if (Is_Ident_Start(c)) {
        size_t start = Pos;
        while (Pos < Text.size() && Is_Ident_Char(Text[Pos]))
          ++Pos;
        std::string name = Text.substr(start, Pos - start);
        // Without a bracket behind it, an operator word is an ordinary symbol.
        if (kOperatorWords.count(Lower(name)) != 0 && Take("(")) {
          int64_t v = Expression();
          if (!Take(")"))
            Ok = false;
          std::string op = Lower(name);
          // The page operators give 0 and the remaining ones pass their operand through, so
          // tblpage(x) is 0 and tbloffset(x) is x.
          return (op == "tblpage" || op == "psvpage" || op == "edspage" || op == "dmapage") ? 0 : v;
        }
        return Owner->Symbol_Value(name);
      }
      Ok = false;
      return 0;
    }
    int64_t Number() {
      size_t start = Pos;
      while (Pos < Text.size() && std::isalnum(static_cast<unsigned char>(Text[Pos])))
        ++Pos;
      std::string word = Lower(Text.substr(start, Pos - start));
      uint64_t v = 0;
      auto digits = [&](size_t from, int base) {
        for (size_t i = from; i < word.size(); ++i) {
          // Letters beyond the base are caught by the range test: the z in 12z counts as 35, which
          // is not below 10. Values above 64 bits wrap without an error.
          int d = std::isdigit(static_cast<unsigned char>(word[i])) ? word[i] - '0' : word[i] - 'a' + 10;
          if (d < 0 || d >= base) {
            Ok = false;
            return;
          }
          v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        }
      };
      // The order of these tests settles words that end in b or f: 0x1F is hexadecimal and 0b101
      // is 5, while 1b, 10b and a bare 0b refer to numbered labels.
      if (word.size() > 2 && word[0] == '0' && word[1] == 'x') {
        digits(2, 16);
      } else if (word.size() > 2 && word[0] == '0' && word[1] == 'b' &&
                 word.find_first_not_of("01", 2) == std::string::npos) {
        digits(2, 2);
      } else if (word.size() >= 2 && (word.back() == 'b' || word.back() == 'f') &&
                 word.find_first_not_of("0123456789") == word.size() - 1) {
        // A reference to a numbered local label: its last definition before
        // this line, or 0 for a forward reference.
        if (word.back() == 'b')
          return Owner->Local_Label_Value(word.substr(0, word.size() - 1));
        return 0;
      } else {
        // A leading zero does not mean octal here: 010 is 10.
        digits(0, 10);
      }
      return static_cast<int64_t>(v);
    }
  };

  // Succeeds only when the whole text was used, so "4 5" fails at the 5. An undefined symbol is no
  // failure; it counts as 0. The value is written in both cases, so callers must look at the
  // return value.
  bool Evaluate(const std::string& text, int64_t& value) {
    TParser parser{this, text};
    value = parser.Expression();
    parser.Skip();
    return parser.Ok && parser.Pos == text.size();
  }

  // A symbol defined further down also reads as 0 here, since there is no second pass; it just
  // does not end up among the undefined ones.
  int64_t Symbol_Value(const std::string& name) {
    Note_Reference(name);
    auto it = SymbolIndex.find(name);
    return it == SymbolIndex.end() ? 0 : Symbols[it->second].Value;
  }

  // Definitions are counted from 1, so for a label not yet seen the key ends in 0, is not found,
  // and the value is 0. The \x02 byte cannot occur in a label name, which keeps these keys apart
  // from ordinary symbols.
  int64_t Local_Label_Value(const std::string& number) {
    auto it = SymbolIndex.find("L" + number + "\x02" + std::to_string(LocalCounts[number]));
    return it == SymbolIndex.end() ? 0 : Symbols[it->second].Value;
  }

  void Note_Reference(const std::string& name) {
    if (NoteReferences && Referenced.insert(name).second)
      ReferenceOrder.push_back(name);
  }

  // Notes every symbol that an instruction's operand text names.
  void Note_Operand_Symbols(const std::string& mnemonic, const std::vector<std::string>& operands) {
    std::string base = Lower(mnemonic.substr(0, mnemonic.find('.')));
    for (size_t k = 0; k < operands.size(); ++k) {
      const std::string& text = operands[k];
      size_t i = 0;
      while (i < text.size()) {
        char c = text[i];
        if (c == '"') {
          ++i;
          // A backslash skips two characters, so an escaped quote does not end the string.
          while (i < text.size() && text[i] != '"')
            i += text[i] == '\\' ? 2 : 1;
          ++i;
          continue;
        }
        // A word that starts with a digit is skipped whole; otherwise 0x1F would leave a symbol
        // named x1F.
        if (std::isdigit(static_cast<unsigned char>(c))) {
          while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i])))
            ++i;
          continue;
        }
        if (!Is_Ident_Start(c)) {
          ++i;
          continue;
        }
        size_t start = i;
        while (i < text.size() && Is_Ident_Char(text[i]))
          ++i;
        std::string word = text.substr(start, i - start);
        std::string low = Lower(word);
        if (kRegisterWords.count(low) || kOperatorWords.count(low))
          continue;
        // Condition words are special only as the first operand of BRA: "bra z, loop" notes loop,
        // while a z in another place is a symbol.
        if (k == 0 && base == "bra" && kConditionWords.count(low))
          continue;
        if ((low == "a" || low == "b") && kAccumulatorMnemonics.count(Lower(mnemonic)))
          continue;
        // What is left is a symbol: "mov #buf, w0" notes only buf, as "#" is passed over and w0 is
        // a register.
        Note_Reference(word);
      }
    }
  }

  // -------------------------------------------------------------------------
  // Symbols

  void Define_Label(const std::string& name, int line) {
    uint64_t value = Sections[Current].Offset;
    if (std::isdigit(static_cast<unsigned char>(name[0]))) {
      // Numbered labels may be repeated. Each definition gets a new count and its own symbol, so
      // 1b finds the latest one above it while the earlier ones stay in the table.
      int count = ++LocalCounts[name];
      std::string key = "L" + name + "\x02" + std::to_string(count);
      SymbolIndex[key] = Symbols.size();
      Symbols.push_back({key, Sections[Current].Name, static_cast<int64_t>(value), line, true});
      return;
    }
    // The first definition stays, whether it was a label or an equate.
    if (SymbolIndex.count(name) != 0) {
      Error(line, "symbol `" + name + "' is already defined");
      return;
    }
    SymbolIndex[name] = Symbols.size();
    Symbols.push_back({name, Sections[Current].Name, static_cast<int64_t>(value), line, true});
  }

  void Define_Equate(const std::string& name, const std::string& expression, int line) {
    int64_t value = 0;
    // The expression is evaluated before the name is stored, so "n = n + 1" uses the old value: 4
    // becomes 5.
    if (!Evaluate(expression, value)) {
      Error(line, "bad expression `" + expression + "'");
      return;
    }
    auto it = SymbolIndex.find(name);
    if (it != SymbolIndex.end()) {
      TSymbol& s = Symbols[it->second];
      if (s.IsLabel) {
        Error(line, "symbol `" + name + "' is already defined");
        return;
      }
      // The symbol keeps its place in the table and only its value changes. A predefined name that
      // is set here gains a line number and from then on is written to the object too.
      s.Value = value;
      s.Line = line;
      return;
    }
    SymbolIndex[name] = Symbols.size();
    Symbols.push_back({name, "*ABS*", value, line, false});
  }

  // -------------------------------------------------------------------------
  // Lines

  void Process_Line(const std::string& source, int line, int depth) {
    // Comes before everything else, so conditionals, labels and directives inside a definition do
    // nothing until the macro is expanded.
    if (MacroCollecting) {
      Collect_Macro_Line(source, line);
      return;
    }
    std::string text = Strip_Comment(source);
    size_t pos = 0;
    std::vector<std::string> labels;
    Read_Labels(text, pos, labels);
    std::string rest = Trim(text.substr(pos));
    std::string head, operands;
    Split_Head(rest, head, operands);
    std::string key = Lower(head);

    // Conditional directives are handled before the test for live lines, because a skipped block
    // must still count its nested .if lines and find its own .endif.
    if (key == ".if" || key == ".ifdef" || key == ".ifndef" || key == ".ifnb" || key == ".ifb" ||
        key == ".elseif" || key == ".else" || key == ".endif") {
      // With false conditionals left out of the listing, a directive line is
      // listed when the lines around its block are assembled.
      bool opens = key != ".elseif" && key != ".else" && key != ".endif";
      // Has to be worked out before Conditional runs, since that changes the stack it looks at.
      bool listed = opens ? Live() : (Conditions.empty() || Conditions.back().ParentLive);
      if (listed)
        List(line, source);
      Conditional(key, operands, line);
      return;
    }
    if (!Live())
      return;

    // Labels are defined before the rest of the line takes room, so they get the address where the
    // line starts; in "a: b: nop" both get the same one.
    for (const std::string& label : labels)
      Define_Label(label, line);

    if (head.empty()) {
      List(line, source);
      return;
    }
    // "name = expression" sets a symbol.
    if (labels.empty() && !operands.empty() && operands[0] == '=' && (operands.size() < 2 || operands[1] != '=') &&
        Is_Ident_Start(head[0])) {
      Define_Equate(head, Trim(operands.substr(1)), line);
      List(line, source);
      return;
    }
    if (head[0] == '.') {
      Directive(key, operands, source, line);
      return;
    }
    // Names are stored and looked up in lower case, so calls ignore case. Macros come before
    // instructions, so a macro may take the name of a mnemonic.
    auto macro = Macros.find(key);
    if (macro != Macros.end()) {
      List(line, source);
      Expand_Macro(macro->second, operands, line, depth);
      return;
    }
    Instruction(head, operands, source, line);
  }

  // Reads the labels at the start of a line ("name:" or "1:", with blanks
  // allowed before the colon).
  static void Read_Labels(const std::string& text, size_t& pos, std::vector<std::string>& labels) {
    // pos moves on only after a colon has confirmed a label, so a word without one stays in the
    // text for Split_Head. "1: loop: nop" gives the labels 1 and loop and leaves nop.
    for (;;) {
      size_t i = pos;
      while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
      size_t start = i;
      if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
          ++i;
      } else if (i < text.size() && (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '_' ||
                                     text[i] == '.')) {
        while (i < text.size() && Is_Ident_Char(text[i]))
          ++i;
      } else {
        return;
      }
      size_t end = i;
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
      // A double colon does not make a label.
      if (i >= text.size() || text[i] != ':' || (i + 1 < text.size() && text[i + 1] == ':'))
        return;
      labels.push_back(text.substr(start, end - start));
      pos = i + 1;
    }
  }

  static void Split_Head(const std::string& rest, std::string& head, std::string& operands) {
    size_t i = 0;
    // The head ends at a blank or "=", and for words with a leading dot also at "(": ".if(x)"
    // gives ".if" and "(x)", "n=5" gives "n" and "=5".
    while (i < rest.size() && !std::isspace(static_cast<unsigned char>(rest[i])) && rest[i] != '=' &&
           !(rest[0] == '.' && rest[i] == '('))
      ++i;
    head = rest.substr(0, i);
    operands = Trim(rest.substr(i));
  }

  void Conditional(const std::string& key, const std::string& operands, int line) {
    if (key == ".endif") {
      if (Conditions.empty())
        Error(line, ".endif without .if");
      else
        Conditions.pop_back();
      return;
    }
    if (key == ".else" || key == ".elseif") {
      if (Conditions.empty()) {
        Error(line, key + " without .if");
        return;
      }
      TCondition& c = Conditions.back();
      bool value = true;
      // The condition is evaluated only when it can matter, so a bad expression behind a branch
      // already taken reports nothing. The key ".if" selects the plain expression test.
      if (key == ".elseif" && c.ParentLive && !c.Taken)
        value = Condition_Value(".if", operands, line);
      c.Live = c.ParentLive && !c.Taken && value;
      c.Taken = c.Taken || c.Live;
      return;
    }
    TCondition c;
    // Taken before the push, while the stack still describes the lines around the block. A block
    // inside skipped lines is pushed as well, so that its .endif removes the right level.
    c.ParentLive = Live();
    bool value = c.ParentLive ? Condition_Value(key, operands, line) : false;
    c.Live = c.ParentLive && value;
    c.Taken = c.Live;
    Conditions.push_back(c);
  }

  bool Condition_Value(const std::string& key, const std::string& operands, int line) {
    if (key == ".ifdef" || key == ".ifndef") {
      // Asks whether the name is known at this line; a definition further down does not count.
      bool defined = SymbolIndex.count(Trim(operands)) != 0;
      return key == ".ifdef" ? defined : !defined;
    }
    if (key == ".ifb" || key == ".ifnb") {
      bool blank = Trim(operands).empty();
      return key == ".ifb" ? blank : !blank;
    }
    int64_t value = 0;
    // Names tested only in a condition must not show up as undefined symbols, so noting is off
    // during this one evaluation and has to be turned on again right after it.
    NoteReferences = false;
    bool ok = Evaluate(operands, value);
    NoteReferences = true;
    if (!ok)
      Error(line, "bad expression `" + operands + "'");
    return value != 0;
  }

  // Comments and labels are removed only to recognise .macro and .endm. The raw line goes into the
  // body, so its labels and parameters are there at expansion.
  void Collect_Macro_Line(const std::string& source, int line) {
    std::string text = Strip_Comment(source);
    size_t pos = 0;
    std::vector<std::string> labels;
    Read_Labels(text, pos, labels);
    std::string head, operands;
    Split_Head(Trim(text.substr(pos)), head, operands);
    std::string key = Lower(head);
    List(line, source);
    if (key == ".macro") {
      ++MacroNesting;
    } else if (key == ".endm" || key == ".endmacro") {
      if (MacroNesting == 0) {
        MacroCollecting = false;
        // A second definition under the same name replaces the first.
        Macros[MacroName] = MacroBeingDefined;
        return;
      }
      --MacroNesting;
    }
    MacroBeingDefined.Body.push_back(source);
  }

  void Begin_Macro(const std::string& operands, int line) {
    std::string text = Trim(operands);
    size_t i = 0;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != ',')
      ++i;
    MacroName = Lower(text.substr(0, i));
    // Collecting starts even after this error, so the body lines are not assembled as ordinary
    // code.
    if (MacroName.empty())
      Error(line, "missing macro name");
    MacroBeingDefined = TMacro();
    std::string params = text.substr(i);
    // Commas become blanks, so parameters may be separated by either. "copy src, dst=w1" gives src
    // without a default and dst with w1.
    for (char& c : params)
      if (c == ',')
        c = ' ';
    size_t p = 0;
    while (p < params.size()) {
      while (p < params.size() && std::isspace(static_cast<unsigned char>(params[p])))
        ++p;
      size_t start = p;
      while (p < params.size() && !std::isspace(static_cast<unsigned char>(params[p])))
        ++p;
      std::string param = params.substr(start, p - start);
      if (param.empty())
        continue;
      std::string fallback;
      size_t eq = param.find('=');
      if (eq != std::string::npos) {
        fallback = param.substr(eq + 1);
        param = param.substr(0, eq);
      }
      // A qualifier behind a colon is dropped: "src:req" is stored as src.
      size_t colon = param.find(':');
      if (colon != std::string::npos)
        param = param.substr(0, colon);
      MacroBeingDefined.Params.push_back(param);
      MacroBeingDefined.Defaults.push_back(fallback);
    }
    MacroCollecting = true;
    MacroNesting = 0;
  }

  void Expand_Macro(const TMacro& macro, const std::string& operands, int line, int depth) {
    // Stops a macro that keeps calling itself before the recursion through Process_Line uses up
    // the stack.
    if (depth >= 64) {
      Error(line, "macros nested too deeply");
      return;
    }
    // The depth limit alone would not bound a macro that calls itself twice, as the number of
    // calls doubles at each level. The error appears once, because the counter then moves past
    // 100000.
    if (ExpansionCount >= 100000) {
      if (ExpansionCount++ == 100000)
        Error(line, "too many macro expansions");
      return;
    }
    std::vector<std::string> args = Split_Operands(operands);
    // "copy w0 w1" arrives as a single operand; it is split at blanks only when the macro takes
    // more than one parameter, so a lone parameter may contain blanks.
    if (args.size() == 1 && macro.Params.size() > 1 && args[0].find(' ') != std::string::npos) {
      // Arguments separated by blanks only.
      std::vector<std::string> words;
      std::string word;
      for (char c : args[0]) {
        if (std::isspace(static_cast<unsigned char>(c))) {
          if (!word.empty())
            words.push_back(word);
          word.clear();
        } else {
          word += c;
        }
      }
      if (!word.empty())
        words.push_back(word);
      args = words;
    }
    std::map<std::string, std::string> values;
    // Arguments are matched by position first; a missing or empty one takes the default.
    for (size_t i = 0; i < macro.Params.size(); ++i)
      values[macro.Params[i]] = i < args.size() && !args[i].empty() ? args[i] : macro.Defaults[i];
    // An argument "dst=w5" then sets dst by name, over the value given by position. Text with "=="
    // is left alone, as it is a comparison.
    for (const std::string& arg : args) {
      size_t eq = arg.find('=');
      if (eq != std::string::npos && values.count(Trim(arg.substr(0, eq))) != 0 &&
          (eq + 1 >= arg.size() || arg[eq + 1] != '='))
        values[Trim(arg.substr(0, eq))] = Trim(arg.substr(eq + 1));
    }
    // Taken before the body runs, so nested expansions get higher numbers and all uses of \@ in
    // one expansion agree: loop\@ becomes loop3 in the one numbered 3.
    int number = ExpansionCount++;
    size_t conditionDepth = Conditions.size();
    ++ExpansionDepth;
    for (const std::string& body : macro.Body) {
      std::string expanded;
      for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\' || i + 1 >= body.size()) {
          expanded += body[i];
          continue;
        }
        // "\()" vanishes and only ends a parameter name: with op set to mov, "\op\()_x" becomes
        // mov_x.
        if (body[i + 1] == '(' && i + 2 < body.size() && body[i + 2] == ')') {
          i += 2;
          continue;
        }
        if (body[i + 1] == '@') {
          expanded += std::to_string(number);
          ++i;
          continue;
        }
        size_t j = i + 1;
        while (j < body.size() && (std::isalnum(static_cast<unsigned char>(body[j])) || body[j] == '_'))
          ++j;
        auto it = values.find(body.substr(i + 1, j - i - 1));
        // With an unknown name the backslash stays and the following characters are copied, so
        // escapes such as \n inside strings survive unless a parameter has that name.
        if (it == values.end()) {
          expanded += body[i];
          continue;
        }
        expanded += it->second;
        i = j - 1;
      }
      // The body runs under the line number of the call, so listing rows and errors point there.
      Process_Line(expanded, line, depth + 1);
      if (ExitMacro || Ended)
        break;
    }
    ExitMacro = false;
    --ExpansionDepth;
    // .exitm may leave the body inside an open .if. Dropping the levels opened since the call
    // keeps them from governing the lines after it.
    if (Conditions.size() > conditionDepth)
      Conditions.resize(conditionDepth);
  }

  void Directive(const std::string& key, const std::string& operands, const std::string& source, int line) {
    // Valid only until a section is added, which may move the vector; the branches that switch
    // sections return without using it again.
    TSection& section = Sections[Current];
    if (key == ".equ" || key == ".set" || key == ".equiv") {
      std::vector<std::string> parts = Split_Operands(operands);
      if (parts.size() != 2 || parts[0].empty()) {
        Error(line, "expected symbol name and value in `" + source + "'");
      } else {
        Define_Equate(parts[0], parts[1], line);
      }
      List(line, source);
      return;
    }
    if (key == ".text" || key == ".data" || key == ".bss") {
      Current = Section_Index(key, key == ".text");
      List(line, source);
      return;
    }
    if (key == ".section" || key == ".pushsection") {
      if (key == ".pushsection")
        SectionStack.push_back(Current);
      Switch_Section(operands);
      List(line, source);
      return;
    }
    if (key == ".popsection") {
      // A .popsection without a matching push changes nothing and reports no error.
      if (!SectionStack.empty()) {
        Current = SectionStack.back();
        SectionStack.pop_back();
      }
      List(line, source);
      return;
    }
    if (key == ".macro") {
      List(line, source);
      Begin_Macro(operands, line);
      return;
    }
    if (key == ".endm" || key == ".endmacro") {
      Error(line, ".endm without .macro");
      List(line, source);
      return;
    }
    if (key == ".exitm") {
      if (ExpansionDepth > 0)
        ExitMacro = true;
      else
        Error(line, ".exitm outside a macro");
      List(line, source);
      return;
    }
    if (key == ".end") {
      List(line, source);
      Ended = true;
      return;
    }
    if (key == ".error" || key == ".err") {
      std::string text = Trim(operands);
      if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
      Error(line, text.empty() ? ".error directive invoked in source file" : text);
      List(line, source);
      return;
    }
    if (key == ".global" || key == ".globl" || key == ".extern" || key == ".weak") {
      // .extern only mentions the name, while the other three also mark it global. Every name
      // counts as a reference, so one that is never defined lands in the undefined list.
      for (const std::string& name : Split_Operands(operands)) {
        if (name.empty())
          continue;
        if (key != ".extern")
          Globals.insert(name);
        Note_Reference(name);
      }
      List(line, source);
      return;
    }
    if (key == ".org") {
      int64_t value = 0;
      // The value is an offset in the current section and may only go forward: at offset 0x20,
      // .org 0x10 is an error.
      if (!Evaluate(operands, value) || value < 0)
        Error(line, "bad expression `" + operands + "'");
      else if (static_cast<uint64_t>(value) < section.Offset)
        Error(line, "attempt to move .org backwards");
      else {
        section.Offset = static_cast<uint64_t>(value);
        section.Size = std::max(section.Size, section.Offset);
      }
      List(line, source);
      return;
    }
    if (key == ".align" || key == ".palign" || key == ".balign") {
      int64_t value = 0;
      std::vector<std::string> parts = Split_Operands(operands);
      if (parts.empty() || !Evaluate(parts[0], value) || value < 0) {
        Error(line, "bad expression `" + operands + "'");
      } else if (value > 1) {
        uint64_t n = static_cast<uint64_t>(value);
        // Rounds up to the next multiple: offset 5 with a value of 4 gives 8 / 4 * 4 = 8, an
        // advance of 3. Values 0 and 1 never get here and move nothing.
        uint64_t aligned = (section.Offset + n - 1) / n * n;
        Advance(aligned - section.Offset);
      }
      List(line, source);
      return;
    }
    if (key == ".space" || key == ".skip" || key == ".pspace" || key == ".pskip") {
      int64_t value = 0;
      std::vector<std::string> parts = Split_Operands(operands);
      if (parts.empty() || !Evaluate(parts[0], value) || value < 0) {
        Error(line, "bad expression `" + operands + "'");
        List(line, source);
        return;
      }
      uint64_t bytes = static_cast<uint64_t>(value);
      uint64_t units = bytes;
      // Program memory holds three bytes in two address units, and a part of a word takes a whole
      // one: 7 bytes need 9 / 3 * 2 = 6 units.
      if (key == ".pspace" || key == ".pskip")
        units = (bytes + 2) / 3 * 2;
      // Eight bytes are enough, since a row shows five at most; a large .space so builds no large
      // vector.
      Data_Line(line, source, std::vector<uint8_t>(std::min<uint64_t>(bytes, 8), 0), units);
      return;
    }
    if (key == ".byte" || key == ".word" || key == ".hword" || key == ".short" || key == ".long" ||
        key == ".int" || key == ".pword" || key == ".pbyte") {
      // Bytes taken from each value; two for .word, .hword and .short.
      size_t width = (key == ".byte" || key == ".pbyte") ? 1 : (key == ".long" || key == ".int") ? 4
                     : key == ".pword"                   ? 3
                                                         : 2;
      std::vector<uint8_t> bytes;
      uint64_t count = 0;
      for (const std::string& part : Split_Operands(operands)) {
        int64_t value = 0;
        // A bad value is reported and replaced by 0 but still takes its room, so the addresses of
        // later lines do not shift.
        if (part.empty() || !Evaluate(part, value)) {
          Error(line, "bad expression `" + part + "'");
          value = 0;
        }
        // Lowest byte first: .word 0x1234 gives 34 12.
        for (size_t b = 0; b < width; ++b)
          bytes.push_back(static_cast<uint8_t>((static_cast<uint64_t>(value) >> (8 * b)) & 0xFF));
        ++count;
      }
      uint64_t units = count * width;
      // A .pword fills one instruction word of two units, while .pbyte packs three bytes into
      // each: 4 bytes need 6 / 3 * 2 = 4 units.
      if (key == ".pword")
        units = count * 2;
      else if (key == ".pbyte")
        units = (count + 2) / 3 * 2;
      Data_Line(line, source, bytes, units);
      return;
    }
    if (key == ".ascii" || key == ".asciz" || key == ".string" || key == ".pascii" || key == ".pasciz") {
      std::vector<uint8_t> bytes;
      for (const std::string& part : Split_Operands(operands)) {
        if (part.size() < 2 || part.front() != '"' || part.back() != '"') {
          Error(line, "expected quoted string");
          continue;
        }
        Unescape(part.substr(1, part.size() - 2), bytes);
        // Each string gets its own terminator, so .asciz "a", "b" makes four bytes.
        if (key == ".asciz" || key == ".string" || key == ".pasciz")
          bytes.push_back(0);
      }
      uint64_t units = bytes.size();
      if (key == ".pascii" || key == ".pasciz")
        units = (bytes.size() + 2) / 3 * 2;
      Data_Line(line, source, bytes, units);
      return;
    }
    // Every other directive (.file, .def, .scl, .line, .endef, .type,
    // .size, .list, .include, ...) takes no room.
    List(line, source);
  }

  static void Unescape(const std::string& text, std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      // A backslash at the very end has nothing to escape and is kept as it is.
      if (c != '\\' || i + 1 >= text.size()) {
        bytes.push_back(static_cast<uint8_t>(c));
        continue;
      }
      char e = text[++i];
      switch (e) {
        case 'n': bytes.push_back('\n'); break;
        case 't': bytes.push_back('\t'); break;
        case 'r': bytes.push_back('\r'); break;
        case 'b': bytes.push_back('\b'); break;
        case 'f': bytes.push_back('\f'); break;
        case 'x': {
          int v = 0, n = 0;
          // Two digits at most: \x41B is the byte 0x41 followed by B. Without any digit the byte
          // is 0.
          while (i + 1 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) && n < 2) {
            char h = static_cast<char>(std::tolower(static_cast<unsigned char>(text[++i])));
            v = v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : h - 'a' + 10);
            ++n;
          }
          bytes.push_back(static_cast<uint8_t>(v));
          break;
        }
        default:
          // Up to three octal digits, cut to a byte: \101 is 65, and \477 is 319, which leaves 63.
          // Any other character stands for itself, which covers the escaped quote and backslash.
          if (e >= '0' && e <= '7') {
            int v = e - '0', n = 1;
            while (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7' && n < 3) {
              v = v * 8 + (text[++i] - '0');
              ++n;
            }
            bytes.push_back(static_cast<uint8_t>(v));
          } else {
            bytes.push_back(static_cast<uint8_t>(e));
          }
      }
    }
  }

  void Switch_Section(const std::string& operands) {
    std::vector<std::string> parts = Split_Operands(operands);
    std::string name = parts.empty() ? std::string(".text") : parts[0];
    bool code = false, data = false;
    // The text between the brackets, in the case it was written: address(0x800) leaves 0x800.
    std::string address;
    for (size_t i = 1; i < parts.size(); ++i) {
      std::string flag = Lower(parts[i]);
      if (flag.size() >= 2 && flag.front() == '"' && flag.back() == '"') {
        std::string letters = flag.substr(1, flag.size() - 2);
        // Within one quoted flag string x outranks the data letters, and below any code flag
        // outranks any data flag.
        if (letters.find('x') != std::string::npos)
          code = true;
        else if (letters.find_first_of("bdw") != std::string::npos)
          data = true;
        continue;
      }
      if (flag == "code" || flag == "psv" || flag == "eedata" || flag == "auxflash" || flag == "auxpsv")
        code = true;
      else if (flag == "bss" || flag == "data" || flag == "xmemory" || flag == "ymemory" || flag == "near" ||
               flag == "persist" || flag == "dma" || flag == "noload" || flag == "eds")
        data = true;
      else if (flag.rfind("address(", 0) == 0)
        address = Trim(parts[i].substr(8, parts[i].size() - 9));
    }
    bool isCode;
    if (code)
      isCode = true;
    else if (data)
      isCode = false;
    else {
      // Without a deciding flag the beginning of the name settles it: .data1 is a data section and
      // .mycode is code. Each rfind with position 0 is a test for a prefix.
      std::string low = Lower(name);
      isCode = !(low.rfind(".data", 0) == 0 || low.rfind(".bss", 0) == 0 || low.rfind(".nbss", 0) == 0 ||
                 low.rfind(".ndata", 0) == 0 || low.rfind(".xbss", 0) == 0 || low.rfind(".ybss", 0) == 0 ||
                 low.rfind(".pbss", 0) == 0 || low.rfind(".xdata", 0) == 0 || low.rfind(".ydata", 0) == 0 ||
                 low.rfind(".dconst", 0) == 0);
    }
    Current = Section_Index(name, isCode);
    // The first address given for a section stays; later ones are ignored.
    if (!address.empty() && Sections[Current].Address.empty())
      Sections[Current].Address = address;
  }

  void Data_Line(int line, const std::string& source, const std::vector<uint8_t>& bytes, uint64_t units) {
    TSection& section = Sections[Current];
    // Lines that take no room, such as .space 0, are listed without an address.
    if (units == 0) {
      List(line, source);
      return;
    }
    List_At(line, source, section.Offset, Hex_Bytes(bytes, section.IsCode ? 3 : 5));
    Advance(units);
  }

  void Instruction(const std::string& mnemonic, const std::string& operandText, const std::string& source,
                   int line) {
    TSection& section = Sections[Current];
    std::vector<std::string> operands = Split_Operands(operandText);
    Note_Operand_Symbols(mnemonic, operands);
    // There is no table of valid mnemonics: any word that reaches this point counts as an
    // instruction.
    std::string base = Lower(mnemonic);
    std::string first = operands.empty() ? std::string() : Lower(operands[0]);
    // GOTO and CALL to an address and DO take two instruction words; their
    // forms with a working register take one.
    bool twoWords = base == "do" || ((base == "call" || base == "goto") && kRegisterWords.count(first) == 0);
    // Three zero bytes stand for each instruction word: "call w4" takes one word and two units,
    // "call _f" takes two words and four units.
    List_At(line, source, section.Offset, twoWords ? "00 00 00 00 00 00" : "00 00 00");
    Advance(twoWords ? 4 : 2);
  }

  // -------------------------------------------------------------------------
  // Products

  std::string Make_Listing() const {
    std::string out;
    char buffer[64];
    for (const TListEntry& e : Listing) {
      std::snprintf(buffer, sizeof buffer, "%4d", e.Line);
      out += buffer;
      if (!e.HasAddress) {
        out += std::string(20, ' ');
      } else {
        if (e.IsCode)
          std::snprintf(buffer, sizeof buffer, " %06llX  ", static_cast<unsigned long long>(e.Address));
        else
          std::snprintf(buffer, sizeof buffer, " %04llX ", static_cast<unsigned long long>(e.Address));
        out += buffer;
        out += e.Bytes;
        // The six bytes of a two-word instruction make 17 characters, more than the column of 15,
        // so a single blank separates them from the source.
        out += e.Bytes.size() < 15 ? std::string(15 - e.Bytes.size(), ' ') : std::string(" ");
      }
      out += '\t';
      out += e.Source;
      out += '\n';
    }
    out += "DEFINED SYMBOLS\n";
    for (const TSymbol& s : Symbols) {
      // A predefined symbol has no source line; the 28 blanks match the 17 and 11 columns used
      // otherwise.
      if (s.Line == 0) {
        out += std::string(28, ' ');
      } else {
        std::string where = SourceName + ":" + std::to_string(s.Line);
        out += std::string(17, ' ') + where;
        out += where.size() < 11 ? std::string(11 - where.size(), ' ') : std::string(" ");
      }
      // Values are printed as unsigned 64-bit numbers, so an equate of -1 appears as sixteen f
      // digits.
      std::snprintf(buffer, sizeof buffer, ":%016llx ", static_cast<unsigned long long>(s.Value));
      out += s.Section + buffer + s.Name + "\n";
    }
    out += "\n";
    std::vector<std::string> undefined = Undefined_Symbols();
    if (undefined.empty()) {
      out += "NO UNDEFINED SYMBOLS\n";
    } else {
      out += "UNDEFINED SYMBOLS\n";
      for (const std::string& name : undefined)
        out += name + "\n";
    }
    out += "\nEQUATE SYMBOLS\n";
    // Predefined names are listed here too, since they are not labels.
    for (const TSymbol& s : Symbols) {
      if (s.IsLabel)
        continue;
      std::snprintf(buffer, sizeof buffer, " = 0x%llx", static_cast<unsigned long long>(s.Value));
      out += (s.Name.size() < 32 ? std::string(32 - s.Name.size(), ' ') : std::string()) + s.Name + buffer + "\n";
    }
    return out;
  }

  std::vector<std::string> Undefined_Symbols() const {
    std::vector<std::string> names;
    // Decided after the run, so a symbol used before its definition is not counted as undefined.
    for (const std::string& name : ReferenceOrder)
      if (SymbolIndex.count(name) == 0)
        names.push_back(name);
    return names;
  }

  std::string Make_Object() const {
    std::string out = "OSTRA STANDIN OBJECT\nDEVICE " + Device + "\nSOURCE " + SourceName + "\n";
    char buffer[64];
    for (const TSection& s : Sections) {
      std::snprintf(buffer, sizeof buffer, " 0x%llx", static_cast<unsigned long long>(s.Size));
      out += "SECTION " + s.Name + (s.IsCode ? " code" : " data") + buffer;
      if (!s.Address.empty())
        out += " ADDRESS " + s.Address;
      out += "\n";
    }
    for (const TSymbol& s : Symbols) {
      // Predefined symbols are left out of the object.
      if (s.Line == 0)
        continue;
      std::snprintf(buffer, sizeof buffer, " 0x%llx", static_cast<unsigned long long>(s.Value));
      std::string name = s.Name;
      // The key of a numbered label holds the byte \x02; written with a dot, the second definition
      // of label 1 becomes L1.2 and the object stays plain text.
      std::replace(name.begin(), name.end(), '\x02', '.');
      out += "SYMBOL " + name + " " + s.Section + buffer + (Globals.count(s.Name) ? " global" : "") + "\n";
    }
    for (const std::string& name : Undefined_Symbols())
      out += "UNDEFINED " + name + "\n";
    out += "END\n";
    return out;
  }
};

} // namespace

// Each call builds its own assembler, so nothing carries over from one source to the next. Callers
// must check Errors, as the listing and object are filled in even when there are some.
TAssembly Assemble_Source(const std::vector<std::string>& lines, const std::string& sourceName,
                          const std::string& device) {
  TAssembler assembler(sourceName, device);
  assembler.Run(lines);
  return assembler.Result();
}
