/*
 * Turns pointer widths, port names and pin numbers into calls of shared generators and bit
 * writers, and keeps no state of its own. Step_Pointer depends on CurrentOperand, which its lookup
 * must fill first. Both toggle routes meet in Emit_Toggle_Port_Bit, which picks the byte half of
 * the register, and then clear a TRIS bit. An unknown width or a pin number out of range is
 * dropped without a message.
 */
#include "compiler/emit/pointer_pins.h"

#include <string_view>

#include "compiler/text/port_names.h"
#include "compiler/emit/bit_writers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"

namespace {

// The generators of a pointer step, by the pointer's type; direction 1 adds.
struct TPointerStep {
    int32_t TypeCode;
    std::string_view Up;
    std::string_view Down;
};

constexpr TPointerStep PointerSteps[] = {
    {tcByte, "Integer_addition_BCB", "Integer_subtraction_BCB"},
    {tcWord, "Integer_addition_WCW", "Integer_subtraction_WCW"},
    {tcDword, "Integer_addition_DCD", "Integer_subtraction_DCD"},
};

void Load_Pin_Registers(const std::string& port, int32_t pin, const std::string& address, const std::string& mask)
{
    // The mask also brings a negative pin into 0 to 15: -1 becomes 15.
    uint32_t bit = static_cast<uint32_t>(pin) & 15u;
    const uint32_t portAddress = static_cast<uint32_t>(Get_Operand_Address(port));
    const std::string word = Port_Word_Name_Of(port);
    Load_Word_Constant(std::to_string(Get_Operand_Address(word)), address);
    // An odd address is the high byte of its word, so pin 3 becomes bit 11 and the mask 2048. Pin
    // 9 would become bit 17, which has no mask in a word; the address register is loaded even
    // then.
    if (portAddress & 1u) bit += 8;
    if (bit <= 15) Load_Word_Constant(std::to_string(1u << bit), mask);
}

constexpr std::string_view PortLetters = "ABCDEFGHJK";

}  // namespace

void Step_Pointer(const std::string& pointer, int32_t width, int32_t direction)
{
    // The rows below are matched against the type in CurrentOperand, so the lookup has to come
    // before the loop.
    Lookup_Operand(1, pointer);
    const char* step = width == 8 ? "1" : width == 16 ? "2" : width == 32 ? "4" : width == 64 ? "8" : nullptr;
    if (step == nullptr || (direction != 1 && direction != 2)) return;
    for (const TPointerStep& row : PointerSteps) {
        if (row.TypeCode == CurrentOperand.TypeCode) {
            Call_Generator(direction == 1 ? row.Up : row.Down, pointer, step, pointer);
            return;
        }
    }
}

void Load_Pin_Registers_1(const std::string& port, int32_t pin) { Load_Pin_Registers(port, pin, "PRTA1", "PINM1"); }
void Load_Pin_Registers_2(const std::string& port, int32_t pin) { Load_Pin_Registers(port, pin, "PRTA2", "PINM2"); }

void Emit_Toggle_Port_Bit(const std::string& reg, uint8_t bit)
{
    if (!Is_Var_Name(reg)) return;
    // Bits 8 to 15 are reached through the high byte's own name: bit 11 of LATB is toggled as bit
    // 3 of LATBH.
    if (bit & 8u)
        Emit_Btg(reg + "H", static_cast<uint8_t>(bit - 8));
    else
        Emit_Btg(reg, bit);
}

// A pin of a port is turned in its latch: a toggle of the PORT register
// writes the levels that all the port's pins read back into their latches.
void Toggle_Port_Pin(const std::string& reg, uint8_t bit)
{
    Emit_Toggle_Port_Bit(Is_Port_Or_Lat_Name(reg) ? Lat_Name_Of(reg) : reg, bit);
    // The direction changes after the latch, so a pin that was an input starts to drive with the
    // level already toggled.
    if (Is_Port_Register_Name(reg)) Emit_Bclr(Tris_Name_Of(reg), bit);
}

void Toggle_Pin_Number(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return;   // no number, or a negative one
    uint32_t n = 0;
    // Stopping once n reaches 1000 keeps it below 10000, so a long row of digits cannot overflow
    // and still fails the range test.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && n < 1000; ++i) n = n * 10 + static_cast<uint32_t>(text[i] - '0');
    if (n >= 16 * PortLetters.size()) return;
    // Pin 37 gives index 2 and bit 5, thus LATC and TRISC bit 5. Index 8 is J, because the letters
    // skip I.
    const std::string port = std::string("PORT") + PortLetters[n / 16];
    const uint8_t bit = static_cast<uint8_t>(n % 16);
    if (!Is_Var_Name(port)) return;
    Emit_Toggle_Port_Bit(std::string("LAT") + PortLetters[n / 16], bit);
    Emit_Bclr(std::string("TRIS") + PortLetters[n / 16], bit);
}

// An exclusive or with all ones of the width flips each bit: 5 becomes 250 in a byte.
void Complement_Byte_Var(const std::string& variable) { Call_Generator("Integer_xor_BCB", variable, "255", variable); }
void Complement_Word_Var(const std::string& variable) { Call_Generator("Integer_xor_WCW", variable, "65535", variable); }
void Complement_Dword_Var(const std::string& variable)
{
    Call_Generator("Integer_xor_DCD", variable, "4294967295", variable);
}
