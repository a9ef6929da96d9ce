/*
 * Compiles the function that reads the state of a pin by calling the library routine __Get_Pin__.
 * The argument is brought into W0 as a word pin number, either directly by the shared operand
 * reader or from CurrentOperand by type. After the closing parenthesis the call is written, and
 * its word result in W0 is stored into the destination.
 */
#include <cmath>
#include <cstdint>
#include <string>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/function_frame.h"
#include "compiler/commands/pin_numbers.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/extension_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/port_names.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// The pin operand (CurrentOperand) into W0 as a word.
bool Load_Pin_Number(const TOperand& p)
{
    // The float routines behind these conversions use W10 and W11, so the pair is saved around
    // them; the result in W0 is untouched by the pop.
    const auto convert = [](void (*conversion)(const std::string&, const std::string&), const std::string& text) {
        Emit_Instruction("Push.d W10");
        conversion(text, "WREG0");
        Emit_Instruction("Pop.d W10");
    };
    switch (p.TypeCode) {
    case tcIntConst:
    case tcFloatConst:
        // The constant is narrowed to an unsigned 16-bit number before it becomes text again, so
        // the load gets a value from 0 to 65535.
        Load_Word_Constant(std::to_string(static_cast<uint16_t>(Constant_Text_Value(p.AsmText, false))), "WREG0");
        break;
    case tcByteArray: Read_Byte_Array_Element(tcWord, "WREG0", 0); break;
    case tcWordArray: Read_Word_Array_Element(tcWord, "WREG0", 0); break;
    case tcDwordArray: Read_Dword_Array_Element(tcWord, "WREG0", 0); break;
    case tcFloatArray: Read_Float_Array_Element(0, tcWord, "WREG0", 0); break;
    case tcByte: Load_Byte_Zero_Extended_Via_W0(p.AsmText, "WREG0"); break;
    case tcWord:
    // Only the low word of a dword is read, since it is stored first: 00010005h gives pin number
    // 5.
    case tcDword: Move_Word_To_Word(p.AsmText, "WREG0"); break;
    case tcFloat: convert(Convert_Float_To_Word, p.AsmText); break;
    case tcDouble: convert(Convert_Double_To_Word, p.AsmText); break;
    // For a port bit the number is worked out during compilation and loaded as a constant, so the
    // port itself is not read here.
    case tcBit:
        // A bit of a port register names its pin; any other bit gives its
        // value, 0 or 1, as the pin number.
        if (Is_Port_Register_Name(p.AsmText))
            Load_Word_Constant(std::to_string(Port_Bit_Pin_Number(p.AsmText, p.BitOrLength)), "WREG0");
        else
            Move_Bit_To_Word(p.AsmText, static_cast<uint8_t>(p.BitOrLength), "WREG0");
        break;
    default: Report_Error_Pass3_Text(msgUnsupportedType, ItemText); return false;
    }
    return !LineHasError;
}

}  // namespace

void Compile_GetPin_Function(int32_t inExpression, int32_t destinationType, const std::string& destination,
                             uint8_t destinationBit)
{
    const uint8_t savedType = CurrentOperand.TypeCode;
    // Both library flags are set before the argument is read, so they are set even when the
    // argument is then refused.
    LibraryRequests.Get_Pin = 1;
    LibraryRequests.conv_pin_to_reg_bitmask = 1;
    Emit_Statement_Marker();
    const bool bracket = Skip_Open_Paren();
    TValueOperand rules;
    rules.InExpression = inExpression;
    rules.Register = "WREG0";
    // With no wide type given, an expression holding dword operands is still computed as a word,
    // and a function also gives a word, so `computed` needs no test later.
    rules.ExpressionType = tcWord;
    rules.Functions = true;
    rules.FrameW10 = true;
    int32_t computed = tcWord;
    switch (Read_Value_Operand(rules, computed)) {
    case TValueRead::Failed: return;
    // The value is in W0 already, the register named in the rules, and needs no further load.
    case TValueRead::Computed: break;
    case TValueRead::Operand:
        if (!Load_Pin_Number(CurrentOperand)) return;
        break;
    }
    // The parenthesis is checked before the call is written, and a missing one ends the statement
    // without call or store.
    if (bracket && !Expect_Close_Paren(1)) return;
    Emit_Call("__Get_Pin__");
    Store_Function_Result(rwWord, destinationType, destination, destinationBit);
    CurrentOperand.TypeCode = savedType;
}
