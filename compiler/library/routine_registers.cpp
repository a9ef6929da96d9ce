#include "compiler/library/routine_registers.h"

#include <string>
#include <unordered_map>

#include "compiler/library/library_routines.h"

namespace {

// W0 to W7: what a routine that no row describes may change.
constexpr uint16_t AnyRoutineRegisters = 0x00FF;

// The library's tests call every routine of a row in the simulator, with the
// settings that change its text, and check that it keeps the others.
constexpr TRoutineRegisters RoutineRows[] = {
    // The quotient in W0:W1, the remainder in W4:W5; the divisor W2:W3 is
    // kept, the round counter W6 saved.
    {"__unsigned__divide32_", 0x0033},
    // The operands' magnitudes replace them: the divisor W2:W3 as well.
    {"__signed__divide32_", 0x003F},
    // The digit: W1 divided by ten W0 + 1 times (the 32-bit form through the
    // 32-bit division, its counter W6 saved).
    {"_dig__16_", 0x000F},
    {"_dig__32_", 0x003F},
    {"__rand_16_", 0x0001},
    // A byte from a UART into W0; with parity its count in W4.
    {"__hrsin1", 0x0011},
    {"__hrsin2", 0x0011},
    {"__hrsin3", 0x0011},
    {"__hrsin4", 0x0011},
    {"__hrsin1__to", 0x0011},
    {"__hrsin2__to", 0x0011},
    {"__hrsin3__to", 0x0011},
    {"__hrsin4__to", 0x0011},
    // The number readers: the value in W2 (W2:W3), the count in W4, the sign
    // flag in W5 (saved); each character comes through the input dispatcher
    // with W2 to W5 saved around it, which may reach a routine of the
    // program.
    {"__in__decimal_", 0x00DF},
    {"__in__hex_", 0x00DF},
    {"__in__binary_", 0x00DF},
    {"__in__decimal_32", 0x00DF},
    {"__in__hex_32", 0x00DF},
    {"__in__binary_32", 0x00DF},
    // The float and double writers: the value in W2 to W5, the decimals
    // counted down in W8, the integer part in W10 to W13 (W10, W11 saved)
    // and W9 through the 32-bit decimal writer; each character goes through
    // the output dispatcher, which may reach a routine of the program. W12,
    // a RAM string's write pointer, ends behind the characters it stored.
    {"__out__float", 0x23FF},
    {"__out__double", 0x23FF},
    // The 32-bit decimal writer counts its positions in W8.
    {"__out__dec32", 0x01FF},
    {"__out__sdec32", 0x01FF},
    // The bus on pins named at run time: each entry loads the pins' port
    // addresses and masks into W8 to W11 from PRTA1, PINM1, PRTA2 and PINM2
    // and works in W0 to W5.
    {"i2cout__no_stop", 0x0F3F},
    {"i2cout__with_stop", 0x0F3F},
    {"i2cout__with_no_start", 0x0F3F},
    {"i2cin__no_stop", 0x0F3F},
    {"i2cin__with_stop", 0x0F3F},
    {"_i2cx__send_stop", 0x0F3F},
};

std::string Lower_Label(std::string_view label)
{
    std::string lower(label);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

const std::unordered_map<std::string, uint16_t>& Written_By_Label()
{
    static const std::unordered_map<std::string, uint16_t> table = [] {
        std::unordered_map<std::string, uint16_t> rows;
        for (const TRoutineRegisters& row : RoutineRows)
            rows.emplace(Lower_Label(row.Label), row.Written);
        for (const TFloatRoutineStack& block : Float_Routine_Stack_Table())
            for (const std::string& label : block.Labels)
                rows.emplace(Lower_Label(label), block.Written);
        return rows;
    }();
    return table;
}

}  // namespace

std::span<const TRoutineRegisters> Routine_Register_Rows() { return RoutineRows; }

uint32_t Routine_Written_Registers(std::string_view label)
{
    const auto& table = Written_By_Label();
    const auto row = table.find(Lower_Label(label));
    return row == table.end() ? AnyRoutineRegisters : row->second;
}
