// SEED sets the state of the pseudo-random generator; RANDOM, a function
// and a statement, steps it through "__rand_16_" and stores the new word.
#include <string>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/numeric_functions.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// Compiles SEED and RANDOM around one shared word, TQ__RND, which holds the generator's state.
// SEED loads its operand into that word; RANDOM calls the runtime routine and stores the word it
// leaves in W0 at the destination, converted to the destination's type. As a statement RANDOM
// reads its own target from the line, while as a function it gets type, name and bit from its
// caller.
bool Is_Integer_Array_Type(int32_t type) { return type == tcByteArray || type == tcWordArray || type == tcDwordArray; }

// The variable or element named behind the statement word RANDOM: an array
// element is left unread for the element writers; false after a report.
bool Read_Random_Target()
{
    Peek_Item();
    if (ItemText.empty()) {
        Report_Error_Pass3(msgItemMissing);
        return false;
    }
    Lookup_Operand(1, ItemText);
    if (LineHasError) return false;
    if (!Is_Integer_Array_Type(CurrentOperand.TypeCode)) Read_Dotted_Item();
    return true;
}

} // namespace

void Compile_Seed()
{
    Emit_Statement_Marker();
    Declare_System_Var("TQ__RND");
    // The rest of the line is checked only when the operand was loaded.
    if (Load_Operand(tcWord, "TQ__RND", 0)) Check_Statement_Rest();
}

void Compile_Random(uint8_t contextFlag, int32_t destinationType, const std::string& destination, uint8_t bit)
{
    // Reading a target replaces CurrentOperand, so its type is kept here and put back after the
    // store.
    const uint8_t savedType = CurrentOperand.TypeCode;
    Emit_Statement_Marker();
    Request_Library_Routine("__SYSCOM_RANDOM_REQ_");
    Request_Library_Byte(&TLibraryRequests::rand_16);
    Declare_System_Var("TQ__RND");
    int32_t type = destinationType;
    std::string name = destination;
    uint8_t targetBit = bit;
    // Zero means the statement form, where the target named on the line replaces all three
    // destination parameters.
    if (contextFlag == 0) {
        if (!Read_Random_Target()) return;
        type = CurrentOperand.TypeCode;
        name = CurrentOperand.AsmText;
        targetBit = static_cast<uint8_t>(CurrentOperand.BitOrLength);
    }
    Emit_Call("__rand_16_");
    Next_Char();
    // Only the statement form leaves an index unread on the line. With a destination given by the
    // caller, an array type is stored straight to the given name.
    const bool element = contextFlag == 0 && Is_Integer_Array_Type(type);
    switch (type) {
    case tcByteArray:
        if (element) Write_Byte_Array_Element(tcByte, "WREG0", 0);
        else Move_Byte_To_Byte("WREG0", name);
        break;
    case tcWordArray:
        if (element) Write_Word_Array_Element(tcWord, "WREG0", 0);
        else Move_Word_To_Word("WREG0", name);
        break;
    case tcDwordArray:
        // The source is still the single word in W0, so the element writer is told tcWord although
        // the element is a dword.
        if (element) Write_Dword_Array_Element(tcWord, "WREG0", 0);
        else Move_Word_To_Dword("WREG0", name);
        break;
    case tcByte: Move_Byte_To_Byte("WREG0", name); break;
    case tcWord: Move_Word_To_Word("WREG0", name); break;
    case tcDword: Move_Word_To_Dword("WREG0", name); break;
    case tcFloat: Convert_Word_To_Float("WREG0", name); break;
    case tcDouble: Convert_Word_To_Double("WREG0", name); break;
    // A bit target receives bit 0 of the random word.
    case tcBit: Move_Byte_Bit0_To_Bit("WREG0", name, targetBit); break;
    default: Report_Error_Pass3_Text(msgUnsupportedType, ItemText); break;
    }
    if (contextFlag == 0) Check_Statement_Rest();
    CurrentOperand.TypeCode = savedType;
}
