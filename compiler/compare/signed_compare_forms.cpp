// The forms of the signed comparison members: byte, word and dword
// operands read as two's-complement numbers, a bit as 0 or 1, a float
// through the float comparison routines. Most signed members hand their
// comparison on (to the unsigned twin, to the mirrored member, through a
// jump to "1f"); the forms here write the members' own code, fed by the
// row: its branch condition and its script.
//
// A script is a list of steps separated by ";":
//   <mover><side><register>  an operand (side L or R) into WREG<register>:
//       b byte, w word, d dword (as they are), t bit as a word, u bit as a dword,
//       x byte widened to a word, y byte widened to a dword, z word widened to a
//       dword, v byte widened to a word through W0, e byte into W0 widened
//       into the register ("Se"), m word into W0 widened into the register
//       pair ("mul.su W0,#1,..."), k to a float by its kind (a byte, word or
//       dword with its sign, one declared without a sign by its value);
//       the widenings keep the sign, except that a variable declared without
//       a sign is widened with zeros;
//   c<side>          "Cp.b" of the operand (flags of the operand minus W0);
//   =text            an instruction line;   ^text   a line in column 1;
//   req:<routine>    the routine's request byte;   call:<routine>  its call;
//   real             the float routine of the row's relation (real_compare.h).
// A jump member's script is followed by its branch on the row's condition.
//
// The constant forms read their flags from the script instead: sign (0 is
// tested by the sign bit), signH (the same through the name of the high
// byte), one (the constant 1 compares with 0), less1 (a positive constant c
// is compared as c - 1 with the strict condition), minus1 (-1 is tested by
// the sign bit), reg (a byte in a working register is compared in place).
#include <string>

#include "compiler/compare/compare_families.h"
#include "compiler/compare/real_compare.h"
#include "compiler/compare/signed_compare_forms.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/extension_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/register_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"
#include "compiler/library/library_requests.h"
#include "compiler/operations/integer_frame.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/reports.h"

std::vector<std::string> UnsignedTemporaries;
uint8_t ComparisonWrittenInverse = 0;

namespace {

using TOps = TCompareOperands;

constexpr int64_t Constant_Limit = int64_t{1} << 40;

// The operand of a side letter.
struct TSignedSide {
    char Kind;
    const std::string& Text;
    uint8_t Bit;
};
TSignedSide Signed_Side_Of(const TCompareMember& row, const TOps& o, char side)
{
    return side == 'L' ? TSignedSide{Left_Kind(row), o.Left, o.LeftBit} : TSignedSide{Right_Kind(row), o.Right, o.RightBit};
}

// A variable of the program declared without a sign (a register or a
// temporary of the compiler counts as signed, except a temporary that holds
// an unsigned element).
bool Declared_Unsigned(const std::string& text)
{
    for (const std::string& temp : UnsignedTemporaries)
        if (temp == text) return true;
    return Is_Declared_Unsigned_Var(text);
}

std::string Register_Name(std::string_view digits) { return "WREG" + std::string(digits); }

// An integer operand converted with its sign, one declared without a sign
// as the number it is. The routine of a dword without a sign uses W2 and W3,
// where the other operand waits when the conversion goes into W0 and W1.
void To_Float(const TSignedSide& s, const std::string& reg)
{
    const bool zeros = Declared_Unsigned(s.Text);
    switch (s.Kind) {
    case 'B': zeros ? Convert_Unsigned_Byte_To_Float(s.Text, reg) : Convert_Signed_Byte_To_Float(s.Text, reg); break;
    case 'W': zeros ? Convert_Unsigned_Word_To_Float(s.Text, reg) : Convert_Signed_Word_To_Float(s.Text, reg); break;
    case 'D':
        if (!zeros) {
            Convert_Signed_Dword_To_Float(s.Text, reg);
        } else if (reg == "WREG0") {
            Emit_Instruction("Mov.d W2,[W15++]");
            Convert_Unsigned_Dword_To_Float(s.Text, reg);
            Emit_Instruction("Mov.d [--W15],W2");
        } else {
            Convert_Unsigned_Dword_To_Float(s.Text, reg);
        }
        break;
    case 'T': Convert_Bit_To_Float(s.Text, s.Bit, reg); break;
    case 'C': Load_Float_Constant(s.Text, reg); break;
    default: Move_Float_To_Float(s.Text, reg); break;
    }
}

void Load_Step(const TCompareMember& row, const TOps& o, std::string_view step)
{
    const TSignedSide s = Signed_Side_Of(row, o, step[1]);
    const std::string reg = Register_Name(step.substr(2));
    const bool zeros = Declared_Unsigned(s.Text);
    switch (step[0]) {
    case 'b': Move_Byte_To_Byte(s.Text, reg); break;
    case 'w': Move_Word_To_Word(s.Text, reg); break;
    case 'd': Move_Dword_To_Dword(s.Text, reg); break;
    case 't': Move_Bit_To_Word(s.Text, s.Bit, reg); break;
    case 'u': Move_Bit_To_Dword(s.Text, s.Bit, reg); break;
    case 'x': zeros ? Move_Byte_To_Word(s.Text, reg) : Move_Signed_Byte_To_Word(s.Text, reg); break;
    case 'y': zeros ? Move_Byte_To_Dword(s.Text, reg) : Move_Signed_Byte_To_Dword(s.Text, reg); break;
    case 'z': zeros ? Move_Word_To_Dword(s.Text, reg) : Move_Signed_Word_To_Dword(s.Text, reg); break;
    case 'v': zeros ? Load_Byte_Zero_Extended_Via_W0(s.Text, reg) : Load_Byte_Sign_Extended_Via_W0(s.Text, reg); break;
    case 'e':
        Move_Byte_To_Byte(s.Text, "WREG0");
        zeros ? Emit_Ze("WREG0", reg) : Emit_Se("WREG0", reg);
        break;
    case 'm':
        Move_Word_To_Word(s.Text, "WREG0");
        Emit_Instruction(std::string(zeros ? "mul.uu" : "mul.su") + " W0,#1,W" + std::string(step.substr(2)));
        break;
    case 'k': To_Float(s, reg); break;
    default: break;
    }
}

struct TRequestName {
    std::string_view Routine;
    TLibraryRequestByte Byte;
};
constexpr TRequestName Float_Requests[] = {
    {"nesf2", &TLibraryRequests::nesf2},   {"ltsf2", &TLibraryRequests::ltsf2},   {"lesf2", &TLibraryRequests::lesf2},
    {"beqsf2", &TLibraryRequests::beqsf2}, {"bgesf2", &TLibraryRequests::bgesf2}, {"bgtsf2", &TLibraryRequests::bgtsf2},
    {"bltsf2", &TLibraryRequests::bltsf2},
};

void Run_Script(const TCompareMember& row, const TOps& o, std::string_view script)
{
    while (!script.empty()) {
        const std::size_t end = script.find(';');
        const std::string_view step = script.substr(0, end);
        script = end == std::string_view::npos ? std::string_view{} : script.substr(end + 1);
        if (step.starts_with("=")) {
            Emit_Instruction(std::string(step.substr(1)));
        } else if (step.starts_with("^")) {
            Emit_Raw_Line(std::string(step.substr(1)));
        } else if (step.starts_with("req:")) {
            for (const TRequestName& r : Float_Requests)
                if (r.Routine == step.substr(4)) LibraryRequests.*r.Byte = 1;
        } else if (step == "real") {
            Call_Real_Routine(Is_Truth_Value(row) ? Float_Truth_Routine(Relation_Of(row))
                                                  : Real_Jump_Routine(false, Relation_Of(row)));
        } else if (step.starts_with("call:")) {
            Emit_Call(std::string(step.substr(5)));
        } else if (step.size() == 2 && step[0] == 'c') {
            Emit_Cp(osByte, Signed_Side_Of(row, o, step[1]).Text);
        } else if (step.size() >= 3) {
            Load_Step(row, o, step);
        }
    }
    if (!Is_Truth_Value(row)) Emit_Bra_Cond(row.Condition, o.Label);
}

bool Has_Flag(const TCompareMember& row, std::string_view flag)
{
    std::string_view s = row.Script;
    while (!s.empty()) {
        const std::size_t end = s.find(';');
        if (s.substr(0, end) == flag) return true;
        if (end == std::string_view::npos) break;
        s = s.substr(end + 1);
    }
    return false;
}

// The strict condition of a relation with the constant one lower (GE -> GT)
// or with 1 as 0 (GE -> GT, LT -> LE).
TBranchCondition Strict(TBranchCondition cc)
{
    switch (cc) {
    case ccGE: return ccGT;
    case ccLT: return ccLE;
    default: return cc;
    }
}

struct TConstantSides {
    int64_t C;
    char Kind;                  // of the variable
    const std::string& Text;    // the variable
};
TConstantSides Constant_Sides(const TCompareMember& row, const TOps& o)
{
    const bool left = Left_Kind(row) == 'C';
    return {Signed_Compare_Constant(left ? o.Left : o.Right), left ? Right_Kind(row) : Left_Kind(row),
            left ? o.Right : o.Left};
}

std::string Text_Of(int64_t value) { return std::to_string(value); }

}  // namespace

bool Is_Unsigned_Compare_Operand(const std::string& text) { return Declared_Unsigned(text); }

bool Write_Mixed_Sign_Comparison(const TCompareMember& row, const TOps& o)
{
    const char lk = Left_Kind(row), rk = Right_Kind(row);
    // A bit (of a signed variable, which makes the comparison signed) is 0
    // or 1 beside an operand declared without a sign.
    const auto integer = [](char kind) { return kind == 'B' || kind == 'W' || kind == 'D' || kind == 'T'; };
    const auto declaredUnsigned = [](char kind, const std::string& text) { return kind != 'T' && Declared_Unsigned(text); };
    if (!integer(lk) || !integer(rk) || !(declaredUnsigned(lk, o.Left) || declaredUnsigned(rk, o.Right))) return false;
    const auto load = [](char kind, const std::string& text, uint8_t bit, const std::string& reg) {
        const bool zeros = Declared_Unsigned(text);
        if (kind == 'T')
            Move_Bit_To_Dword(text, bit, reg);
        else if (kind == 'D')
            Move_Dword_To_Dword(text, reg);
        else if (kind == 'B')
            zeros ? Move_Byte_To_Dword(text, reg) : Move_Signed_Byte_To_Dword(text, reg);
        else
            zeros ? Move_Word_To_Dword(text, reg) : Move_Signed_Word_To_Dword(text, reg);
    };
    constexpr TBranchCondition conditions[] = {ccZ, ccNZ, ccGE, ccLE, ccGT, ccLT};
    const bool truth = Is_Truth_Value(row);
    load(lk, o.Left, o.LeftBit, "WREG2");
    load(rk, o.Right, o.RightBit, "WREG0");
    const bool wide = lk == 'D' || rk == 'D';
    if (wide) {
        // A dword of 2^31 and above reaches past a signed dword: both
        // operands get a third word (0 by declaration, else the sign) and
        // the subtraction goes on through it.
        const auto extend = [&](char kind, const std::string& text, const char* high, const char* reg) {
            if (kind == 'T' || Declared_Unsigned(text))
                Emit_Instruction(std::string("Clr.w ") + reg);
            else
                Emit_Instruction(std::string("Asr.w ") + high + ",#15," + reg);
        };
        extend(lk, o.Left, "W3", "W4");
        extend(rk, o.Right, "W1", "W5");
    }
    Emit_Instruction("Sub.w W2,W0,[W15]");
    Emit_Instruction("Subb.w W3,W1,[W15]");
    if (wide) Emit_Instruction("Subb.w W4,W5,[W15]");
    Emit_Bra_Cond(conditions[Relation_Of(row)], truth ? std::string("1f") : o.Label);
    if (truth) Bool_Result_Tail();
    return true;
}

int64_t Signed_Compare_Constant(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), Constant_Limit);
    return negative ? -value : value;
}

bool Settled_By_Range(const TCompareMember& row, const TOps& o)
{
    const TConstantSides s = Constant_Sides(row, o);
    const int64_t low = s.Kind == 'B' ? -128 : s.Kind == 'W' ? -32768 : s.Kind == 'T' ? 0 : INT32_MIN;
    const int64_t high = s.Kind == 'B' ? 127 : s.Kind == 'W' ? 32767 : s.Kind == 'T' ? 1 : INT32_MAX;
    if (s.C >= low && s.C <= high) return false;
    const bool left = Left_Kind(row) == 'C';
    const TRelation relation = Relation_Of(row);
    const bool holds = Relation_Holds<int64_t>(relation, left ? s.C : 0, left ? 0 : s.C);
    // The equality forms settle without a word, as the byte's does. The
    // warning tells the outcome of the relation written, which a jump when
    // the condition fails tests through its inverse.
    const bool written = ComparisonWrittenInverse != 0 && !Is_Truth_Value(row) ? !holds : holds;
    if (relation != relEQ && relation != relNE)
        Report_Warning_Pass3(wrnOwnText, written ? "Comparison will always be true because of variable type overload"
                                         : "Comparison will always be false because of variable type overload");
    Write_Settled(row, holds, o);
    return true;
}

bool Form_Script(const TCompareMember& row, const TOps& o)
{
    Run_Script(row, o, row.Script);
    return true;
}

bool Form_Fold(const TCompareMember& row, const TOps& o)
{
    if (Get_Operand_Address(o.Left) == Get_Operand_Address(o.Right)) {
        Write_Settled(row, Relation_Holds(Relation_Of(row), 0, 0), o);
        return true;
    }
    if (row.Script.empty()) return false;
    Run_Script(row, o, row.Script);
    return true;
}

bool Form_Range(const TCompareMember& row, const TOps& o) { return Settled_By_Range(row, o); }

// A byte or word x against a constant c: the flags of x - c, the branch on
// the row's condition (the relation of x to c).
bool Form_Narrow_Constant(const TCompareMember& row, const TOps& o)
{
    if (Settled_By_Range(row, o)) return true;
    const TConstantSides s = Constant_Sides(row, o);
    const bool byte = s.Kind == 'B';
    const TOperandSize size = byte ? osByte : osWord;
    const std::string suffix = byte ? ".b" : ".w";
    const std::string& x = s.Text;
    int64_t c = s.C;
    TBranchCondition cc = row.Condition;
    const auto move = [&](const std::string& reg) {
        byte ? Move_Byte_To_Byte(x, reg) : Move_Word_To_Word(x, reg);
    };
    const auto load = [&](int64_t value, const std::string& reg) {
        byte ? Load_Byte_Constant(Text_Of(value), reg) : Load_Word_Constant(Text_Of(value), reg);
    };
    // A byte in a working register Wn (n from 0 to 15) is compared in place.
    const int32_t address = Get_Operand_Address(x);
    const bool inRegister = Has_Flag(row, "reg") && address >= 0 && address <= 30 && address % 2 == 0;
    const std::string wn = "W" + Decimal(static_cast<uint32_t>(address / 2));
    const auto immediate = [&](const char* op, int64_t value) {
        if (!inRegister) move("WREG0");
        Emit_Instruction(std::string(op) + suffix + " " + (inRegister ? wn : "W0") + ",#" + Text_Of(value) + ",[W15]");
    };
    const auto general = [&](int64_t value) {
        if (inRegister) {
            const std::string other = address == 0 ? "W1" : "W0";
            load(value, "WREG" + other.substr(1));
            Emit_Instruction("Sub" + suffix + " " + wn + "," + other + ",[W15]");
            return;
        }
        move("WREG1");
        load(value, "WREG0");
        Emit_Sub3(size, "W1", "W0", "[W15]");
    };
    if (c == 0) {
        if (Has_Flag(row, "sign")) {
            Emit_Jump_On_Bit(0, x, byte ? 7 : 15, o.Label);
            return true;
        }
        if (Has_Flag(row, "signH")) {
            Name_High_Byte_2(x);
            Emit_Jump_On_Bit(0, PartNameSlots[1], 7, o.Label);
            return true;
        }
        Emit_Cp0(size, x);
    } else if (c == 1 && Has_Flag(row, "one")) {
        Emit_Cp0(size, x);
        cc = Strict(cc);
    } else {
        // The short forms take the constant (as it was written) below 32.
        const bool small = c < 32;
        if (c > 0 && Has_Flag(row, "less1")) {
            c -= 1;
            cc = Strict(cc);
        }
        const int64_t magnitude = (-c) & (byte ? 0xFF : 0xFFFF);
        if (c < 0 && magnitude < 32)
            immediate("Add", magnitude);
        else if (c >= 0 && small)
            immediate("Sub", c);
        else
            general(c);
    }
    Emit_Bra_Cond(cc, o.Label);
    return true;
}

// A dword d against a constant c: the flags of d - c over 32 bits.
bool Form_Dword_Constant(const TCompareMember& row, const TOps& o)
{
    if (Settled_By_Range(row, o)) return true;
    const TConstantSides s = Constant_Sides(row, o);
    const std::string& d = s.Text;
    int64_t c = s.C;
    TBranchCondition cc = row.Condition;
    const auto subtract_zero = [&] {
        Move_Dword_To_Dword(d, "WREG0");
        Emit_Instruction("Sub.w W0,#0,[W15]");
        Emit_Instruction("Subb.w W1,#0,[W15]");
    };
    if (c == 0 && Has_Flag(row, "sign")) {
        Name_Dword_Parts_1(d);
        Emit_Jump_On_Bit(0, PartNameSlots[3], 7, o.Label);
        return true;
    }
    if (c == -1 && Has_Flag(row, "minus1")) {
        Name_Dword_Parts_1(d);
        Emit_Jump_On_Bit(1, PartNameSlots[3], 7, o.Label);
        return true;
    }
    if (c == 0) {
        subtract_zero();
    } else if (c == 1 && Has_Flag(row, "one")) {
        subtract_zero();
        cc = Strict(cc);
    } else if (c > 0 && Has_Flag(row, "less1")) {
        const uint32_t lower = static_cast<uint32_t>(c - 1);
        cc = Strict(cc);
        if (lower < 31) {
            Move_Dword_To_Dword(d, "WREG0");
            Emit_Instruction("Sub.w W0,#" + Decimal(lower) + ",[W15]");
            Emit_Instruction("Subb.w W1,#0,[W15]");
        } else if (lower < 65535) {
            Move_Dword_To_Dword(d, "WREG0");
            Load_Word_Constant(Decimal(lower), "WREG2");
            Emit_Instruction("Sub.w W0,W2,[W15]");
            Emit_Instruction("Subb.w W1,#0,[W15]");
        } else {
            Move_Dword_To_Dword(d, "WREG2");
            Load_Word_Constant(Decimal(lower & 0xFFFFu), "WREG0");
            Load_Word_Constant(Decimal(lower >> 16), "WREG1");
            Emit_Instruction("Sub.w W2,W0,[W15]");
            Emit_Instruction("Subb.w W3,W1,[W15]");
        }
    } else {
        Move_Dword_To_Dword(d, "WREG2");
        Load_Dword_Constant(Text_Of(c), "WREG0");
        Emit_Instruction("Sub.w W2,W0,[W15]");
        Emit_Instruction("Subb.w W3,W1,[W15]");
    }
    Emit_Bra_Cond(cc, o.Label);
    return true;
}

// A signed byte = or <> a constant, jump form: a constant beyond the byte
// settles; else Z from the byte against the constant's low byte.
bool Form_SByte_Equality(const TCompareMember& row, const TOps& o)
{
    if (Settled_By_Range(row, o)) return true;
    const uint32_t b = static_cast<uint32_t>(Signed_Compare_Constant(o.Right)) & 0xFFu;
    if (b == 0) {
        Emit_Cp0(osByte, o.Left);
    } else if (b == 255 && Relation_Of(row) == relEQ) {
        Emit_Inc_To(osByte, o.Left, "WREG");
    } else {
        Load_Byte_Constant(Decimal(b), "WREG0");
        if (Relation_Of(row) == relEQ)
            Emit_Sub_To(osByte, o.Left, "WREG");
        else
            Emit_Cp(osByte, o.Left);
    }
    Emit_Bra_Cond(row.Condition, o.Label);
    return true;
}

// The same as a truth value: W0 = 1 or 0 by the zero flag.
bool Form_Bool_SByte_Equality(const TCompareMember& row, const TOps& o)
{
    if (Settled_By_Range(row, o)) return true;
    const bool equal = Relation_Of(row) == relEQ;
    // W0 = first, then second unless Z is set.
    const std::string first = equal ? "1" : "0", second = equal ? "0" : "1";
    const uint32_t k = static_cast<uint32_t>(Signed_Compare_Constant(o.Right)) & 0xFFu;
    const std::string& x = o.Left;
    if (k == 0) {
        // A far byte is tested through W0, and a byte in W0 is W0: test it
        // before W0 is loaded (the loads leave the flags alone).
        const uint32_t address = Address_Of(x);
        if (address <= 1u || Is_Far_Address(address)) {
            Emit_Mov(osByte, x);
            Load_Word_Constant(first, "WREG0");
        } else {
            Load_Word_Constant(first, "WREG0");
            Emit_Movf(x, 1);
        }
        Emit_Btfss("STATUS", 1);
        Load_Word_Constant(second, "WREG0");
        return true;
    }
    Emit_Movf(x, 0);
    Emit_Xorlw(Decimal(k));
    Load_Word_Constant(first, "WREG0");
    Emit_Btfss("STATUS", 1);
    Load_Word_Constant(second, "WREG0");
    return true;
}
