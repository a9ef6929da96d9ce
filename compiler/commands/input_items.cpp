// The item list of the receiving commands: the receive step, the Skip loop,
// the input selector for the number receivers, and one item of the list
// (Str, Skip, Wait, Hex/Dec/Bin, the refused string modifiers and the plain
// variable, element and string items).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/output_items.h"
#include "compiler/commands/port_pin_operand.h"
#include "compiler/commands/serial_input.h"
#include "compiler/control/condition_scanner.h"
#include "compiler/control/register_operand_guard.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/bit_writers.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// The stored __ISM values by input-select code: both codes of a row select it.
struct TInputSelectRow {
    int32_t Plain;
    int32_t Timeout;
};

constexpr TInputSelectRow InputSelectRows[] = {
    {1, 2}, {4, 8}, {16, 32}, {64, 128}, {256, 512}, {31, 655}, {47, 1679}, {79, 3727}, {143, 7823},
};

// The routine returns a byte; the plain item stores it into byte k of the
// variable, each further byte after its own receive step.
void Receive_Bytes_Into(const std::string& name, int bytes, const TReceiveContext& context)
{
    std::string target = name;
    for (int k = 0; k < bytes; ++k) {
        if (k > 0) Emit_Receive_Step(context);
        Move_Byte_To_Byte("WREG0", target);
        target += "H";
    }
}

// The bytes of an array element value gathered in W4 (and W5): each receive
// after the first keeps the partial value in W4 alive.
void Receive_Element_Bytes(int bytes, const TReceiveContext& context)
{
    const char* const parts[] = {"WREG4", "WREG4H", "WREG5", "WREG5H"};
    for (int k = 0; k < bytes; ++k) {
        if (k > 0) Emit_Receive_Step(context, 1);
        Move_Byte_To_Byte("WREG0", parts[k]);
    }
}

// One value of a Wait sequence: a byte known when compiling, or the low byte
// of a variable, or a bit taken as 0 or 1.
struct TWaitValue {
    bool Known = false;
    uint8_t Value = 0;
    bool IsBit = false;
    std::string Text;
    uint8_t Bit = 0;
};

// 1 when two values are equal whatever the program holds, 0 when they
// differ, -1 when only the run time can tell.
int Wait_Values_Equal(const TWaitValue& a, const TWaitValue& b)
{
    if (a.Known && b.Known) return a.Value == b.Value ? 1 : 0;
    if (!a.Known && !b.Known && a.Text == b.Text && a.IsBit == b.IsBit && a.Bit == b.Bit) return 1;
    if (a.Known && b.IsBit && a.Value > 1) return 0;
    if (b.Known && a.IsBit && b.Value > 1) return 0;
    return -1;
}

// The byte in W0 compared with a value: Z set when they are equal (W0 spoilt).
void Compare_W0_With_Wait_Value(const TWaitValue& v)
{
    if (v.Known) {
        Emit_Instruction("Sub.b #" + std::to_string(v.Value) + ",W0");
    } else if (v.IsBit) {
        const TBitSource tested = Keep_Bit_Source_Off_W0(v.Text, v.Bit);
        Emit_Btsc(tested.Text, tested.Bit);
        Emit_Sublw("1");
        Emit_Iorlw("0");
    } else {
        Emit_Subwf(v.Text, 0);
    }
}

void Load_Wait_Value_To_W0(const TWaitValue& v)
{
    if (v.Known) {
        Emit_Movlw(std::to_string(v.Value));
    } else if (v.IsBit) {
        Load_Bit_To_W0(v.Text, v.Bit);
    } else {
        Move_Byte_To_Byte(v.Text, "WREG0");
    }
}

// A shorter match that a byte breaking the match of value i may still
// continue: the byte then stands for value K, when values i-K to i-1 equal
// values 0 to K-1 (the pairs only the run time can compare are listed).
struct TWaitCandidate {
    size_t K = 0;
    std::vector<std::pair<size_t, size_t>> RunTimePairs;
};

// The candidates of position i, longest first. The list ends at the first
// candidate that holds for certain (its own recheck goes on with the shorter
// ones); a value equal to value i is passed over, as the byte differs from it.
std::vector<TWaitCandidate> Wait_Candidates(const std::vector<TWaitValue>& values, size_t i)
{
    std::vector<TWaitCandidate> candidates;
    for (size_t k = i; k-- > 0;) {
        if (Wait_Values_Equal(values[k], values[i]) == 1) continue;
        TWaitCandidate c{k, {}};
        bool possible = true;
        for (size_t j = 0; j < k && possible; ++j) {
            const int equal = Wait_Values_Equal(values[i - k + j], values[j]);
            if (equal == 0) possible = false;
            if (equal < 0) c.RunTimePairs.emplace_back(i - k + j, j);
        }
        if (!possible) continue;
        candidates.push_back(c);
        if (candidates.back().RunTimePairs.empty()) break;
    }
    return candidates;
}

// The labels of a Wait sequence. Value i (from 1 on) is received at state
// label i; when the byte differs, it is kept in W2 and looked at again as
// each shorter match that the values received so far allow (the recheck
// label k compares it with value k and goes on at state k + 1); with none
// left the sequence starts again from its first value.
struct TWaitPlan {
    std::vector<std::vector<TWaitCandidate>> Candidates;
    std::vector<std::string> State, Recheck, Fallback;
    std::string Restart, Done;
};

std::string Wait_Mismatch_Target(TWaitPlan& plan, size_t i)
{
    const std::vector<TWaitCandidate>& c = plan.Candidates[i];
    if (c.empty()) return plan.Restart;
    if (c.size() == 1 && c[0].RunTimePairs.empty()) return plan.Recheck[c[0].K];
    return plan.Fallback[i];
}

void Emit_Wait_Sequence(const std::vector<TWaitValue>& values, const TReceiveContext& context)
{
    const size_t n = values.size();
    TWaitPlan plan;
    plan.Candidates.resize(n);
    bool rechecks = false;
    for (size_t i = 1; i < n; ++i) {
        plan.Candidates[i] = Wait_Candidates(values, i);
        if (!plan.Candidates[i].empty()) rechecks = true;
    }
    // The labels, only for a sequence that looks at a byte again.
    plan.State.assign(n, "");
    plan.Recheck.assign(n, "");
    plan.Fallback.assign(n, "");
    if (rechecks) {
        plan.Restart = New_Label_Name();
        for (size_t i = 1; i < n; ++i) plan.State[i] = New_Label_Name();
        for (size_t i = 0; i + 1 < n; ++i) plan.Recheck[i] = New_Label_Name();
        for (size_t i = 1; i < n; ++i) plan.Fallback[i] = New_Label_Name();
        plan.Done = New_Label_Name();
    }
    // Each recheck that a state reaches, and the rechecks that it reaches.
    std::vector<bool> recheckUsed(n, false);
    std::vector<size_t> work;
    for (size_t i = 1; i < n; ++i) {
        for (const TWaitCandidate& c : plan.Candidates[i]) work.push_back(c.K);
    }
    while (!work.empty()) {
        const size_t k = work.back();
        work.pop_back();
        if (recheckUsed[k]) continue;
        recheckUsed[k] = true;
        for (const TWaitCandidate& c : plan.Candidates[k]) work.push_back(c.K);
    }

    Emit_Label("1");
    if (rechecks) Emit_Label(plan.Restart);
    Emit_Receive_Step(context);
    Compare_W0_With_Wait_Value(values[0]);
    Emit_Instruction("Bra NZ,1b");
    for (size_t i = 1; i < n; ++i) {
        if (rechecks) Emit_Label(plan.State[i]);
        Emit_Receive_Step(context);
        if (plan.Candidates[i].empty()) {
            Compare_W0_With_Wait_Value(values[i]);
            Emit_Instruction("Bra NZ,1b");
            continue;
        }
        Emit_Instruction("Mov.w W0,W2");
        Compare_W0_With_Wait_Value(values[i]);
        Emit_Instruction("Bra NZ," + Wait_Mismatch_Target(plan, i));
    }
    if (!rechecks) return;
    Emit_Instruction("Bra " + plan.Done);
    for (size_t k = 0; k + 1 < n; ++k) {
        if (!recheckUsed[k]) continue;
        Emit_Label(plan.Recheck[k]);
        Emit_Instruction("Mov.w W2,W0");
        Compare_W0_With_Wait_Value(values[k]);
        Emit_Instruction("Bra NZ," + (k == 0 ? plan.Restart : Wait_Mismatch_Target(plan, k)));
        Emit_Instruction("Bra " + plan.State[k + 1]);
    }
    for (size_t i = 1; i < n; ++i) {
        if (plan.Candidates[i].empty() || Wait_Mismatch_Target(plan, i) != plan.Fallback[i]) continue;
        // Reached from state i or from recheck i alike: W2 holds the byte.
        Emit_Label(plan.Fallback[i]);
        bool certain = false;
        for (const TWaitCandidate& c : plan.Candidates[i]) {
            if (c.RunTimePairs.empty()) {
                Emit_Instruction("Bra " + plan.Recheck[c.K]);
                certain = true;
                break;
            }
            const std::string next = New_Label_Name();
            for (const auto& [a, b] : c.RunTimePairs) {
                const bool swap = !values[a].Known && values[b].Known;
                Load_Wait_Value_To_W0(values[swap ? b : a]);
                Compare_W0_With_Wait_Value(values[swap ? a : b]);
                Emit_Instruction("Bra NZ," + next);
            }
            Emit_Instruction("Bra " + plan.Recheck[c.K]);
            Emit_Label(next);
        }
        if (!certain) Emit_Instruction("Bra " + plan.Restart);
    }
    Emit_Label(plan.Done);
}

bool Compile_Wait_Item(const TReceiveContext& context)
{
    Read_Item();
    if (Next_Char() != '(') {
        Report_Error_Pass3(msgOpeningParenthesisMissing);
        return false;
    }
    ++Column;
    SeparatorCount = 0;
    std::vector<TWaitValue> values;
    while (true) {
        std::string item;
        if (!Read_Looked_Up_Item(item)) return false;
        const TOperand o = CurrentOperand;
        switch (o.TypeCode) {
        case tcQuotedString:
            for (const char ch : o.AsmText) values.push_back({true, static_cast<uint8_t>(ch), false, "", 0});
            break;
        case tcIntConst:
            values.push_back({true, static_cast<uint8_t>(Text_To_Value(o.AsmText) & 255u), false, "", 0});
            break;
        case tcByte:
        case tcWord:
        case tcDword: values.push_back({false, 0, false, o.AsmText, 0}); break;
        case tcBit: values.push_back({false, 0, true, o.AsmText, static_cast<uint8_t>(o.BitOrLength)}); break;
        case tcByteArray:
        case tcWordArray:
        case tcDwordArray:
        case tcFloatArray: Report_Error_Pass3(msgArrayWithWait); return false;
        default: Report_Error_Pass3_Text(msgUnsupportedType, item); return false;
        }
        if (!Next_Paren_Item()) return false;
        const char c = Next_Char();
        if (c == ')' || Column >= LineLength) break;
    }
    if (Next_Char() != ')') {
        Report_Error_Pass3(msgClosingParenthesisMissing);
        return false;
    }
    ++Column;
    Next_Char();
    if (values.empty()) {
        Emit_Label("1");
    } else {
        Emit_Wait_Sequence(values, context);
    }
    return true;
}

bool Compile_Plain_Item(const TReceiveContext& context)
{
    std::string item;
    if (!Read_Single_Operand(1, item)) return false;
    const TOperand o = CurrentOperand;
    switch (o.TypeCode) {
    case tcIntConst:
    case tcFloatConst:
    case tcQuotedString:
    case tcLabel: Report_Error_Pass3(msgSyntaxError); return false;
    case tcString: Receive_String_Loop(o.AsmText, o.BitOrLength, context); return true;
    default: break;
    }
    Emit_Receive_Step(context);
    switch (o.TypeCode) {
    // The routine has read the byte from the UART already: it is stored
    // from W0, where every receive routine returns it.
    case tcByteArray: Write_Byte_Array_Element(tcByte, "WREG0", 0); break;
    case tcWordArray:
        Receive_Element_Bytes(2, context);
        Write_Word_Array_Element(tcWord, "WREG4", 0);
        break;
    case tcDwordArray:
        Receive_Element_Bytes(4, context);
        Write_Dword_Array_Element(tcDword, "WREG4", 0);
        break;
    case tcFloatArray:
        Receive_Element_Bytes(4, context);
        Write_Float_Array_Element(1, tcFloat, "WREG4", 0);
        break;
    case tcByte: Receive_Bytes_Into(o.AsmText, 1, context); break;
    case tcWord: Receive_Bytes_Into(o.AsmText, 2, context); break;
    case tcDword:
    case tcFloat: Receive_Bytes_Into(o.AsmText, 4, context); break;
    case tcQword:
    case tcDouble: Receive_Bytes_Into(o.AsmText, 8, context); break;
    case tcBit: Move_Byte_Bit0_To_Bit("WREG0", o.AsmText, static_cast<uint8_t>(o.BitOrLength)); break;
    default: break;
    }
    return true;
}

} // namespace

void Emit_Receive_Step(const TReceiveContext& context, uint8_t wordLive)
{
    // A routine that returns its parity flag in W4 would overwrite a live
    // word there: it is kept in W6 over the call and the flag tested in W7.
    // The program's own reserve routines may use W4 and W5, as the Str item
    // allows them: a live W4:W5 is pushed around their call.
    const bool keepW4 = context.ParityLabelGiven == 1 && wordLive == 1 && context.ParityRegister == "WREG4";
    const bool reserve = wordLive == 1 && context.ReceiveRoutine.rfind("__reserved__in", 0) == 0;
    if (keepW4) Emit_Instruction("Mov.w W4,W6");
    if (context.RoutineUsesW1 == 1) Emit_Instruction("Push.w W1");
    if (reserve) Emit_Instruction("Push.d W4");
    Emit_Call(context.ReceiveRoutine);
    if (reserve) Emit_Instruction("Pop.d W4");
    if (context.RoutineUsesW1 == 1) Emit_Instruction("Pop.w W1");
    if (keepW4) {
        Emit_Instruction("Mov.w W4,W7");
        Emit_Instruction("Mov.w W6,W4");
    }
    Branch_On_Timeout(context.TimeoutGiven, context.TimeoutLabel);
    if (context.ParityLabelGiven == 1)
        Emit_Jump_On_Bit(1, keepW4 ? "WREG7" : context.ParityRegister, 0, context.ParityLabel);
}

void Emit_Receive_Loop(const TReceiveContext& context)
{
    Emit_Label("1");
    Emit_Instruction("Cp0.w WREG4");
    if (context.TimeoutGiven == 1) Emit_Set_Carry();
    Emit_Instruction("Bra Z,2f");
    Emit_Receive_Step(context, 1);
    Emit_Instruction("Dec.w WREG4");
    Emit_Instruction("Bra 1b");
    Emit_Label("2");
}

void Setup_Input_Modifier(int32_t inputSelectCode, uint8_t flowPinGiven, uint8_t timeoutGiven, uint8_t)
{
    if (OutputChannelSelected == 1) return;
    Declare_System_Var("__ISM");
    int32_t value = -1;
    if (inputSelectCode == 7 || inputSelectCode == 15 || inputSelectCode == 1024 || inputSelectCode == 2048) {
        if (flowPinGiven == 1)
            value = timeoutGiven == 1 ? 7 : 15;
        else
            value = timeoutGiven == 1 ? 2048 : 1024;
    }
    for (const TInputSelectRow& row : InputSelectRows)
        if (inputSelectCode == row.Plain || inputSelectCode == row.Timeout)
            value = timeoutGiven == 1 ? row.Timeout : row.Plain;
    if (value >= 0) Load_Word_Constant(std::to_string(value), "__ISM");
    OutputChannelSelected = 1;
}

bool Peeked_String_Variable(TOperand& operand)
{
    Peek_Item();
    if (ItemText.empty()) return false;
    const TOperand saved = CurrentOperand;
    Lookup_Operand(0, ItemText);
    operand = CurrentOperand;
    CurrentOperand = saved;
    return operand.TypeCode == tcString;
}

void Compile_Bracketed_Items(const std::function<bool()>& item)
{
    SeparatorCount = 0;
    char c = '\0';
    while (true) {
        if (!item()) break;
        c = Next_Char();
        if (!Next_Index_Item() || c == ']' || Is_Statement_End(static_cast<unsigned char>(c))) break;
        if (Column >= LineLength) break;
    }
    if (Check_Close_Square(c)) {
        ++Column;
        Check_Statement_Rest();
    }
}

bool Read_Str_Operand(std::string& arrayText, uint32_t& count)
{
    Read_Item();
    return Read_Str_Array(arrayText, count);
}

bool Read_Str_Block(TStrBlock& block)
{
    int32_t type = 0;
    uint32_t length = 0;
    if (!Read_Str_Array(block.Array, block.Count, &type, &length)) return false;
    block.Stored = block.Count;
    block.Terminator.clear();
    if (type == tcString && length > 0 && block.Count >= length) {
        block.Stored = length - 1;
        block.Terminator = block.Array + "+" + std::to_string(length - 1);
    }
    return true;
}

void Close_Str_Block(const TStrBlock& block)
{
    if (block.Terminator.empty()) return;
    Load_Immediate_To_Word(block.Terminator, "WREG0");
    Emit_Instruction("Clr.b [W0]");
}

bool Read_Skip_Count()
{
    Read_Item();
    if (Count_Operands() > 1) {
        Compile_Expression(tcWord, "WREG4", 0);
        return !LineHasError;
    }
    std::string item;
    if (!Read_Looked_Up_Item(item)) return false;
    const TOperand o = CurrentOperand;
    switch (o.TypeCode) {
    case tcIntConst: Load_Word_Constant(o.AsmText, "WREG4"); break;
    case tcFloatConst: Load_Word_Value(o.AsmText, "WREG4"); break;
    case tcByteArray: Read_Byte_Array_Element(tcWord, "WREG4", 0); break;
    case tcWordArray: Read_Word_Array_Element(tcWord, "WREG4", 0); break;
    case tcDwordArray: Read_Dword_Array_Element(tcWord, "WREG4", 0); break;
    case tcFloatArray: Read_Float_Array_Element(0, tcWord, "WREG4", 0); break;
    case tcByte: Move_Byte_To_Word(o.AsmText, "WREG4"); break;
    case tcWord:
    case tcDword: Move_Word_To_Word(o.AsmText, "WREG4"); break;
    case tcFloat: Convert_Float_To_Word(o.AsmText, "WREG4"); break;
    case tcDouble: Convert_Double_To_Word(o.AsmText, "WREG4"); break;
    case tcBit: Move_Bit_To_Word(o.AsmText, static_cast<uint8_t>(o.BitOrLength), "WREG4"); break;
    default: Report_Error_Pass3_Text(msgUnsupportedType, item); return false;
    }
    return true;
}

// The string's characters up to a carriage return (stored as the terminator)
// or a zero byte; the loop also ends when the string's declared length is
// filled, and the terminator is written behind the last character.
void Receive_String_Loop(const std::string& stringText, uint32_t length, const TReceiveContext& context)
{
    Load_Immediate_To_Word(stringText, "WREG1");
    Emit_Label("1");
    Emit_Receive_Step(context);
    Emit_Instruction("Mov.b WREG,WREG2");
    Emit_Sublw("13");
    Emit_Instruction("Cp0.b W0");
    Emit_Instruction("Bra NZ,2f");
    Emit_Instruction("Clr.b [W1]");
    Emit_Instruction("Bra 3f");
    Emit_Label("2");
    Emit_Instruction("Mov.b WREG2,WREG");
    Emit_Instruction("Mov.b W0,[W1++]");
    Emit_Instruction("Bra Z,3f");
    Emit_Instruction("Mov.w #" + stringText + "+" + std::to_string(length > 0 ? length - 1 : 0) + ",W0");
    Emit_Instruction("Cp.w W1,W0");
    Emit_Instruction("Bra LTU,1b");
    Emit_Instruction("Clr.b [W1]");
    Emit_Label("3");
}

int32_t Compile_Str_Or_Skip_Item(const TReceiveContext& context, bool skipAllowed)
{
    if (Next_Char() != 'S') return -1;
    Peek_Item();
    if (ItemText == "STR") {
        Read_Item();
        TStrBlock block;
        if (!Read_Str_Block(block)) return 0;
        Input_Str_Item(block, context);
        return 1;
    }
    if (skipAllowed && ItemText == "SKIP") {
        const std::size_t mark = AsmLines.size();
        if (!Read_Skip_Count()) return 0;
        Keep_Registers_Since(mark, context.KeptRegisters);
        Emit_Receive_Loop(context);
        return 1;
    }
    return -1;
}

bool Compile_Input_Items(const TReceiveContext& context)
{
    Declare_System_Var("__ISM");
    OutputChannelSelected = 0;
    const int32_t block = Compile_Str_Or_Skip_Item(context, true);
    if (block >= 0) return block == 1;
    const char c = Next_Char();
    if (c == 'W') {
        Peek_Item();
        if (ItemText == "WAIT") return Compile_Wait_Item(context);
    } else if (c == 'H' || c == 'D' || c == 'B') {
        Peek_Name();
        if (ItemText == "HEX" || ItemText == "DEC" || ItemText == "BIN") {
            Setup_Input_Modifier(context.InputSelectCode, context.FlowPinGiven, context.TimeoutGiven,
                                 context.ParityLabelGiven);
            if (ItemText == "HEX") return Input_Hex_Item(context);
            if (ItemText == "DEC") return Input_Dec_Item(context);
            return Input_Bin_Item(context);
        }
    } else if (c == 'S' || c == 'I') {
        // The signed and prefixed forms belong to the output commands.
        Peek_Name();
        std::string word = ItemText;
        while (!word.empty() && word.back() >= '0' && word.back() <= '9') word.pop_back();
        for (const char* base : {"DEC", "HEX", "BIN"})
            if (word == std::string("S") + base || word == std::string("I") + base || word == std::string("IS") + base) {
                Report_Error_Pass3_Text(msgOwnText, word + " is an output modifier; to receive a number use " + base +
                                                        ", which also reads a minus sign");
                return false;
            }
    } else if (c == 'L' || c == 'R' || c == 'M' || c == 'T') {
        Peek_Name();
        if (ItemText == "LEFT$" || ItemText == "RIGHT$" || ItemText == "MID$" || ItemText == "TRIM" ||
            ItemText == "TRIMLEFT" || ItemText == "TRIMRIGHT") {
            Report_Error_Pass3_Text(msgModifierNotSupported, ItemText);
            return false;
        }
    }
    return Compile_Plain_Item(context);
}
