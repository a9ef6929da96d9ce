/*
 * Writes the assembly lines that copy a value between two operands of equal width, after
 * classifying each operand as indirect, working register or named memory. The byte and word moves
 * each pick one sequence from those forms. The wider moves go through Move_Words, which writes
 * register and pointer transfers itself and hands most of the remaining words to
 * Move_Word_To_Word. Nothing is written unless PassNumber is 4, and a value that meets no direct
 * move passes through W0, so its former content is lost there.
 */
#include "compiler/emit/typed_moves.h"

#include <array>

#include "compiler/text/globals.h"
#include "compiler/text/port_names.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/operand_class.h"

namespace {

// The byte must already be in the low half of W0. A port is written under its latch name, and any
// other operand goes through Emit_Mov_To.
void Store_W0_Byte(const TOperandInfo& to)
{
    if (to.Is_Port()) {
        Emit_Instruction("Mov.b WREG," + Lat_Name_Of(to.Text));
    } else {
        Emit_Mov_To(osByte, "WREG", to.Text);
    }
}

// The memory or indirect word k (0 to 3) of a multi-word operand.
std::string Word_Part(const TOperandInfo& info, int k)
{
    // An indirect text comes back unchanged for each k, so the pointer has to advance by itself:
    // "[W2++]" is used again for the next word. A name gets its suffix, so Total with k = 1 gives
    // TotalHH. The index k is not checked against the four entries.
    static const std::array<const char*, 4> suffix = {"", "HH", "HHHH", "HHHHHH"};
    return info.Text.starts_with("[") ? info.Text : info.Text + suffix[k];
}

// Words 0 to count-1 between two register ranges, one "Mov.w" (or, for two
// aligned pairs, one "Mov.d" per two words) each. When the destination range
// starts inside the source range, the words are copied from the high end so
// that no source word is overwritten before it is read.
void Move_Register_Words(const TOperandInfo& from, const TOperandInfo& to, int count)
{
    const uint32_t s = from.Register();
    const uint32_t d = to.Register();
    const bool pairs = from.Is_Pair() && to.Is_Pair();
    const int step = pairs ? 2 : 1;
    // With count 4, W0 to W2 has d = 2 inside the source range 0 to 3, so the pairs go W2 to W4
    // first and then W0 to W2. Starting at the low end would overwrite W2 and W3 before they are
    // read. When d is below s, the ascending order is the one that reads each word in time.
    const bool fromHighEnd = d > s && d < s + static_cast<uint32_t>(count);
    for (int i = 0; i < count; i += step) {
        const uint32_t k = static_cast<uint32_t>(fromHighEnd ? count - step - i : i);
        Emit_Instruction(std::string(pairs ? "Mov.d W" : "Mov.w W") + std::to_string(s + k) + "," +
                         W_Name(d + k));
    }
}

// A value of `count` words (2 or 4) between two operands.
void Move_Words(const std::string& source, const std::string& destination, int count)
{
    // The order of the cases below matters: plain pointers first, then an indirect source, then an
    // indirect destination. The comparison of addresses and the register and memory cases are
    // therefore reached only with two direct operands.
    if (PassNumber != 4) return;
    const TOperandInfo from = Classify_Operand(source);
    const TOperandInfo to = Classify_Operand(destination);
    // One Mov.d carries two words, so a dword takes one and a qword two.
    const int pairMoves = count / 2;
    // A dword at a plain pointer (not a register pair's "Mov.d"): word by
    // word, each at its own address through the stepped pointer.
    if (count == 2 && (Is_Plain_Pointer(source) || Is_Plain_Pointer(destination)) &&
        !(from.Is_Pair() && to.Is_Indirect()) && !(to.Is_Pair() && from.Is_Indirect())) {
        if (source == destination) return;
        const auto part = [](const TOperandInfo& info, const std::string& text, int k) {
            // A plain pointer gets a text of its own for word k. Any other indirect form is
            // repeated as it stands and relies on its own increment.
            if (info.Is_Indirect()) return Is_Plain_Pointer(text) ? Stepped_Pointer(text, k) : text;
            if (info.Is_Register()) return W_Name(info.Register() + static_cast<uint32_t>(k));
            return Word_Part(info, k);
        };
        // The low word goes first, and each word has its operand texts built anew from k.
        for (int k = 0; k < 2; ++k) {
            const std::string a = part(from, source, k), b = part(to, destination, k);
            if (from.Is_Indirect() && to.Is_Indirect())
                Emit_Instruction("Mov.w " + a + "," + b);
            else
                Move_Word_To_Word(a, b);
        }
        return;
    }
    if (from.Is_Indirect()) {
        if (to.Is_Pair()) {
            // The source text is repeated while the register number rises by two: a qword from
            // [W2++] into W4 becomes one Mov.d into W4 and one into W6.
            for (int i = 0; i < pairMoves; ++i) Emit_Instruction("Mov.d " + source + "," + W_Name(to.Register() + 2 * i));
        } else if (to.Is_Even_Register()) {
            for (int i = 0; i < count; ++i) Emit_Instruction("Mov.w " + source + "," + W_Name(to.Register() + i));
        } else {
            // A named destination changes its suffix for each word, while the source text stays
            // the same and must step itself.
            for (int i = 0; i < count; ++i) Move_Word_To_Word(source, Word_Part(to, i));
        }
        return;
    }
    if (to.Is_Indirect()) {
        if (from.Is_Pair()) {
            // The mirror of the indirect source: registers advance by two for each Mov.d, and the
            // destination text is repeated.
            for (int i = 0; i < pairMoves; ++i) Emit_Instruction("Mov.d " + W_Name(from.Register() + 2 * i) + "," + destination);
        } else if (from.Is_Even_Register()) {
            for (int i = 0; i < count; ++i) Emit_Instruction("Mov.w " + W_Name(from.Register() + i) + "," + destination);
        } else {
            for (int i = 0; i < count; ++i) Move_Word_To_Word(Word_Part(from, i), destination);
        }
        return;
    }
    // Two names for the same location need no code.
    if (from.Address == to.Address) return;
    if (from.Is_Register() && to.Is_Register()) {
        Move_Register_Words(from, to, count);
    } else if (from.Is_Register()) {
        for (int i = 0; i < count; ++i) Emit_Instruction("Mov.w " + W_Name(from.Register() + i) + "," + Word_Part(to, i));
    } else if (to.Is_Register()) {
        for (int i = 0; i < count; ++i) Emit_Instruction("Mov.w " + Word_Part(from, i) + "," + W_Name(to.Register() + i));
    } else {
        // Each word passes through W0 on its own, so W0 ends up holding the last word copied.
        for (int i = 0; i < count; ++i) Move_Word_To_Word(Word_Part(from, i), Word_Part(to, i));
    }
}

}  // namespace

// The cases run from those that need no scratch register to those that load W0 first. Address 0 is
// W0 itself, which is why it is tested before the general register cases: the value is then
// already in place, or W0 is the goal.
void Move_Byte_To_Byte(const std::string& source, const std::string& destination)
{
    if (PassNumber != 4) return;
    const TOperandInfo from = Classify_Operand(source);
    const TOperandInfo to = Classify_Operand(destination);
    const bool fromReg = from.Is_Even_Register();
    const bool toReg = to.Is_Even_Register();
    if (from.Is_Indirect() && to.Is_Indirect()) {
        Emit_Instruction("Mov.b " + source + "," + destination);
    } else if (fromReg && to.Is_Indirect()) {
        Emit_Instruction("Mov.b " + W_Name(from.Register()) + "," + destination);
    } else if (from.Is_Indirect() && toReg) {
        Emit_Instruction("Mov.b " + source + "," + W_Name(to.Register()));
    } else if (from.Address == to.Address) {
        return;
    } else if (from.Address == 0) {
        Store_W0_Byte(to);
    } else if (to.Address == 0) {
        Emit_Mov_To(osByte, source, "WREG");
    } else if (fromReg && toReg) {
        Emit_Instruction("Mov.b " + W_Name(from.Register()) + "," + W_Name(to.Register()));
    } else if (fromReg) {
        // The byte is first brought into W0 because Store_W0_Byte writes from WREG.
        Emit_Instruction("Mov.b " + W_Name(from.Register()) + ",W0");
        Store_W0_Byte(to);
    } else if (toReg) {
        Emit_Mov_To(osByte, source, "WREG");
        Emit_Instruction("Mov.b W0," + W_Name(to.Register()));
    } else {
        if (from.Is_Indirect()) {
            Emit_Instruction("Mov.b " + source + ",W0");
        } else {
            Emit_Mov_To(osByte, source, "WREG");
        }
        Store_W0_Byte(to);
    }
}

void Move_Word_To_Word(const std::string& source, const std::string& destination)
{
    if (PassNumber != 4) return;
    const TOperandInfo from = Classify_Operand(source);
    const TOperandInfo to = Classify_Operand(destination);
    // Only the written name is replaced by the latch. The classification and the comparison of
    // addresses still use the operand as it was given.
    const std::string store = to.Is_Port() ? Lat_Name_Of(destination) : destination;
    if (from.Is_Indirect() && to.Is_Indirect()) {
        Emit_Instruction("Mov.w " + source + "," + destination);
    } else if (from.Is_Indirect() && to.Is_Register()) {
        Emit_Instruction("Mov.w " + source + "," + W_Name(to.Register()));
    } else if (from.Is_Indirect()) {
        Emit_Instruction("Mov.w " + source + ",W0");
        Emit_Instruction("Mov.w W0," + store);
    } else if (to.Is_Indirect() && from.Is_Register()) {
        Emit_Instruction("Mov.w " + W_Name(from.Register()) + "," + destination);
    } else if (to.Is_Indirect()) {
        // W0 is loaded before the destination pointer is used, so that pointer must not be W0.
        Emit_Instruction("Mov.w " + source + ",W0");
        Emit_Instruction("Mov.w W0," + destination);
    } else if (from.Address == to.Address) {
        // By now neither operand is indirect, so equal addresses mean the same location.
        return;
    } else if (from.Is_Register() && to.Is_Register()) {
        Emit_Instruction("Mov.w " + W_Name(from.Register()) + "," + W_Name(to.Register()));
    } else if (from.Is_Register()) {
        Emit_Mov_To(osWord, W_Name(from.Register()), destination);
    } else if (to.Is_Register()) {
        Emit_Mov_To(osWord, source, W_Name(to.Register()));
    } else {
        // Two memory operands have no direct move here, so the word rests in W0 between its load
        // and its store.
        Emit_Mov_To(osWord, source, "W0");
        if (to.Is_Port()) {
            Emit_Instruction("Mov.w W0," + store);
        } else {
            Emit_Mov_To(osWord, "W0", destination);
        }
    }
}

void Move_Dword_To_Dword(const std::string& source, const std::string& destination)
{
    Move_Words(source, destination, 2);
}

void Move_Qword_To_Qword(const std::string& source, const std::string& destination)
{
    // The branch for plain pointers in Move_Words takes two words only, so an indirect operand
    // given here must step itself through all four.
    Move_Words(source, destination, 4);
}

void Move_Float_To_Float(const std::string& source, const std::string& destination)
{
    // The bits are copied as they are, with no conversion, so a float moves exactly as a dword
    // does.
    if (PassNumber != 4) return;
    Move_Dword_To_Dword(source, destination);
}

void Move_Double_To_Double(const std::string& source, const std::string& destination)
{
    // As with the float, only the width counts: the four words are copied unchanged.
    if (PassNumber != 4) return;
    Move_Qword_To_Qword(source, destination);
}
