/*
 * Builds the text of register instructions and hands it to Emit_Instruction. The three-operand
 * writers differ only in the mnemonic they give Write_Three, which adds the size suffix and leaves
 * the operands untouched; the extensions go through Write_Extension, which first rewrites register
 * names. Outside pass 4 both return before writing anything.
 */
#include "compiler/emit/register_writers.h"

#include "compiler/text/globals.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_class.h"

namespace {

void Write_Three(const char* mnemonic, TOperandSize size, const std::string& left, const std::string& right,
                 const std::string& destination)
{
    if (PassNumber != 4) return;
    Emit_Instruction(std::string(mnemonic) + Size_Suffix(size) + " " + left + "," + right + "," + destination);
}

std::string Extension_Operand(const std::string& operand)
{
    // The number comes from the classified register, not from the spelling, so a name such as
    // WREG5 becomes W5, the form used for a working register operand.
    const TOperandInfo info = Classify_Operand(operand);
    // A file register names no working register: it stays as passed.
    return info.Is_Register() ? W_Name(info.Register()) : operand;
}

void Write_Extension(const char* mnemonic, const std::string& source, const std::string& destination)
{
    if (PassNumber != 4) return;
    Emit_Instruction(std::string(mnemonic) + " " + Extension_Operand(source) + "," + Extension_Operand(destination));
}

}  // namespace

void Emit_And3(TOperandSize size, const std::string& left, const std::string& right, const std::string& destination)
{
    Write_Three("And", size, left, right, destination);
}
void Emit_Xor3(TOperandSize size, const std::string& left, const std::string& right, const std::string& destination)
{
    Write_Three("Xor", size, left, right, destination);
}
void Emit_Ior3(TOperandSize size, const std::string& left, const std::string& right, const std::string& destination)
{
    Write_Three("Ior", size, left, right, destination);
}
void Emit_Add3(TOperandSize size, const std::string& left, const std::string& right, const std::string& destination)
{
    Write_Three("Add", size, left, right, destination);
}
void Emit_Addc3(TOperandSize size, const std::string& left, const std::string& right,
                const std::string& destination)
{
    // Adds the carry left by the instruction before it. A 32-bit sum therefore needs Add on the
    // low words first, then Addc on the high words, with nothing between them that changes the
    // carry flag.
    Write_Three("Addc", size, left, right, destination);
}
void Emit_Sub3(TOperandSize size, const std::string& left, const std::string& right, const std::string& destination)
{
    Write_Three("Sub", size, left, right, destination);
}
void Emit_Subb3(TOperandSize size, const std::string& left, const std::string& right,
                const std::string& destination)
{
    // Takes the borrow from the carry flag, so it must follow the Sub of the lower words in the
    // same way.
    Write_Three("Subb", size, left, right, destination);
}
void Emit_Subr3(TOperandSize size, const std::string& left, const std::string& right,
                const std::string& destination)
{
    // The operands are reversed against Sub: with left 3 and right 10 the result is 7. This allows
    // a literal, which can stand only on the right, to be the value subtracted from.
    Write_Three("Subr", size, left, right, destination);
}

// The upper byte of the result is zero: 0x80 becomes 0x0080.
void Emit_Ze(const std::string& source, const std::string& destination) { Write_Extension("Ze", source, destination); }
// Bit 7 fills the upper byte: 0x80 becomes 0xFF80, while 0x7F becomes 0x007F.
void Emit_Se(const std::string& source, const std::string& destination) { Write_Extension("Se", source, destination); }
