#include "compiler/arrays/value_loaders.h"

#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/arrays/array_elements.h"
#include "compiler/assign/string_literals.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/sign_prefix.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/expressions/float_eval.h"
#include "compiler/operations/complement.h"
#include "compiler/operations/negate.h"
#include "compiler/symbols/variables.h"

namespace {

// The target of one loader call.
struct TTarget {
    TValueKind Kind;
    const std::string& Name;
    uint8_t Bit;
};

// Error 21 with a text; the loader stops with 0.
uint8_t Refuse(const std::string& text)
{
    Report_Error_Pass3_Text(msgUnsupportedType, text);
    return 0;
}

bool Has_Sign(char prefix) { return prefix == '-' || prefix == '~'; }

bool Is_Floating(TValueKind kind) { return kind == vkFloat || kind == vkDouble; }

// An integer constant: the typed constant load, its negated or complemented
// twin, with the warning when the number does not fit the target; a float or
// double takes "-" in front of the text and "~" as the number the complement
// is (~5 is -6).
uint8_t Load_Integer_Constant(char prefix, const TTarget& t, uint8_t targetSigned, const std::string& source)
{
    // The number with its sign, against the target's range and sign.
    const uint32_t bytes = t.Kind == vkByte ? 1 : t.Kind == vkWord ? 2 : t.Kind == vkDword ? 4 : 0;
    if (bytes != 0 && !Constant_Text_Fits(prefix, source, bytes, targetSigned != 0))
        Warn_Constant_Overflow(bytes);
    switch (t.Kind) {
    case vkByte:
    case vkWord: {
        const bool byte = t.Kind == vkByte;
        if (prefix == '-')
            (byte ? Negate_Constant_To_Byte : Negate_Constant_To_Word)(source, t.Name);
        else if (prefix == '~')
            (byte ? Complement_Constant_To_Byte : Complement_Constant_To_Word)(source, t.Name);
        else
            (byte ? Load_Byte_Constant : Load_Word_Constant)(source, t.Name);
        return 1;
    }
    case vkDword:
        (prefix == '-' ? Negate_Constant_To_Dword : prefix == '~' ? Complement_Constant_To_Dword : Load_Dword_Constant)(
            source, t.Name);
        return 1;
    case vkQword:
        if (!Has_Sign(prefix)) Load_Qword_Constant(source, t.Name);
        return 1;
    case vkBit:
        (prefix == '-' ? Negate_Constant_To_Bit : prefix == '~' ? Complement_Constant_To_Bit : Load_Bit_Constant)(
            source, t.Name, t.Bit);
        return 1;
    default: {
        if (prefix == '~') {
            (t.Kind == vkFloat ? Complement_Constant_To_Float : Complement_Constant_To_Double)(source, t.Name);
            return 1;
        }
        const auto load = t.Kind == vkFloat ? Load_Float_Constant : Load_Double_Constant;
        load(prefix == '-' ? Negated_Integer_Text(source) : source, t.Name);
        return 1;
    }
    }
}

// A floating-point constant: integer targets take its whole number, negated
// or complemented as an expression folds it (-2.5 into an SWord is -2; into
// a target declared without a sign, as from a Float, 0 below 0), float and
// double targets its value, negated by "-".
uint8_t Load_Floating_Constant(char prefix, const TTarget& t, uint8_t targetSigned, const std::string& source)
{
    const auto whole = [&] {
        const std::string number = prefix == '-'   ? Negated_Number_Text(source)
                                   : prefix == '~' ? std::to_string(~Constant_Text_Value(source, false))
                                                   : source;
        return Converted_Float_Text(number, targetSigned != 0 && t.Kind != vkBit);
    };
    switch (t.Kind) {
    case vkByte: Load_Byte_Value(whole(), t.Name); return 1;
    case vkWord: Load_Word_Value(whole(), t.Name); return 1;
    case vkDword: Load_Dword_Value_High_First(whole(), t.Name); return 1;
    case vkQword: Load_Qword_Constant(source, t.Name); return 1;
    case vkBit: Load_Bit_Value(whole(), t.Name, t.Bit); return 1;
    default:
        if (prefix == '~') {
            Report_Error_Pass3(msgFloatComplement);
            return 0;
        }
        (t.Kind == vkFloat ? Load_Float_Constant : Load_Double_Constant)(prefix == '-' ? Negated_Number_Text(source) : source,
                                                                          t.Name);
        return 1;
    }
}

// A code label: its address by the target's width, then the sign in place
// (a float or double target takes the address as a dword converted).
uint8_t Load_Label(char prefix, const TTarget& t, const std::string& source)
{
    switch (t.Kind) {
    case vkByte: Load_Code_Address_To_Byte(source, t.Name); break;
    case vkWord: Load_Code_Address_To_Word(source, t.Name); break;
    case vkDword: Load_Code_Address_To_Dword(source, t.Name); break;
    case vkQword: return 1;
    case vkBit: Load_Code_Address_To_Bit(source, t.Name, t.Bit); break;
    default:
        Load_Code_Address_To_Dword(source, "WREG0");
        Run_Typed_Move(vkDword, t.Kind, {"WREG0", 0, t.Name, 0});
        break;
    }
    if (Has_Sign(prefix)) Apply_Sign_In_Place(prefix, t.Kind, t.Name, t.Bit);
    return 1;
}

// A variable of kind `from`: the typed move, or the negate or complement
// member of the pair. A float or double cannot be complemented; an integer
// or bit with a sign into a float or double takes the number that its
// negation or complement is (-200 for -Bv with Bv = 200).
uint8_t Load_Variable(char prefix, const TTarget& t, const std::string& source, TValueKind from, uint8_t bit)
{
    const TMoveOperands operands{source, bit, t.Name, t.Bit};
    if (!Has_Sign(prefix)) {
        if (t.Kind == vkQword && from != vkByte && from != vkWord && from != vkDword && from != vkFloat && from != vkQword)
            return 1;
        Run_Typed_Move(from, t.Kind, operands);
        return 1;
    }
    if (t.Kind == vkQword) return prefix == '~' && Is_Floating(from) ? Refuse("Float") : 1;
    if (prefix == '~' && Is_Floating(from))
        return Refuse(from == vkDouble && (t.Kind == vkWord || t.Kind == vkDouble) ? "Double" : "Float");
    if (from == vkFloat && t.Kind == vkDouble) {
        Negate_Float_To_Float(source, "WREG0");
        Convert_Float_To_Double("WREG0", t.Name);
        return 1;
    }
    Run_Sign_Generator(prefix, from, t.Kind, operands);
    return 1;
}

// An element of an array (ItemText the array's name, the scan position on
// its "["), read by the array's entry point into the target. An integer or
// bit target takes the sign in place afterwards (a float element negated
// before it is converted); a float or double target from an integer array
// takes the element converted by the array's sign and then negated there,
// or, complemented, the number that the element's complement is.
uint8_t Load_Element(char prefix, const TTarget& t, uint8_t arrayType, uint8_t targetSigned, const std::string& array)
{
    const auto read = [&](int32_t type, const std::string& destination, uint8_t bit) {
        switch (arrayType) {
        case tcByteArray: Read_Byte_Array_Element(type, destination, bit); break;
        case tcWordArray: Read_Word_Array_Element(type, destination, bit); break;
        case tcDwordArray: Read_Dword_Array_Element(type, destination, bit); break;
        default: Read_Float_Array_Element(targetSigned, type, destination, bit); break;
        }
    };
    const int32_t targetType = t.Kind == vkByte   ? tcByte
                               : t.Kind == vkWord  ? tcWord
                               : t.Kind == vkDword ? tcDword
                               : t.Kind == vkBit   ? tcBit
                               : t.Kind == vkFloat ? tcFloat
                                                   : tcDouble;
    if (!Is_Floating(t.Kind)) {
        Read_Array_Element_With_Sign(arrayType, targetSigned, prefix, targetType, t.Name, t.Bit);
        return 1;
    }
    if (arrayType == tcFloatArray) {
        const std::string into = t.Kind == vkFloat ? t.Name : "WREG0";
        read(tcFloat, into, 0);
        if (prefix == '~') return Refuse(t.Kind == vkFloat ? "Float" : "Double");
        if (prefix == '-') Apply_Sign_In_Place(prefix, vkFloat, into, 0);
        if (t.Kind == vkDouble) Convert_Float_To_Double("WREG0", t.Name);
        return 1;
    }
    if (!Has_Sign(prefix) || prefix == '-') {
        Read_Array_Element_With_Sign(arrayType, targetSigned, prefix, targetType, t.Name, 0);
        return 1;
    }
    const TValueKind own = arrayType == tcByteArray ? vkByte : arrayType == tcWordArray ? vkWord : vkDword;
    read(own == vkByte ? tcByte : own == vkWord ? tcWord : tcDword, "WREG0", 0);
    Complement_Integer_To_Real(own, t.Kind, Is_Signed_Var(array), "WREG0", 0, t.Name);
    return 1;
}

uint8_t Load_Value(TValueKind kind, char prefix, const std::string& target, uint8_t targetBit, uint8_t targetSigned,
                   const std::string& source, uint8_t type, uint32_t bit, const TShownNames& shown)
{
    const TTarget t{kind, target, targetBit};
    switch (type) {
    case tcByteArray:
    case tcWordArray:
    case tcDwordArray:
    case tcFloatArray:
        if (kind == vkQword) return Refuse(shown.Source);
        return Load_Element(prefix, t, type, targetSigned, source);
    case tcString:
        if (kind == vkQword) return 1;
        if (kind == vkWord || kind == vkDword) {
            // The string is copied into the block whose address the target
            // holds (a Dword's low word), and ended there.
            Move_Word_To_Word(target, "WREG12");
            Emit_Load_String_Block(source);
            Emit_Instruction("Clr.b [W12]");
            return 1;
        }
        return Refuse(kind == vkBit ? shown.Target : shown.Source);
    case tcIntConst: return Load_Integer_Constant(prefix, t, targetSigned, source);
    case tcFloatConst: return Load_Floating_Constant(prefix, t, targetSigned, source);
    case tcLabel: return Load_Label(prefix, t, source);
    default: break;
    }
    const TValueKind from = Value_Kind_Of_Type(type);
    if (from == vkKindCount || from == vkAccumulator || (from == vkQword && kind != vkQword))
        return Refuse(kind == vkBit ? shown.Target : shown.Source);
    return Load_Variable(prefix, t, source, from, static_cast<uint8_t>(bit));
}

} // namespace

#define VALUE_LOADER(Name, Kind)                                                                                   \
    uint8_t Name(char prefix, const std::string& target, uint8_t targetBit, uint8_t targetSigned,                 \
                 const std::string& source, uint8_t sourceType, uint32_t sourceBit, uint8_t,                        \
                 const TShownNames& shown)                                                                         \
    {                                                                                                              \
        return Load_Value(Kind, prefix, target, targetBit, targetSigned, source, sourceType, sourceBit, shown);     \
    }

VALUE_LOADER(Load_Value_To_Byte, vkByte)
VALUE_LOADER(Load_Value_To_Word, vkWord)
VALUE_LOADER(Load_Value_To_Dword, vkDword)
VALUE_LOADER(Load_Value_To_Qword, vkQword)
VALUE_LOADER(Load_Value_To_Float, vkFloat)
VALUE_LOADER(Load_Value_To_Double, vkDouble)
VALUE_LOADER(Load_Value_To_Bit, vkBit)

#undef VALUE_LOADER
