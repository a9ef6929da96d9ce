/*
 * Converts a pin number to a port register and bit, and back, by the letter's place in PinPorts,
 * so both directions depend on the same letter order.
 */
#include "compiler/commands/pin_numbers.h"

#include "compiler/symbols/variables.h"
#include "compiler/text/port_names.h"
#include "compiler/text/reports.h"

namespace {

constexpr char PinPorts[] = "ABCDEFGHIJK";

}  // namespace

bool Pin_Register_Bit(const std::string& prefix, int64_t pin, const std::string& item, std::string& reg,
                      uint8_t& bit)
{
    // sizeof counts the closing zero, so the 11 letters allow pins 0 to 175.
    if (pin < 0 || pin >= 16 * static_cast<int64_t>(sizeof PinPorts - 1)) {
        Report_Error_Pass3_Text(msgUnsupportedType, item);
        return false;
    }
    reg = prefix + PinPorts[pin / 16];
    if (!Is_Var_Name(reg)) {
        // No such port on this device: named rather than passed over.
        Report_Error_Pass3_Text(msgUnsupportedType, item);
        return false;
    }
    bit = static_cast<uint8_t>(pin % 16);
    // Pin 28 with prefix LAT: 28 / 16 = 1 gives LATB, 28 % 16 = 12 becomes LATBH, bit 4.
    if (bit >= 8) {
        reg += "H";
        bit = static_cast<uint8_t>(bit - 8);
    }
    return true;
}

int32_t Port_Bit_Pin_Number(const std::string& reg, uint32_t bit)
{
    const std::string port = Port_Word_Name_Of(reg);
    int32_t index = 0;
    while (PinPorts[index] != 0 && PinPorts[index] != port.back()) ++index;
    // LATBH bit 4 goes back to 1 * 16 + (4 + 8) = 28.
    const uint32_t high = reg.back() == 'H' && reg.size() > port.size() ? 8u : 0u;
    return index * 16 + static_cast<int32_t>((bit + high) % 16);
}
