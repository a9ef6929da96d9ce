// Direct access to a graphic LCD's display memory: the Pixel and LcdRead
// functions (row in W6, column in W0, the value back in W0) and the LcdWrite
// statement (position in _GLCD_YPOS and _GLCD_XPOS, then raw bytes).
#include <string>

#include "compiler/arrays/element_assign.h"
#include "compiler/arrays/element_stores.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/commands/function_frame.h"
#include "compiler/commands/lcd_commands.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

// Compiles reads and writes of a graphic LCD's memory, where each entry function first asks
// Graphic_Declared and stops when no such display is declared. That test also runs the control pin
// check, so its callers need not. Pixel and LcdRead differ in their requests and routine, then
// share Read_Display_Value, which loads row and column, calls the routine and stores W0 in a
// variable or, through Store_Element, an array element. LcdWrite sets the position variables and
// leaves the bytes to the raw list compiler.
bool Graphic_Declared()
{
    if (DeclareSettings.LCD_TYPE != 0) {
        Check_Lcd_Control_Pins();
        return true;
    }
    Report_Error_Pass3_Text(msgOwnText, "Graphic LCD not Declared");
    return false;
}

namespace {

// Called before the operands are loaded, since LcdWrite loads straight into the position
// variables. Type 5 also gets its ink and paper words, as in the drawing statements.
void Declare_Memory_Vars()
{
    Declare_System_Var("BPF");
    Declare_System_Var("_GLCD_XPOS");
    Declare_System_Var("_GLCD_YPOS");
    if (DeclareSettings.LCD_TYPE == 5) {
        Declare_System_Var("_GLCD_INK_");
        Declare_System_Var("_GLCD_PAPER_");
    }
}

// The word in W0 into an array element whose index the caller has read.
void Store_Element(int32_t type, const std::string& array, const TIndexOperand& index)
{
    TElementIndex kind = eiWord;
    std::string indexText;
    // Fills kind and indexText, which the store below depends on; an index it can't take is
    // reported by name.
    if (!Store_Index(index, kind, indexText)) {
        Report_Error_Pass3_Text(msgUnsupportedType, index.Name);
        return;
    }
    // The callback must use the index it is handed, kept, rather than the one passed in, as it
    // builds the store from that name and bit number.
    Store_Command_Element({indexText, index.TypeCode, index.BitNumber}, "WREG0", [&](const TIndexOperand& kept) {
        const TElementStore store{"WREG0", 0, array, kept.Name, kept.BitNumber, 0};
        switch (type) {
        case tcByteArray: Put_Array_Element(esWREG0, eaByte, kind, store); break;
        case tcWordArray: Put_Array_Element(esWREG0, eaWord, kind, store); break;
        case tcDwordArray:
            // The 16-bit result is widened into the registers from W2 on, so this case stores from
            // WREG2 and can't use the shared store record.
            Move_Word_To_Dword("WREG0", "WREG2");
            Put_Array_Element(esDword, eaDword, kind, {"WREG2", 0, array, kept.Name, kept.BitNumber, 0});
            break;
        default:
            // The array types not listed above are stored as floats, converted in place from W0
            // before the store.
            Convert_Word_To_Float("WREG0", "WREG0");
            Put_Array_Element(esFloat, eaFloat, kind, store);
            break;
        }
    });
}

// Row and column into W6 and W0, the routine, the value into the destination.
void Read_Display_Value(const std::string& routine, int32_t type, const std::string& destination, uint8_t bit)
{
    // Copied before the arguments are read, because IndexOperand is shared and a row or column
    // that is itself an array element could replace it.
    const TIndexOperand index = IndexOperand;
    const bool element = Is_Array_Type(type);
    const bool keepIndex = element && index.TypeCode == tcVarIndex;
    // W13 is kept on the stack across the argument code and the routine call for a tcVarIndex
    // index. The Pop must come before Store_Element, which uses that index.
    if (keepIndex) Emit_Instruction("Push W13");
    if (!Load_Display_Operands({{"WREG6", tcWord}, {"WREG0", tcWord}}, false)) return;
    Call_Display_Routine(routine);
    Next_Char();
    if (keepIndex) Emit_Instruction("Pop W13");
    if (element) {
        Store_Element(type, destination, index);
        return;
    }
    // Array types have left by now, so this accepts just the plain types the word in W0 can be
    // stored as.
    if (type != tcByte && type != tcWord && type != tcDword && type != tcFloat && type != tcDouble && type != tcBit) {
        Report_Error_Pass3_Text(msgUnsupportedType, destination);
        return;
    }
    Store_Function_Result(rwWord, type, destination, bit, false);
}

} // namespace

void Compile_Pixel(int32_t destinationType, const std::string& destination, uint8_t bit)
{
    if (!Graphic_Declared()) return;
    Emit_Statement_Marker();
    LibraryRequests.glcd__readpixel = 1;
    Declare_Memory_Vars();
    Request_Library_Routine("__SYSCOM_GLCD_READPIXEL_REQ_");
    // The byte reader is requested along with the pixel reader, though the call below names only
    // the pixel routine.
    Request_Library_Routine("__SYSCOM_GLCD_READBYTE_REQ_");
    Request_Library_Routine("__SYSCOM_GLCD_HELPERS_REQ_");
    Read_Display_Value("_glcd__readpixel_", destinationType, destination, bit);
}

void Compile_LcdRead(int32_t destinationType, const std::string& destination, uint8_t bit)
{
    if (!Graphic_Declared()) return;
    Emit_Statement_Marker();
    Declare_Memory_Vars();
    Request_Library_Routine("__SYSCOM_GLCD_HELPERS_REQ_");
    // Peeking leaves the scan position alone, so when the word isn't TEXT the item is still there
    // to be read as the row.
    Peek_Item();
    if (ItemText == "TEXT") {
        Read_Item();
        // Text reading is for type 2 only, and the test comes before its routine is requested or
        // an argument loaded.
        if (DeclareSettings.LCD_TYPE != 2) {
            Report_Error_Pass3_Text(msgOwnText, "Text can only be read from a Toshiba T6963 graphic LCD");
            return;
        }
        Request_Library_Routine("__SYSCOM_GLCD_READTEXT_REQ_");
        Read_Display_Value("_glcd__readtext_", destinationType, destination, bit);
        return;
    }
    Request_Library_Routine("__SYSCOM_GLCD_READBYTE_REQ_");
    LibraryRequests.Glcd__ReadByte = 1;
    Read_Display_Value("_glcd__readbyte_", destinationType, destination, bit);
}

void Compile_LcdWrite()
{
    if (!Graphic_Declared()) return;
    Emit_Statement_Marker();
    LibraryRequests.Glcd__WriteByte = 1;
    Declare_Memory_Vars();
    Request_Library_Routine("__SYSCOM_GLCD_WRITEBYTE_REQ_");
    Request_Library_Routine("__SYSCOM_GLCD_HELPERS_REQ_");
    // The first operand goes to _GLCD_YPOS and the second to _GLCD_XPOS; the chain stops at the
    // first failure, so the list isn't compiled without a full position.
    if (Refuse_Label_Operand() || !Load_Operand(tcWord, "_GLCD_YPOS", 0) || !Expect_Comma() ||
        Refuse_Label_Operand() || !Load_Operand(tcWord, "_GLCD_XPOS", 0) || !Expect_Comma() || !Expect_Open_Square())
        return;
    // Skipping repeated loads relies on the routine keeping W0: for [1, 1, 7] the second 1 is sent
    // without a load, and 7 is loaded afresh.
    static const TRawByteList WriteList{"_glcd__writebyte_", "WREG0", tcByte, true, true, false,
                                        "__SYSCOM_GLCD_WRITEBYTECOD_REQ_", &TLibraryRequests::glcd__code_write,
                                        "__glcd__code_write", nullptr};
    Compile_Raw_Byte_List(WriteList);
}
