#include "compiler/arrays/value_loaders.h"

#include "compiler/driver/literals.h"
#include "compiler/driver/reports.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/operations/complement.h"
#include "compiler/operations/negate.h"
#include "compiler/symbols/variables.h"

namespace {

using TMove = void (*)(const std::string&, const std::string&);
using TBitMove = void (*)(const std::string&, uint8_t, const std::string&);
using TToBit = void (*)(const std::string&, const std::string&, uint8_t);

// The three calls of one source type: no prefix, "-", "~".
struct TByPrefix {
    TMove None;
    TMove Negate;
    TMove Complement;
};

void Run(char prefix, const TByPrefix& row, const std::string& source, const std::string& target)
{
    (prefix == '-' ? row.Negate : prefix == '~' ? row.Complement : row.None)(source, target);
}

// Error 21 with a text; the loader stops with 0.
uint8_t Refuse(const std::string& text)
{
    Report_Error_Pass3_Text(21, text);
    return 0;
}

bool Is_Array_Type(uint8_t type)
{
    return type == tcByteArray || type == tcWordArray || type == tcDwordArray || type == tcFloatArray;
}

// Sources whose loaders come with the array element and string units.
bool Not_Available(uint8_t type)
{
    if (!Is_Array_Type(type) && type != tcString) return false;
    Report_Error_Pass3_Text(1, std::string("'") + (type == tcString ? "String value" : "array element value") +
                                   "' is not available yet");
    return true;
}

// A prefixed value already in the target: negated or complemented in place.
void Sign_In_Place(char prefix, TMove negate, TMove complement, const std::string& target)
{
    if (prefix == '-') negate(target, target);
    if (prefix == '~') complement(target, target);
}

} // namespace

uint8_t Load_Value_To_Byte(char prefix, const std::string& target, uint8_t, uint8_t, const std::string& source,
                           uint8_t type, uint32_t bit, uint8_t)
{
    if (Not_Available(type)) return 0;
    const auto b = static_cast<uint8_t>(bit);
    switch (type) {
    case tcIntConst:
        if (prefix != '-' && prefix != '~' && Text_To_Value(source) > 255)
            Report_Warning_Pass3(1, "Value will overflow a Byte size variable");
        Run(prefix, {Load_Byte_Constant, Negate_Constant_To_Byte, Complement_Constant_To_Byte}, source, target);
        return 1;
    case tcFloatConst: Load_Byte_Value(source, target); return 1;
    case tcByte: Run(prefix, {Move_Byte_To_Byte, Negate_Byte_To_Byte, Complement_Byte_To_Byte}, source, target); return 1;
    case tcWord: Run(prefix, {Move_Word_To_Byte, Negate_Word_To_Byte, Complement_Word_To_Byte}, source, target); return 1;
    case tcDword: Run(prefix, {Move_Dword_To_Byte, Negate_Dword_To_Byte, Complement_Dword_To_Byte}, source, target); return 1;
    case tcFloat:
    case tcDouble:
        if (prefix == '~') return Refuse("Float");
        if (type == tcFloat)
            (prefix == '-' ? Negate_Float_To_Byte : Convert_Float_To_Byte)(source, target);
        else
            (prefix == '-' ? Negate_Double_To_Byte : Convert_Double_To_Byte)(source, target);
        return 1;
    case tcBit:
        (prefix == '-' ? Negate_Bit_To_Byte : prefix == '~' ? Complement_Bit_To_Byte : Move_Bit_To_Byte)(source, b, target);
        return 1;
    case tcLabel:
        Load_Code_Address_To_Byte(source, target);
        Sign_In_Place(prefix, Negate_Byte_To_Byte, Complement_Byte_To_Byte, target);
        return 1;
    default: return Refuse(source);
    }
}

uint8_t Load_Value_To_Word(char prefix, const std::string& target, uint8_t, uint8_t, const std::string& source,
                           uint8_t type, uint32_t bit, uint8_t)
{
    if (Not_Available(type)) return 0;
    const auto b = static_cast<uint8_t>(bit);
    switch (type) {
    case tcIntConst:
        if (prefix != '-' && prefix != '~' && Text_To_Value(source) > 65535)
            Report_Warning_Pass3(1, "Value will overflow a Word size variable");
        Run(prefix, {Load_Word_Constant, Negate_Constant_To_Word, Complement_Constant_To_Word}, source, target);
        return 1;
    case tcFloatConst: Load_Word_Value(source, target); return 1;
    case tcByte: Run(prefix, {Move_Byte_To_Word, Negate_Byte_To_Word, Complement_Byte_To_Word}, source, target); return 1;
    case tcWord: Run(prefix, {Move_Word_To_Word, Negate_Word_To_Word, Complement_Word_To_Word}, source, target); return 1;
    case tcDword: Run(prefix, {Move_Dword_To_Word, Negate_Dword_To_Word, Complement_Dword_To_Word}, source, target); return 1;
    case tcFloat:
        if (prefix == '~') return Refuse("Float");
        (prefix == '-' ? Negate_Float_To_Word : Convert_Float_To_Word)(source, target);
        return 1;
    case tcDouble:
        if (prefix == '~') return Refuse("Double");
        (prefix == '-' ? Negate_Double_To_Word : Convert_Double_To_Word)(source, target);
        return 1;
    case tcBit:
        (prefix == '-' ? Negate_Bit_To_Word : prefix == '~' ? Complement_Bit_To_Word : Move_Bit_To_Word)(source, b, target);
        return 1;
    case tcLabel:
        Load_Code_Address_To_Word(source, target);
        Sign_In_Place(prefix, Negate_Word_To_Word, Complement_Word_To_Word, target);
        return 1;
    default: return Refuse(source);
    }
}

uint8_t Load_Value_To_Dword(char prefix, const std::string& target, uint8_t, uint8_t, const std::string& source,
                            uint8_t type, uint32_t bit, uint8_t)
{
    if (Not_Available(type)) return 0;
    const auto b = static_cast<uint8_t>(bit);
    switch (type) {
    case tcIntConst:
        Run(prefix, {Load_Dword_Constant, Negate_Constant_To_Dword, Complement_Constant_To_Dword}, source, target);
        return 1;
    case tcFloatConst: Load_Dword_Value_High_First(source, target); return 1;
    case tcByte: Run(prefix, {Move_Byte_To_Dword, Negate_Byte_To_Dword, Complement_Byte_To_Dword}, source, target); return 1;
    case tcWord: Run(prefix, {Move_Word_To_Dword, Negate_Word_To_Dword, Complement_Word_To_Dword}, source, target); return 1;
    case tcDword: Run(prefix, {Move_Dword_To_Dword, Negate_Dword_To_Dword, Complement_Dword_To_Dword}, source, target); return 1;
    case tcFloat:
    case tcDouble:
        if (prefix == '~') return Refuse("Float");
        if (type == tcFloat)
            (prefix == '-' ? Negate_Float_To_Dword : Convert_Float_To_Dword)(source, target);
        else
            (prefix == '-' ? Negate_Double_To_Dword : Convert_Double_To_Dword)(source, target);
        return 1;
    case tcBit:
        (prefix == '-' ? Negate_Bit_To_Dword : prefix == '~' ? Complement_Bit_To_Dword : Move_Bit_To_Dword)(source, b, target);
        return 1;
    case tcLabel:
        Load_Code_Address_To_Dword(source, target);
        Sign_In_Place(prefix, Negate_Dword_To_Dword, Complement_Dword_To_Dword, target);
        return 1;
    default: return Refuse(source);
    }
}

uint8_t Load_Value_To_Qword(char prefix, const std::string& target, uint8_t, uint8_t, const std::string& source,
                            uint8_t type, uint32_t, uint8_t)
{
    if (Is_Array_Type(type)) return Refuse(source);
    const bool plain = prefix != '-' && prefix != '~';
    switch (type) {
    case tcIntConst: if (plain) Load_Qword_Constant(source, target); return 1;
    case tcFloatConst: Load_Qword_Constant(source, target); return 1;
    case tcByte: if (plain) Move_Byte_To_Qword(source, target); return 1;
    case tcWord: if (plain) Move_Word_To_Qword(source, target); return 1;
    case tcDword: if (plain) Move_Dword_To_Qword(source, target); return 1;
    case tcFloat:
        if (prefix == '~') return Refuse("Float");
        if (plain) Convert_Float_To_Qword(source, target);
        return 1;
    case tcDouble:
        if (prefix == '~') return Refuse("Float");
        return 1;
    case tcQword: if (plain) Move_Qword_To_Qword(source, target); return 1;
    case tcBit: case tcLabel: case tcString: return 1;
    default: return Refuse(source);
    }
}

namespace {

// A value into WREG0 by its type, then converted to the float or double target.
uint8_t Load_Through_W0(char prefix, const std::string& target, const std::string& source, uint8_t type, uint8_t bit,
                        bool toDouble)
{
    const TMove fromByte = toDouble ? Convert_Byte_To_Double : Convert_Byte_To_Float;
    const TMove fromWord = toDouble ? Convert_Word_To_Double : Convert_Word_To_Float;
    const TMove fromDword = toDouble ? Convert_Dword_To_Double : Convert_Dword_To_Float;
    switch (type) {
    case tcByte:
        if (prefix == '-' || prefix == '~') {
            (prefix == '-' ? Negate_Byte_To_Byte : Complement_Byte_To_Byte)(source, "WREG0");
            fromByte("WREG0", target);
        } else {
            fromByte(source, target);
        }
        return 1;
    case tcWord:
        if (prefix == '-' || prefix == '~') {
            (prefix == '-' ? Negate_Word_To_Word : Complement_Word_To_Word)(source, "WREG0");
            fromWord("WREG0", target);
        } else {
            fromWord(source, target);
        }
        return 1;
    case tcDword:
        if (prefix == '-' || prefix == '~') {
            (prefix == '-' ? Negate_Dword_To_Dword : Complement_Dword_To_Dword)(source, "WREG0");
            fromDword("WREG0", target);
        } else {
            fromDword(source, target);
        }
        return 1;
    case tcBit:
        if (prefix == '-' || prefix == '~') {
            (prefix == '-' ? Negate_Bit_To_Byte : Complement_Bit_To_Byte)(source, bit, "WREG0");
            fromByte("WREG0", target);
        } else {
            (toDouble ? Convert_Bit_To_Double : Convert_Bit_To_Float)(source, bit, target);
        }
        return 1;
    case tcLabel:
        Load_Code_Address_To_Dword(source, "WREG0");
        fromDword("WREG0", target);
        if (prefix == '-') (toDouble ? Negate_Double_To_Double : Negate_Float_To_Float)(target, target);
        if (prefix == '~') (toDouble ? Complement_Double_To_Double : Complement_Float_To_Float)(target, target);
        return 1;
    default: return Refuse(source);
    }
}

// A constant into a float or double: "-" written in front of its text, "~"
// the unsigned decimal text of its 32-bit complement.
void Load_Floating_Constant(char prefix, const std::string& source, const std::string& target, TMove load)
{
    if (prefix == '-')
        load("-" + source, target);
    else if (prefix == '~')
        load(std::to_string(~Text_To_Value(source)), target);
    else
        load(source, target);
}

} // namespace

uint8_t Load_Value_To_Float(char prefix, const std::string& target, uint8_t, uint8_t, const std::string& source,
                            uint8_t type, uint32_t bit, uint8_t)
{
    if (Not_Available(type)) return 0;
    switch (type) {
    case tcIntConst: Load_Floating_Constant(prefix, source, target, Load_Float_Constant); return 1;
    case tcFloatConst:
        if (prefix == '~') {
            Report_Error_Pass3(74);
            return 0;
        }
        Load_Floating_Constant(prefix, source, target, Load_Float_Constant);
        return 1;
    case tcFloat:
        if (prefix == '~') return Refuse("Float");
        (prefix == '-' ? Negate_Float_To_Float : Move_Float_To_Float)(source, target);
        return 1;
    case tcDouble:
        if (prefix == '~') return Refuse("Float");
        (prefix == '-' ? Negate_Double_To_Float : Convert_Double_To_Float)(source, target);
        return 1;
    default: return Load_Through_W0(prefix, target, source, type, static_cast<uint8_t>(bit), false);
    }
}

uint8_t Load_Value_To_Double(char prefix, const std::string& target, uint8_t, uint8_t, const std::string& source,
                             uint8_t type, uint32_t bit, uint8_t)
{
    if (Not_Available(type)) return 0;
    switch (type) {
    case tcIntConst: Load_Floating_Constant(prefix, source, target, Load_Double_Constant); return 1;
    case tcFloatConst:
        if (prefix == '~') {
            Report_Error_Pass3(74);
            return 0;
        }
        Load_Floating_Constant(prefix, source, target, Load_Double_Constant);
        return 1;
    case tcFloat:
        if (prefix == '~') return Refuse("Float");
        if (prefix == '-') {
            Negate_Float_To_Float(source, "WREG0");
            Convert_Float_To_Double("WREG0", target);
        } else {
            Convert_Float_To_Double(source, target);
        }
        return 1;
    case tcDouble:
        if (prefix == '~') return Refuse("Double");
        (prefix == '-' ? Negate_Double_To_Double : Move_Double_To_Double)(source, target);
        return 1;
    default: return Load_Through_W0(prefix, target, source, type, static_cast<uint8_t>(bit), true);
    }
}

uint8_t Load_Value_To_Bit(char prefix, const std::string& target, uint8_t targetBit, uint8_t,
                          const std::string& source, uint8_t type, uint32_t bit, uint8_t)
{
    if (Not_Available(type)) return 0;
    const auto b = static_cast<uint8_t>(bit);
    const auto by_prefix = [&](TToBit none, TToBit negate, TToBit complement) {
        (prefix == '-' ? negate : prefix == '~' ? complement : none)(source, target, targetBit);
    };
    switch (type) {
    case tcIntConst: by_prefix(Load_Bit_Constant, Negate_Constant_To_Bit, Complement_Constant_To_Bit); return 1;
    case tcFloatConst: Load_Bit_Value(source, target, targetBit); return 1;
    case tcByte: by_prefix(Move_Byte_Bit0_To_Bit, Negate_Byte_To_Bit, Complement_Byte_To_Bit); return 1;
    case tcWord: by_prefix(Move_Word_To_Bit, Negate_Word_To_Bit, Complement_Word_To_Bit); return 1;
    case tcDword: by_prefix(Move_Dword_To_Bit, Negate_Dword_To_Bit, Complement_Dword_To_Bit); return 1;
    case tcFloat:
        if (prefix == '~') return Refuse("Float");
        (prefix == '-' ? Negate_Float_To_Bit : Convert_Float_To_Bit)(source, target, targetBit);
        return 1;
    case tcDouble:
        if (prefix == '~') return Refuse("Float");
        (prefix == '-' ? Negate_Double_To_Bit : Convert_Double_To_Bit)(source, target, targetBit);
        return 1;
    case tcBit:
        (prefix == '-' ? Negate_Bit_To_Bit : prefix == '~' ? Complement_Bit_To_Bit : Move_Bit_To_Bit)(source, b, target,
                                                                                                     targetBit);
        return 1;
    case tcLabel:
        Load_Code_Address_To_Bit(source, target, targetBit);
        if (prefix == '-') Negate_Bit_To_Bit(target, targetBit, target, targetBit);
        if (prefix == '~') Complement_Bit_To_Bit(target, targetBit, target, targetBit);
        return 1;
    default: return Refuse(target);
    }
}
