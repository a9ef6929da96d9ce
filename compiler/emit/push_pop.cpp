#include "compiler/emit/push_pop.h"

#include <array>

#include "compiler/text/globals.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_class.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"

namespace {

using TPartNamer = void (*)(const std::string&);
using TSameSizeMove = void (*)(const std::string&, const std::string&);

// A value of two or four words (dword and float, double): the move of its
// width, and on each side the namer of its parts with the slots of its upper
// words, lowest first.
struct TMultiWordForm {
    uint32_t Words;
    TSameSizeMove Move;
    TPartNamer PushNamer;
    std::array<int, 3> PushSlots;
    TPartNamer PopNamer;
    std::array<int, 3> PopSlots;
};

constexpr TMultiWordForm DwordForm{2, Move_Dword_To_Dword, Name_Dword_Parts_1, {7}, Name_Dword_Parts_2, {6}};
constexpr TMultiWordForm FloatForm{2, Move_Float_To_Float, Name_Dword_Parts_3, {19}, Name_Dword_Parts_4, {18}};
constexpr TMultiWordForm DoubleForm{4, Move_Double_To_Double, Name_Qword_Parts_3, {21, 23, 25},
                                    Name_Qword_Parts_4, {20, 22, 24}};

void Push(const std::string& operand) { Emit_Instruction("Push " + operand); }
void Emit_Pop(const std::string& operand) { Emit_Instruction("Pop " + operand); }
void Push_W(uint32_t n) { Emit_Instruction("Push.w " + W_Name(n)); }
void Pop_W(uint32_t n) { Emit_Instruction("Pop.w " + W_Name(n)); }
void Push_D(uint32_t n) { Emit_Instruction("Push.d " + W_Name(n)); }
void Pop_D(uint32_t n) { Emit_Instruction("Pop.d " + W_Name(n)); }

// The words go up lowest first: from working registers (by pairs where they
// start a pair), from a far value through W0 and up, otherwise by the names
// of its words.
void Push_Words(const TMultiWordForm& form, const std::string& operand)
{
    if (PassNumber != 4) return;
    const TOperandInfo info = Classify_Operand(operand);
    const uint32_t n = info.Register();
    if (info.Is_Register()) {
        if (info.Is_Pair()) {
            for (uint32_t k = 0; k < form.Words; k += 2) Push_D(n + k);
        } else {
            for (uint32_t k = 0; k < form.Words; ++k) Push_W(n + k);
        }
    } else if (info.Is_Far()) {
        form.Move(operand, "WREG0");
        for (uint32_t k = 0; k < form.Words; k += 2) Push_D(k);
    } else {
        form.PushNamer(operand);
        Push(operand);
        for (uint32_t k = 1; k < form.Words; ++k) Push(PartNameSlots[form.PushSlots[k - 1]]);
    }
}

// The mirror of Push_Words, highest word first; a far value comes down into
// W2 and up.
void Pop_Words(const TMultiWordForm& form, const std::string& operand)
{
    if (PassNumber != 4) return;
    const TOperandInfo info = Classify_Operand(operand);
    const uint32_t n = info.Register();
    if (info.Is_Register()) {
        if (info.Is_Pair()) {
            for (uint32_t k = form.Words; k > 0; k -= 2) Pop_D(n + k - 2);
        } else {
            for (uint32_t k = form.Words; k-- > 0;) Pop_W(n + k);
        }
    } else if (info.Is_Far()) {
        for (uint32_t k = form.Words; k > 0; k -= 2) Pop_D(k);
        form.Move("WREG2", operand);
    } else {
        form.PopNamer(operand);
        for (uint32_t k = form.Words - 1; k > 0; --k) Emit_Pop(PartNameSlots[form.PopSlots[k - 1]]);
        Emit_Pop(operand);
    }
}

// A move of `words` words repeated over a block: one move, a repeated move,
// or beyond the repeat count a loop counted down in W1.
void Repeat_Block_Move(uint32_t words, const std::string& move)
{
    if (words == 0) return;
    if (words > RepeatLimit) {
        Emit_Instruction("Mov.w #" + std::to_string(words) + ",W1");
        Emit_Label("1");
        Emit_Instruction(move);
        Emit_Instruction("Dec.w W1,W1");
        Emit_Instruction("Bra NZ,1b");
        return;
    }
    if (words > 1) Emit_Instruction("Repeat #" + std::to_string(words - 1));
    Emit_Instruction(move);
}

// The immediate load of the address `offset` bytes into the operand.
void Load_Block_Address(const std::string& operand, uint32_t offset)
{
    Emit_Instruction("Mov.w #" + operand + (offset == 0 ? "" : "+" + std::to_string(offset)) + ",W0");
}

}  // namespace

void Emit_Push_Bytes(const std::string& operand, uint32_t bytes)
{
    if (PassNumber != 4 || bytes == 0) return;
    Load_Block_Address(operand, 0);
    Repeat_Block_Move(bytes / 2, "Mov.w [W0++],[W15++]");
    if (bytes % 2 == 1) {
        Emit_Instruction("Mov.b [W0],W1");
        Push_W(1);
    }
}

void Emit_Pop_Bytes(const std::string& operand, uint32_t bytes)
{
    if (PassNumber != 4 || bytes == 0) return;
    if (bytes % 2 == 1) {
        Pop_W(1);
        Load_Block_Address(operand, bytes - 1);
        Emit_Instruction("Mov.b W1,[W0]");
    }
    if (bytes >= 2) {
        Load_Block_Address(operand, bytes / 2 * 2 - 2);
        Repeat_Block_Move(bytes / 2, "Mov.w [--W15],[W0--]");
    }
}

void Emit_Push_W0()
{
    if (PassNumber != 4) return;
    Emit_Instruction("Push.w W0");
}

void Emit_Push_Word(const std::string& operand)
{
    if (PassNumber != 4) return;
    const TOperandInfo info = Classify_Operand(operand);
    if (info.Is_Indirect()) {
        Emit_Instruction("Mov.w " + operand + ",[W15++]");
    } else if (info.Is_Far()) {
        Move_Word_To_Word(operand, "WREG0");
        Push("W0");
    } else {
        Push(operand);
    }
}

void Emit_Push_Dword(const std::string& operand) { Push_Words(DwordForm, operand); }
void Emit_Push_Float(const std::string& operand) { Push_Words(FloatForm, operand); }
void Emit_Push_Double(const std::string& operand) { Push_Words(DoubleForm, operand); }

// There is no literal form of the doubleword move: the two words are loaded
// into W0 and W1 as a constant, or as a label's code address, and pushed.
void Emit_Push_Dword_Constant(const std::string& value)
{
    if (PassNumber != 4) return;
    const char first = value.empty() ? '\0' : value[0];
    if ((first >= '0' && first <= '9') || first == '-' || first == '+')
        Load_Dword_Constant(value, "WREG0");
    else
        Load_Code_Address_To_Dword(value, "WREG0");
    Push_D(0);
}

void Emit_Pop_Byte(const std::string& operand)
{
    if (PassNumber != 4) return;
    const TOperandInfo info = Classify_Operand(operand);
    if (info.Is_Even_Register()) {
        Pop_W(info.Register());
        return;
    }
    Pop_W(0);
    Move_Word_To_Byte("WREG0", operand);
}

void Emit_Pop_Word(const std::string& operand)
{
    if (PassNumber != 4) return;
    if (Classify_Operand(operand).Is_Far()) {
        Emit_Pop("W0");
        Move_Word_To_Word("WREG0", operand);
        return;
    }
    Emit_Pop(operand);
}

void Emit_Pop_Dword(const std::string& operand) { Pop_Words(DwordForm, operand); }
void Emit_Pop_Float(const std::string& operand) { Pop_Words(FloatForm, operand); }
void Emit_Pop_Double(const std::string& operand) { Pop_Words(DoubleForm, operand); }

void Emit_Pop_Bit(const std::string& operand, uint8_t bit)
{
    if (PassNumber != 4) return;
    Pop_W(0);
    Move_Word_To_Bit("WREG0", operand, bit);
}
