// The Declare statement: the key is looked up in the key table and its row
// runs through one frame (once-only rule, value reader, checks, store,
// equates, requests, given mark, end-of-statement check).
#include "compiler/commands/declare_settings.h"

#include <type_traits>

#include "compiler/commands/declare_keys.h"
#include "compiler/commands/uart_baud.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/port_names.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

// Compile_Declare finds the row for a key, and Run_Declare_Key then carries one TDeclareValue from
// the reader through the hooks and checks to the store, so each stage works on what the one before
// left. The row's Field is a variant: Load_Declare_Value and Store_Declare_Value visit it to copy
// between that value and a member of DeclareSettings or DeviceInfo, or a plain bool. The readers
// share the scanner's ItemText and Column and the resolver's CurrentOperand, so a result has to be
// copied into the value before the next read. DeclareGiven is tested before the value is read and
// marked near the end of the frame.
TDeclareSettings DeclareSettings;
TDeclareGiven DeclareGiven;
// Compile_Declare sets this before the row runs, with the key as the statement gave it, so a
// repeated alias is reported under its own name.
std::string DeclareRepeatText;

namespace {

// A row without a hook passes at each stage. A hook may change the value, and its false ends the
// statement without a report from the frame.
bool Run_Hook(const TDeclareKey& key, THookStage stage, TDeclareValue& value)
{
    return key.Hook == nullptr || key.Hook(key, stage, value);
}

} // namespace

// The inverse of Store_Declare_Value: it fetches the present setting, so that a statement without
// a usable value can still run through the checks and equates. Only the members that match the
// field's type are written.
void Load_Declare_Value(const TDeclareKey& key, TDeclareValue& value)
{
    std::visit(
        [&](auto field) {
            using T = decltype(field);
            // A row without a field leaves the value as the caller filled it; the pin reader
            // relies on this for its default pin.
            if constexpr (std::is_same_v<T, std::monostate>) {
            } else if constexpr (std::is_same_v<T, bool*>) {
                value.Number = *field ? 1 : 0;
            } else if constexpr (std::is_same_v<T, uint8_t TDeviceInfo::*> || std::is_same_v<T, int32_t TDeviceInfo::*>) {
                value.Number = static_cast<int32_t>(DeviceInfo.*field);
            } else {
                auto& target = DeclareSettings.*field;
                using F = std::remove_cvref_t<decltype(target)>;
                if constexpr (std::is_same_v<F, TPinSetting>) {
                    value.Pin = target;
                    // The bit is repeated in Number because the checks and the Number equates look
                    // only there.
                    value.Number = target.Pin;
                } else if constexpr (std::is_same_v<F, std::string>) {
                    value.Text = target;
                } else if constexpr (std::is_same_v<F, double>) {
                    value.Float = target;
                } else {
                    value.Number = static_cast<int32_t>(target);
                }
            }
        },
        key.Field);
}

namespace {

void Store_Declare_Value(const TDeclareKey& key, const TDeclareValue& value)
{
    // Keep means the value was loaded from the field itself. While it is set nothing is written,
    // even if a check has changed Number since.
    if (value.Keep)
        return;
    std::visit(
        [&](auto field) {
            using T = decltype(field);
            if constexpr (std::is_same_v<T, std::monostate>) {
            } else if constexpr (std::is_same_v<T, bool*>) {
                *field = value.Number != 0;
            } else if constexpr (std::is_same_v<T, uint8_t TDeviceInfo::*>) {
                // Only the low 8 bits are stored: 300 becomes 44 and -1 becomes 255.
                DeviceInfo.*field = static_cast<uint8_t>(static_cast<uint32_t>(value.Number) & 0xFFu);
            } else if constexpr (std::is_same_v<T, int32_t TDeviceInfo::*>) {
                DeviceInfo.*field = value.Number;
            } else {
                // The type of the setting decides which member of the value is stored. A pin
                // setting takes Pin, so a check that corrects Number does not move the pin.
                auto& target = DeclareSettings.*field;
                using F = std::remove_cvref_t<decltype(target)>;
                if constexpr (std::is_same_v<F, TPinSetting>)
                    target = value.Pin;
                else if constexpr (std::is_same_v<F, std::string>)
                    target = value.Text;
                else if constexpr (std::is_same_v<F, double>)
                    target = static_cast<double>(value.Float);
                else if constexpr (std::is_same_v<F, uint8_t>)
                    target = static_cast<uint8_t>(static_cast<uint32_t>(value.Number) & 0xFFu);
                else
                    target = static_cast<F>(value.Number);
            }
        },
        key.Field);
}

const TDeclareWord* Find_Word(const TDeclareKey& key, const std::string& word)
{
    for (const TDeclareWord& entry : key.Words)
        if (entry.Word == word)
            return &entry;
    return nullptr;
}

void Read_Number(TDeclareValue& value)
{
    // One column is given back after the evaluation, so that the next read starts a character
    // earlier; the test keeps Column from going below 0.
    value.Number = Evaluate_Constant_Expression();
    if (Column > 0)
        --Column;
}

// Reads the value of the row; false when a refusal of the reader ends the
// statement.
bool Read_Declare_Value(const TDeclareKey& key, TDeclareValue& value)
{
    switch (key.Reader) {
    case TDeclareReader::None:
        return true;
    case TDeclareReader::Switch:
        Read_Item();
        // An invalid switch does not end the statement: it is reported and goes on as 0.
        value.Number = Read_Switch_Value(ItemText);
        return true;
    case TDeclareReader::Number:
        Read_Number(value);
        return true;
    case TDeclareReader::Float:
        // Number is not set here, so the checks of a Float row do not see the value that was read.
        value.Float = Evaluate_Float_Constant_Expression();
        if (Column > 0)
            --Column;
        return true;
    case TDeclareReader::Pin:
        if (Read_Port_Pin_Value()) {
            const std::string& reg = CurrentOperand.AsmText;
            value.Pin.Port = key.Form == TPinForm::Lat ? Lat_Name_Of(reg) : Port_Name_Of(reg);
            value.Pin.Pin = static_cast<int32_t>(CurrentOperand.BitOrLength);
        } else {
            // After a refused pin the default is set first and the current setting loaded over it.
            // A row without a field thus still has bit 0 of port B for its equates.
            value.Pin = {key.Form == TPinForm::Lat ? "LATB" : "PORTB", 0};
            Load_Declare_Value(key, value);
            value.Keep = true;
        }
        value.Number = value.Pin.Pin;
        return true;
    case TDeclareReader::Port:
        Read_Dotted_Item();
        if (ItemText.empty()) {
            Report_Error_Pass3(msgItemMissing);
            return false;
        }
        Lookup_Operand(1, ItemText);
        // (A pin, PORTB.3, names a port register too, and its bit.)
        if (!Is_Port_Or_Lat_Name(CurrentOperand.AsmText) || CurrentOperand.TypeCode == tcBit) {
            Report_Error_Pass3_Text(msgOwnText, "Not a valid Port declaration");
            return false;
        }
        value.Text = Port_Name_Of(CurrentOperand.AsmText);
        return true;
    case TDeclareReader::Words:
    case TDeclareReader::WordsOrNumber: {
        const bool orNumber = key.Reader == TDeclareReader::WordsOrNumber;
        // A peek leaves the scan position before the item, so if it is no known word Read_Number
        // can evaluate the whole expression from its start. A known word is then consumed by the
        // Read_Item below.
        if (orNumber)
            Peek_Item();
        else
            Read_Item();
        if (ItemText.empty()) {
            Report_Error_Pass3(msgItemMissing);
            return false;
        }
        if (const TDeclareWord* word = Find_Word(key, ItemText)) {
            if (orNumber)
                Read_Item();
            // Both members are filled; the type of the row's field decides which of them is
            // stored.
            value.Number = word->Number;
            value.Text = std::string(word->Text);
            return true;
        }
        if (orNumber) {
            Read_Number(value);
            return true;
        }
        // Only a row with its own text refuses an unknown word. Without one the current setting is
        // kept and the statement goes on without a report.
        if (!key.UnknownWord.empty()) {
            Report_Error_Pass3_Text(msgOwnText, std::string(key.UnknownWord));
            return false;
        }
        Load_Declare_Value(key, value);
        value.Keep = true;
        return true;
    }
    case TDeclareReader::Item:
        // The item stays in ItemText and the value is untouched; an AfterRead hook can pick it up
        // there.
        Read_Item();
        return true;
    }
    return true;
}

std::string With_Compiler_Name(std::string_view text)
{
    std::string result(text);
    // Only the first "{}" is replaced, and a text without one is returned unchanged.
    if (const size_t at = result.find("{}"); at != std::string::npos)
        result.replace(at, 2, ProductName);
    return result;
}

void Declare_Key_Equates(const TDeclareKey& key, const TDeclareValue& value)
{
    // One value can feed several equates: for PORTB.3 a Port equate becomes an alias of PORTB and
    // a Pin equate the number 3.
    for (const TDeclareEquate& equate : key.Equates) {
        const std::string name(equate.Name);
        switch (equate.Kind) {
        case TEquateKind::None:
            break;
        case TEquateKind::Number:
            Declare_Number_Equate(name, value.Number);
            break;
        case TEquateKind::Port:
            // The Port reader leaves the name in Text, the pin reader in Pin.Port.
            Declare_Alias_Equate(0, name, key.Reader == TDeclareReader::Port ? value.Text : value.Pin.Port);
            break;
        case TEquateKind::Pin:
            Declare_Number_Equate(name, value.Pin.Pin);
            break;
        }
    }
}

// Each early return also skips the given mark and the end-of-statement check, so a statement that
// ended early does not make a later one with the same key a repeat.
void Run_Declare_Key(const TDeclareKey& key)
{
    TDeclareValue value;
    if (!Run_Hook(key, THookStage::BeforeOnce, value))
        return;
    if (key.Given != nullptr && DeclareGiven.*key.Given) {
        // Pass2 and Pass3 drop the repeat with its value unread; Overrides warns and lets the new
        // value replace the old one.
        switch (key.Once) {
        case TOnce::Pass2:
            Report_Warning_Pass2(wrnOwnText, DeclareRepeatText);
            return;
        case TOnce::Pass3:
            Report_Warning_Pass3(wrnOwnText, DeclareRepeatText);
            return;
        case TOnce::Overrides:
            Report_Warning_Pass3(wrnDeclareOverrides, {});
            break;
        case TOnce::No:
            break;
        }
    }
    if (!Run_Hook(key, THookStage::BeforeRead, value) || !Read_Declare_Value(key, value))
        return;
    // The refusal of a row comes after its value was read and does not end the statement: the
    // checks and the store still run.
    if (!key.Refusal.empty()) {
        if (key.RefusalIsReminder)
            Report_Reminder(rmdOwnText, With_Compiler_Name(key.Refusal));
        else
            Report_Error_Pass3_Text(msgOwnText, With_Compiler_Name(key.Refusal));
    }
    if (!Run_Hook(key, THookStage::AfterRead, value))
        return;
    // With StoreFirst the value stays stored even when a check ends the statement; otherwise such
    // a check leaves the old setting in place.
    if (key.StoreFirst)
        Store_Declare_Value(key, value);
    for (const TDeclareCheck& check : key.Checks) {
        // The checks compare unsigned, so -1 arrives as 4294967295.
        if (check.Fails == nullptr || !check.Fails(static_cast<uint32_t>(value.Number), check.Limit))
            continue;
        Report_Declare_Check(check);
        if (check.Action == TCheckAction::Ends)
            return;
        if (check.Action == TCheckAction::Corrects)
            value.Number = check.Corrected;
        // The first failing check decides and the rest are not tried, so a corrected value is not
        // checked again. An action other than Ends or Corrects only reports.
        break;
    }
    Store_Declare_Value(key, value);
    if (key.Uart != 0) {
        // The baud calculation needs the checked and corrected number, so it follows the store. A
        // refused baud leaves the setting stored but the key unmarked.
        Calc_UART_Baud(key.Uart, value.Number);
        if (Refuse_Unreachable_Baud(key.Uart)) return;
    }
    if (!Run_Hook(key, THookStage::AfterStore, value))
        return;
    if (PassNumber == 1)
        Declare_Key_Equates(key, value);
    if (!key.Request.empty())
        Request_Library_Routine(std::string(key.Request));
    if (!Run_Hook(key, THookStage::AfterEquates, value))
        return;
    if (key.Given != nullptr)
        DeclareGiven.*key.Given = true;
    if (key.EndCheck)
        Check_Statement_Rest();
}

} // namespace

void Report_Declare_Check(const TDeclareCheck& check, const std::string& suffix)
{
    const std::string text = std::string(check.Text) + suffix;
    // A Pass of 4 in a check selects a reminder; other values go to Report_Error as the pass.
    if (check.Pass == 4)
        Report_Reminder(check.Number, text);
    else
        Report_Error(check.Pass, check.Number, text);
}

void Compile_Declare(bool keyFromStatement)
{
    if (keyFromStatement)
        Read_Item();
    else
        ItemText = CommandWord;
    const std::string key = ItemText;
    DeclareRepeatText = "Declare '" + key + "' Has already been used in the program. This declaration will be ignored";
    if (Next_Char() == '=')
        ++Column;
    if (const TDeclareKey* row = Find_Declare_Key(key))
        Run_Declare_Key(*row);
    else
        Report_Error_Pass3_Text(msgOwnText, "Unrecognised Declare.");
}

void Compile_Define() { Report_Error_Pass3_Text(msgOwnText, "#define is not supported by the 24-bit assembler"); }

void Refuse_All_Digital()
{
    Report_Error_Pass3_Text(msgOwnText, "All_Digital is not supported with " + ProductName +
                                   " due to the complex nature of the pin configurations");
}

namespace {

// The resolver names bits 8 to 15 of a port register as bits of its high
// byte ("PORTBH"); a pin setting counts them on the whole port.
void Count_Bit_On_Whole_Port()
{
    std::string& reg = CurrentOperand.AsmText;
    size_t end = reg.size();
    // Each trailing H stands for 8 bits: bit 3 of PORTBH becomes bit 11 of PORTB. If the name
    // without its H is no port register, the operand stays as it was.
    while (end > 0 && reg[end - 1] == 'H')
        --end;
    const uint32_t highBytes = static_cast<uint32_t>(reg.size() - end);
    if (highBytes == 0 || !Is_Port_Register_Name(reg.substr(0, end)))
        return;
    reg.resize(end);
    CurrentOperand.BitOrLength += 8u * highBytes;
}

} // namespace

bool Read_Port_Pin_Value()
{
    Read_Dotted_Item();
    // The resolver's own refusals (a bit beyond the register) come in pass 1
    // with the reader's.
    Resolve_Operand(1, 1, ItemText);
    // The bit has to be recounted before the range test below, which applies to the whole 16-bit
    // port.
    if (CurrentOperand.TypeCode == tcBit)
        Count_Bit_On_Whole_Port();
    if (CurrentOperand.TypeCode != tcBit) {
        Report_Error_Pass1_Text(msgOwnText, "Not a valid Port/Bit combination");
        return false;
    }
    // CurrentOperand still holds the refused bit after this, so callers must go by the result.
    if (CurrentOperand.BitOrLength > 15) {
        Report_Error_Pass1(msgBitOutOfRange);
        return false;
    }
    return true;
}

uint8_t Read_Switch_Value(const std::string& text)
{
    // The match is exact, so the words must arrive in upper case.
    if (text == "ON" || text == "TRUE" || text == "1")
        return 1;
    if (text == "OFF" || text == "FALSE" || text == "0")
        return 0;
    if (text.empty())
        Report_Error_Pass1(msgItemMissing);
    else
        Report_Error_Pass1_Text(msgOwnText, "Invalid switch");
    return 0;
}
