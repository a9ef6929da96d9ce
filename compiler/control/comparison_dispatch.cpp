#include "compiler/control/condition_scanner.h"
#include "compiler/control/comparison_dispatch.h"

#include "compiler/compare/compare_frame.h"
#include "compiler/compare/real_compare.h"
#include "compiler/compare/signed_compare_forms.h"
#include "compiler/control/condition_state.h"
#include "compiler/control/register_operand_guard.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "platform/lines.h"

std::string ComparisonOperator;
std::array<std::string, 3> ConditionOperandKind;
std::array<std::string, 5> ConditionOperandText;
uint8_t ConditionOperandSlot = 1;
std::string ComparisonCode;
std::string ConditionToken;
uint8_t ComparisonCount = 0;
uint8_t ConditionNotFlag = 0;
uint8_t JumpIfTrueFlag = 0;
char OperandSignChar = ' ';
std::array<bool, 3> ConstantMinus{};
uint8_t SignedComparison = 0;

namespace {

// ---- The codes ------------------------------------------------------------------

struct TRelationCode {
    std::string_view Text;   // in the comparison code
    TRelation Relation;
    bool Signed;
};

constexpr TRelationCode Relation_Codes[] = {
    {"E", relEQ, false},  {"NE", relNE, false},  {"G", relGT, false},  {"L", relLT, false},
    {"GE", relGE, false}, {"LE", relLE, false},  {"SE", relEQ, true},  {"SNE", relNE, true},
    {"SG", relGT, true},  {"SL", relLT, true},   {"SGE", relGE, true}, {"SLE", relLE, true},
};

// The name part of each kind letter in the integer, double and string families.
struct TComparisonKind {
    char Letter;
    std::string_view Integer, Double, String;
};

constexpr TComparisonKind Comparison_Kinds[] = {
    {'B', "BT", "byte", ""},  {'C', "NM", "num", "num"}, {'T', "BI", "bit", ""},   {'W', "WD", "word", ""},
    {'D', "DW", "dword", ""}, {'F', "FL", "float", ""},  {'X', "", "double", ""},  {'Z', "", "", "string"},
    {'Q', "", "", "code"},    {'L', "", "", "label"},
};

// The pairs that the string family compares, for E and NE only.
constexpr std::string_view String_Pairs[] = {"ZC", "CZ", "ZZ", "ZQ", "QZ", "ZL", "LZ", "LQ", "QL"};

constexpr std::string_view Numeric_Letters = "BCTWDFX";

struct TParsedCode {
    const TRelationCode* Relation = nullptr;
    const TComparisonKind* Left = nullptr;
    const TComparisonKind* Right = nullptr;
};

const TComparisonKind* Kind_Of(char letter)
{
    for (const TComparisonKind& k : Comparison_Kinds)
        if (k.Letter == letter) return &k;
    return nullptr;
}

// The code's parts when it is one of the 606; nothing otherwise.
TParsedCode Parse_Code(std::string_view code)
{
    if (code.size() < 3) return {};
    const std::string_view prefix = code.substr(0, code.size() - 2), pair = code.substr(code.size() - 2);
    const TRelationCode* relation = nullptr;
    for (const TRelationCode& r : Relation_Codes)
        if (r.Text == prefix) relation = &r;
    if (relation == nullptr) return {};
    const bool numeric = Numeric_Letters.find(pair[0]) != std::string_view::npos &&
                         Numeric_Letters.find(pair[1]) != std::string_view::npos;
    bool stringPair = false;
    for (std::string_view p : String_Pairs) stringPair = stringPair || p == pair;
    stringPair = stringPair && !relation->Signed && (relation->Relation == relEQ || relation->Relation == relNE);
    if (!numeric && !stringPair) return {};
    return {relation, Kind_Of(pair[0]), Kind_Of(pair[1])};
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

// The integer families: CMP<REL>__<L>__<R>__DS and BOOL_CMP<REL>__<L>__<R>,
// "S" before "CMP" when signed. Members with a float are spelt with a
// lower-case head in the relations other than EQ (the jump members of NE
// with a bit or word on the left excepted), and their truth values keep the
// jump form's ending; the other signed truth values are "bool_scmp<rel>",
// those of GE "BOOL_SCMPGE".
std::string Integer_Member(bool truth, bool signedCode, TRelation relation, std::string_view l, std::string_view r)
{
    const std::string_view rel = Relation_Name_Parts[relation];
    const bool floatPair = l == "FL" || r == "FL";
    const std::string_view cmp = signedCode ? "SCMP" : "CMP";
    std::string name;
    name.reserve(40);
    if (truth && signedCode && !floatPair) {
        if (relation == relGE) {
            name = "BOOL_SCMPGE";
        } else {
            name = "bool_scmp";
            name += rel;
            Lower_Ascii_In_Place(name);
        }
    } else {
        const bool upper =
            !floatPair || relation == relEQ || (relation == relNE && (l == "BI" || l == "WD") && r == "FL");
        if (truth)
            name = floatPair ? "bool_" : "BOOL_";
        name += cmp;
        name += rel;
        if (truth ? floatPair : !upper)
            Lower_Ascii_In_Place(name);
    }
    name += "__";
    name += l;
    name += "__";
    name += r;
    if (!truth || floatPair)
        name += "__DS";
    return name;
}

}  // namespace

bool Is_Known_Comparison_Code(std::string_view code) { return Parse_Code(code).Relation != nullptr; }

std::string Comparison_Member_Name(std::string_view code, int32_t mode)
{
    const TParsedCode c = Parse_Code(code);
    if (c.Relation == nullptr) return "";
    const bool truth = mode == cmBool;
    const TRelation relation = mode == cmJumpIfFalse ? Inverse(c.Relation->Relation) : c.Relation->Relation;
    const char l = c.Left->Letter, r = c.Right->Letter;
    const bool numeric =
        Numeric_Letters.find(l) != std::string_view::npos && Numeric_Letters.find(r) != std::string_view::npos;
    if (numeric && l != 'X' && r != 'X')
        return Integer_Member(truth, c.Relation->Signed, relation, c.Left->Integer, c.Right->Integer);
    const std::string rel = Lower(Relation_Name_Parts[relation]);
    const std::string head = truth ? "bool_" : "";
    if (!numeric) {
        // The string family; a constant on the left goes to string_num with
        // the operands exchanged.
        if (l == 'C') return head + "cmp" + rel + "_string_num";
        return head + "cmp" + rel + "_" + std::string(c.Left->String) + "_" + std::string(c.Right->String);
    }
    return head + (c.Relation->Signed ? "scmp" : "cmp") + rel + "_" + std::string(c.Left->Double) + "_" +
               std::string(c.Right->Double);
}

namespace {

// A constant written with a minus, beside an operand of the kind letter, in
// the comparison of the code: its number negated. A constant with a
// fraction, or beyond 32 bits, that the member must not cut toward zero
// keeps its text: the minus goes into it.
void Apply_Sign(std::string& text, const std::string& otherKind, const TParsedCode& code, bool constantLeft)
{
    const std::string negated = Negated_Number_Text(text);
    if (otherKind == "F" || otherKind == "X") {
        if (!text.starts_with("-")) text = negated;
        return;
    }
    if (otherKind == "B" || otherKind == "T" || otherKind == "W" || otherKind == "D") {
        // Equality too: the negative constant meets the operand by its bit
        // pattern (a Byte of 200 equals -56).
        if (ComparisonOperator == "G" || ComparisonOperator == "L" || ComparisonOperator == "GE" ||
            ComparisonOperator == "LE" || ComparisonOperator == "E" || ComparisonOperator == "NE")
            Report_Reminder(rmdSignOnUnsigned, "");
        long double value = 0;
        if (code.Relation != nullptr && Fractional_Constant(negated, value)) {
            const TRelation relation = constantLeft ? Mirrored(code.Relation->Relation) : code.Relation->Relation;
            if (Fraction_Comparison(relation, code.Relation->Signed, otherKind[0], value).Outcome !=
                TFractionComparison::AsWritten) {
                text = negated;
                return;
            }
        }
        // A signed comparison takes a number beyond 32 bits as it is
        // (-4294967296 is below every SDword, no 0).
        if (code.Relation != nullptr && code.Relation->Signed && !Is_Float_Number_Text(text) &&
            Signed_Compare_Constant(text) > 4294967295LL) {
            text = negated;
            return;
        }
    }
    text = Signed_Constant_Text('-', text);
}

// An unsigned code beside a constant of 2^32 or more, which the unsigned
// members would read modulo 2^32 (4294967296 as 0): the signed code, whose
// members take the constant as the number it is and an operand declared
// without a sign by its value.
std::string Code_For_Wide_Constant(const std::string& code, const std::string& left, const std::string& right)
{
    const TParsedCode parsed = Parse_Code(code);
    if (parsed.Relation == nullptr || parsed.Relation->Signed) return code;
    const auto integer = [](char kind) { return kind == 'B' || kind == 'W' || kind == 'D' || kind == 'T'; };
    const auto wide = [](const std::string& text, bool negated) {
        return !negated && !Is_Float_Number_Text(text) && Signed_Compare_Constant(text) > 4294967295LL;
    };
    const char l = parsed.Left->Letter, r = parsed.Right->Letter;
    const bool leftWide = l == 'C' && integer(r) && wide(left, OperandSignChar == '-');
    const bool rightWide = r == 'C' && integer(l) && wide(right, OperandSignChar == '-');
    return leftWide || rightWide ? "S" + code : code;
}

}  // namespace

void Build_Comparison_Code() { ComparisonCode = ComparisonOperator + ConditionOperandKind[1] + ConditionOperandKind[2]; }

void Dispatch_Comparison(int32_t mode, const std::string& writtenCode, const std::string& leftText, uint32_t leftBit,
                         const std::string& rightText, uint32_t rightBit, const std::string& label)
{
    std::string left = leftText, right = rightText;
    const std::string code = Code_For_Wide_Constant(writtenCode, leftText, rightText);
    const TParsedCode parsed = Parse_Code(code);
    if (OperandSignChar == '-') {
        if (ConditionOperandKind[1] == "C" && ConditionOperandKind[2] != "C")
            Apply_Sign(left, ConditionOperandKind[2], parsed, true);
        if (ConditionOperandKind[2] == "C" && ConditionOperandKind[1] != "C")
            Apply_Sign(right, ConditionOperandKind[1], parsed, false);
    }
    ConditionOperandSlot = 1;
    ConditionOperandText[1] = " ";
    ConditionOperandText[2] = " ";
    if (parsed.Relation == nullptr) {
        Report_Error_Pass3_Text(msgOwnText, "Unknown or Unsupported Comparison");
        return;
    }
    const std::string name = Comparison_Member_Name(code, mode);
    const bool truth = mode == cmBool;
    TGeneratorOperands operands;
    if (parsed.Left->Letter == 'C' && !parsed.Right->String.empty() && parsed.Right->Integer.empty()) {
        operands.Texts = {right, left, truth ? "" : label};   // string_num: the String first
        Call_Generator(name, operands);
        return;
    }
    operands.Texts = {left, right, truth ? "" : label};
    // The signed integer members take the whole bit number, the others its low byte.
    const bool wholeBit = parsed.Relation->Signed && parsed.Left->Letter != 'X' && parsed.Right->Letter != 'X';
    operands.Bits = {static_cast<int32_t>(wholeBit ? leftBit : (leftBit & 0xFFu)),
                     static_cast<int32_t>(wholeBit ? rightBit : (rightBit & 0xFFu)), 0};
    // The inverse relation's member jumps when the code's relation fails. A
    // working register that the member would overwrite before reading it is
    // read from a copy.
    ComparisonWrittenInverse = mode == cmJumpIfFalse ? 1 : 0;
    With_Jump_Sense(mode == cmJumpIfFalse, [&] {
        Write_With_Register_Operands_Kept({{operands.Texts[0], parsed.Left->Letter}, {operands.Texts[1], parsed.Right->Letter}},
                                          [&] { Call_Generator(name, operands); });
    });
    ComparisonWrittenInverse = 0;
}

void Compile_Comparison(const std::string& code, const std::string& label)
{
    const auto resolve = [](const std::string& text, std::string& asmText, uint32_t& bit) {
        Lookup_Quietly(text);
        asmText = CurrentOperand.AsmText;
        bit = CurrentOperand.BitOrLength;
    };
    std::string leftText, rightText;
    uint32_t leftBit = 0, rightBit = 0;
    if (code.ends_with("Q")) {
        resolve(ConditionOperandText[1], leftText, leftBit);
        rightText = ConditionOperandText[2];
    } else if (code.size() >= 2 && code[code.size() - 2] == 'Q') {
        leftText = ConditionOperandText[1];
        resolve(ConditionOperandText[2], rightText, rightBit);
    } else {
        resolve(ConditionOperandText[1], leftText, leftBit);
        resolve(ConditionOperandText[2], rightText, rightBit);
    }
    // Two constants are compared as the numbers written: each takes its own
    // minus (the one sign of the comparison tells only of a constant beside
    // a variable).
    if (code.ends_with("CC")) {
        if (ConstantMinus[1]) leftText = Negated_Number_Text(leftText);
        if (ConstantMinus[2]) rightText = Negated_Number_Text(rightText);
    }
    ConstantMinus = {};
    int32_t mode = JumpIfTrueFlag == 1 ? cmJumpIfTrue : cmJumpIfFalse;
    if (ConditionToken == "OR" || ConditionToken == "XOR" || ConditionToken == "AND" || ComparisonCount >= 2 ||
        ConditionNotFlag != 0)
        mode = cmBool;
    Dispatch_Comparison(mode, code, leftText, leftBit, rightText, rightBit, label);
}
