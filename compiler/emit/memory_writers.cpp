// One mechanism for all memory-operand writers: a row per mnemonic names the
// address register of a far operand and the lines that work on the operand
// through a pointer; the near form is always the mnemonic, the size and the
// operand(s).
#include "compiler/emit/memory_writers.h"

#include <array>
#include <string_view>

#include "compiler/text/globals.h"
#include "compiler/emit/line_templates.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_class.h"

namespace {

struct TMemoryOp {
    std::string_view Mnemonic;
    char AddressRegister;          // '0' or '1': where a far operand's address goes
    // The lines on the operand through a pointer "{p}" ("[W0]"/"[W1]" after the
    // address load of a far operand), result register "{d}" (two-operand rows).
    std::string_view Pointer;
    // An operand that the instruction's own form cannot take (an indirect
    // operand where the instruction has only the file-register form, and for
    // two-operand rows also a register written "Wn") takes the pointer lines
    // with the operand itself as "{p}".
    bool PointerForOtherForms;
    std::string_view BytePointer = {};   // byte lines when they differ by more than the suffix
    std::string_view Indirect = {};      // lines for such an operand when they differ from Pointer
};

// One-operand rows (size, operand).
constexpr std::array<TMemoryOp, 23> One_Operand_Ops{{
    {"Mul", '1', "Mul.uu W0,{p},W2", true, "Ze {p},W1\nZe W0,W2\nMul.uu W1,W2,W2"},
    {"Cp0", '0', "Cp0{s} {p}", false},
    {"Cp", '1', "Mov{s} {p},W1\nCp{s} WREG1", true},
    // A move onto itself sets Z and N only in the file-register form; the
    // pointer form reads the value and sets them with an inclusive or.
    {"Mov", '0', "Mov{s} {p},W0\nIor{s} W0,W0,W0", true},
    {"Clr", '0', "Clr{s} {p}", false},
    {"Setm", '0', "Setm{s} {p}", false},
    {"And", '1', "And{s} W0,{p},{p}", true},
    {"Xor", '1', "Xor{s} W0,{p},{p}", true},
    {"Ior", '1', "Ior{s} W0,{p},{p}", true},
    {"Inc", '0', "Inc{s} {p},{p}", true},
    {"Inc2", '0', "Inc2{s} {p},{p}", true},
    {"Add", '1', "Add{s} W0,{p},{p}", true},
    {"Addc", '1', "Addc{s} W0,{p},{p}", true},
    {"Dec", '0', "Dec{s} {p},{p}", true},
    {"Dec2", '0', "Dec2{s} {p},{p}", true},
    {"Sub", '1', "Mov{s} {p},W2\nSub{s} W2,W0,{p}", true, {}, "Subr{s} W0,{p},{p}"},
    {"Asr", '0', "Asr{s} {p},{p}", true},
    {"Lsr", '0', "Lsr{s} {p},{p}", true},
    {"Sl", '0', "Sl{s} {p},{p}", true},
    {"Neg", '0', "Neg{s} {p},{p}", true},
    {"Com", '0', "Com{s} {p},{p}", true},
    {"Rlc", '0', "Rlc{s} {p},{p}", true},
    {"Rrc", '0', "Rrc{s} {p},{p}", true},
}};

// Two-operand rows (size, source, destination).
constexpr std::array<TMemoryOp, 15> Two_Operand_Ops{{
    {"And", '1', "And{s} W0,{p},{d}", true},
    {"Xor", '1', "Xor{s} W0,{p},{d}", true},
    {"Ior", '1', "Ior{s} W0,{p},{d}", true},
    {"Inc", '0', "Inc{s} {p},{d}", false},
    {"Inc2", '0', "Inc2{s} {p},{d}", false},
    {"Add", '1', "Add{s} W0,{p},{d}", true},
    {"Addc", '1', "Addc{s} W0,{p},{d}", true},
    {"Dec", '0', "Dec{s} {p},{d}", false},
    {"Dec2", '0', "Dec2{s} {p},{d}", false},
    {"Sub", '1', "Mov{s} {p},W1\nSub{s} W1,W0,{d}", true},
    {"Sl", '1', "Sl{s} {p},{d}", false},
    {"Neg", '1', "Neg{s} {p},{d}", false},
    {"Com", '1', "Com{s} {p},{d}", false},
    {"Rlc", '1', "Rlc{s} {p},{d}", false},
    {"Rrc", '1', "Rrc{s} {p},{d}", false},
}};

// An operand that exists only as a W register: "Wn" or "WREG". The
// file-register forms take neither ("WREGn" is the register's file-register
// name and is taken), the register forms want "Wn".
bool Register_Only(const TOperandInfo& info)
{
    return info.Is_Register_Spelling() || info.Text == "WREG" || info.Text == "wreg";
}

template <size_t N>
consteval size_t Memory_Op_Row_Of(const std::array<TMemoryOp, N>& table, std::string_view mnemonic)
{
    for (size_t i = 0; i < N; ++i) {
        if (table[i].Mnemonic == mnemonic) return i;
    }
    throw "no row for this mnemonic";
}

template <size_t N>
consteval bool Memory_Ops_Are_Sound(const std::array<TMemoryOp, N>& table)
{
    for (size_t i = 0; i < N; ++i) {
        if (table[i].AddressRegister != '0' && table[i].AddressRegister != '1') return false;
        if (table[i].Pointer.find("{p}") == std::string_view::npos) return false;
        for (size_t j = i + 1; j < N; ++j) {
            if (table[i].Mnemonic == table[j].Mnemonic) return false;
        }
    }
    return true;
}
static_assert(Memory_Ops_Are_Sound(One_Operand_Ops) && Memory_Ops_Are_Sound(Two_Operand_Ops));

std::string_view Pointer_Lines(const TMemoryOp& op, TOperandSize size, bool indirect)
{
    if (indirect && !op.Indirect.empty()) return op.Indirect;
    if (size == osByte && !op.BytePointer.empty()) return op.BytePointer;
    return op.Pointer;
}

// The far form: the operand's address into the row's address register, then
// the pointer lines through it; a two-operand row's result is left in W0.
void Write_Far_Form(const TMemoryOp& op, TOperandSize size, const std::string& operand)
{
    Emit_Instruction("Mov.w #" + operand + ",W" + op.AddressRegister);
    const std::string pointer = std::string("[W") + op.AddressRegister + "]";
    Emit_Template(Pointer_Lines(op, size, false), {{"s", Size_Suffix(size)}, {"p", pointer}, {"d", "W0"}});
}

void Write_One_Operand(const TMemoryOp& op, TOperandSize size, const std::string& operand)
{
    if (PassNumber != 4) return;
    const TOperandInfo info = Classify_Operand(operand);
    const std::string_view suffix = Size_Suffix(size);
    if (info.Is_Far()) {
        Write_Far_Form(op, size, operand);
        return;
    }
    if ((info.Is_Indirect() || Register_Only(info)) && op.PointerForOtherForms) {
        const std::string p = info.Is_Indirect() ? operand : W_Name(info.Register());
        Emit_Template(Pointer_Lines(op, size, true), {{"s", suffix}, {"p", p}});
        return;
    }
    Emit_Instruction(std::string(op.Mnemonic) + std::string(suffix) + " " + operand);
}

void Write_Two_Operand(const TMemoryOp& op, TOperandSize size, const std::string& source,
                       const std::string& destination)
{
    if (PassNumber != 4) return;
    const TOperandInfo info = Classify_Operand(source);
    const std::string_view suffix = Size_Suffix(size);
    if (info.Is_Far()) {
        Write_Far_Form(op, size, source);
        return;
    }
    const TOperandInfo dest = Classify_Operand(destination);
    const bool literal = !source.empty() && source[0] == '#';
    const bool registerForm = info.Is_Indirect() || Register_Only(info) || literal;
    if (op.PointerForOtherForms && registerForm && !literal) {
        const std::string d = dest.Is_Even_Register() ? W_Name(dest.Register()) : destination;
        const std::string p = info.Is_Indirect() ? source : W_Name(info.Register());
        Emit_Template(Pointer_Lines(op, size, true), {{"s", suffix}, {"p", p}, {"d", d}});
        return;
    }
    const std::string head = std::string(op.Mnemonic) + std::string(suffix) + " ";
    if (registerForm) {
        // The register form: W registers by their "Wn" names.
        const std::string s = info.Is_Indirect() || literal ? source : W_Name(info.Register());
        Emit_Instruction(head + s + "," + (dest.Is_Even_Register() ? W_Name(dest.Register()) : destination));
        return;
    }
    // The file-register form has WREG as its only other destination.
    if (dest.Is_Even_Register() && dest.Register() == 0) {
        Emit_Instruction(head + source + ",WREG");
        return;
    }
    Emit_Instruction(head + source + "," + destination);
}

// A working register written as a register or file-register name ("W3",
// "WREG3", "WREG"); other texts at address 0 (literals, unknown names) are not.
bool Names_Register(const TOperandInfo& info)
{
    return info.Is_Even_Register() && !info.Text.empty() && (info.Text[0] == 'W' || info.Text[0] == 'w');
}

// The register side of a move through a pointer, in its register form.
std::string Register_Form(const TOperandInfo& info)
{
    return Names_Register(info) ? W_Name(info.Register()) : info.Text;
}

// One side of a plain move, written in a form that the move has: WREG
// beside a W register or an indirect operand is W0 (beside a register named
// as a file register it stays: "mov.b wreg0,wreg" tests the byte); a register
// named as a file register ("WREG5") is its W register except beside WREG;
// W0 beside a file register in a byte move is WREG.
std::string Move_Side(const TOperandInfo& side, const TOperandInfo& other, TOperandSize size)
{
    if (!Names_Register(side)) return side.Text;
    const bool otherIsWreg = other.Text == "WREG" || other.Text == "wreg";
    if (Register_Only(side)) {
        const bool sideIsWreg = side.Text == "WREG" || side.Text == "wreg";
        if (sideIsWreg && (other.Is_Indirect() || Register_Only(other))) return "W0";
        if (!sideIsWreg && other.Is_Memory() && size == osByte && side.Register() == 0) return "WREG";
        return side.Text;
    }
    return otherIsWreg ? side.Text : W_Name(side.Register());
}

// The store of a register into a file register through the file register's
// address: in W1, or in W0 when the value is in W1.
void Store_Through_Address(const std::string& mov, const TOperandInfo& from, const std::string& destination)
{
    const char* pointer = from.Address == 2 && from.Text != "WREG" ? "W0" : "W1";
    Emit_Instruction("Mov.w #" + destination + "," + pointer);
    Emit_Instruction(mov + Register_Form(from) + ",[" + pointer + "]");
}

}  // namespace

const char* Size_Suffix(TOperandSize size) { return size == osByte ? ".b" : ".w"; }

#define ONE_OPERAND_WRITER(Name, Mnemonic)                                                          \
    void Name(TOperandSize size, const std::string& operand)                                        \
    {                                                                                               \
        Write_One_Operand(One_Operand_Ops[Memory_Op_Row_Of(One_Operand_Ops, Mnemonic)], size, operand);       \
    }
#define TWO_OPERAND_WRITER(Name, Mnemonic)                                                          \
    void Name(TOperandSize size, const std::string& source, const std::string& destination)        \
    {                                                                                               \
        Write_Two_Operand(Two_Operand_Ops[Memory_Op_Row_Of(Two_Operand_Ops, Mnemonic)], size, source, destination); \
    }

ONE_OPERAND_WRITER(Emit_Mul, "Mul")
ONE_OPERAND_WRITER(Emit_Cp0, "Cp0")
ONE_OPERAND_WRITER(Emit_Cp, "Cp")
ONE_OPERAND_WRITER(Emit_Mov, "Mov")
ONE_OPERAND_WRITER(Emit_Clr, "Clr")
ONE_OPERAND_WRITER(Emit_Setm, "Setm")
ONE_OPERAND_WRITER(Emit_And, "And")
ONE_OPERAND_WRITER(Emit_Xor, "Xor")
ONE_OPERAND_WRITER(Emit_Ior, "Ior")
ONE_OPERAND_WRITER(Emit_Inc, "Inc")
ONE_OPERAND_WRITER(Emit_Inc2, "Inc2")
ONE_OPERAND_WRITER(Emit_Add, "Add")
ONE_OPERAND_WRITER(Emit_Addc, "Addc")
ONE_OPERAND_WRITER(Emit_Dec, "Dec")
ONE_OPERAND_WRITER(Emit_Dec2, "Dec2")
ONE_OPERAND_WRITER(Emit_Sub, "Sub")
ONE_OPERAND_WRITER(Emit_Asr, "Asr")
ONE_OPERAND_WRITER(Emit_Lsr, "Lsr")
ONE_OPERAND_WRITER(Emit_Sl, "Sl")
ONE_OPERAND_WRITER(Emit_Neg, "Neg")
ONE_OPERAND_WRITER(Emit_Com, "Com")
ONE_OPERAND_WRITER(Emit_Rlc, "Rlc")
ONE_OPERAND_WRITER(Emit_Rrc, "Rrc")

TWO_OPERAND_WRITER(Emit_And_To, "And")
TWO_OPERAND_WRITER(Emit_Xor_To, "Xor")
TWO_OPERAND_WRITER(Emit_Ior_To, "Ior")
TWO_OPERAND_WRITER(Emit_Inc_To, "Inc")
TWO_OPERAND_WRITER(Emit_Inc2_To, "Inc2")
TWO_OPERAND_WRITER(Emit_Add_To, "Add")
TWO_OPERAND_WRITER(Emit_Addc_To, "Addc")
TWO_OPERAND_WRITER(Emit_Dec_To, "Dec")
TWO_OPERAND_WRITER(Emit_Dec2_To, "Dec2")
TWO_OPERAND_WRITER(Emit_Sub_To, "Sub")
TWO_OPERAND_WRITER(Emit_Sl_To, "Sl")
TWO_OPERAND_WRITER(Emit_Neg_To, "Neg")
TWO_OPERAND_WRITER(Emit_Com_To, "Com")
TWO_OPERAND_WRITER(Emit_Rlc_To, "Rlc")
TWO_OPERAND_WRITER(Emit_Rrc_To, "Rrc")

#undef ONE_OPERAND_WRITER
#undef TWO_OPERAND_WRITER

void Emit_Mov_To(TOperandSize size, const std::string& source, const std::string& destination)
{
    if (PassNumber != 4) return;
    const TOperandInfo from = Classify_Operand(source);
    const TOperandInfo to = Classify_Operand(destination);
    const std::string mov = std::string("Mov") + Size_Suffix(size) + " ";
    // A byte moves between a file register and W0 only (WREG); any other
    // register reaches the file register through its address, as a far one.
    const bool byteFromMemory = size == osByte && from.Is_Memory() && Names_Register(to) &&
                                destination != "WREG" && destination != "W0";
    const bool byteToMemory = size == osByte && to.Is_Memory() && Names_Register(from) && source != "WREG" &&
                              source != "W0";
    if (byteFromMemory && to.Address == 0 && !from.Is_Far()) {
        Emit_Instruction(mov + source + ",WREG");
        return;
    }
    if (byteToMemory && from.Address == 0 && !from.Is_Far() && !to.Is_Far()) {
        Emit_Instruction(mov + "WREG," + destination);
        return;
    }
    if (from.Is_Far() && size == osWord && !to.Is_Memory() && Names_Register(to)) {
        // A word into a W register: the register itself carries the address,
        // so that W0 keeps what it holds (a value made before the move).
        const std::string reg = W_Name(to.Register());
        Emit_Instruction("Mov.w #" + source + "," + reg);
        Emit_Instruction("Mov.w [" + reg + "]," + reg);
        return;
    }
    if (from.Is_Far() || byteFromMemory) {
        Emit_Instruction("Mov.w #" + source + ",W0");
        if (to.Is_Memory()) {
            // No move takes an indirect source to a file register: the value
            // goes through W0.
            Emit_Instruction(mov + "[W0],W0");
            Emit_Mov_To(size, "W0", destination);
            return;
        }
        Emit_Instruction(mov + "[W0]," + Register_Form(to));
        return;
    }
    if (to.Is_Far() || byteToMemory) {
        Store_Through_Address(mov, from, destination);
        return;
    }
    Emit_Instruction(mov + Move_Side(from, to, size) + "," + Move_Side(to, from, size));
}
