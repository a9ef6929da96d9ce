/*
 * Brings a byte operand into the low half of a working register and extends it to 16 bits with the
 * writer passed in, Emit_Ze or Emit_Se. The four public loads differ only in that writer and in
 * the helper they pick: Load_Direct works in the destination register, Load_Via_W0 stages the byte
 * in WREG0. Both helpers return at once outside pass 4.
 */
#include "compiler/emit/extension_loads.h"

#include "compiler/text/globals.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_class.h"
#include "compiler/emit/register_writers.h"
#include "compiler/emit/typed_moves.h"

namespace {

using TExtension = void (*)(const std::string&, const std::string&);

void Load_Direct(TExtension extend, const std::string& source, const std::string& destination)
{
    if (PassNumber != 4) return;
    const TOperandInfo from = Classify_Operand(source);
    // Register n occupies addresses 2 * n (low byte) and 2 * n + 1 (high byte): for W3, sources at
    // 6 and 7 are its own halves.
    const uint32_t n = Classify_Operand(destination).Register();
    const std::string reg = W_Name(n);
    if (n == 0) {
        if (from.Address != 0) Move_Byte_To_Byte(source, "WREG0");
    } else if (from.Is_Indirect()) {
        Emit_Raw_Line("    Mov.b " + source + "," + reg);
    } else if (from.Address == 2 * n) {
        // already in the destination register
    } else if (from.Address == 2 * n + 1) {
        // The register's own high byte: its address would overwrite it.
        Emit_Raw_Line("    Swap " + reg);
    } else if (from.Is_Even_Register()) {
        Emit_Raw_Line("    Mov.b " + W_Name(from.Register()) + "," + reg);
    } else {
        // The destination first holds the source's address, then the byte read through it, so no
        // other register is needed as a pointer.
        Emit_Raw_Line("    Mov.w #" + source + "," + reg);
        Emit_Raw_Line("    Mov.b [" + reg + "]," + reg);
    }
    extend(Wreg_Name(n), Wreg_Name(n));
}

void Load_Via_W0(TExtension extend, const std::string& source, const std::string& destination)
{
    if (PassNumber != 4) return;
    const TOperandInfo from = Classify_Operand(source);
    const uint32_t n = Classify_Operand(destination).Register();
    // A byte already in the destination's low half, address 6 for W3, is extended in place and
    // leaves W0 untouched.
    const bool inDestination = from.Address == 2 * n;
    if (from.Address != 0 && !inDestination) Move_Byte_To_Byte(source, "WREG0");
    extend(inDestination ? Wreg_Name(n) : "WREG0", Wreg_Name(n));
}

}  // namespace

void Load_Byte_Zero_Extended(const std::string& source, const std::string& destination)
{
    Load_Direct(Emit_Ze, source, destination);
}

void Load_Byte_Sign_Extended(const std::string& source, const std::string& destination)
{
    Load_Direct(Emit_Se, source, destination);
}

void Load_Byte_Zero_Extended_Via_W0(const std::string& source, const std::string& destination)
{
    Load_Via_W0(Emit_Ze, source, destination);
}

void Load_Byte_Sign_Extended_Via_W0(const std::string& source, const std::string& destination)
{
    Load_Via_W0(Emit_Se, source, destination);
}
