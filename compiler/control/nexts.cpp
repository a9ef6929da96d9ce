#include "compiler/control/nexts.h"

#include <array>

#include "compiler/commands/declare_settings.h"
#include "compiler/control/condition_scanner.h"
#include "compiler/emit/bit_writers.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_class.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/expressions/part_names.h"
#include "compiler/operations/integer_frame.h"

namespace {

enum TNextKind : uint8_t { nkByte, nkWord, nkDword, nkFloat, nkDouble, nkNum };

constexpr std::array<std::string_view, 6> Kind_Names = {"byte", "word", "dword", "float", "double", "num"};

// The jump back to the top label after the unsigned arithmetic.
enum TBackJump : uint8_t {
    bjNoCarry,   // taken when the addition did not carry out of the variable
    bjCarry,     // taken when the subtraction did not borrow
    bjPlain,     // always
};

// The test of the step's upper part, whose low part alone the arithmetic
// took: a non-zero upper part skips the back-jump.
enum TUpperTest : uint8_t {
    utNone,
    utHighByte,         // a word step's high byte (moved into W0)
    utDwordHighWordUp,  // a dword step's third and fourth bytes, the third moved into W0
    utDwordHighWord,    // the same, the third loaded into W0
    utDwordUpperBytes,  // a dword step's second, third and fourth bytes
};

struct TNextRow {
    std::string_view Name;
    bool Down;
    TNextKind Var, Step;
    std::string_view Signature;   // of the addition or subtraction member
    TBackJump Jump;
    TUpperTest Upper = utNone;
    uint32_t Limit = 0;           // a constant step above it writes no back-jump; 0 none
};

// Integer loop variables take a float or double step converted into their
// own type, in W1 (a dword in W4:W5, which the dword arithmetic leaves
// alone): the loop then steps as by an integer step, and ends on the carry
// or borrow that takes it past the end of the variable's range.
constexpr bool Converts_Step(const TNextRow& row)
{
    return row.Var <= nkDword && (row.Step == nkFloat || row.Step == nkDouble);
}

constexpr const char* Converted_Step_Register(const TNextRow& row) { return row.Var == nkDword ? "WREG4" : "WREG1"; }

// Float and double loop variables with a float, double or constant step have
// no signed form.
constexpr bool Has_One_Form(const TNextRow& row)
{
    return (row.Var == nkFloat || row.Var == nkDouble) && (row.Step == nkFloat || row.Step == nkDouble || row.Step == nkNum);
}

// The upward byte members with a word or dword step and the constant-step
// member add the step's low byte only: like their downward twins they test
// the upper part (or the limit 255), so a step of 256 or more ends the loop
// instead of leaving the variable where it was for ever. Upward unsigned
// dword loops with an integer step end on the carry, as the byte and word
// loops do, so a loop up to 4294967295 ends.
constexpr TNextRow Next_Rows[] = {
    {"Next_byte_byte_DS", false, nkByte, nkByte, "BBB", bjNoCarry},
    {"Next_byte_word_DS", false, nkByte, nkWord, "BWB", bjNoCarry, utHighByte},
    {"Next_byte_num_dword_DS", false, nkByte, nkDword, "BDB", bjNoCarry, utDwordUpperBytes},
    {"Next_byte_float_DS", false, nkByte, nkFloat, "BBB", bjNoCarry},
    {"Next_byte_double_DS", false, nkByte, nkDouble, "BBB", bjNoCarry},
    {"Next_byte_num_DS", false, nkByte, nkNum, "BCB", bjNoCarry, utNone, 255},
    {"Next_word_byte_DS", false, nkWord, nkByte, "WBW", bjNoCarry},
    {"Next_word_word_DS", false, nkWord, nkWord, "WWW", bjNoCarry},
    {"Next_word_dword_DS", false, nkWord, nkDword, "WWW", bjNoCarry, utDwordHighWordUp},
    {"Next_word_float_DS", false, nkWord, nkFloat, "WWW", bjNoCarry},
    {"Next_word_double_DS", false, nkWord, nkDouble, "WWW", bjNoCarry},
    {"Next_word_num_DS", false, nkWord, nkNum, "WCW", bjNoCarry, utNone, 65535},
    {"Next_dword_byte_DS", false, nkDword, nkByte, "DBD", bjNoCarry},
    {"Next_dword_word_DS", false, nkDword, nkWord, "DWD", bjNoCarry},
    {"Next_dword_dword_DS", false, nkDword, nkDword, "DDD", bjNoCarry},
    {"Next_dword_float_DS", false, nkDword, nkFloat, "DDD", bjNoCarry},
    {"Next_dword_double_DS", false, nkDword, nkDouble, "DDD", bjNoCarry},
    {"Next_dword_num_DS", false, nkDword, nkNum, "DCD", bjNoCarry},
    {"Next_float_byte_DS", false, nkFloat, nkByte, "FBF", bjPlain},
    {"Next_float_word_DS", false, nkFloat, nkWord, "FWF", bjPlain},
    {"Next_float_dword_DS", false, nkFloat, nkDword, "FDF", bjPlain},
    {"Next_float_float_DS", false, nkFloat, nkFloat, "FFF", bjPlain},
    {"Next_float_double_DS", false, nkFloat, nkDouble, "FXF", bjPlain},
    {"Next_float_num_DS", false, nkFloat, nkNum, "FCF", bjPlain},
    {"Next_double_byte_DS", false, nkDouble, nkByte, "XBX", bjPlain},
    {"Next_double_word_DS", false, nkDouble, nkWord, "XWX", bjPlain},
    {"Next_double_dword_DS", false, nkDouble, nkDword, "XDX", bjPlain},
    {"Next_double_float_DS", false, nkDouble, nkFloat, "XFX", bjPlain},
    {"Next_double_double_DS", false, nkDouble, nkDouble, "XXX", bjPlain},
    {"Next_double_num_DS", false, nkDouble, nkNum, "XCX", bjPlain},
    {"Next_Neg_byte_byte_DS", true, nkByte, nkByte, "BBB", bjCarry},
    {"Next_Neg_byte_word_DS", true, nkByte, nkWord, "BBB", bjCarry, utHighByte},
    {"Next_Neg_byte_dword_DS", true, nkByte, nkDword, "BBB", bjCarry, utDwordUpperBytes},
    {"Next_Neg_byte_float_DS", true, nkByte, nkFloat, "BBB", bjCarry},
    {"Next_Neg_byte_double_DS", true, nkByte, nkDouble, "BBB", bjCarry},
    {"Next_Neg_byte_num_DS", true, nkByte, nkNum, "BCB", bjCarry, utNone, 255},
    {"Next_Neg_word_byte_DS", true, nkWord, nkByte, "WBW", bjCarry},
    {"Next_Neg_word_word_DS", true, nkWord, nkWord, "WWW", bjCarry},
    {"Next_Neg_word_dword_DS", true, nkWord, nkDword, "WWW", bjCarry, utDwordHighWord},
    {"Next_Neg_word_float_DS", true, nkWord, nkFloat, "WWW", bjCarry},
    {"Next_Neg_word_double_DS", true, nkWord, nkDouble, "WWW", bjCarry},
    {"Next_Neg_word_num_DS", true, nkWord, nkNum, "WCW", bjCarry, utNone, 65535},
    {"Next_Neg_dword_num_byte_DS", true, nkDword, nkByte, "DBD", bjCarry},
    {"Next_Neg_dword_word_DS", true, nkDword, nkWord, "DWD", bjCarry},
    {"Next_Neg_dword_dword_DS", true, nkDword, nkDword, "DDD", bjCarry},
    {"Next_Neg_dword_float_DS", true, nkDword, nkFloat, "DDD", bjCarry},
    {"Next_Neg_dword_double_DS", true, nkDword, nkDouble, "DDD", bjCarry},
    {"Next_Neg_dword_num_DS", true, nkDword, nkNum, "DCD", bjCarry},
    {"Next_Neg_float_byte_DS", true, nkFloat, nkByte, "FBF", bjPlain},
    {"Next_Neg_float_word_DS", true, nkFloat, nkWord, "FWF", bjPlain},
    {"Next_Neg_float_dword_DS", true, nkFloat, nkDword, "FDF", bjPlain},
    {"Next_Neg_float_float_DS", true, nkFloat, nkFloat, "FFF", bjPlain},
    {"Next_Neg_float_double_DS", true, nkFloat, nkDouble, "FXF", bjPlain},
    {"Next_Neg_float_num_DS", true, nkFloat, nkNum, "FCF", bjPlain},
    {"Next_Neg_double_byte_DS", true, nkDouble, nkByte, "XBX", bjPlain},
    {"Next_Neg_double_word_DS", true, nkDouble, nkWord, "XWX", bjPlain},
    {"Next_Neg_double_dword_DS", true, nkDouble, nkDword, "XDX", bjPlain},
    {"Next_Neg_double_float_DS", true, nkDouble, nkFloat, "XFX", bjPlain},
    {"Next_Neg_double_double_DS", true, nkDouble, nkDouble, "XXX", bjPlain},
    {"Next_Neg_double_num_DS", true, nkDouble, nkNum, "XCX", bjPlain},
};

// ---- The table's self-check ------------------------------------------------------

constexpr std::string_view Next_Kind_Letters = "BWDFXC";

// The name the row's direction and kinds call for: "Next_" (downward
// "Next_Neg_"), the loop variable's kind, "_", the step's kind, "_DS";
// the upward byte loop with a dword step and the downward dword loop with a
// byte step are named "num_dword" and "num_byte".
constexpr bool Row_Name_Fits(const TNextRow& row)
{
    std::string_view name = row.Name;
    const std::string_view head = row.Down ? "Next_Neg_" : "Next_";
    if (!name.starts_with(head) || !name.ends_with("_DS")) return false;
    name = name.substr(head.size(), name.size() - head.size() - 3);
    const std::string_view var = Kind_Names[row.Var];
    if (!name.starts_with(var) || name.size() <= var.size() || name[var.size()] != '_') return false;
    std::string_view step = name.substr(var.size() + 1);
    const bool oddName = (!row.Down && row.Var == nkByte && row.Step == nkDword) ||
                         (row.Down && row.Var == nkDword && row.Step == nkByte);
    if (oddName) {
        if (!step.starts_with("num_")) return false;
        step = step.substr(4);
    }
    return step == Kind_Names[row.Step];
}

// The signature: the loop variable's letter on both ends; the step's letter
// in the middle, the variable's own where a converted step (W1, W4:W5) or the
// step's low part stands for the step.
constexpr bool Next_Signature_Fits(const TNextRow& row)
{
    const std::string_view s = row.Signature;
    if (s.size() != 3 || s[0] != Next_Kind_Letters[row.Var] || s[2] != s[0]) return false;
    if (Converts_Step(row) || (row.Down && row.Var == nkByte && row.Upper != utNone) ||
        (row.Var == nkWord && row.Step == nkDword))
        return s[1] == s[0];
    return s[1] == Next_Kind_Letters[row.Step];
}

constexpr int First_Bad_Next_Row()
{
    constexpr std::size_t count = std::size(Next_Rows);
    if (count != 60) return 1000;
    for (std::size_t i = 0; i < count; ++i) {
        const TNextRow& row = Next_Rows[i];
        if (!Row_Name_Fits(row) || !Next_Signature_Fits(row)) return static_cast<int>(i);
        // The unit's order: upward first; loop variable, then step, by kind.
        if ((row.Down ? 30u : 0u) + row.Var * 6u + row.Step != i) return static_cast<int>(i);
    }
    return -1;
}

template <int Row>
constexpr bool Next_Row_Is_Good()
{
    static_assert(Row == -1, "the failing row of Next_Rows is the template argument (1000: the row count)");
    return true;
}
static_assert(Next_Row_Is_Good<First_Bad_Next_Row()>());

// ---- The form --------------------------------------------------------------------

// The leading digits of a constant step as a signed 32-bit number, compared
// unsigned by the limit test.
uint32_t Leading_Step_Value(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    return negative ? 0u - value : value;
}

std::string Arithmetic_Name(const TNextRow& row, bool signedForm)
{
    const std::string_view s = row.Signature;
    const bool isDouble = s.find('X') != std::string_view::npos;
    const bool isFloat = !isDouble && s.find('F') != std::string_view::npos;
    std::string family = isDouble ? "double_" : isFloat ? "float_" : "integer_";
    family += row.Down ? "subtraction_" : "addition_";
    if (signedForm) return "Signed_" + family + std::string(s);
    family[0] = static_cast<char>(family[0] - 'a' + 'A');
    return family + std::string(s);
}

// The float or double step converted to the loop variable's integer type.
void Convert_Step(const TNextRow& row, const std::string& step)
{
    const std::string reg = Converted_Step_Register(row);
    if (row.Var == nkByte)
        (row.Step == nkFloat ? Convert_Float_To_Byte : Convert_Double_To_Byte)(step, reg);
    else if (row.Var == nkWord)
        (row.Step == nkFloat ? Convert_Float_To_Word : Convert_Double_To_Word)(step, reg);
    else
        (row.Step == nkFloat ? Convert_Float_To_Dword : Convert_Double_To_Dword)(step, reg);
}

// The step's upper part or-ed together in W0; the moves and the inclusive-or
// leave the carry of the arithmetic alone.
void Write_Upper_Part(TUpperTest test, const std::string& step)
{
    if (test == utHighByte) {
        Name_High_Byte_2(step);
        Move_Byte_To_Byte(PartNameSlots[1], "WREG0");
        // A far byte is read through its address, a move that sets no flag:
        // the inclusive-or with 0 sets the zero flag by it.
        if (Classify_Operand(PartNameSlots[1]).Is_Far()) Emit_Iorlw("0");
        return;
    }
    Name_Dword_Parts_1(step);
    const std::string second = PartNameSlots[5], third = PartNameSlots[7], fourth = PartNameSlots[3];
    if (test == utDwordHighWordUp) {
        Move_Byte_To_Byte(third, "WREG0");
    } else if (test == utDwordHighWord) {
        Load_Byte_To_W0(third);
    } else {
        Load_Byte_To_W0(second);
        Emit_Iorwf(third, 0);
    }
    Emit_Iorwf(fourth, 0);
}

void Write_Back_Jump(TBackJump jump, const std::string& topLabel)
{
    if (jump == bjPlain)
        Emit_Goto(topLabel);
    else
        Emit_Jump_On_Bit_Short(jump == bjCarry ? 1 : 0, "SR", 0, topLabel);
}

// The top bit of a signed loop variable toggled: the variable offset by
// half its range, so that the unsigned arithmetic's carry or borrow tells
// when the variable passes the end of its signed range.
void Toggle_Top_Bit(const TNextRow& row, const std::string& loopVariable)
{
    if (row.Var == nkByte) {
        Emit_Btg(loopVariable, 7);
    } else if (row.Var == nkWord) {
        Emit_Btg(loopVariable, 15);
    } else {
        Name_Dword_Parts_1(loopVariable);
        Emit_Btg(PartNameSlots[7], 15);
    }
}

// A step that is never negative but may reach beyond the signed loop
// variable's range (Step 200 or a Byte step on an SByte, Step 40000 or a
// Word step on an SWord): the variable, offset by half its range, takes the
// unsigned arithmetic, whose carry and upper-part tests see the whole step.
bool Step_Beyond_Signed_Range(const TNextRow& row, const std::string& step)
{
    if (row.Var > nkDword || Converts_Step(row)) return false;
    if (row.Step == nkNum) {
        const int64_t number = Constant_Number(step);
        return number > (row.Var == nkByte ? 127 : row.Var == nkWord ? 32767 : 2147483647);
    }
    return row.Step >= row.Var && Holds_Unsigned_Value("BWD"[row.Step], step);
}

void Run_Next_Row(const TNextRow& row, uint8_t signedFlag, const std::string& loopVariable, const std::string& step,
                  const std::string& topLabel)
{
    const bool signedForm = signedFlag == 1 && !Has_One_Form(row);
    const bool converts = Converts_Step(row);
    // Next_byte_double_DS writes its conversion after the listing comment.
    const bool convertFirst = converts && !(row.Var == nkByte && row.Step == nkDouble && !row.Down);
    if (convertFirst) Convert_Step(row, step);
    if (DeclareSettings.SHOW_EXPRESSION_PARTS == 1)
        Emit_Raw_Line("; " + std::string(signedForm ? "S" : "") + std::string(row.Name) + " " + loopVariable + "," +
                      step + "," + topLabel);
    if (converts && !convertFirst) Convert_Step(row, step);
    const std::string right = converts ? Converted_Step_Register(row) : step;
    // Next_word_dword_DS takes its local label before it looks at the form.
    const bool earlyLabel = !row.Down && row.Var == nkWord && row.Step == nkDword;
    std::string local = earlyLabel ? New_Label_Name() : std::string();
    const bool offset = signedForm && Step_Beyond_Signed_Range(row, step);
    if (signedForm && !offset) {
        // The signed integer arithmetic sets the overflow flag when the
        // variable passes the end of its signed range: the loop then ends
        // (For Sb = 120 To 127 would run for ever on a plain jump).
        Call_Generator(Arithmetic_Name(row, true), loopVariable, right, loopVariable);
        if (row.Jump == bjPlain)
            Emit_Goto(topLabel);
        else
            Emit_Jump_On_Bit_Short(0, "SR", 2, topLabel);
        return;
    }
    if (row.Upper != utNone && local.empty()) local = New_Label_Name();
    if (offset) Toggle_Top_Bit(row, loopVariable);
    Call_Generator(Arithmetic_Name(row, false), loopVariable, right, loopVariable);
    if (offset) Toggle_Top_Bit(row, loopVariable);
    if (row.Upper != utNone) {
        Write_Upper_Part(row.Upper, step);
        Emit_Bra_NZ(local);
    }
    if (row.Limit == 0 || Leading_Step_Value(step) <= row.Limit) Write_Back_Jump(row.Jump, topLabel);
    if (row.Upper != utNone) Emit_Label(local);
}

const TNextRow* Find_Next_Row(std::string_view name)
{
    for (const TNextRow& row : Next_Rows)
        if (row.Name == name) return &row;
    return nullptr;
}

void Call_Next_Row(std::string_view name, const TGeneratorOperands& operands)
{
    const TNextRow* row = Find_Next_Row(name);
    if (row != nullptr)
        Run_Next_Row(*row, static_cast<uint8_t>(operands.Bits[0]), operands.Texts[0], operands.Texts[1],
                     operands.Texts[2]);
}

constexpr std::array<TGeneratorMember, std::size(Next_Rows)> Next_Members = [] {
    std::array<TGeneratorMember, std::size(Next_Rows)> members{};
    for (std::size_t i = 0; i < members.size(); ++i)
        members[i] = TGeneratorMember{Next_Rows[i].Name, &Call_Next_Row, {'b', 's', 's'}};
    return members;
}();

}  // namespace

const TGeneratorFamily Nexts_Family{"Nexts", Next_Members};

bool Call_Next_Step_Member(std::string_view name, uint8_t signedFlag, const std::string& loopVariable,
                           const std::string& step, const std::string& topLabel)
{
    TGeneratorOperands operands;
    operands.Texts = {loopVariable, step, topLabel};
    operands.Bits = {signedFlag, 0, 0};
    return Call_Generator(name, operands);
}
