#include "compiler/control/table_functions.h"

#include <algorithm>
#include <vector>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/macro_names.h"
#include "compiler/control/jump_tables.h"
#include "compiler/control/lookup_lookdown.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operation_interface.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

uint8_t TableInComparison = 0;

namespace {

constexpr size_t MaximumEntries = 1024;

// What differs between the four functions.
struct TTableFunction {
    TTableCore Core;
    const char* Name;               // in the messages of the table
    const char* FloatName;          // message 61
    const char* StampName;          // the refusal of the statement form
    const char* WorkRegister;       // where a computed operand is left
    const char* LabelPrefix;
    bool ItemTable;                 // entries of two words (the L forms)
    uint8_t ComputedKind;           // the kind of a computed operand
    const char* ItemExpressionText; // an item table's expression that is not constant
};

constexpr TTableFunction LookUpFunction{tfLookUp, "LookUp", "LookUp", "Lookup", "WREG0", "lkp__tbl", false, tcWord, ""};
constexpr TTableFunction LookUpLFunction{tfLookUpL, "LookUpL", "LookUp", "LookupL", "WREG0", "lkp__tbl", true, tcWord,
                                         "Only constant expressions allowed in the LookUpL table"};
constexpr TTableFunction LookDownFunction{tfLookDown, "LookDown", "LookDown", "LookDown", "WREG4", "lkd__tbl", false,
                                          tcByte, ""};
constexpr TTableFunction LookDownLFunction{tfLookDownL, "LookDownL", "LookDownL", "LookDownL", "WREG2", "lkd__tbl",
                                           true, tcWord, "Only Constant expressions allowed in LookDownL table"};

struct TTableOperand {
    std::string Text;
    uint8_t Kind = 0;
    uint8_t Bit = 0;
    std::string Shown;   // as the statement names it
    bool Signed = false;   // a signed variable or element, or a signed expression
};

struct TTableItem {
    std::string Text;
    uint8_t Type = tcIntConst;
    uint32_t Bit = 0;
    std::string Shown;   // a variable as the statement names it
    bool Signed = false;        // a negative constant, a signed variable: its word is a signed word
    bool AboveSignedWord = false;   // its word may be 32768 or more (an unsigned entry)
};

// The item of a variable: a signed integer variable's word is a signed
// word; any other variable's word (a label's address too) is unsigned.
TTableItem Variable_Item(const TOperand& found, const std::string& shown)
{
    const bool isInteger = found.TypeCode == tcByte || found.TypeCode == tcWord || found.TypeCode == tcDword;
    const bool isSigned = isInteger && found.IsSigned == 1;
    return {found.AsmText, found.TypeCode, found.BitOrLength, shown, isSigned, !isSigned && found.TypeCode != tcBit};
}

std::string Function_Name_Of(const TTableFunction& f) { return f.Name; }

// The operand kinds that are computed into the working register.
bool Compute_Into_Register(const TTableFunction& f, TTableOperand& operand, uint8_t kind, const std::string& item,
                           bool isSigned = false)
{
    operand = {f.WorkRegister, kind, 0, item, isSigned};
    return !LineHasError;
}

// Steps 2 to 7: the index or value, false after a message.
bool Read_Table_Operand(const TTableFunction& f, TTableOperand& operand)
{
    Peek_Item();
    const std::string item = ItemText;
    if (Is_Macro_Name(0, item)) {
        Report_Error_Pass3_Text(msgMacroNotHere, item);
        return false;
    }
    if (Count_Operands() > 1) {
        Compile_Expression(tcWord, f.WorkRegister, 0);
        return Compute_Into_Register(f, operand, f.ComputedKind, item, SignedOperationFlag == 1);
    }
    if (!item.empty() && Is_Function_Word(item) && Call_Builtin_Function(item, tcWord, f.WorkRegister, 0))
        return Compute_Into_Register(f, operand, tcWord, item);
    std::string name;
    std::string shown;
    if (item == "_CPROC_") {
        shown = Peek_Procedure_Name();
        if (!Compile_Procedure_Result_Call(0)) return false;
        name = CurrentOperand.AsmText;
    } else {
        if (!Read_Operand_Item(Read_Dotted_Item)) return false;
        name = ItemText;
        shown = name;
    }
    const TOperand found = CurrentOperand;
    const bool minusConstant = found.TypeCode == tcIntConst && name.starts_with("-");
    switch (found.TypeCode) {
    case tcString: Report_Error_Pass3_Text(msgUnsupportedType, shown); return false;
    case tcQuotedString: Report_Error_Pass3(msgQuotedStringNotHere); return false;
    case tcFloat:
    case tcDouble:
    case tcFloatConst: Report_Error_Pass3_Text(msgFloatNotSupportedWith, f.FloatName); return false;
    case tcByteArray:
        // The element fills the whole register (zero- or sign-extended as
        // its array is): LookDown's search tests the register's high byte
        // for a value beyond every entry.
        Read_Byte_Array_Element(tcWord, f.WorkRegister, 0);
        if (f.Core == tfLookDown) return Compute_Into_Register(f, operand, tcByte, item);
        return Compute_Into_Register(f, operand, tcWord, item, found.IsSigned == 1);
    case tcWordArray:
        Read_Word_Array_Element(tcWord, f.WorkRegister, 0);
        return Compute_Into_Register(f, operand, tcWord, item, found.IsSigned == 1);
    default:
        // The table code looks the operand up again: a bit by its own name,
        // as its assembler text names the byte that holds it; a constant
        // written with a minus keeps it (the search finds it in no entry).
        operand = {found.TypeCode == tcBit || minusConstant ? name : found.AsmText, found.TypeCode,
                   static_cast<uint8_t>(f.Core == tfLookDown ? 0 : found.BitOrLength & 0xFFu), shown,
                   found.IsSigned == 1};
        return true;
    }
}

// LookDownL's relation between the comma and "[": its code, -1 after the
// message.
int32_t Read_Table_Relation()
{
    if (Next_Char() == '[') return 0;
    const char c1 = Scan_Char_At(Column);
    const char c2 = Scan_Char_At(Column + 1);
    ++Column;
    static constexpr struct {
        char First, Second;
        int32_t Code;
    } Pairs[] = {{'!', '=', 1}, {'<', '>', 1}, {'>', '=', 5}, {'=', '>', 5}, {'<', '=', 4}, {'=', '<', 4}};
    for (const auto& pair : Pairs)
        if (c1 == pair.First && c2 == pair.Second) {
            ++Column;
            return pair.Code;
        }
    if (c1 == '=') return 0;
    if (c1 == '>') return 2;
    if (c1 == '<') return 3;
    Report_Error_Pass3_Text(msgOwnText, "Unknown comparison operator in LookDownL");
    return -1;
}

// The separator after an item: true while the list goes on.
bool Next_Table_Item(bool& more)
{
    const char c = Next_Char();
    if (!Next_Index_Item()) return false;
    more = c != ']' && Column < LineLength;
    return true;
}

// A quoted string's characters, each one entry (its code, 0 to 255).
void Append_Characters(const std::string& text, std::vector<uint32_t>& values)
{
    for (char c : text) values.push_back(static_cast<unsigned char>(c));
}

// Steps 11 to 15 of a byte table: false after a message.
bool Read_Byte_Table(const TTableFunction& f, std::vector<uint32_t>& values)
{
    SeparatorCount = 0;
    for (bool more = true; more;) {
        Peek_Item();
        Lookup_Operand(0, ItemText);
        if (CurrentOperand.TypeCode == tcQuotedString) {
            // Read and looked up as the other items are: the look-up takes
            // the scanner's quoted-string mark, which would otherwise make
            // the operand of the table code look like a quoted string.
            if (!Read_Operand_Item(Read_Item)) return false;
            Append_Characters(CurrentOperand.AsmText, values);
        } else {
            uint32_t value = 0;
            if (Count_Operands() >= 1) {
                if (!IntegerConstantExpressionFlag && !FloatConstantExpressionFlag) {
                    Report_Error_Pass3_Text(msgOwnText, "Only Constant expressions allowed in " + Function_Name_Of(f) + " table");
                    return false;
                }
                value = static_cast<uint32_t>(Evaluate_Constant_Expression());
                --Column;
            } else {
                if (!Read_Operand_Item(Read_Item)) return false;
                if (CurrentOperand.TypeCode != tcIntConst) {
                    Report_Error_Pass3_Text(msgOwnText, "Only Constant integer values allowed in " + Function_Name_Of(f) + " table");
                    return false;
                }
                value = Text_To_Value(CurrentOperand.AsmText);
            }
            if (value > 255) {
                Report_Error_Pass3_Text(msgOwnText, "Constant value too large for " + Function_Name_Of(f) + " command. Use " +
                                               Function_Name_Of(f) + "L instead");
                return false;
            }
            values.push_back(value);
        }
        if (!Next_Table_Item(more)) return false;
    }
    return true;
}

// A constant entry of an item table: a constant expression's value keeps
// its low 16 bits in LookUpL and is whole in LookDownL (70000 stays 70000);
// a negative number (a literal with its sign, or a LookDownL expression's
// value) is the 16-bit word of a signed word (-5 is 65531). False after the
// message for a number that no entry holds.
bool Add_Constant_Entry(const TTableFunction& f, int64_t number, bool expression, std::vector<TTableItem>& items)
{
    uint32_t value = Number_Pattern(number);
    if (expression && f.Core == tfLookUpL) {
        value &= 0xFFFFu;
    } else if (!expression || number < 0) {
        if (number < -32768 || number > 65535) {
            Report_Error_Pass3_Text(msgOwnText, "Value out of range for " + Function_Name_Of(f));
            return false;
        }
        value &= 0xFFFFu;
    }
    items.push_back({std::to_string(value), tcIntConst, 0, {}, number < 0, number >= 0 && (value & 0xFFFFu) > 32767});
    return true;
}

// Steps 11 to 15 of an item table: false after a message.
bool Read_Item_Table(const TTableFunction& f, std::vector<TTableItem>& items)
{
    SeparatorCount = 0;
    for (bool more = true; more;) {
        if (Count_Operands() > 1) {
            if (!IntegerConstantExpressionFlag && !FloatConstantExpressionFlag) {
                Report_Error_Pass3_Text(msgOwnText, f.ItemExpressionText);
                return false;
            }
            const int64_t number = Evaluate_Constant_Number();
            --Column;
            if (!Add_Constant_Entry(f, number, true, items)) return false;
        } else {
            if (!Read_Operand_Item(Read_Dotted_Item)) return false;
            const TOperand found = CurrentOperand;
            if (found.TypeCode == tcString) {
                Report_Error_Pass3_Text(msgUnsupportedType, ItemText);
                return false;
            }
            if (found.TypeCode == tcQuotedString) {
                for (char c : found.AsmText)
                    items.push_back({std::to_string(static_cast<unsigned char>(c)), tcIntConst, 0, {}});
            } else if (found.TypeCode == tcIntConst) {
                // A literal with its sign ("-5", "~0") is the number the sign gives.
                int64_t number = 0;
                if (!Signed_Literal_Number(ItemText, number)) number = Constant_Number(found.AsmText);
                if (!Add_Constant_Entry(f, number, false, items)) return false;
            } else {
                if (found.TypeCode == tcDword)
                    Report_Warning_Pass3(wrnOwnText, "Only 8 or 16-bit variables supported in " + Function_Name_Of(f) +
                                                ". The extra bytes will be ignored");
                items.push_back(Variable_Item(found, ItemText));
            }
        }
        if (!Next_Table_Item(more)) return false;
    }
    return true;
}

// The data line of an item: its first word and its kind word; false for an
// item that no table entry can hold. A search that relates the entries as
// the numbers they are marks a signed entry with 256 in its kind word (the
// read of the entry looks at the kind's low byte alone).
bool Item_Data_Line(const TTableItem& item, bool markSigned, std::string& line)
{
    const std::string address = std::to_string(static_cast<uint32_t>(Get_Operand_Address(item.Text)));
    const uint32_t signedMark = markSigned && item.Signed ? 256 : 0;
    switch (item.Type) {
    case tcIntConst:
    case tcLabel: line = ".pword " + item.Text + ", " + std::to_string(signedMark); return true;
    case tcByte:
        // A byte is read alone (kind 1), a signed one with its sign (kind 3).
        LibraryRequests.read_RAM__byte_items = 1;
        line = ".pword " + address + ", " + std::to_string(signedMark + (item.Signed ? 3 : 1));
        return true;
    case tcWord:
    case tcDword:
    case tcFloat: line = ".pword " + address + ", " + std::to_string(signedMark + 2); return true;
    case tcDouble: line = ".pword " + address + ", 4"; return true;
    case tcBit: line = ".pword " + address + ", " + std::to_string(128 + item.Bit); return true;
    default: return false;
    }
}

// LookDownL relates a signed value to the entries as signed words, which
// holds while no entry lies above 32767, and a value written as a negative
// constant to the entries' words as unsigned, which holds while no entry is
// negative. Otherwise the search relates the value and each entry as the
// numbers they are.
bool Needs_Number_Compare(const TTableOperand& operand, const std::vector<TTableItem>& items)
{
    const bool negativeConstant = operand.Kind == tcIntConst && operand.Text.starts_with("-");
    const bool signedValue = operand.Signed && !negativeConstant;
    for (const TTableItem& item : items)
        if ((signedValue && item.AboveSignedWord) || (negativeConstant && item.Signed)) return true;
    return false;
}

// A byte table: two entries to a program word, in its low 16 bits, as the
// byte reads of the table code take them; three values a line.
void Add_Byte_Table_Lines(const std::string& label, const std::vector<uint32_t>& values)
{
    LookupTableLines.push_back(label + ":");
    for (size_t i = 0; i < values.size(); i += 3) {
        std::string line = ".byte ";
        for (size_t k = i; k < values.size() && k < i + 3; ++k) line += (k > i ? "," : "") + std::to_string(values[k]);
        LookupTableLines.push_back(line);
    }
}

// The destination as the wrapper takes it: false when no entry point has it.
bool Wrapper_Destination(int32_t type, const std::string& name, int32_t& wrapperType, std::string& wrapperName)
{
    wrapperName = name;
    switch (type) {
    case tcByte:
    case tcByteArray: wrapperType = tcByte; return true;
    case tcAccumulator: wrapperType = tcByte; wrapperName = "WREG0"; return true;
    case tcBit: wrapperType = tcBit; return true;
    case tcWord:
    case tcWordArray: wrapperType = tcWord; return true;
    case tcDword: wrapperType = tcDword; return true;
    default: return false;
    }
}

void Compile_Table_Function(const TTableFunction& f, uint8_t functionForm, int32_t destinationType,
                            const std::string& destination, int32_t destinationBit)
{
    TTableCall call;
    call.TableLabel = New_Jump_Label(f.LabelPrefix);
    Emit_Statement_Marker();
    TTableOperand operand;
    if (!Read_Table_Operand(f, operand) || !Expect_Comma()) return;
    if (f.Core == tfLookDownL) {
        call.OperatorCode = Read_Table_Relation();
        if (call.OperatorCode < 0) return;
    }
    if (!Expect_Open_Square()) return;
    std::vector<uint32_t> values;
    std::vector<TTableItem> items;
    if (!(f.ItemTable ? Read_Item_Table(f, items) : Read_Byte_Table(f, values))) return;
    if (!Check_Close_Square(Next_Char())) return;
    ++Column;
    const size_t count = f.ItemTable ? items.size() : values.size();
    if (count > MaximumEntries) {
        Report_Error_Pass3_Text(msgOwnText, Function_Name_Of(f) + " Table Length has exceeded the maximum of 1024 values");
        return;
    }
    if (functionForm == 0) {
        Report_Error_Pass3_Text(msgOwnText, std::string("Support for the BASIC Stamp syntax of ") + f.StampName +
                                       " is no longer supported");
        return;
    }
    const bool numberCompare = f.Core == tfLookDownL && Needs_Number_Compare(operand, items);
    int32_t wrapperType = 0;
    const bool destinationTaken = Wrapper_Destination(destinationType, destination, wrapperType, call.Destination);
    // A signed variable among the items of a read into 32 bits: its entry is
    // marked, and the read widens it with its sign.
    call.SignedItems = f.Core == tfLookUpL && destinationTaken && wrapperType == tcDword &&
                       std::any_of(items.begin(), items.end(),
                                   [](const TTableItem& item) { return item.Signed && item.Type != tcIntConst; });
    std::vector<std::string> dataLines;
    for (const TTableItem& item : items) {
        std::string line;
        if (!Item_Data_Line(item, numberCompare || call.SignedItems, line)) {
            Report_Error_Pass3_Text(msgUnsupportedType, item.Shown);
            return;
        }
        dataLines.push_back(line);
    }
    if (f.Core == tfLookUp && count == 1) {
        Report_Error_Pass3(msgItemMissing);
        return;
    }
    call.Operand = operand.Text;
    call.OperandBit = operand.Bit;
    call.SignedValue = operand.Signed;
    call.NumberCompare = numberCompare;
    call.Size = static_cast<int32_t>(f.Core == tfLookDown ? count : count - 1);
    call.DestinationBit = static_cast<uint8_t>(destinationBit & 0xFF);
    if (!destinationTaken || !Run_LookUp_Wrapper(f.Core, operand.Kind, wrapperType, call)) {
        Report_Error_Pass3_Text(msgUnsupportedType, operand.Shown);
        return;
    }
    if (f.ItemTable) {
        LookupTableLines.push_back(call.TableLabel + ":");
        LookupTableLines.insert(LookupTableLines.end(), dataLines.begin(), dataLines.end());
    } else {
        Add_Byte_Table_Lines(call.TableLabel, values);
    }
    if (TableInComparison == 0) Check_Statement_Rest();
}

}  // namespace

void Compile_LookUp(uint8_t functionForm, int32_t destinationType, const std::string& destination,
                    int32_t destinationBit)
{
    Compile_Table_Function(LookUpFunction, functionForm, destinationType, destination, destinationBit);
}

void Compile_LookUpL(uint8_t functionForm, int32_t destinationType, const std::string& destination,
                     int32_t destinationBit)
{
    Compile_Table_Function(LookUpLFunction, functionForm, destinationType, destination, destinationBit);
}

void Compile_LookDown(uint8_t functionForm, int32_t destinationType, const std::string& destination,
                      int32_t destinationBit)
{
    Compile_Table_Function(LookDownFunction, functionForm, destinationType, destination, destinationBit);
}

void Compile_LookDownL(uint8_t functionForm, int32_t destinationType, const std::string& destination,
                       int32_t destinationBit)
{
    Compile_Table_Function(LookDownLFunction, functionForm, destinationType, destination, destinationBit);
}
