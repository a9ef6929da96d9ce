#include "compiler/control/jump_tables.h"

#include <vector>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/code_reads.h"
#include "compiler/commands/macro_names.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/symbols/call_saves.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

uint32_t JumpLabelCounter = 1;

std::string New_Jump_Label(const std::string& prefix)
{
    return prefix + std::to_string(JumpLabelCounter++);
}

namespace {

constexpr uint32_t MaximumLabels = 256;
// The kind of an index that the statement has computed into W2 and W3 (W1
// carries On Gosub's return address).
constexpr uint8_t tcInRegisters = 255;
const std::string IndexRegisters = "WREG2";

// What differs between the statements.
struct TJumpForm {
    const char* FloatName;      // message 61
    const char* LabelWord;      // message 17 for an empty label
    const char* LimitText;      // more than 256 labels
    const char* Reminder;       // reminder 1 of the short forms ("" none)
    bool Long;                  // entries branch to stubs holding a Goto
    bool Gosub;                 // the out label's address is pushed first
};

constexpr TJumpForm BranchForm{"Branch", "Label", "Branch Label entries has exceeded the maximum of 256",
                               "BranchL may be more suitable for this device, as Branch cannot access all Code memory",
                               false, false};
constexpr TJumpForm BranchLForm{"BranchL", "label", "Branch Label entries has exceeded the maximum of 256", "",
                                true, false};
constexpr TJumpForm OnGotoForm{"On Goto or On Gosub", "Label",
                               "On Goto/Gosub Label entries has exceeded the maximum of 256",
                               "On GotoL may be more suitable, as On Goto cannot access all Code memory", false,
                               false};
constexpr TJumpForm OnGotoLForm{"On Goto or On Gosub", "Label",
                                "On GotoL/Gosub Label entries has exceeded the maximum of 256", "", true, false};
constexpr TJumpForm OnGosubForm{"On Goto or On Gosub", "Label",
                                "On GotoL/Gosub Label entries has exceeded the maximum of 256", "", true, true};

struct TJumpIndex {
    std::string Text;
    uint8_t Kind = 0;   // a TTypeCode, or tcInRegisters
    uint8_t Bit = 0;
};

// The range test of W0 against the last entry: the short literal form for
// fewer than 32 entries, else through W1; then the branch out.
void Emit_Range_Test(const std::string& entryCount, const char* condition, const std::string& outLabel)
{
    const uint32_t last = Text_To_Value(entryCount) - 1;
    if (last + 1 >= 32) {
        Load_Word_Constant(std::to_string(last), "WREG1");
        Emit_Instruction("sub.w W0,W1,[W15]");
    } else {
        Emit_Instruction("sub.w W0,#" + std::to_string(last) + ",[W15]");
    }
    Emit_Instruction(std::string("bra ") + condition + "," + outLabel);
    Emit_Instruction("Bra W0");
}

// The index (steps shared by the three statements): false after a message.
// An expression, a function or an array element is computed into W0:W1 at
// once, as a dword into W2:W3, so that no index is taken by a part of its
// value.
bool Read_Jump_Index(const TJumpForm& form, TJumpIndex& index)
{
    Peek_Item();
    const std::string item = ItemText;
    if (Is_Macro_Name(0, item)) {
        Report_Error_Pass3_Text(msgMacroNotHere, item);
        return false;
    }
    // A function that further terms follow is one operand of the expression below.
    if (!item.empty() && Is_Function_Word(item) && !Code_Read_Opens_Expression() && Count_Operands() <= 1 &&
        Call_Builtin_Function(item, tcDword, IndexRegisters, 0)) {
        index = {IndexRegisters, tcInRegisters, 0};
        return !LineHasError;
    }
    if (Count_Operands() > 1) {
        Compile_Expression(tcDword, IndexRegisters, 0);
        index = {IndexRegisters, tcInRegisters, 0};
        return !LineHasError;
    }
    if (!Read_Operand_Item(Read_Dotted_Item)) return false;
    const TOperand operand = CurrentOperand;
    switch (operand.TypeCode) {
    case tcFloat:
    case tcDouble:
    case tcFloatConst:
        Report_Error_Pass3_Text(msgFloatNotSupportedWith, form.FloatName);
        return false;
    case tcQuotedString:
        Report_Error_Pass3(msgQuotedStringNotHere);
        return false;
    case tcByteArray: Read_Byte_Array_Element(tcDword, IndexRegisters, 0); break;
    case tcWordArray: Read_Word_Array_Element(tcDword, IndexRegisters, 0); break;
    case tcDwordArray: Read_Dword_Array_Element(tcDword, IndexRegisters, 0); break;
    case tcFloatArray: Read_Float_Array_Element(0, tcDword, IndexRegisters, 0); break;
    case tcByte:
    case tcWord:
    case tcDword:
    case tcBit:
    case tcIntConst:
        index = {operand.AsmText, operand.TypeCode, static_cast<uint8_t>(operand.BitOrLength & 0xFFu)};
        return true;
    default:
        Report_Error_Pass3_Text(msgUnsupportedType, item);
        return false;
    }
    index = {IndexRegisters, tcInRegisters, 0};
    return !LineHasError;
}

// One label of the list, resolved: false after a message.
bool Read_Jump_Label(const TJumpForm& form, std::vector<std::string>& labels)
{
    Read_Item();
    if (ItemText.empty()) {
        Report_Error_Pass3_Text(msgMissing, form.LabelWord);
        return false;
    }
    if (!Check_Label_Exists(1, ItemText, ItemOriginalCase)) return false;
    labels.push_back(Resolve_Label_Name(ItemText));
    return true;
}

// Labels separated by commas up to the separator reader's end of the list:
// "]" (Next_Index_Item) or the end of the statement (Next_List_Item).
bool Read_Label_List(const TJumpForm& form, std::vector<std::string>& labels, bool (*separator)())
{
    SeparatorCount = 0;
    char c = ',';
    while (c == ',') {
        if (!Read_Jump_Label(form, labels)) return false;
        c = Next_Char();
        if (!separator()) return false;
    }
    return true;
}

// "[label, label, ...]" of Branch and BranchL.
bool Read_Bracketed_Labels(const TJumpForm& form, std::vector<std::string>& labels)
{
    if (!Expect_Comma() || !Expect_Open_Square() || !Read_Label_List(form, labels, Next_Index_Item)) return false;
    if (!Check_Close_Square(Next_Char())) return false;
    ++Column;
    return !Check_Statement_Rest();
}

// "label, label, ..." of On, to the end of the statement.
bool Read_Listed_Labels(const TJumpForm& form, std::vector<std::string>& labels)
{
    return Read_Label_List(form, labels, Next_List_Item) && !Check_Statement_Rest();
}

// The index test by the index's kind, then the entries, the stubs and the
// out label.
void Emit_Jump_Table(const TJumpForm& form, const TJumpIndex& index, const std::vector<std::string>& labels,
                     const std::string& outLabel)
{
    const std::string count = std::to_string(labels.size());
    // On Gosub: every path that calls nothing leaves through the local label
    // 1, which takes the pushed return address off again.
    const std::string exitLabel = form.Gosub ? "1f" : outLabel;
    std::vector<std::string> saved;
    if (form.Gosub) {
        std::vector<std::string> callees;
        for (const std::string& label : labels) callees.push_back(Label_Call_Context(label));
        saved = Save_Call_Temporaries(labels, callees, false);
        Emit_Instruction("mov.w #tbloffset(" + outLabel + "),W1");
        Emit_Instruction("mov.w W1,[W15++]");
        Emit_Instruction("mov.w #tblpage(" + outLabel + "),W1");
        Emit_Instruction("mov.w W1,[W15++]");
    }
    switch (index.Kind) {
    case tcIntConst: Emit_Jump_Table_Constant(index.Text, count, exitLabel); break;
    case tcByte: Emit_Jump_Table_Byte(index.Text, count, exitLabel); break;
    case tcWord: Emit_Jump_Table_Word(index.Text, count, exitLabel); break;
    case tcDword:
    case tcInRegisters: Emit_Jump_Table_Dword(index.Text, count, exitLabel); break;
    case tcBit:
        Emit_Jump_Table_Bit(index.Text, index.Bit, labels.size() == 1 && (form.Long || form.Gosub), exitLabel);
        break;
    default: break;
    }
    if (form.Long) {
        const uint32_t first = JumpLabelCounter;
        for (uint32_t i = 0; i < labels.size(); ++i) Emit_Bra("_lblbo__" + std::to_string(first + i));
        for (uint32_t i = 0; i < labels.size(); ++i) {
            Emit_Raw_Line_Alt("_lblbo__" + std::to_string(first + i) + ":");
            Emit_Goto(labels[i]);
        }
        JumpLabelCounter = first + static_cast<uint32_t>(labels.size());
    } else {
        for (const std::string& label : labels) Emit_Bra(label);
    }
    if (form.Gosub) {
        Emit_Raw_Line_Alt("1:");
        Emit_Instruction("Sub.w #4,W15");
    }
    Emit_Label_Here(outLabel);
    Restore_Call_Temporaries(saved);
    if (*form.Reminder != '\0') Report_Reminder(rmdOwnText, form.Reminder);
}

void Compile_Bracketed_Jump(const TJumpForm& form)
{
    const std::string outLabel = New_Jump_Label("_lblj__");
    Emit_Statement_Marker();
    TJumpIndex index;
    std::vector<std::string> labels;
    if (!Read_Jump_Index(form, index) || !Read_Bracketed_Labels(form, labels)) return;
    if (labels.size() > MaximumLabels) {
        Report_Error_Pass3_Text(msgOwnText, form.LimitText);
        return;
    }
    Emit_Jump_Table(form, index, labels, outLabel);
}

}  // namespace

void Emit_Jump_Table_Byte(const std::string& index, const std::string& entryCount, const std::string& outLabel)
{
    Move_Byte_To_Byte(index, "WREG0");
    Emit_Instruction("Ze W0,W0");
    Emit_Range_Test(entryCount, "gt", outLabel);
}

// The whole word takes part: the test is unsigned.
void Emit_Jump_Table_Word(const std::string& index, const std::string& entryCount, const std::string& outLabel)
{
    Move_Word_To_Word(index, "WREG0");
    Emit_Range_Test(entryCount, "gtu", outLabel);
}

// A high word other than 0 is beyond every table.
void Emit_Jump_Table_Dword(const std::string& index, const std::string& entryCount, const std::string& outLabel)
{
    if (index == IndexRegisters) {
        Emit_Instruction("Cp0.w W3");
    } else {
        Move_Word_To_Word(index + "HH", "WREG0");
        Emit_Instruction("Cp0.w W0");
    }
    Emit_Bra_NZ(outLabel);
    Move_Word_To_Word(index, "WREG0");
    Emit_Range_Test(entryCount, "gtu", outLabel);
}

void Emit_Jump_Table_Constant(const std::string& constant, const std::string& entryCount,
                              const std::string& outLabel)
{
    if (Text_To_Value(constant) < Text_To_Value(entryCount)) {
        Load_Word_Constant(constant, "WREG0");
        Emit_Instruction("Bra W0");
    } else {
        Emit_Bra(outLabel);
    }
}

void Emit_Jump_Table_Bit(const std::string& variable, uint8_t bit, bool rangeTest, const std::string& outLabel)
{
    Move_Bit_To_Word(variable, bit, "WREG0");
    if (rangeTest) {
        Emit_Instruction("Cp0.w W0");
        Emit_Bra_NZ(outLabel);
    }
    Emit_Instruction("Bra W0");
}

void Compile_Branch() { Compile_Bracketed_Jump(BranchForm); }
void Compile_BranchL() { Compile_Bracketed_Jump(BranchLForm); }

void Compile_On_Goto()
{
    const std::string outLabel = New_Jump_Label("_lblj__");
    Emit_Statement_Marker();
    TJumpIndex index;
    if (!Read_Jump_Index(OnGotoForm, index)) return;
    Read_Word();
    const TJumpForm* form = ItemText == "GOTO"    ? &OnGotoForm
                            : ItemText == "GOTOL" ? &OnGotoLForm
                            : ItemText == "GOSUB" ? &OnGosubForm
                                                  : nullptr;
    if (form == nullptr) {
        Report_Error_Pass3_Text(msgMissing, "Goto, GotoL, or Gosub text");
        return;
    }
    std::vector<std::string> labels;
    if (!Read_Listed_Labels(*form, labels)) return;
    if (labels.size() > MaximumLabels) {
        Report_Error_Pass3_Text(msgOwnText, form->LimitText);
        return;
    }
    Emit_Jump_Table(*form, index, labels, outLabel);
}
