// The macros of the program: one slot per macro name with its return type
// and whether it is used.
// Minimal form: the macro directives complete this unit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int MacroSlotCount = 300;
// The longest macro name that the table holds.
constexpr std::size_t MacroNameLimit = 199;

// The macro names, one slot each, an empty name for a free slot. The slots
// read as an array; every access that may write them (a non-const element,
// begin or end, a fill or an assignment of the whole table) counts a change,
// so that the list of the slots in use is made again before its next use.
class TMacroNameSlots {
public:
    using Slots = std::array<std::string, MacroSlotCount>;

    std::string& operator[](std::size_t slot) { return Changed()[slot]; }
    const std::string& operator[](std::size_t slot) const { return Names[slot]; }
    Slots::iterator begin() { return Changed().begin(); }
    Slots::iterator end() { return Changed().end(); }
    Slots::const_iterator begin() const { return Names.begin(); }
    Slots::const_iterator end() const { return Names.end(); }
    std::string& back() { return Changed().back(); }
    const std::string& back() const { return Names.back(); }
    static constexpr std::size_t size() { return MacroSlotCount; }
    void fill(const std::string& name) { Changed().fill(name); }
    // The slots whose names are not empty, in slot order.
    const std::vector<uint16_t>& Used_Slots() const;

private:
    Slots& Changed()
    {
        UsedKnown = false;
        return Names;
    }

    Slots Names;
    mutable std::vector<uint16_t> Used;
    mutable bool UsedKnown = false;
};

extern TMacroNameSlots MacroTable;      // macro names
extern std::array<uint8_t, MacroSlotCount> MacroReturnType;
// 1 for a macro whose return type is SByte, SWord or SDword.
extern std::array<uint8_t, MacroSlotCount> MacroReturnSigned;
extern std::array<uint8_t, MacroSlotCount> MacroUsed;
extern bool MacroDefined;     // a macro is defined in the current pass

// The kinds of destination that the invocations of a macro give its result,
// one bit each. Like MacroUsed they are kept from pass to pass, so that the
// return statements of the body, compiled before the invocations, know them
// in the final pass.
enum TMacroResultKind : uint8_t {
    mrInteger = 1,   // a bit, byte, word or dword
    mrFloat = 2,
    mrDouble = 4,
    mrString = 8,    // the code-memory address that a string assignment takes
    mrFarByte = 16,  // a byte from 0x2000 up, beyond a byte move's reach
};
extern std::array<uint8_t, MacroSlotCount> MacroResultKinds;

// A byte or a bit from 0x2000 up is an operand of a typed pair or a return
// statement, an argument of a macro or the destination of its result: the
// library then adds the helpers that reach it ("reg_ld24_far.inc"). Kept
// from pass to pass like MacroResultKinds.
extern bool MacroFarOperands;

// The first slot that holds the name; -1 for none.
int Macro_Slot(const std::string& name);
