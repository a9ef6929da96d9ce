/*
 * Builds the names of an operand's higher bytes and words as text and leaves them in one global
 * array. The numbered functions differ only in the row of slot numbers they pass to two shared
 * helpers, which use the operand's address to choose between adding letters and counting up
 * registers. Another call with the same row overwrites the names, so read them first.
 */
#include "compiler/expressions/part_names.h"

#include <cstdint>

#include "compiler/symbols/operands.h"

std::array<std::string, 26> PartNameSlots;

namespace {

struct TPartSlots {
    int First;    // dword: byte 1; qword: word 1
    int Second;   // dword: word 1; qword: word 2
    int Third;    // dword: byte 3; qword: word 3
};

constexpr TPartSlots Dword_Slots[] = {{5, 7, 3}, {4, 6, 2}, {17, 19, 15}, {16, 18, 14}};
constexpr TPartSlots Qword_Slots[] = {{9, 11, 13}, {8, 10, 12}, {21, 23, 25}, {20, 22, 24}};

// The register number of an operand held in working registers; -1 for a
// variable (an address above 30, the -1 of an indirect form included).
int32_t Register_Of(const std::string& name)
{
    // Unsigned, -1 becomes 4294967295, so the single test below also rejects negative addresses;
    // address 6 gives register 3.
    const uint32_t address = static_cast<uint32_t>(Get_Operand_Address(name));
    return address <= 30u ? static_cast<int32_t>(address / 2u) : -1;
}

std::string Wreg(int32_t number) { return "WREG" + std::to_string(number); }

void Name_Dword_Parts(const TPartSlots& slots, const std::string& name)
{
    // Must be set first, because a variable's word 1 is built from it: NAMEH, NAMEHH, NAMEHHH. For
    // WREG2 the three are WREG2H, WREG3, WREG3H.
    PartNameSlots[slots.First] = name + "H";
    const int32_t reg = Register_Of(name);
    PartNameSlots[slots.Second] = reg < 0 ? PartNameSlots[slots.First] + "H" : Wreg(reg + 1);
    PartNameSlots[slots.Third] = PartNameSlots[slots.Second] + "H";
}

// A register value must start at WREG12 or lower for its last word to stay within WREG15.
void Name_Qword_Parts(const TPartSlots& slots, const std::string& name)
{
    const int32_t reg = Register_Of(name);
    PartNameSlots[slots.First] = reg < 0 ? name + "HH" : Wreg(reg + 1);
    PartNameSlots[slots.Second] = reg < 0 ? name + "HHHH" : Wreg(reg + 2);
    PartNameSlots[slots.Third] = reg < 0 ? name + "HHHHHH" : Wreg(reg + 3);
}

}  // namespace

// A register's high byte also takes one H, so no address lookup is needed.
void Name_High_Byte_1(const std::string& name) { PartNameSlots[0] = name + "H"; }
void Name_High_Byte_2(const std::string& name) { PartNameSlots[1] = name + "H"; }
void Name_Second_Word(const std::string& name) { PartNameSlots[7] = name + "HH"; }

void Name_Dword_Parts_1(const std::string& name) { Name_Dword_Parts(Dword_Slots[0], name); }
void Name_Dword_Parts_2(const std::string& name) { Name_Dword_Parts(Dword_Slots[1], name); }
void Name_Dword_Parts_3(const std::string& name) { Name_Dword_Parts(Dword_Slots[2], name); }
void Name_Dword_Parts_4(const std::string& name) { Name_Dword_Parts(Dword_Slots[3], name); }

void Name_Qword_Parts_1(const std::string& name) { Name_Qword_Parts(Qword_Slots[0], name); }
void Name_Qword_Parts_2(const std::string& name) { Name_Qword_Parts(Qword_Slots[1], name); }
void Name_Qword_Parts_3(const std::string& name) { Name_Qword_Parts(Qword_Slots[2], name); }
void Name_Qword_Parts_4(const std::string& name) { Name_Qword_Parts(Qword_Slots[3], name); }
