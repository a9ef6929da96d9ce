#include "compiler/emit/push_pop.h"

#include "compiler/driver/globals.h"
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

// A two-word value (dword or float): the move of its width and the namer
// and slot of its second word on each side.
struct TTwoWordForm {
    TSameSizeMove Move;
    TPartNamer PushNamer;
    int PushSlot;
    TPartNamer PopNamer;
    int PopSlot;
};

constexpr TTwoWordForm DwordForm{Move_Dword_To_Dword, Name_Dword_Parts_1, 7, Name_Dword_Parts_2, 6};
constexpr TTwoWordForm FloatForm{Move_Float_To_Float, Name_Dword_Parts_3, 19, Name_Dword_Parts_4, 18};

void Push(const std::string& operand) { Emit_Instruction("Push " + operand); }
void Pop(const std::string& operand) { Emit_Instruction("Pop " + operand); }
void Push_W(uint32_t n) { Emit_Instruction("Push.w " + W_Name(n)); }
void Pop_W(uint32_t n) { Emit_Instruction("Pop.w " + W_Name(n)); }
void Push_D(uint32_t n) { Emit_Instruction("Push.d " + W_Name(n)); }
void Pop_D(uint32_t n) { Emit_Instruction("Pop.d " + W_Name(n)); }

void Push_Two_Words(const TTwoWordForm& form, const std::string& operand)
{
    if (PassNumber != 4) return;
    const TOperandInfo info = Classify_Operand(operand);
    const uint32_t n = info.Register();
    if (info.Is_Register()) {
        if (info.Is_Pair()) {
            Push_D(n);
        } else {
            Push_W(n);
            Push_W(n + 1);
        }
    } else if (info.Is_Far()) {
        form.Move(operand, "WREG0");
        Push_D(0);
    } else {
        form.PushNamer(operand);
        const std::string second = PartNameSlots[form.PushSlot];
        Push(operand);
        Push(second);
    }
}

void Pop_Two_Words(const TTwoWordForm& form, const std::string& operand)
{
    if (PassNumber != 4) return;
    const TOperandInfo info = Classify_Operand(operand);
    const uint32_t n = info.Register();
    if (info.Is_Register()) {
        if (info.Is_Pair()) {
            Pop_D(n);
        } else {
            Pop_W(n + 1);
            Pop_W(n);
        }
    } else if (info.Is_Far()) {
        Pop_D(2);
        form.Move("WREG2", operand);
    } else {
        form.PopNamer(operand);
        const std::string second = PartNameSlots[form.PopSlot];
        Pop(second);
        Pop(operand);
    }
}

}  // namespace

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

void Emit_Push_Dword(const std::string& operand) { Push_Two_Words(DwordForm, operand); }
void Emit_Push_Float(const std::string& operand) { Push_Two_Words(FloatForm, operand); }

void Emit_Push_Double(const std::string& operand)
{
    if (PassNumber != 4) return;
    const TOperandInfo info = Classify_Operand(operand);
    const uint32_t n = info.Register();
    if (info.Is_Register()) {
        if (info.Is_Pair()) {
            Push_D(n);
            Push_D(n + 2);
        } else {
            for (uint32_t k = 0; k < 4; ++k) Push_W(n + k);
        }
    } else if (info.Is_Far()) {
        Move_Double_To_Double(operand, "WREG0");
        Push_D(0);
        Push_D(2);
    } else {
        Name_Qword_Parts_3(operand);
        const std::string words[] = {operand, PartNameSlots[21], PartNameSlots[23], PartNameSlots[25]};
        for (const std::string& word : words) Push(word);
    }
}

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
        Pop("W0");
        Move_Word_To_Word("WREG0", operand);
        return;
    }
    Pop(operand);
}

void Emit_Pop_Dword(const std::string& operand) { Pop_Two_Words(DwordForm, operand); }
void Emit_Pop_Float(const std::string& operand) { Pop_Two_Words(FloatForm, operand); }

void Emit_Pop_Double(const std::string& operand)
{
    if (PassNumber != 4) return;
    const TOperandInfo info = Classify_Operand(operand);
    const uint32_t n = info.Register();
    if (info.Is_Register()) {
        if (info.Is_Pair()) {
            Pop_D(n + 2);
            Pop_D(n);
        } else {
            for (uint32_t k = 4; k-- > 0;) Pop_W(n + k);
        }
    } else if (info.Is_Far()) {
        Pop_D(4);
        Pop_D(2);
        Move_Double_To_Double("WREG2", operand);
    } else {
        Name_Qword_Parts_4(operand);
        const std::string words[] = {PartNameSlots[24], PartNameSlots[22], PartNameSlots[20], operand};
        for (const std::string& word : words) Pop(word);
    }
}

void Emit_Pop_Bit(const std::string& operand, uint8_t bit)
{
    if (PassNumber != 4) return;
    Pop_W(0);
    Move_Word_To_Bit("WREG0", operand, bit);
}
