/*
 * Compiles the functions that load a variable's address, a code-memory address or an operand's
 * size into a destination, and refuses Div32. The three working functions share
 * Compile_Address_Function, which reads one operand in optional brackets and hands it to a result
 * callback. The callback looks at the kind of operand, then picks the load by the destination's
 * type. Quoted strings are registered as literals on the way, which advances the shared label
 * counter, so the passes must meet them in the same order.
 */
#include <cstdint>
#include <string>

#include "compiler/assign/string_literals.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/output_items.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

using TAddressLoad = void (*)(const std::string& label, const std::string& destination);

// The loads of a code-memory address by the destination's type.
struct TAddressLoads {
    TAddressLoad Byte, Word, Dword, Qword;
    TAddressLoad FloatArray;   // refused (message 21), or nullptr: nothing
};

// The entries must follow the field order of TAddressLoads; since all have the same signature, the
// compiler would accept two swapped ones.
const TAddressLoads CodeLoads{Load_Code_Address_To_Byte, Load_Code_Address_To_Word, Load_Code_Address_To_Dword,
                              Load_Code_Address_To_Qword, Refuse_Code_Address_Float};
const TAddressLoads PsvLoads{Load_Psv_Address_To_Byte, Load_Psv_Address_To_Word, Load_Psv_Address_To_Dword,
                             Load_Psv_Address_To_Qword, Refuse_Psv_Address_Float};

// A code address into the destination. `arrays` false: array destinations
// get nothing (PSV_ADDRESSOF); `scalarFloats` true: a float or double
// destination receives the address converted; false: message 21.
void Load_Label_Address(const TAddressLoads& loads, const std::string& label, int32_t type, const std::string& dest,
                        bool arrays, bool scalarFloats)
{
    switch (type) {
    // An array destination uses the load of its element type; with `arrays` false it returns
    // without code or message.
    case tcByteArray: if (!arrays) return; [[fallthrough]];
    case tcByte: loads.Byte(label, dest); return;
    case tcWordArray: if (!arrays) return; [[fallthrough]];
    case tcWord: loads.Word(label, dest); return;
    case tcDwordArray: if (!arrays) return; [[fallthrough]];
    case tcDword: loads.Dword(label, dest); return;
    case tcQword: loads.Qword(label, dest); return;
    // A float array never receives an address, whatever `scalarFloats` says: the table's refusing
    // routine runs, or nothing happens.
    case tcFloatArray: if (arrays) loads.FloatArray(label, dest); return;
    case tcFloat:
    case tcDouble:
        if (!scalarFloats) {
            Report_Error_Pass3_Text(msgUnsupportedType, "");
            return;
        }
        // The address is first loaded as a 32-bit whole number into W0 and W1, because the
        // conversions start from a Dword.
        loads.Dword(label, "WREG0");
        if (type == tcFloat)
            Convert_Dword_To_Float("WREG0", dest);
        else
            Convert_Dword_To_Double("WREG0", dest);
        return;
    case tcBit:
    case tcString: Report_Error_Pass3_Text(msgUnsupportedType, ""); return;
    case tcQuotedString: Report_Error_Pass3(msgQuotedStringNotHere); return;
    default: return;
    }
}

// A number into the destination by its type.
void Load_Number(const std::string& number, int32_t type, const std::string& dest, uint8_t bit)
{
    switch (type) {
    case tcByte:
    case tcByteArray: Load_Byte_Constant(number, dest); break;
    case tcWord:
    case tcWordArray: Load_Word_Constant(number, dest); break;
    case tcDword:
    case tcDwordArray: Load_Dword_Constant(number, dest); break;
    case tcQword: Load_Qword_Constant(number, dest); break;
    case tcFloat:
    case tcFloatArray: Load_Float_Constant(number, dest); break;
    case tcDouble: Load_Double_Constant(number, dest); break;
    case tcBit: Load_Bit_Constant(number, dest, bit); break;
    // Other types get neither code nor message, so a caller that wants them refused must do so
    // before calling.
    default: break;
    }
}

// The common frame: the optional bracket, the one item looked up, the
// result, the closing bracket.
void Compile_Address_Function(void (*result)(const TOperand& item, int32_t type, const std::string& dest, uint8_t bit),
                              int32_t type, const std::string& dest, uint8_t bit)
{
    Emit_Statement_Marker();
    // Reading the item overwrites CurrentOperand, so the type the caller was working with is kept
    // here and put back at the end. The early returns after an error do not restore it.
    const uint8_t savedType = CurrentOperand.TypeCode;
    const bool bracket = Skip_Open_Paren();
    if (Refuse_Macro_Name(34) || !Read_Looked_Up_Item()) return;
    // The callback gets its own copy, so it does not depend on CurrentOperand staying unchanged
    // while it works.
    const TOperand item = CurrentOperand;
    result(item, type, dest, bit);
    // The callbacks return nothing; LineHasError is how their failure is seen, and it stops a
    // second message about the bracket.
    if (LineHasError) return;
    // A closing bracket is demanded only if an opening one was read.
    if (bracket && !Skip_Close_Paren()) {
        Report_Error_Pass3_Text(msgOwnText, "Closing parenthasis missing");
        return;
    }
    CurrentOperand.TypeCode = savedType;
}

// A quoted string becomes a literal in code memory; its label.
std::string Register_Literal(const TOperand& item)
{
    // The label must be taken before the registration, which moves the counter on to the next
    // literal.
    const std::string label = Next_String_Literal_Label();
    // The length comes from shared state and not from the item, so this must run before another
    // quoted string is read.
    Register_String_Literal(item.AsmText, QuotedStringLength);
    return label;
}

// Labels and quoted strings have code-memory addresses and go through the load tables. Anything
// else is taken as a variable, whose address is already a number during compilation and is loaded
// as a constant.
void VarPtr_Result(const TOperand& item, int32_t type, const std::string& dest, uint8_t bit)
{
    if (item.TypeCode == tcLabel) {
        // The label's own flag decides between its PSV address and its code address. A float or
        // double destination is refused for a label, but accepted for a quoted string below.
        const bool psv = Get_Label_Psv_Flag(item.AsmText) == 1;
        Load_Label_Address(psv ? PsvLoads : CodeLoads, item.AsmText, type, dest, true, false);
        return;
    }
    if (item.TypeCode == tcQuotedString) {
        Load_Label_Address(CodeLoads, Register_Literal(item), type, dest, true, true);
        return;
    }
    // The address becomes decimal text because the constant loaders take text: a variable at 2050
    // is passed on as "2050".
    const std::string address = std::to_string(Get_Operand_Address(item.AsmText));
    // Describes the operand, not the destination, and matters just for Bit and String
    // destinations, which refuse the address of a string or array.
    const bool scalar = item.TypeCode != tcString && item.TypeCode != tcByteArray && item.TypeCode != tcWordArray &&
                        item.TypeCode != tcDwordArray && item.TypeCode != tcFloatArray;
    switch (type) {
    case tcQuotedString: Report_Error_Pass3(msgQuotedStringNotHere); return;
    case tcBit:
    case tcString:
        if (!scalar) {
            Report_Error_Pass3_Text(msgUnsupportedType, "");
            return;
        }
        if (type == tcString)
            Load_Word_Constant(address, dest);
        else
            Load_Bit_Constant(address, dest, bit);
        return;
    default: Load_Number(address, type, dest, bit); return;
    }
}

// Uses the PSV loads for a label whatever its flag says, unlike VarPtr_Result. Array destinations
// get nothing, and float and double ones get the converted address.
void PSV_AddressOf_Result(const TOperand& item, int32_t type, const std::string& dest, uint8_t)
{
    if (item.TypeCode == tcLabel) {
        Load_Label_Address(PsvLoads, item.AsmText, type, dest, false, true);
    } else if (item.TypeCode == tcQuotedString) {
        Load_Label_Address(PsvLoads, Register_Literal(item), type, dest, false, true);
    } else {
        // Variables and constants end here, since they have no label in code memory.
        Report_Error_Pass4_Text(msgOwnText, "Only code memory addresses are allowed");
    }
}

uint32_t Size_Of(const TOperand& item)
{
    switch (item.TypeCode) {
    case tcQuotedString: return QuotedStringLength;
    case tcByteArray:
    case tcWordArray:
    case tcDwordArray:
    // The stored length is returned as it stands; it is not multiplied by an element size here.
    case tcFloatArray: return item.BitOrLength;
    // The entry counts the terminator; the size is the declared length.
    case tcString: return item.BitOrLength > 0 ? item.BitOrLength - 1 : 0;
    case tcByte:
    case tcBit: return 1;
    case tcWord: return 2;
    case tcDword:
    case tcFloat:
    case tcFloatConst: return 4;
    case tcDouble:
    case tcQword: return 8;
    case tcIntConst: {
        const int64_t v = Constant_Text_Value(item.AsmText, false);
        // The fewest bytes that hold the value: 255 gives 1, 256 gives 2, 65536 gives 3 and
        // 16777216 gives 4.
        return v <= 255 ? 1 : v <= 65535 ? 2 : v <= 16777215 ? 3 : 4;
    }
    // A label's size is its number of items, not of bytes.
    case tcLabel: return static_cast<uint32_t>(Get_Label_Item_Count(item.AsmText));
    default: return 255;
    }
}

// The size is worked out during compilation, so the program merely loads a constant.
void SizeOf_Result(const TOperand& item, int32_t type, const std::string& dest, uint8_t bit)
{
    switch (type) {
    case tcByte:
    case tcByteArray:
    case tcString:
    case tcWord:
    case tcWordArray:
    case tcDword:
    case tcDwordArray:
    case tcBit:
    case tcFloat:
    case tcFloatArray:
    case tcDouble:
        // Load_Number has no case for a String, so that destination is written as a Byte.
        Load_Number(std::to_string(Size_Of(item)), type == tcString ? tcByte : type, dest, bit);
        return;
    // A Qword destination is refused here too, although Load_Number could fill one.
    default: Report_Error_Pass3_Text(msgUnsupportedType, dest); return;
    }
}

}  // namespace

void Compile_VarPtr_Function(int32_t type, const std::string& dest, uint8_t bit)
{
    Compile_Address_Function(VarPtr_Result, type, dest, bit);
}

void Compile_PSV_AddressOf_Function(int32_t type, const std::string& dest, uint8_t bit)
{
    Compile_Address_Function(PSV_AddressOf_Result, type, dest, bit);
}

void Compile_SizeOf_Function(int32_t type, const std::string& dest, uint8_t bit)
{
    Compile_Address_Function(SizeOf_Result, type, dest, bit);
}

// The parameters are unnamed because nothing is read or loaded: any use ends in the message, with
// the scan position left where it was.
void Compile_Div32_Function(int32_t, const std::string&, uint8_t)
{
    Report_Error_Pass3_Text(msgOwnText, "Div32 not supported, and not required, with " + ProductName);
}
