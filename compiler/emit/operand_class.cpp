/*
 * Turns an operand text into its data address and the class that the address implies, and builds
 * register names and stepped pointer texts. Register spelling and port tests look at the text as
 * well.
 */
#include "compiler/emit/operand_class.h"

#include "compiler/text/port_names.h"
#include "compiler/symbols/operands.h"

TOperandInfo Classify_Operand(const std::string& text)
{
    TOperandInfo info;
    info.Text = text;
    info.Address = static_cast<uint32_t>(Get_Operand_Address(text));
    // Tested first: -1 as an unsigned number is the largest address, which the tests below would
    // take for memory.
    if (info.Address == 0xFFFFFFFFu) {
        info.Class = ocIndirect;
    } else if (info.Address == 0) {
        info.Class = ocW0;
    } else if (info.Address <= 30u) {
        // W3 has address 6, a whole register; address 7 is its high byte.
        info.Class = (info.Address & 1u) ? ocRegisterHighByte : ocWorkRegister;
    } else {
        info.Class = Is_Far_Address(info.Address) ? ocFar : ocNear;
    }
    return info;
}

bool TOperandInfo::Is_Register_Spelling() const
{
    return Is_Even_Register() && Text == W_Name(Register());
}

bool TOperandInfo::Is_Port() const { return Is_Port_Or_Lat_Name(Text); }

std::string W_Name(uint32_t number) { return "W" + std::to_string(number); }
std::string Wreg_Name(uint32_t number) { return "WREG" + std::to_string(number); }

bool Is_Plain_Pointer(const std::string& text)
{
    return text.size() >= 4 && text.front() == '[' && text.back() == ']' &&
           text.find_first_of("+-", 1) == std::string::npos;
}

std::string Stepped_Pointer(const std::string& text, int word)
{
    // The closing bracket is replaced, so "[W3]" gives "[W3++]" for word 0 and "[W3--]" for word
    // 1.
    return text.substr(0, text.size() - 1) + (word == 0 ? "++]" : "--]");
}
