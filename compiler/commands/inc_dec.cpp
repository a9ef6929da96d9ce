/*
 * Compiles the two statements that add 1 to or subtract 1 from a variable or an array element in
 * place. The operand's type selects a row in one of two tables, and the row names the addition or
 * subtraction generator to call with the constant 1. Plain variables are both source and
 * destination of that call. Array elements go through a temporary: read, step, write back.
 */
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/numeric_commands.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// The generator of one operand type, for INC and for DEC.
struct TStepRow {
    uint8_t TypeCode;
    std::string_view Inc;
    std::string_view Dec;
};

// The type code is the search key. A type found neither here nor in ElementSteps is reported as
// unsupported, so a new type needs a row in one of them.
constexpr TStepRow VariableSteps[] = {
    {tcByte, "Integer_addition_BCB", "Integer_subtraction_BCB"},
    {tcWord, "Integer_addition_WCW", "Integer_subtraction_WCW"},
    {tcDword, "Integer_addition_DCD", "Integer_subtraction_DCD"},
    {tcBit, "Integer_addition_TCT", "Integer_subtraction_TCT"},
    {tcFloat, "Float_addition_FCF", "Float_subtraction_FCF"},
    {tcDouble, "Double_addition_XCX", "Double_subtraction_XCX"},
};

// An array element is stepped in a temporary of this type.
struct TElementStep {
    uint8_t ArrayType;
    // The temporary can be wider than the element: a byte element of 255 stepped up is 256 in its
    // word temporary, and the write has to bring it back to a byte.
    uint8_t TempType;
    std::string_view Inc;
    std::string_view Dec;
    // Read and Write both take the array from CurrentOperand and the index from the scan position,
    // which is why neither is a parameter.
    void (*Read)(const std::string& temp);
    void (*Write)(const std::string& temp);
};

const TElementStep ElementSteps[] = {
    {tcByteArray, tcWord, "Integer_addition_WCW", "Integer_subtraction_WCW",
     [](const std::string& t) { Read_Byte_Array_Element(tcWord, t, 0); },
     [](const std::string& t) { Write_Byte_Array_Element(tcWord, t, 0); }},
    {tcWordArray, tcWord, "Integer_addition_WCW", "Integer_subtraction_WCW",
     [](const std::string& t) { Read_Word_Array_Element(tcWord, t, 0); },
     [](const std::string& t) { Write_Word_Array_Element(tcWord, t, 0); }},
    {tcDwordArray, tcDword, "Integer_addition_DCD", "Integer_subtraction_DCD",
     [](const std::string& t) { Read_Dword_Array_Element(tcDword, t, 0); },
     [](const std::string& t) { Write_Dword_Array_Element(tcDword, t, 0); }},
    {tcFloatArray, tcFloat, "Float_addition_FCF", "Float_subtraction_FCF",
     [](const std::string& t) { Read_Float_Array_Element(1, tcFloat, t, 0); },
     [](const std::string& t) { Write_Float_Array_Element(1, tcFloat, t, 0); }},
};

// Called with Column just behind the array name. The index is compiled twice, once for the read
// and once for the write.
void Step_Element(const TElementStep& row, bool up, const TOperand& array)
{
    const uint32_t indexColumn = Column;
    const std::string temp = Declare_Var_Stack_Var(row.TempType);
    row.Read(temp);
    Call_Generator(up ? row.Inc : row.Dec, temp, "1", temp);
    // The read has moved past the index and the generator may have changed CurrentOperand; the
    // write needs both as they were before the read.
    Column = indexColumn;
    CurrentOperand = array;
    row.Write(temp);
    // The release pairs with the declaration above, so nothing may return from between the two.
    Release_Var_Stack_Var();
}

// Steps 4 and 5: false after a message.
bool Step_Operand(bool up)
{
    Read_Dotted_Item();
    const std::string item = ItemText;
    if (item.empty()) {
        Report_Error_Pass3(msgItemMissing);
        return false;
    }
    Lookup_Operand(1, item);
    if (!LineHasError && OperandSignDropped) Report_Dropped_Sign();   // a sign has no place on what is stepped
    if (LineHasError) return false;
    // A copy is kept because the calls below can overwrite CurrentOperand, and Step_Element has to
    // put the array back into it.
    const TOperand o = CurrentOperand;
    for (const TStepRow& row : VariableSteps) {
        if (row.TypeCode != o.TypeCode) continue;
        const auto bit = static_cast<int32_t>(o.BitOrLength);
        // The second list holds the bit positions of the three operands. For a bit variable at
        // position 3 it is 3, 0, 3: the source and the destination are the same bit, and the
        // constant has none.
        TGeneratorOperands operands{{o.AsmText, "1", o.AsmText}, {bit, 0, bit}};
        return Call_Generator(up ? row.Inc : row.Dec, operands);
    }
    for (const TElementStep& row : ElementSteps) {
        if (row.ArrayType != o.TypeCode) continue;
        Step_Element(row, up, o);
        // Step_Element returns nothing, so an error during its read, step or write shows only in
        // LineHasError.
        return !LineHasError;
    }
    Report_Error_Pass3_Text(msgUnsupportedType, item);
    return false;
}

void Compile_Step(bool up)
{
    Emit_Statement_Marker();
    const bool bracket = Skip_Open_Paren();
    Peek_Item();
    if (!ItemText.empty() && Is_Macro_Name(0, ItemText)) {
        Report_Error_Pass3_Text(msgMacroNotHere, ItemText);
        return;
    }
    // Only something that can be written back may be stepped, so an argument such as "a + 1", with
    // its two operands, is refused before anything is read.
    if (Count_Operands() >= 2) {
        Report_Error_Pass3(msgExpressionNotHere);
        return;
    }
    if (!Step_Operand(up)) return;
    // The closing parenthesis is demanded only when an opening one was taken, so both spellings of
    // the statement are accepted.
    if (bracket && !Expect_Close_Paren(1)) return;
    Check_Statement_Rest();
}

}  // namespace

void Compile_Inc() { Compile_Step(true); }
void Compile_Dec() { Compile_Step(false); }
