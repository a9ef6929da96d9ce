// The peephole pass: seven fixed shapes of consecutive lines after the start
// label become shorter code. Each shape is a row of Pattern_Rows; one
// matcher reads the rows. A match is taken only when the new lines leave every
// register and every location that may be read later as the old lines left
// them: a store may vanish only when it goes to a compiler scratch word that
// nothing reads before it is written again, and nothing is changed right
// after a skip instruction, whose skip would then land elsewhere.
#include <algorithm>
#include <array>
#include <exception>
#include <initializer_list>
#include <unordered_map>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "compiler/emit/line_writers.h"
#include "compiler/optimiser/asm_line_scanner.h"
#include "compiler/optimiser/optimiser_passes.h"
#include "compiler/text/globals.h"
#include "compiler/text/scanner.h"
#include "platform/lines.h"

namespace {

// ---- The lines of the pass, read once ----------------------------------------

// A line of AsmLines as the pass reads it: lower-cased (the line itself
// when it has no capital, else a lower-cased copy kept apart), the places
// of its fields and of the label at its start, the character after the
// label, its first character after blanks (as Skip_Asm_Blanks gives it)
// and what it is to the walk of Read_Before_Written. A line too long for
// the places has its fields read again when they are asked for.
// What a line is to the walk of Read_Before_Written, whatever word it
// looks for (the words it names are looked at apart).
enum class TWalkKind : uint8_t {
    Passed,        // a label, a comment, an empty line or a directive that places nothing
    End,           // ".end": the path ends
    OtherDirective,   // any other directive: counts as a read
    BitJump,       // a jump-on-bit marker
    Skip,          // an instruction that may skip the next
    Jump,          // "goto" or "bra"
    Call,          // "call" or "rcall"
    Return,        // "return" or "retlw"
    Reset,         // "reset": the path ends
    Unfollowed,    // an instruction whose way on is not followed: counts as a read
    Other,         // every other instruction
};

// The mnemonics that the pattern rows name, by number; 0 stands for every
// other mnemonic.
constexpr std::string_view Row_Mnemonics[] = {"", "mov.w", "cp0.w", "return", "retlw"};

constexpr uint8_t Row_Mnemonic_Code(std::string_view mnemonic)
{
    for (uint8_t code = 1; code < std::size(Row_Mnemonics); ++code)
        if (mnemonic == Row_Mnemonics[code])
            return code;
    return 0;
}

// What the rows' operand tests ask of an operand, read once for each line
// (every class is below 16).
enum : uint8_t { ocEmpty = 1, ocRegister = 2, ocLiteral = 4, ocIndirect = 8 };

uint8_t Operand_Class(std::string_view operand)
{
    if (operand.empty())
        return ocEmpty;
    return static_cast<uint8_t>((Is_Work_Register(operand) ? ocRegister : 0) | (operand[0] == '#' ? ocLiteral : 0) |
                                (operand[0] == '[' ? ocIndirect : 0));
}

struct TPeepholeLine {
    const char* Data = nullptr;
    uint32_t Size = 0;
    // Offset and size of the mnemonic, the first and the second operand.
    std::array<uint16_t, 6> Places{};
    uint16_t LabelSize = 0;
    bool ThirdOperand = false;
    bool Long = false;
    uint8_t Code = 0;   // of the mnemonic among Row_Mnemonics
    uint8_t SClass = 0;   // Operand_Class of the first operand
    uint8_t DClass = 0;   // and of the second
    // Its operands' places are kept (else Fields reads the line again).
    bool OperandsKept = false;
    // The line had capitals: its text here is a lowered copy.
    bool Lowered = false;
    // Whether a pattern row may begin with the line's mnemonic.
    bool BeginsRow = false;
    // What the rows' line tests give for the line (a TRowTests).
    uint32_t RowPasses = 0;
    uint32_t RowNoOperand = 0;
    // The line itself was moved into the pass's work list.
    bool Moved = false;
    // An instruction that skips the next (a skip) or runs it again (a repeat).
    bool SkipsNext = false;
    char AfterLabel = '\0';
    char First = '\0';
    TWalkKind Walk = TWalkKind::Other;

    std::string_view Text() const { return {Data, Size}; }
    std::string_view Label() const { return Long ? TAsmCursor{Text()}.Label() : std::string_view(Data, LabelSize); }
    std::string_view Mnemonic() const { return Long ? Fields().Mnemonic : Place(0); }
    TAsmFields Fields() const
    {
        if (Long || !OperandsKept)
            return Read_Asm_Fields(Text());
        return {Place(0), Place(2), Place(4), ThirdOperand};
    }
    // The field whose offset and size are Places[at] and Places[at + 1],
    // inside the line by the way they were taken.
    std::string_view Place(size_t at) const { return {Data + Places[at], Places[at + 1]}; }
};

// Whether a line of the kind is an instruction, as Follows_Skip tells them:
// no label, comment, empty line or directive.
bool Is_Instruction(TWalkKind kind)
{
    return kind != TWalkKind::Passed && kind != TWalkKind::End && kind != TWalkKind::OtherDirective;
}

TWalkKind Walk_Kind(const TPeepholeLine& line, std::string_view mnemonic)
{
    if (!line.Label().empty() || line.First == '\0' || line.First == ' ' || line.First == ';')
        return TWalkKind::Passed;
    if (line.First == '.') {
        if (mnemonic == ".end")
            return TWalkKind::End;
        static constexpr std::string_view Passed_Directives[] = {".ln",  ".equ", ".set", ".global", ".def",
                                                                 ".val", ".scl", ".type", ".endef"};
        for (const std::string_view directive : Passed_Directives)
            if (mnemonic == directive)
                return TWalkKind::Passed;
        return TWalkKind::OtherDirective;
    }
    // Each instruction told apart below begins with one of these letters.
    if (mnemonic.empty() || std::string_view("bcdgnpr").find(mnemonic[0]) == std::string_view::npos)
        return TWalkKind::Other;
    if (mnemonic.rfind("nop;__use__tgoto", 0) == 0)
        return TWalkKind::BitJump;
    if (Is_Skip_Mnemonic(mnemonic))
        return TWalkKind::Skip;
    if (mnemonic == "goto" || mnemonic == "bra")
        return TWalkKind::Jump;
    if (mnemonic == "call" || mnemonic == "rcall")
        return TWalkKind::Call;
    if (mnemonic == "return" || mnemonic == "retlw")
        return TWalkKind::Return;
    if (mnemonic == "reset")
        return TWalkKind::Reset;
    static constexpr std::string_view Unfollowed[] = {"ret", "do", "cpb", "call.", "goto.", "bra.", "pop.s"};
    for (const std::string_view start : Unfollowed)
        if (mnemonic.rfind(start, 0) == 0)
            return TWalkKind::Unfollowed;
    return TWalkKind::Other;
}

// The lines of AsmLines, read when the pass starts. Their texts (lowered
// where a line has capitals) lie one after the other in Peephole_Text, made
// once at its full size, so that the lines themselves can be moved into the
// pass's work list while the pass still reads every line.
std::vector<TPeepholeLine> Peephole_Lines;
std::string Peephole_Text;

// The walks of Read_Before_Written: for each line, entered in a routine
// called or not (two entries a line), the number of the last walk that
// came there.
std::vector<uint32_t> Peephole_Visits;
uint32_t Peephole_Walk = 0;

// Starts a walk: no line visited by it yet.
void Start_Walk()
{
    if (++Peephole_Walk == 0) {
        std::fill(Peephole_Visits.begin(), Peephole_Visits.end(), 0);
        Peephole_Walk = 1;
    }
}

// Marks the line as visited by the walk; false when it was already.
bool Visit(size_t line, bool inCall)
{
    uint32_t& visit = Peephole_Visits[2 * line + (inCall ? 1 : 0)];
    if (visit == Peephole_Walk)
        return false;
    visit = Peephole_Walk;
    return true;
}

void Read_Row_Tests(TPeepholeLine& line);

void Read_Peephole_Lines()
{
    std::vector<TPeepholeLine>(AsmLines.size()).swap(Peephole_Lines);
    size_t textSize = 0;
    for (const std::string& line : AsmLines)
        textSize += line.size();
    Peephole_Text.clear();
    Peephole_Text.reserve(textSize);
    std::vector<uint32_t>(2 * AsmLines.size(), 0).swap(Peephole_Visits);
    Peephole_Walk = 0;
    for (size_t index = 0; index < AsmLines.size(); ++index) {
        TPeepholeLine& line = Peephole_Lines[index];
        const size_t start = Peephole_Text.size();
        Peephole_Text += AsmLines[index];
        line.Lowered = Has_Upper_Ascii(AsmLines[index]);
        if (line.Lowered)
            for (size_t at = start; at < Peephole_Text.size(); ++at)
                if (Peephole_Text[at] >= 'A' && Peephole_Text[at] <= 'Z')
                    Peephole_Text[at] = static_cast<char>(Peephole_Text[at] - 'A' + 'a');
        const std::string_view text = std::string_view(Peephole_Text).substr(start);
        line.Data = text.data();
        line.Size = static_cast<uint32_t>(text.size());
        TAsmCursor fieldCursor{text};
        TAsmFields fields;
        fields.Mnemonic = fieldCursor.Field();
        TAsmCursor cursor{text};
        // The mnemonic begins at the line's first character after blanks,
        // unless the line holds nothing else (a last tab is then read as
        // the mnemonic).
        if (!fields.Mnemonic.empty() && fields.Mnemonic[0] != '\t') {
            line.First = fields.Mnemonic[0];
        } else {
            cursor.Column = 0;
            line.First = cursor.Skip_Blanks();
        }
        // An indented line has no label.
        std::string_view label;
        line.AfterLabel = text.empty() ? '\0' : text[0];
        if (line.AfterLabel != ' ') {
            cursor.Column = 0;
            label = cursor.Label();
            line.AfterLabel = cursor.Column < text.size() ? text[cursor.Column] : '\0';
        }
        // Places within the line: each fits where the line does.
        line.Long = text.size() > 0xFFFF;
        if (!line.Long)
            line.LabelSize = static_cast<uint16_t>(label.size());
        line.Walk = Walk_Kind(line, fields.Mnemonic);
        line.SkipsNext = line.Walk == TWalkKind::Skip ||
                         (Is_Instruction(line.Walk) && fields.Mnemonic.starts_with("repeat"));
        line.Code = Row_Mnemonic_Code(fields.Mnemonic);
        // The operands of the lines that a row names, and of the jumps and
        // calls that a walk follows, are kept; any other line's are read
        // again when a walk asks for them.
        line.OperandsKept = line.Code != 0 || line.Walk == TWalkKind::Jump || line.Walk == TWalkKind::Call;
        if (line.OperandsKept)
            Read_Asm_Operands(fieldCursor, fields);
        if (!line.Long) {
            const auto place = [&](std::string_view field, size_t at) {
                line.Places[at] = static_cast<uint16_t>(field.data() - text.data());
                line.Places[at + 1] = static_cast<uint16_t>(field.size());
            };
            place(fields.Mnemonic, 0);
            if (line.OperandsKept) {
                place(fields.S, 2);
                place(fields.D, 4);
            }
        }
        if (line.OperandsKept) {
            line.ThirdOperand = fields.ThirdOperand;
            line.SClass = Operand_Class(fields.S);
            line.DClass = Operand_Class(fields.D);
        }
        Read_Row_Tests(line);
    }
}

// Whether the last instruction taken into the work list is a skip or a
// repeat, as Follows_Skip would find it there: the pass knows it from the
// lines it read and the lines its rows write, with no walk back over the
// work list.
bool Peephole_After_Skip = false;

// A line taken into the work list: an instruction line gives the answer.
void Note_Taken(const TPeepholeLine& line)
{
    if (Is_Instruction(line.Walk))
        Peephole_After_Skip = line.SkipsNext;
}

// Takes line `index` of AsmLines into the work list: the line itself when
// it has no capitals (its text stays in Peephole_Text for the rest of the
// pass), else lowered as Lower_Asm_Code lowers it (`asWritten`: the
// program's own assembler and the lines before the pass's start) or as the
// pass reads it.
void Take_Line(size_t index, TLineList& work, bool asWritten)
{
    TPeepholeLine& line = Peephole_Lines[index];
    Note_Taken(line);
    if (line.Lowered) {
        if (asWritten)
            work.push_back(Lower_Asm_Code(AsmLines[index]));
        else
            work.emplace_back(line.Text());
    } else {
        work.push_back(std::move(AsmLines[index]));
        line.Moved = true;
    }
}

// Gives AsmLines back the lines moved out of it, when the pass ends without
// its work.
void Restore_Moved_Lines()
{
    for (size_t index = 0; index < Peephole_Lines.size() && index < AsmLines.size(); ++index)
        if (Peephole_Lines[index].Moved)
            AsmLines[index] = std::string(Peephole_Lines[index].Text());
}

// ---- The pattern rows --------------------------------------------------------

// Operand tests, by exact text.
enum TOperandTest : uint8_t {
    otAny,
    otRegister,                // "w0" to "w15"
    otNotLiteral,              // does not begin with "#"
    otPlainMemory,             // neither indirect, literal nor a register
    otNotIndirectNorRegister,  // neither indirect nor a register
};

struct TLineTest {
    std::string_view Mnemonic;
    std::string_view OtherMnemonic;   // a second mnemonic that also matches
    TOperandTest S = otAny;
    TOperandTest D = otAny;
    bool NoThirdOperand = true;
};

// An operand of the run: the first (S) or second (D) operand of one line.
struct TOperandRef {
    int8_t Line = -1;
    bool Second = false;
};
constexpr TOperandRef S(int8_t line) { return {line, false}; }
constexpr TOperandRef D(int8_t line) { return {line, true}; }

struct TMove {
    TOperandRef From;
    TOperandRef To;
};

enum class TWrite { Moves, TestZero, FirstLine };

struct TPatternRow {
    uint8_t Number;
    uint8_t Length;
    std::array<TLineTest, 8> Lines;
    std::array<std::pair<TOperandRef, TOperandRef>, 2> Equal;   // unused: Line -1
    TWrite Write;
    uint8_t PairSources;   // 0: no pair form; 2: w0, w2; 4: w0, w2, w4, w6
    TMove PairMove;        // the "mov.d" of the pair form
    std::array<TMove, 2> Moves;     // the "mov.w" lines without the pair form
    std::array<TMove, 2> Always;    // untagged lines that follow either form
};

constexpr TLineTest Mov(TOperandTest s, TOperandTest d = otAny) { return {"mov.w", "", s, d, true}; }
constexpr TMove No_Move{};

constexpr std::array<TPatternRow, 7> Pattern_Rows{{
    {1, 8,
     {Mov(otNotLiteral, otRegister), Mov(otRegister), Mov(otNotLiteral, otRegister), Mov(otRegister),
      Mov(otNotLiteral, otRegister), Mov(otAny, otRegister), Mov(otNotLiteral, otRegister),
      Mov(otNotLiteral, otRegister)},
     {{{S(6), D(1)}, {S(7), D(3)}}}, TWrite::Moves, 2, {S(0), D(6)}, {{{S(0), D(6)}, {S(2), D(7)}}},
     {{{S(4), D(4)}, {S(5), D(5)}}}},
    {2, 6,
     {Mov(otNotLiteral, otRegister), Mov(otRegister, otNotLiteral), Mov(otNotLiteral, otRegister),
      Mov(otRegister, otNotLiteral), Mov(otNotLiteral, otRegister), Mov(otNotLiteral, otRegister)},
     {{{S(4), D(1)}, {S(5), D(3)}}}, TWrite::Moves, 4, {S(0), D(4)}, {{{S(0), D(4)}, {S(2), D(5)}}},
     {{No_Move, No_Move}}},
    {3, 6,
     {Mov(otRegister), Mov(otRegister), Mov(otNotLiteral, otRegister), Mov(otNotLiteral, otRegister),
      Mov(otNotLiteral, otRegister), Mov(otNotLiteral, otRegister)},
     {{{S(4), D(0)}, {S(5), D(1)}}}, TWrite::Moves, 4, {S(0), D(4)}, {{{S(0), D(4)}, {S(1), D(5)}}},
     {{{S(2), D(2)}, {S(3), D(3)}}}},
    {4, 4, {Mov(otRegister), Mov(otRegister), Mov(otNotLiteral), Mov(otNotLiteral)},
     {{{S(2), D(0)}, {S(3), D(1)}}}, TWrite::Moves, 4, {S(0), D(2)}, {{{S(0), D(2)}, {S(1), D(3)}}},
     {{No_Move, No_Move}}},
    {5, 2, {Mov(otRegister, otNotIndirectNorRegister), Mov(otPlainMemory, otRegister)},
     {{{S(1), D(0)}, {}}}, TWrite::Moves, 0, No_Move, {{{S(0), D(1)}, No_Move}}, {{No_Move, No_Move}}},
    {6, 2, {Mov(otRegister, otNotIndirectNorRegister), TLineTest{"cp0.w", "", otPlainMemory, otAny, false}},
     {{{S(1), D(0)}, {}}}, TWrite::TestZero, 0, No_Move, {{No_Move, No_Move}}, {{No_Move, No_Move}}},
    {7, 2, {TLineTest{"return", "retlw", otAny, otAny, false}, TLineTest{"return", "", otAny, otAny, false}},
     {{{}, {}}}, TWrite::FirstLine, 0, No_Move, {{No_Move, No_Move}}, {{No_Move, No_Move}}},
}};

// The codes of each row's mnemonics, line by line: the mnemonic and the
// other one that also matches (0: none). Every mnemonic a row names has one.
constexpr auto Row_Codes = [] {
    std::array<std::array<std::array<uint8_t, 2>, 8>, Pattern_Rows.size()> codes{};
    for (size_t r = 0; r < Pattern_Rows.size(); ++r)
        for (size_t k = 0; k < Pattern_Rows[r].Length; ++k)
            codes[r][k] = {Row_Mnemonic_Code(Pattern_Rows[r].Lines[k].Mnemonic),
                           Row_Mnemonic_Code(Pattern_Rows[r].Lines[k].OtherMnemonic)};
    return codes;
}();

constexpr bool Rows_Name_Coded_Mnemonics()
{
    for (size_t r = 0; r < Pattern_Rows.size(); ++r)
        for (size_t k = 0; k < Pattern_Rows[r].Length; ++k)
            if (Row_Codes[r][k][0] == 0 || (!Pattern_Rows[r].Lines[k].OtherMnemonic.empty() && Row_Codes[r][k][1] == 0))
                return false;
    return true;
}
static_assert(Rows_Name_Coded_Mnemonics(), "a pattern row names a mnemonic without a code");

// Whether the line's mnemonic is one that a row's line names.
constexpr bool Code_Matches(uint8_t code, const std::array<uint8_t, 2>& codes)
{
    return code != 0 && (code == codes[0] || code == codes[1]);
}

// What an operand test gives on the Operand_Class of an operand: it passes,
// it fails, or it reads the first character of an operand that is missing.
enum class TTestResult : uint8_t { Fails, Passes, NoOperand };

constexpr TTestResult Operand_Result(uint8_t operand, TOperandTest test)
{
    // The test of an operand's first character needs an operand.
    if (test != otAny && test != otRegister && (operand & ocEmpty) != 0)
        return TTestResult::NoOperand;
    bool passes = false;
    switch (test) {
    case otAny: passes = true; break;
    case otRegister: passes = (operand & ocRegister) != 0; break;
    case otNotLiteral: passes = (operand & ocLiteral) == 0; break;
    case otPlainMemory: passes = (operand & (ocIndirect | ocLiteral | ocRegister)) == 0; break;
    case otNotIndirectNorRegister: passes = (operand & (ocIndirect | ocRegister)) == 0; break;
    }
    return passes ? TTestResult::Passes : TTestResult::Fails;
}

// The lines of all rows, one after the other: the first of row r is line
// Row_Test_Starts[r] of them.
constexpr auto Row_Test_Starts = [] {
    std::array<uint8_t, Pattern_Rows.size()> starts{};
    uint8_t start = 0;
    for (size_t r = 0; r < Pattern_Rows.size(); ++r) {
        starts[r] = start;
        start = static_cast<uint8_t>(start + Pattern_Rows[r].Length);
    }
    return starts;
}();
static_assert(Row_Test_Starts.back() + Pattern_Rows.back().Length <= 32, "the rows' lines do not fit a mask");

// What the rows' line tests give for a line, one bit for each line of the
// rows: it passes (its mnemonic matches, then the first operand's test, the
// second's, and the third operand where the test forbids one), or its
// mnemonic matches and an operand test reads a missing operand (the first
// operand's, or the second's after the first passed), which ends the pass.
struct TRowTests {
    uint32_t Passes = 0;
    uint32_t NoOperand = 0;
};

// The answers for each mnemonic code, operand classes and third operand,
// made once when the program is built: a line reads its answers from here.
constexpr size_t Row_Test_Key(uint8_t code, uint8_t sClass, uint8_t dClass, bool third)
{
    return ((static_cast<size_t>(code) * 16 + sClass) * 16 + dClass) * 2 + (third ? 1 : 0);
}

constexpr auto Row_Test_Answers = [] {
    std::array<TRowTests, std::size(Row_Mnemonics) * 16 * 16 * 2> answers{};
    for (uint8_t code = 0; code < std::size(Row_Mnemonics); ++code)
        for (uint8_t sClass = 0; sClass < 16; ++sClass)
            for (uint8_t dClass = 0; dClass < 16; ++dClass)
                for (const bool third : {false, true}) {
                    TRowTests& tests = answers[Row_Test_Key(code, sClass, dClass, third)];
                    for (size_t r = 0; r < Pattern_Rows.size(); ++r)
                        for (size_t k = 0; k < Pattern_Rows[r].Length; ++k) {
                            if (!Code_Matches(code, Row_Codes[r][k]))
                                continue;
                            const TLineTest& test = Pattern_Rows[r].Lines[k];
                            const uint32_t bit = 1u << (Row_Test_Starts[r] + k);
                            const TTestResult s = Operand_Result(sClass, test.S);
                            const TTestResult d = s == TTestResult::Passes ? Operand_Result(dClass, test.D)
                                                                           : TTestResult::Fails;
                            if (s == TTestResult::NoOperand || d == TTestResult::NoOperand)
                                tests.NoOperand |= bit;
                            else if (d == TTestResult::Passes && !(test.NoThirdOperand && third))
                                tests.Passes |= bit;
                        }
                }
    return answers;
}();

// Whether a row's first line may have the mnemonic of the code, for each
// code.
constexpr auto Codes_Beginning_Rows = [] {
    std::array<bool, std::size(Row_Mnemonics)> begins{};
    for (uint8_t code = 0; code < std::size(Row_Mnemonics); ++code)
        for (const auto& codes : Row_Codes)
            begins[code] = begins[code] || Code_Matches(code, codes[0]);
    return begins;
}();

void Read_Row_Tests(TPeepholeLine& line)
{
    line.BeginsRow = Codes_Beginning_Rows[line.Code];
    const TRowTests& tests = Row_Test_Answers[Row_Test_Key(line.Code, line.SClass, line.DClass, line.ThirdOperand)];
    line.RowPasses = tests.Passes;
    line.RowNoOperand = tests.NoOperand;
}

// ---- Whether a match keeps what the program computes --------------------------

constexpr std::string_view Register_Names[] = {"w0", "w1", "w2",  "w3",  "w4",  "w5",  "w6",  "w7",
                                               "w8", "w9", "w10", "w11", "w12", "w13", "w14", "w15"};

// The number of a working register "w0" to "w15" (as Is_Work_Register tells
// them), -1 for any other text.
int Register_Number(std::string_view location)
{
    if (!Is_Work_Register(location))
        return -1;
    return location.size() == 2 ? location[1] - '0' : 10 + (location[2] - '0');
}

// The location an operand names: the memory names of the working registers
// are the registers.
std::string_view Location_Of(std::string_view operand)
{
    if (operand == "wreg")
        return Register_Names[0];
    if (operand.substr(0, 4) == "wreg") {
        // "w" and the rest of the name, when that is a working register.
        const std::string_view rest = operand.substr(4);
        for (const std::string_view name : Register_Names)
            if (name.substr(1) == rest)
                return name;
    }
    return operand;
}

// A value that lines leave in a location: the flags of "cp0" tests (as
// many as Tests) of a literal operand (Kind "#", Text the operand) or of
// what a location held before the lines (Kind "@", Text the location). Two
// values are the same when their texts "cp0 " ... "#5" or "cp0 " ... "@w0"
// would be: the test words end before the "#" or "@" that no location and
// no test word begins with.
struct TValue {
    uint8_t Tests = 0;
    char Kind = '@';
    std::string_view Text;

    bool operator==(const TValue&) const = default;
};

// What the lines leave in each location they write, as values made of what
// the locations held before them; a run writes a few locations, kept in the
// order first written. The texts are views of the lines and of the names
// above: they live while the lines do.
struct TEffects {
    std::vector<std::pair<std::string_view, TValue>> Values;
    bool Known = true;

    const TValue* Find(std::string_view location) const
    {
        for (const auto& [written, value] : Values)
            if (written == location)
                return &value;
        return nullptr;
    }

    void Set(std::string_view location, TValue value)
    {
        for (auto& [written, old] : Values)
            if (written == location) {
                old = value;
                return;
            }
        Values.emplace_back(location, value);
    }

    TValue Value(std::string_view operand) const
    {
        if (!operand.empty() && operand[0] == '#')
            return {0, '#', operand};
        const std::string_view location = Location_Of(operand);
        const TValue* found = Find(location);
        return found != nullptr ? *found : TValue{0, '@', location};
    }

    void Apply(const TAsmFields& f)
    {
        // Once unknown, what the lines leave stays unknown.
        if (!Known)
            return;
        if (f.S.find('[') != std::string_view::npos || f.D.find('[') != std::string_view::npos || f.ThirdOperand) {
            Known = false;
            return;
        }
        if (f.Mnemonic == "mov.w" && !f.S.empty() && !f.D.empty()) {
            const TValue value = Value(f.S);
            Set(Location_Of(f.D), value);
        } else if (f.Mnemonic == "mov.d") {
            const int from = Register_Number(Location_Of(f.S));
            const int to = Register_Number(Location_Of(f.D));
            if (from < 0 || to < 0 || from % 2 != 0 || to % 2 != 0 || from > 14 || to > 14) {
                Known = false;
                return;
            }
            const TValue low = Value(Register_Names[from]);
            const TValue high = Value(Register_Names[from + 1]);
            Set(Register_Names[to], low);
            Set(Register_Names[to + 1], high);
        } else if (f.Mnemonic == "cp0.w" && !f.S.empty()) {
            TValue tested = Value(f.S);
            ++tested.Tests;
            Set("(flags)", tested);
        } else {
            Known = false;
        }
    }
};

// A word that only the compiler's own code uses between two of its steps:
// the TQ work words and the variable-stack temporaries, with their byte
// names.
bool Is_Scratch_Word(std::string_view location)
{
    static constexpr std::string_view Bases[] = {"tq", "krm_var", "krl_var"};
    std::string_view name = location;
    while (!name.empty() && name.back() == 'h')
        name.remove_suffix(1);
    for (const std::string_view base : Bases) {
        if (name.size() <= base.size() || name.substr(0, base.size()) != base)
            continue;
        const std::string_view digits = name.substr(base.size());
        if (digits.find_first_not_of("0123456789") == std::string_view::npos)
            return true;
    }
    return false;
}

std::string_view Without_Byte_Suffix(std::string_view name)
{
    while (!name.empty() && name.back() == 'h')
        name.remove_suffix(1);
    return name;
}

// The characters of a name in a lower-case line.
constexpr std::array<bool, 256> Name_Characters = [] {
    std::array<bool, 256> table{};
    for (const char c : std::string_view("abcdefghijklmnopqrstuvwxyz0123456789_"))
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();

bool Is_Name_Character(char c) { return Name_Characters[static_cast<unsigned char>(c)]; }

// Whether the line names the word or a name that shares a byte with it: the
// word "tq7" shares its bytes with "tq7h" and not with the next word
// "tq7hh" (byte names have an odd number of letters H, and the word of a
// name holds its bytes 2n and 2n + 1). A name whose address is taken ("#")
// may reach any of them.
bool Line_Names(std::string_view line, std::string_view word)
{
    const std::string_view base = Without_Byte_Suffix(word);
    // A name of the word's base holds the base as it stands.
    if (line.find(base) == std::string_view::npos)
        return false;
    const size_t wordIndex = (word.size() - base.size()) / 2;
    size_t at = 0;
    while (at < line.size()) {
        size_t start = at;
        while (start < line.size() && !Is_Name_Character(line[start]))
            ++start;
        if (start == line.size())
            break;
        size_t end = start;
        while (end < line.size() && Is_Name_Character(line[end]))
            ++end;
        const std::string_view name = line.substr(start, end - start);
        const std::string_view nameBase = Without_Byte_Suffix(name);
        if (nameBase == base &&
            ((start > 0 && line[start - 1] == '#') || (name.size() - nameBase.size()) / 2 == wordIndex))
            return true;
        at = end;
    }
    return false;
}

// The line that each label of AsmLines stands on (its first), for the
// pass's run; the labels are views into Peephole_Lines.
std::unordered_map<std::string_view, size_t> Label_Lines;

void Index_Labels()
{
    Label_Lines.clear();
    for (size_t index = 0; index < Peephole_Lines.size(); ++index) {
        const TPeepholeLine& line = Peephole_Lines[index];
        const std::string_view label = line.Label();
        if (!label.empty() && line.AfterLabel == ':')
            Label_Lines.emplace(label, index);
    }
}

// The pass's readings, dropped at its end.
void Forget_Peephole_Lines()
{
    Label_Lines.clear();
    std::vector<TPeepholeLine>().swap(Peephole_Lines);
    std::string().swap(Peephole_Text);
    std::vector<uint32_t>().swap(Peephole_Visits);
}

// The line of the label that a jump at line `at` names: a local label "1b"
// or "1f" is the nearest "1:" before or after it. AsmLines.size() when there
// is none.
size_t Label_Target(std::string_view label, size_t at)
{
    const char direction = label.empty() ? '\0' : label.back();
    const std::string_view digits = label.substr(0, label.empty() ? 0 : label.size() - 1);
    if ((direction == 'b' || direction == 'f') && !digits.empty() &&
        digits.find_first_not_of("0123456789") == std::string_view::npos) {
        // A line that begins with the digits and ":".
        const auto defines = [digits](std::string_view text) {
            return text.size() > digits.size() && text[digits.size()] == ':' && text.starts_with(digits);
        };
        if (direction == 'b') {
            for (size_t index = at + 1; index-- > 0;)
                if (defines(Peephole_Lines[index].Text()))
                    return index;
        } else {
            for (size_t index = at + 1; index < AsmLines.size(); ++index)
                if (defines(Peephole_Lines[index].Text()))
                    return index;
        }
        return AsmLines.size();
    }
    const auto found = Label_Lines.find(label);
    return found == Label_Lines.end() ? AsmLines.size() : found->second;
}

bool Is_Condition_Code(std::string_view text)
{
    static constexpr std::string_view Codes[] = {"c",  "nc",  "z",  "nz", "ov", "nov", "n",  "nn",  "dc",
                                                 "ndc", "ge", "geu", "gt", "gtu", "le", "leu", "lt", "ltu",
                                                 "oa", "ob",  "sa", "sb"};
    for (const std::string_view code : Codes)
        if (text == code)
            return true;
    return false;
}

// Whether anything may read the scratch word, from line `from` on, before it
// is written whole again. The paths are followed through branches, jumps and
// the routines that are called; whatever cannot be followed (a computed jump,
// a return from the routine that holds the line, a section change, a long
// way) counts as a read.
bool Read_Before_Written(size_t from, std::string_view word)
{
    constexpr size_t Line_Budget = 4000;
    struct TPath {
        size_t Line;
        bool InCall;
    };
    std::vector<TPath> paths{{from, false}};
    Start_Walk();
    size_t steps = 0;
    const auto follow = [&](std::string_view label, size_t at, bool inCall) {
        const size_t line = Label_Target(label, at);
        if (line >= AsmLines.size())
            return false;
        paths.push_back({line, inCall});
        return true;
    };
    while (!paths.empty()) {
        TPath path = paths.back();
        paths.pop_back();
        bool mayBeSkipped = false;
        for (;; ++path.Line) {
            if (++steps > Line_Budget || path.Line >= AsmLines.size())
                return true;
            if (!Visit(path.Line, path.InCall))
                break;
            const TPeepholeLine& read = Peephole_Lines[path.Line];
            const std::string_view line = read.Text();
            const TWalkKind kind = read.Walk;
            if (kind == TWalkKind::Passed)
                continue;
            if (kind == TWalkKind::End)
                break;
            if (kind == TWalkKind::OtherDirective)
                return true;
            const bool skipped = mayBeSkipped;
            mayBeSkipped = false;
            if (kind == TWalkKind::BitJump) {
                // A jump on a bit: its label is the last field of the line.
                const std::string rest(line.substr(line.rfind(',') + 1));
                if (!follow(Trim_Text(rest), path.Line, path.InCall))
                    return true;
                continue;
            }
            if (Line_Names(line, word)) {
                const TAsmFields f = read.Fields();
                const bool wholeWrite = (f.Mnemonic == "mov.w" && f.D == word && !Line_Names(f.S, word) &&
                                         f.S.find('[') == std::string_view::npos && !f.ThirdOperand) ||
                                        ((f.Mnemonic == "clr.w" || f.Mnemonic == "setm.w" || f.Mnemonic == "clr" ||
                                          f.Mnemonic == "setm") && f.S == word && f.D.empty());
                if (!wholeWrite)
                    return true;
                if (skipped)
                    continue;
                break;
            }
            if (kind == TWalkKind::Skip) {
                mayBeSkipped = true;
                continue;
            }
            if (kind == TWalkKind::Jump) {
                const TAsmFields f = read.Fields();
                const bool conditional = !f.D.empty() && Is_Condition_Code(f.S);
                const std::string_view target = conditional ? f.D : f.S;
                if (Is_Work_Register(target) || !follow(target, path.Line, path.InCall))
                    return true;
                if (conditional || skipped)
                    continue;
                break;
            }
            if (kind == TWalkKind::Call) {
                const TAsmFields f = read.Fields();
                if (Is_Work_Register(f.S) || !follow(f.S, path.Line, true))
                    return true;
                continue;
            }
            if (kind == TWalkKind::Return) {
                if (!path.InCall)
                    return true;
                if (skipped)
                    continue;
                break;
            }
            if (kind == TWalkKind::Reset)
                break;
            if (kind == TWalkKind::Unfollowed)
                return true;
        }
    }
    return false;
}

// Whether the new lines do what lines `first` to `last` of AsmLines did, for
// everything that may be read after them (line `last` + 1 onwards).
bool Keeps_Effects(size_t first, size_t last, const TLineList& written)
{
    TEffects before;
    TEffects after;
    for (size_t index = first; index <= last; ++index)
        before.Apply(Peephole_Lines[index].Fields());
    for (const std::string& line : written)
        after.Apply(Read_Asm_Fields(line));
    if (!before.Known || !after.Known)
        return false;
    // Every location that either side writes, each once; whether the new
    // lines keep the effects does not hang on the order they are looked at.
    std::vector<std::string_view> locations;
    for (const auto& [location, value] : before.Values)
        locations.push_back(location);
    for (const auto& [location, value] : after.Values)
        if (before.Find(location) == nullptr)
            locations.push_back(location);
    for (const std::string_view location : locations) {
        if (before.Value(location) == after.Value(location))
            continue;
        if (Is_Work_Register(location) || !Is_Scratch_Word(location) || Read_Before_Written(last + 1, location))
            return false;
    }
    return true;
}

// ---- Matching and writing one row ---------------------------------------------

struct TMatch {
    const TPatternRow* Row = nullptr;
    std::array<TAsmFields, 8> Fields;   // line 0 and the further lines of the run
    size_t Current = 0;                 // the AsmLines index of line 0
    size_t Last = 0;                    // the AsmLines index of the run's last line
    TLineList Written;
};

// The match that each line's rows are tried with (Match_Row sets all that
// a match reads), made once for the pass.
TMatch Peephole_Match;

std::string_view Operand(const TMatch& match, TOperandRef ref)
{
    const TAsmFields& f = match.Fields[static_cast<size_t>(ref.Line)];
    return ref.Second ? f.D : f.S;
}

// Writes the instruction line "    mnemonic operands" (the operands joined
// by commas), with the tag of the row's number when it has one (`number`
// not 0).
void Write_Instruction(TMatch& match, std::string_view mnemonic, std::initializer_list<std::string_view> operands,
                       uint8_t number)
{
    constexpr std::string_view Tag = " ; optimised with pattern ";
    size_t size = 4 + mnemonic.size() + 1 + Tag.size() + 3;
    for (const std::string_view operand : operands)
        size += operand.size() + 1;
    std::string& text = match.Written.emplace_back();
    text.reserve(size);
    text.append("    ").append(mnemonic).append(" ");
    bool first = true;
    for (const std::string_view operand : operands) {
        if (!first)
            text.append(",");
        text.append(operand);
        first = false;
    }
    if (number != 0)
        text.append(Tag).append(std::to_string(number));
}

void Write_Move(TMatch& match, const TMove& move, std::string_view mnemonic, bool tagged)
{
    if (move.From.Line < 0)
        return;
    const std::string_view from = Operand(match, move.From);
    const std::string_view to = Operand(match, move.To);
    if (tagged && from == to)
        return;
    Write_Instruction(match, mnemonic, {from, to}, tagged ? match.Row->Number : 0);
}

// The lines of a matched run, in the pair form when `pair` is set.
void Write_Run(TMatch& match, bool pair)
{
    const TPatternRow& row = *match.Row;
    match.Written.clear();
    switch (row.Write) {
    case TWrite::FirstLine: match.Written.emplace_back(Peephole_Lines[match.Current].Text()); return;
    case TWrite::TestZero:
        Write_Instruction(match, "cp0.w", {match.Fields[0].S}, row.Number);
        return;
    case TWrite::Moves: break;
    }
    if (pair) {
        Write_Move(match, row.PairMove, "mov.d", true);
    } else {
        for (const TMove& move : row.Moves)
            Write_Move(match, move, "mov.w", true);
    }
    for (const TMove& move : row.Always)
        Write_Move(match, move, "mov.w", false);
}

bool Is_Pair_Source(std::string_view operand, uint8_t sources)
{
    for (uint8_t n = 0; n < sources; ++n)
        if (operand == "w" + std::to_string(2 * n))
            return true;
    return false;
}

// Tries one row with the line at `current` as line 0 and the lines after
// `position` as its further lines.
bool Match_Row(const TPatternRow& row, size_t current, size_t position, TMatch& match)
{
    match.Row = &row;
    match.Current = current;
    match.Last = position;
    match.Written.clear();
    for (uint8_t k = 0; k < row.Length; ++k) {
        const size_t index = k == 0 ? current : position + k;
        if (index >= Peephole_Lines.size())
            throw std::out_of_range("run beyond the last line");
        const TPeepholeLine& line = Peephole_Lines[index];
        const uint32_t test = 1u << (Row_Test_Starts[static_cast<size_t>(&row - Pattern_Rows.data())] + k);
        if ((line.RowNoOperand & test) != 0)
            throw std::runtime_error("operand missing");
        if ((line.RowPasses & test) == 0)
            return false;
        match.Fields[k] = line.Fields();
        match.Last = index;
    }
    for (const auto& [left, right] : row.Equal)
        if (left.Line >= 0 && Operand(match, left) != Operand(match, right))
            return false;
    return true;
}

// Chooses the forms of the runs matched for one line (each the pair form
// where the row has one and it holds, else the plain form) so that their new
// lines, after the lines taken already, keep the effects of lines `current`
// to the last run's end; false when no choice does.
bool Choose_Forms(std::vector<TMatch>& runs, size_t current, const TLineList& taken)
{
    const size_t count = runs.size();
    std::vector<std::vector<bool>> forms(count);
    for (size_t n = 0; n < count; ++n) {
        const TPatternRow& row = *runs[n].Row;
        if (row.PairSources != 0 && Is_Pair_Source(runs[n].Fields[0].S, row.PairSources))
            forms[n].push_back(true);
        forms[n].push_back(false);
    }
    std::vector<size_t> choice(count, 0);
    for (;;) {
        TLineList all = taken;
        for (size_t n = 0; n < count; ++n) {
            Write_Run(runs[n], forms[n][choice[n]]);
            all.insert(all.end(), runs[n].Written.begin(), runs[n].Written.end());
        }
        if (runs.back().Row->Write == TWrite::FirstLine || Keeps_Effects(current, runs.back().Last, all))
            return true;
        size_t n = 0;
        while (n < count && ++choice[n] == forms[n].size())
            choice[n++] = 0;
        if (n == count)
            return false;
    }
}

// The rows tried for one line: each row that matches and keeps the effects
// is taken, and the later rows go on from the end of its run. A run whose
// store the next row's run reads is taken together with that run. Returns
// the index of the last line consumed (`current` when nothing matched).
size_t Rewrite_From(size_t current, TLineList& work)
{
    // No row begins with any other line.
    if (!Peephole_Lines[current].BeginsRow)
        return current;
    TLineList taken;
    size_t position = current;
    TMatch& first = Peephole_Match;
    const TPeepholeLine& line = Peephole_Lines[current];
    for (size_t r = 0; r < Pattern_Rows.size(); ++r) {
        // A row whose first test the line fails, or whose second test the
        // next line fails after the line passed the first, is not tried:
        // Match_Row would give false.
        const uint32_t test = 1u << Row_Test_Starts[r];
        if (((line.RowPasses | line.RowNoOperand) & test) == 0)
            continue;
        if ((line.RowNoOperand & test) == 0 && Pattern_Rows[r].Length > 1 && position + 1 < Peephole_Lines.size()) {
            const TPeepholeLine& next = Peephole_Lines[position + 1];
            if (((next.RowPasses | next.RowNoOperand) & test << 1) == 0)
                continue;
        }
        if (!Match_Row(Pattern_Rows[r], current, position, first))
            continue;
        std::vector<TMatch> runs{first};
        bool sound = Choose_Forms(runs, current, taken);
        for (size_t next = r + 1; !sound && next < Pattern_Rows.size(); ++next) {
            runs.resize(2);
            if (!Match_Row(Pattern_Rows[next], current, runs[0].Last, runs[1]))
                continue;
            sound = Choose_Forms(runs, current, taken);
            if (sound)
                r = next;
        }
        if (!sound)
            continue;
        for (const TMatch& run : runs)
            taken.insert(taken.end(), run.Written.begin(), run.Written.end());
        position = runs.back().Last;
    }
    if (position == current)
        return current;
    work.insert(work.end(), taken.begin(), taken.end());
    // Rows are tried only after a line that is no skip: the answer after
    // the new lines is theirs, or stays false when they hold no instruction.
    Peephole_After_Skip = Follows_Skip(taken);
    return position;
}

}  // namespace

bool Peephole_Optimise()
{
    // The pass starts after the start label of the program's code.
    size_t start = 0;
    while (start < AsmLines.size() && !Equals_Lowered(AsmLines[start], "galvex_main_start_:"))
        ++start;
    if (start >= AsmLines.size())
        return false;
    TLineList work;
    Peephole_After_Skip = false;
    try {
        Read_Peephole_Lines();
        Index_Labels();
        work.reserve(AsmLines.size());
        size_t index = 0;
        for (; index <= start; ++index)
            Take_Line(index, work, true);
        for (; index < AsmLines.size(); ++index) {
            const TPeepholeLine& line = Peephole_Lines[index];
            if (line.First == ';' && line.Mnemonic() == ";[s_asm]") {
                // The program's own assembler goes through unchanged.
                for (; index < AsmLines.size(); ++index) {
                    Take_Line(index, work, true);
                    if (TAsmCursor{work.back()}.Field() == ";[e_asm]")
                        break;
                }
                continue;
            }
            // No row begins with the line, or it follows a skip: it stays.
            if (!line.BeginsRow || Peephole_After_Skip) {
                Take_Line(index, work, false);
                continue;
            }
            const size_t last = Rewrite_From(index, work);
            if (last == index)
                Take_Line(index, work, false);
            index = last;
        }
    } catch (const std::exception&) {
        Restore_Moved_Lines();
        Forget_Peephole_Lines();
        return false;
    }
    Forget_Peephole_Lines();
    // Every line of the work list is already as Put_Back_Asm_Lines would
    // leave it: lines without capitals, lines lowered by Lower_Asm_Code or
    // as the pass reads them, and the rows' new lines made of those.
    AsmLines.swap(work);
    return true;
}
