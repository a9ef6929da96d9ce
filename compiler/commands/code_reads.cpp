#include "compiler/commands/code_reads.h"

#include <string_view>

#include "compiler/arrays/array_elements.h"
#include "compiler/arrays/element_loads.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/commands/macro_names.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_class.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

// A device whose program memory (CODEAMOUNT bytes, three to an instruction
// word of two address units) reaches beyond address 0xFFFF: the linker may
// place a table there.
bool Code_Beyond_64K() { return static_cast<int64_t>(DeviceInfo.CODEAMOUNT) / 3 * 2 > 0x10000; }

namespace {

// Reads with 32-bit addresses: under the Declare, and on every device whose
// tables may lie beyond 64K, so that a table is read wherever it lies.
bool Upper_64K() { return DeclareSettings.ACCESS_UPPER_64K == 1 || Code_Beyond_64K(); }

// Without the Declare the rest of the program reads code memory with TBLPAG
// at page 0: a read that set the table's page clears it again.
void Restore_Page_Zero()
{
    if (DeclareSettings.ACCESS_UPPER_64K != 1 && Code_Beyond_64K())
        Emit_Instruction("Clr.w TBLPAG");
}

void Load_Tblpag_Zero() { Load_Word_Constant("0", "TBLPAG"); }

void Move_W1_To_Tblpag() { Move_Word_To_Word("WREG1", "TBLPAG"); }

// How a single operand is loaded: as the address of CREAD (the table page
// goes to TBLPAG) or as the index of a sized read (W0, or W0:W1 with the
// upper 64K; TBLPAG is left alone).
enum class TLoadUse { Address, Index };

// A leading "-" or "~", or a macro name, where the argument begins; false
// after the report.
bool Argument_Start_Allowed(const char* signText)
{
    const char c = Next_Char();
    if (c == '-' || c == '~') {
        if (signText == nullptr)
            Report_Error_Pass3(msgSyntaxError);
        else
            Report_Error_Pass3_Text(msgOwnText, signText);
        return false;
    }
    Peek_Item();
    if (Is_Macro_Name(0, ItemText)) {
        Report_Error_Pass3_Text(msgMacroNotHere, ItemText);
        return false;
    }
    return true;
}

// The procedure call of "_CPROC_" whose result becomes CurrentOperand; false
// after a report.
bool Procedure_Result(uint8_t inExpression)
{
    if (inExpression == 1) {
        Report_Error_Pass3_Text(msgOwnText, "Procedures not supported within an inline command when inside an expression");
        return false;
    }
    return Compile_Procedure_Result_Call(0);
}

// Loads the operand that CurrentOperand describes into W0 (W0:W1); false
// when it cannot serve.
bool Load_Read_Operand(TLoadUse use)
{
    const bool upper = Upper_64K();
    const bool address = use == TLoadUse::Address;
    const TOperand op = CurrentOperand;
    const std::string& var = op.AsmText;
    const int32_t wide = upper ? tcDword : tcWord;
    // The word-sized sources of the address: TBLPAG holds page 0.
    if (address && upper &&
        (op.TypeCode == tcByteArray || op.TypeCode == tcWordArray || op.TypeCode == tcByte ||
         op.TypeCode == tcWord || op.TypeCode == tcBit))
        Load_Tblpag_Zero();
    switch (op.TypeCode) {
    case tcIntConst:
    case tcFloatConst: {
        if (!address) {
            if (op.TypeCode == tcIntConst)
                (upper ? Load_Dword_Constant : Load_Word_Constant)(var, "WREG0");
            else
                (upper ? Load_Dword_Value_High_First : Load_Word_Value)(var, "WREG0");
            return true;
        }
        const uint32_t v = Text_To_Value(var);
        if (upper)
            Load_Word_Constant(std::to_string(v >> 16), "TBLPAG");
        Load_Word_Constant(std::to_string(upper ? v & 0xFFFFu : v), "WREG0");
        return true;
    }
    case tcByteArray: Read_Byte_Array_Element(address ? tcWord : wide, "WREG0", 0); return true;
    case tcWordArray: Read_Word_Array_Element(address ? tcWord : wide, "WREG0", 0); return true;
    case tcDwordArray:
        Read_Dword_Array_Element(address ? tcDword : wide, "WREG0", 0);
        if (address && upper) Move_W1_To_Tblpag();
        return true;
    case tcFloatArray:
        Read_Float_Array_Element(0, address ? tcDword : wide, "WREG0", 0);
        if (address && upper) Move_W1_To_Tblpag();
        return true;
    case tcByte:
        // A byte index with the upper 64K fills the whole W0:W1 pair.
        if (!address && upper)
            Move_Byte_To_Dword(var, "WREG0");
        else
            Move_Byte_To_Word(var, "WREG0");
        return true;
    case tcWord: (!address && upper ? Move_Word_To_Dword : Move_Word_To_Word)(var, "WREG0"); return true;
    case tcDword:
    case tcQword:
        if (op.TypeCode == tcQword && address) break;
        if (!upper) {
            Move_Word_To_Word(var, "WREG0");
            return true;
        }
        Move_Dword_To_Dword(var, "WREG0");
        if (address) Move_W1_To_Tblpag();
        return true;
    case tcFloat:
    case tcDouble: {
        const bool isFloat = op.TypeCode == tcFloat;
        if (upper)
            (isFloat ? Convert_Float_To_Dword : Convert_Double_To_Dword)(var, "WREG0");
        else
            (isFloat ? Convert_Float_To_Word : Convert_Double_To_Word)(var, "WREG0");
        if (address && upper) Move_W1_To_Tblpag();
        return true;
    }
    case tcBit:
        if (!address && upper)
            Move_Bit_To_Dword(var, static_cast<uint8_t>(op.BitOrLength), "WREG0");
        else
            Move_Bit_To_Word(var, static_cast<uint8_t>(op.BitOrLength), "WREG0");
        return true;
    case tcLabel:
        Set_Label_Referenced(var, 1);
        if (!address) {
            (upper ? Load_Code_Address_To_Dword : Load_Code_Address_To_Word)(var, "WREG0");
            return true;
        }
        // The address of a table read: a table As PSV is read so too.
        if (upper) {
            Emit_Instruction("Mov.w #tblpage(" + var + "),W0");
            Move_Word_To_Word("WREG0", "TBLPAG");
        }
        Load_Table_Read_Address_To_Word(var, "WREG0");
        return true;
    case tcString: Report_Error_Pass3_Text(msgUnsupportedType, Shown_Name(ItemOriginalCase)); return false;
    case tcQuotedString:
        Report_Error_Pass3_Text(msgOwnText, "Quoted character strings not supported at this Position");
        return false;
    default: break;
    }
    Report_Error_Pass3_Text(msgUnsupportedType, Shown_Name(ItemOriginalCase));
    return false;
}

// A single operand at the scan position, read and loaded; false after a
// report.
bool Load_Single_Argument(TLoadUse use, uint8_t inExpression)
{
    Peek_Item();
    const std::string item = ItemText;
    if (item == "_CPROC_") {
        if (!Procedure_Result(inExpression)) return false;
        return Load_Read_Operand(use);
    }
    if (!QuotedStringRead && !item.empty() && Is_Function_Word(item)) {
        if (use == TLoadUse::Address) {
            Report_Error_Pass3(msgInlineNotHere);
            return false;
        }
        if (!Call_Builtin_Function(item, Upper_64K() ? tcDword : tcWord, "WREG0", 0)) {
            Report_Error_Pass3_Text(msgOwnText, "Incorrect use of command " + item);
            return false;
        }
        Report_Warning_Pass3(wrnOwnText, "Command " + item +
                                    " used at this Position may overwrite the original command's System variables. "
                                    "Use with caution");
        return true;
    }
    if (!Read_Looked_Up_Item()) return false;
    return Load_Read_Operand(use);
}

// ---- CREAD and LREAD ---------------------------------------------------------

bool Cread_Address(uint8_t inExpression)
{
    Peek_Item();
    const uint32_t start = Column;
    const std::string item = ItemText;
    Read_Item();
    if (Check_Label_Reference(0, item) && Next_Char() == '[') {
        Report_Error_Pass3_Text(msgOwnText, "Incorrect syntax for standard Cread. Use Cread8, Cread16, or Cread32");
        return false;
    }
    Column = start;
    if (!Argument_Start_Allowed(nullptr)) return false;
    if (Count_Operands() > 1) {
        if (Upper_64K()) {
            Compile_Expression(tcDword, "WREG0", 0);
            Move_W1_To_Tblpag();
        } else {
            Compile_Expression(tcWord, "WREG0", 0);
        }
        return true;
    }
    return Load_Single_Argument(TLoadUse::Address, inExpression);
}

// A destination that a move reaches directly, without a pointer register.
bool Near_Destination(const std::string& dest)
{
    const TOperandInfo to = Classify_Operand(dest);
    return !to.Is_Register() && !to.Is_Far() && !to.Is_Indirect();
}

// The read at the address in W0 into the destination.
void Cread_Store(int32_t destType, const std::string& dest, uint8_t bit)
{
    switch (destType) {
    case tcByte:
        Emit_Instruction("Tblrdl.b [W0],W0");
        Move_Byte_Indirect("WREG0", dest);
        return;
    case tcWord:
    case tcWordArray:
        Emit_Instruction("Tblrdl.w [W0],W0");
        Move_Word_To_Word("WREG0", dest);
        return;
    case tcDword:
    case tcFloat:
        // A destination reached through a pointer (one above the near RAM)
        // or a register would take W0, the address: both words are read
        // into W2:W3 first.
        if (!Near_Destination(dest)) {
            Emit_Instruction("Tblrdl.w [W0++],W2");
            Emit_Instruction("Tblrdl.w [W0],W3");
            Move_Dword_To_Dword("WREG2", dest);
            return;
        }
        Emit_Instruction("Tblrdl.w [W0++],W1");
        Move_Word_To_Word("WREG1", dest);
        Emit_Instruction("Tblrdl.w [W0],W0");
        Move_Word_To_Word("WREG0", dest + "HH");
        return;
    case tcQword:
    case tcDouble: {
        // The four words from the address upwards; the address moves to W4
        // for a destination whose stores take W0.
        const bool near = Near_Destination(dest);
        if (!near) Emit_Instruction("Mov.w W0,W4");
        const std::string next = near ? "Tblrdl.w [W0++],W1" : "Tblrdl.w [W4++],W1";
        for (const char* part : {"", "HH", "HHHH"}) {
            Emit_Instruction(next);
            Move_Word_To_Word("WREG1", dest + part);
        }
        Emit_Instruction(near ? "Tblrdl.w [W0],W1" : "Tblrdl.w [W4],W1");
        Move_Word_To_Word("WREG1", dest + "HHHHHH");
        return;
    }
    case tcBit:
        Emit_Instruction("Tblrdl.b [W0],W0");
        Move_Byte_Bit0_To_Bit("WREG0", dest, bit);
        return;
    case tcAccumulator:
    case tcByteArray: Emit_Instruction("Tblrdl.b [W0],W0"); return;
    default: return;
    }
}

// ---- The sized reads ---------------------------------------------------------

// Label[index]: the index into W0 (W0:W1); the table's stored name, or ""
// after a report.
std::string Sized_Index(int32_t n)
{
    if (Count_Operands() > 1) {
        Report_Error_Pass3_Text(msgOwnText, "Label cannot be an expression for Cread" + std::to_string(n));
        return "";
    }
    Read_Item();
    if (ItemText.empty()) {
        Report_Error_Pass3_Text(msgMissing, "Label");
        return "";
    }
    const std::string label = ItemText;
    if (!Check_Label_Exists(1, label, ItemOriginalCase)) return "";
    const std::string table = Resolve_Label_Name(label);
    Set_Label_Referenced(table, 1);
    if (Next_Char() != '[') {
        Report_Error_Pass3(msgOpeningBracketMissing);
        return "";
    }
    ++Column;
    if (!Argument_Start_Allowed("Minus or Complement not appropriate at this point")) return "";
    if (Count_Operands() > 1)
        Compile_Expression(Upper_64K() ? tcDword : tcWord, "WREG0", 0);
    else if (!Load_Single_Argument(TLoadUse::Index, 0))
        return "";
    if (Next_Char() != ']') {
        Report_Error_Pass3(msgClosingBracketMissing);
        return "";
    }
    ++Column;
    return table;
}

// The index in bytes, plus the table's address: the element's address in W2
// (its page in TBLPAG with the upper 64K). A table As PSV is read with table
// reads as well: its PSV window address is no table-read address, and the
// window's page load would take W0, where the index stands.
void Element_Address(int32_t n, const std::string& table)
{
    const bool upper = Upper_64K();
    const char* shift = n == 32 ? "#2" : "#3";
    const char* carry = n == 32 ? "#14" : "#13";
    if (n == 16) {
        Emit_Instruction("Sl.w W0,W0");
        if (upper) Emit_Instruction("Rlc.w W1,W1");
    } else if (n == 32 || n == 64) {
        if (upper) {
            Emit_Instruction(std::string("Lsr.w W0,") + carry + ",W2");
            Emit_Instruction(std::string("Sl.w W1,") + shift + ",W3");
            Emit_Instruction("Ior.w W3,W2,W1");
        }
        Emit_Instruction(std::string("Sl.w W0,") + shift + ",W0");
    }
    if (upper) {
        Load_Table_Read_Address_To_Dword(table, "WREG2");
        Emit_Instruction("Add.w W0,W2,W2");
        Emit_Instruction("Addc.w W1,W3,W3");
        Move_Word_To_Word("WREG3", "TBLPAG");
    } else {
        Load_Table_Read_Address_To_Word(table, "WREG1");
        Emit_Instruction("Add.w W0,W1,W2");
    }
}

constexpr const char* ReadByte = "Tblrdl.b [W2],W0";
constexpr const char* ReadWord = "Tblrdl.w [W2],W0";
constexpr const char* ReadWordNext = "Tblrdl.w [W2++],W0";

// n words of the element into the words of dest, lowest first.
void Read_Words(const std::string& dest, int32_t words)
{
    static const char* const Parts[] = {"", "HH", "HHHH", "HHHHHH"};
    // A dword into a register pair: both words into W0:W1 first, as the
    // pair may be W2:W3, the pointer itself.
    if (words == 2 && Classify_Operand(dest).Is_Even_Register()) {
        Emit_Instruction(ReadWordNext);
        Emit_Instruction("Tblrdl.w [W2],W1");
        Move_Dword_To_Dword("WREG0", dest);
        return;
    }
    for (int32_t k = 0; k < words; ++k) {
        Emit_Instruction(k + 1 < words ? ReadWordNext : ReadWord);
        Move_Word_To_Word("WREG0", dest + Parts[k]);
    }
}

// The element at W2, read as n bits, into the destination.
void Sized_Store(int32_t n, uint8_t floatRead, bool sign, int32_t destType, const std::string& dest, uint8_t bit)
{
    const bool narrow = n == 8;
    const bool word = n == 16;
    switch (destType) {
    case tcByte:
        Emit_Instruction(ReadByte);
        Move_Byte_To_Byte("WREG0", dest);
        return;
    case tcWord:
    case tcWordArray:
        if (narrow && sign && Classify_Operand(dest).Is_Register()) {
            // A register has no sign of its own: the byte takes the
            // destination's.
            Emit_Instruction(ReadByte);
            Emit_Instruction("Se W0,W0");
            Move_Word_To_Word("WREG0", dest);
        } else if (narrow) {
            Emit_Instruction(ReadByte);
            Move_Byte_To_Word("WREG0", dest);
        } else if (word || destType == tcWordArray) {
            const TOperandInfo to = Classify_Operand(dest);
            if (destType == tcWord && to.Is_Even_Register()) {
                Emit_Instruction("Tblrdl.w [W2],W" + std::to_string(to.Register()));
                return;
            }
            Emit_Instruction(ReadWord);
            Move_Word_To_Word("WREG0", dest);
        } else {
            Emit_Instruction(ReadWordNext);
            Move_Word_To_Word("WREG0", dest);
        }
        return;
    case tcDword:
    case tcDwordArray:
        if ((narrow || word) && sign) {
            // A byte or word bound for a signed dword is widened with its
            // sign, as into a signed word.
            Emit_Instruction(narrow ? ReadByte : ReadWord);
            if (narrow) Emit_Instruction("Se W0,W0");
            Emit_Instruction("Asr.w W0,#15,W1");
            Move_Dword_To_Dword("WREG0", dest);
        } else if (narrow || word) {
            Emit_Instruction(narrow ? ReadByte : ReadWord);
            (narrow ? Move_Byte_To_Dword : Move_Word_To_Dword)("WREG0", dest);
        } else {
            Read_Words(dest, 2);
        }
        return;
    case tcQword:
        if (narrow || word) {
            Emit_Instruction(narrow ? ReadByte : ReadWord);
            (narrow ? Move_Byte_To_Qword : Move_Word_To_Qword)("WREG0", dest);
        } else if (n == 32) {
            Read_Words(dest, 2);
            Load_Word_Constant("0", dest + "HHHH");
            Load_Word_Constant("0", dest + "HHHHHH");
        } else {
            Read_Words(dest, 4);
        }
        return;
    case tcFloat:
    case tcFloatArray:
        if (narrow || word) {
            Emit_Instruction(narrow ? ReadByte : ReadWord);
            (narrow ? Convert_Byte_To_Float : Convert_Word_To_Float)("WREG0", dest);
        } else if (n == 32 || destType == tcFloatArray) {
            Read_Words(dest, 2);
        } else {
            // A double element, narrowed to a single.
            Emit_Instruction("Mov.w W2,W4");
            Emit_Instruction("Tblrdl.w [W4++],W0");
            Emit_Instruction("Tblrdl.w [W4++],W1");
            Emit_Instruction("Tblrdl.w [W4++],W2");
            Emit_Instruction("Tblrdl.w [W4],W3");
            Convert_Double_To_Float("WREG0", dest);
        }
        return;
    case tcDouble:
        if (narrow || word) {
            Emit_Instruction(narrow ? ReadByte : ReadWord);
            (narrow ? Convert_Byte_To_Double : Convert_Word_To_Double)("WREG0", dest);
        } else if (n == 32) {
            Emit_Instruction(ReadWordNext);
            Emit_Instruction("Tblrdl.w [W2],W1");
            // The 32 bits of CREADF are a single, those of CREAD32 an integer.
            (floatRead == 1 ? Convert_Float_To_Double : Convert_Dword_To_Double)("WREG0", dest);
        } else {
            Read_Words(dest, 4);
        }
        return;
    case tcBit:
        Emit_Instruction(ReadByte);
        Move_Byte_Bit0_To_Bit("WREG0", dest, bit);
        return;
    case tcByteArray:
    case tcAccumulator: Emit_Instruction(ReadByte); return;
    default: return;
    }
}

}  // namespace

void Compile_Cread_Function(uint8_t inExpression, int32_t destType, const std::string& destName, uint8_t destBit)
{
    Emit_Statement_Marker();
    const uint8_t savedType = CurrentOperand.TypeCode;
    // Inside an expression the address in brackets ends at its ")": the
    // operators after it belong to the expression.
    const bool bracketed = inExpression == 1 && Skip_Open_Paren();
    if (Cread_Address(inExpression)) {
        Cread_Store(destType, destName, destBit);
        Restore_Page_Zero();
        if (bracketed) Expect_Close_Paren(1);
    }
    CurrentOperand.TypeCode = savedType;
}

int32_t Code_Read_Item_Type()
{
    const uint32_t start = Column;
    Skip_Open_Paren();
    Read_Item();
    int32_t type = Get_Table_Item_Type(ItemText);
    // A name that a Symbol or Dim gave to a table's label reads as the label.
    if (type < 0 && !ItemText.empty()) {
        const TOperand saved = CurrentOperand;
        const std::string savedItem = ItemText;
        if (Lookup_Named_Var(0, ItemText) && CurrentOperand.TypeCode == tcLabel)
            type = Get_Table_Item_Type(CurrentOperand.AsmText);
        CurrentOperand = saved;
        ItemText = savedItem;
    }
    Column = start;
    return type;
}

bool Code_Read_Opens_Expression()
{
    const uint32_t start = Column;
    Read_Item();
    const std::string word = Item_Word();
    bool opens = false;
    if ((word == "CREAD" || word == "LREAD") && Next_Char() == '(') {
        uint32_t at = Column;
        int32_t depth = 0;
        for (char c = Scan_Char_At(at); !Is_Statement_End(static_cast<unsigned char>(c)); c = Scan_Char_At(++at)) {
            if (c == '(') ++depth;
            if (c == ')' && --depth == 0) break;
        }
        if (depth == 0) {
            char c = Scan_Char_At(++at);
            while (Is_Blank(static_cast<unsigned char>(c))) c = Scan_Char_At(++at);
            opens = c != '\0' && std::string_view("+-*/&|^<>=@%").find(c) != std::string_view::npos;
        }
    }
    Column = start;
    return opens;
}

void Compile_Cread_Sized_Function(int32_t n, uint8_t floatRead, int32_t destType, const std::string& destName,
                                  uint8_t destBit, uint8_t signedDestination)
{
    Emit_Statement_Marker();
    const uint8_t savedType = CurrentOperand.TypeCode;
    const std::string table = Sized_Index(n);
    if (!table.empty()) {
        Element_Address(n, table);
        Sized_Store(n, floatRead, signedDestination == 1, destType, destName, destBit);
        Restore_Page_Zero();
        Next_Char();
    }
    CurrentOperand.TypeCode = savedType;
}
