/*
 * Compiles the statements that drive one pin or a whole port register. Six of them are rows of
 * data: a TPinCommand lists the direction and latch writes, and Compile_Pin_Command carries them
 * out. A pin or register known now is written directly by constant loads; a pin number known only
 * at run time goes into W0, and a library routine does the writes. Toggle has its own path,
 * because it complements a variable instead of taking its value as a pin number.
 */
#include "compiler/commands/pin_commands.h"

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/commands/function_frame.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/output_items.h"
#include "compiler/commands/pin_numbers.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/pointer_pins.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/port_names.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// Tris is the direction register, where 0 makes a pin an output; Lat is the output latch.
enum class TPinRegister : uint8_t { Tris, Lat };

// One write of a pin command known at compile time: every addressed bit of
// the register set (1) or cleared (0).
struct TPinWrite {
    TPinRegister Register;
    bool Ones;
};

// What differs between High, Low, Input, Output, SetPin and ClearPin.
struct TPinCommand {
    // Called with the pin number in W0 when the pin is not known until run time.
    const char* Routine;
    // The flag in LibraryRequests to set along with the call; a member pointer lets one function
    // serve all six commands.
    uint8_t TLibraryRequests::*Request;
    std::vector<TPinWrite> Writes;   // in order (High and Low: direction first)
    bool (*NamesPortRegister)(const std::string& name);   // nullptr: never a whole register
    bool Double;                                         // a Double pin number is accepted
};

const TPinCommand HighCommand{"__high_from_value__", &TLibraryRequests::high_from_value,
                              {{TPinRegister::Tris, false}, {TPinRegister::Lat, true}}, Is_Port_Or_Lat_Name, false};
const TPinCommand LowCommand{"__low_from_value__", &TLibraryRequests::low_from_value,
                             {{TPinRegister::Tris, false}, {TPinRegister::Lat, false}}, Is_Port_Or_Lat_Name, false};
const TPinCommand InputCommand{"__input_from_value__", &TLibraryRequests::input_from_value,
                               {{TPinRegister::Tris, true}}, Is_Port_Register_Name, false};
const TPinCommand OutputCommand{"__output_from_value__", &TLibraryRequests::output_from_value,
                                {{TPinRegister::Tris, false}}, Is_Port_Register_Name, false};
// With nullptr a port name is no special case: SETPIN PORTB takes the value read from PORTB as the
// pin number.
const TPinCommand SetPinCommand{"__pinset_from_value__", &TLibraryRequests::pinset_from_value,
                                {{TPinRegister::Lat, true}}, nullptr, true};
const TPinCommand ClearPinCommand{"__pinclear_from_value__", &TLibraryRequests::pinclear_from_value,
                                  {{TPinRegister::Lat, false}}, nullptr, true};

// The writes in the order of this compile: High and Low write the latch
// first under HIGHLOW_TRIS_REVERSE.
std::vector<TPinWrite> Ordered_Writes(const TPinCommand& c)
{
    // A copy, so that the swap leaves the constant table as it is. The size test keeps the
    // one-write commands out of the swap.
    std::vector<TPinWrite> writes = c.Writes;
    if (writes.size() == 2 && DeclareSettings.HIGHLOW_TRIS_REVERSE != 0) std::swap(writes[0], writes[1]);
    return writes;
}

void Call_Pin_Routine(const TPinCommand& c)
{
    LibraryRequests.*c.Request = 1;
    LibraryRequests.conv_pin_to_reg_bitmask = 1;
    Emit_Call(c.Routine);
}

// A whole port register: its direction and latch bits all at once.
void Write_Port_Register(const TPinCommand& c, const TOperand& o)
{
    // The high-byte names (PORTxH, LATxH, TRISxH) are one byte.
    const bool highByte = Tris_Name_Of(o.AsmText) != Tris_Word_Name_Of(o.AsmText);
    for (const TPinWrite& w : Ordered_Writes(c)) {
        const std::string reg = w.Register == TPinRegister::Tris ? Tris_Name_Of(o.AsmText) : Lat_Name_Of(o.AsmText);
        // HIGH on a word-sized PORTB loads 0 into TRISB and 65535 into LATB. A byte-wide name gets
        // 255 instead, since 65535 does not fit in one byte.
        if (o.TypeCode == tcByte || highByte)
            Load_Byte_Constant(w.Ones ? "255" : "0", reg);
        else if (o.TypeCode == tcDword && !w.Ones)
            Load_Dword_Constant("0", reg);
        else
            Load_Word_Constant(w.Ones ? "65535" : "0", reg);
    }
}

// The operand in CurrentOperand: a pin known now, a whole register, or a
// pin number loaded into W0 for the routine.
void Write_Pin_Operand(const TPinCommand& c, const TOperand& o)
{
    // The cases that return have written their code in full or reported an error; those that break
    // have put a pin number in W0 and still need the routine call at the end.
    switch (o.TypeCode) {
    case tcBit:
        for (const TPinWrite& w : Ordered_Writes(c)) {
            const std::string reg =
                w.Register == TPinRegister::Tris ? Tris_Name_Of(o.AsmText) : Lat_Name_Of(o.AsmText);
            // The name lookup may have reported an error; stopping here keeps a bit load from
            // being written with an unusable register name.
            if (LineHasError) return;
            Load_Bit_Constant(w.Ones ? "1" : "0", reg, static_cast<uint8_t>(o.BitOrLength));
        }
        return;
    // HIGH 20 clears bit 4 of TRISB, then sets bit 4 of LATB, since 20 / 16 = 1 is port B and 20 %
    // 16 is 4. Pin_Register_Bit reports a bad pin itself, so a plain return is enough.
    case tcIntConst: {
        const int64_t pin = Constant_Text_Value(o.AsmText, false);
        for (const TPinWrite& w : Ordered_Writes(c)) {
            std::string reg;
            uint8_t bit = 0;
            if (!Pin_Register_Bit(w.Register == TPinRegister::Tris ? "TRIS" : "LAT", pin, o.AsmText, reg, bit)) return;
            Load_Bit_Constant(w.Ones ? "1" : "0", reg, bit);
        }
        return;
    }
    case tcByte:
    case tcWord:
    case tcDword:
        // The name test must come before the load: port registers carry the same type codes as
        // variables, and without it HIGH PORTB would use the port's value as a pin number.
        if (c.NamesPortRegister != nullptr && c.NamesPortRegister(o.AsmText)) {
            Write_Port_Register(c, o);
            return;
        }
        if (o.TypeCode == tcByte)
            Move_Byte_To_Word(o.AsmText, "WREG0");
        else
            Move_Word_To_Word(o.AsmText, "WREG0");
        break;
    case tcFloat: Convert_Float_To_Word(o.AsmText, "WREG0"); break;
    case tcDouble:
        if (!c.Double) {
            Report_Error_Pass3_Text(msgUnsupportedType, ItemText);
            return;
        }
        Convert_Double_To_Word(o.AsmText, "WREG0");
        break;
    // The element readers are given only the target, so they depend on the shared state that
    // Read_Value_Operand left behind.
    case tcByteArray: Read_Byte_Array_Element(tcWord, "WREG0", 0); break;
    case tcWordArray: Read_Word_Array_Element(tcWord, "WREG0", 0); break;
    case tcDwordArray: Read_Dword_Array_Element(tcWord, "WREG0", 0); break;
    case tcFloatArray: Read_Float_Array_Element(0, tcWord, "WREG0", 0); break;
    default: Report_Error_Pass3_Text(msgUnsupportedType, ItemText); return;
    }
    // After a failed load W0 holds no pin number, so the call is left out.
    if (!LineHasError) Call_Pin_Routine(c);
}

// A computed expression already lies in W0 as a word, so only the call is left; a single operand
// is not loaded yet, and Write_Pin_Operand chooses by its type. The rest of the statement is
// checked only on a line without errors, so a refused operand draws no second message.
void Compile_Pin_Command(const TPinCommand& c)
{
    Emit_Statement_Marker();
    TValueOperand rules;
    rules.Register = "WREG0";
    rules.ExpressionType = tcWord;
    rules.Functions = true;
    int32_t computed = tcWord;
    switch (Read_Value_Operand(rules, computed)) {
    case TValueRead::Failed: return;
    case TValueRead::Computed: Call_Pin_Routine(c); break;
    case TValueRead::Operand: Write_Pin_Operand(c, CurrentOperand); break;
    }
    if (!LineHasError) Check_Statement_Rest();
}

// Toggle's pin numbers skip port I: 16 pins to each of A to H, J and K.
void Toggle_Constant_Pin(const std::string& text)
{
    constexpr char ports[] = "ABCDEFGHJK";
    const int64_t pin = Constant_Text_Value(text, false);
    if (pin < 0 || pin >= 16 * static_cast<int64_t>(sizeof ports - 1) ||
        !Is_Var_Name(std::string("PORT") + ports[pin / 16])) {
        Report_Error_Pass3_Text(msgUnsupportedType, text);
        return;
    }
    Toggle_Pin_Number(text);
}

}  // namespace

void Compile_High() { Compile_Pin_Command(HighCommand); }
void Compile_Low() { Compile_Pin_Command(LowCommand); }
void Compile_Input() { Compile_Pin_Command(InputCommand); }
void Compile_Output() { Compile_Pin_Command(OutputCommand); }
void Compile_SetPin() { Compile_Pin_Command(SetPinCommand); }
void Compile_ClearPin() { Compile_Pin_Command(ClearPinCommand); }

void Compile_Toggle()
{
    Emit_Statement_Marker();
    if (Refuse_Macro_Name(34)) return;
    // Counted before the item is read, so that an expression is refused as a whole instead of
    // having its first operand toggled.
    if (Count_Operands() > 1) {
        Report_Error_Pass3_Text(msgOwnText, "Cannot Toggle an expression");
        return;
    }
    std::string item;
    if (!Read_Looked_Up_Item(item)) return;
    const TOperand o = CurrentOperand;
    switch (o.TypeCode) {
    case tcQuotedString: Report_Error_Pass3(msgQuotedStringNotHere); return;
    // Byte, word and dword names are inverted whole, port registers included. A Float shares the
    // dword case: its 32 bits are inverted as they stand, not negated as a number.
    case tcByte: Complement_Byte_Var(o.AsmText); break;
    case tcWord: Complement_Word_Var(o.AsmText); break;
    case tcDword:
    case tcFloat: Complement_Dword_Var(o.AsmText); break;
    case tcBit: Toggle_Port_Pin(o.AsmText, static_cast<uint8_t>(o.BitOrLength)); break;
    case tcIntConst: Toggle_Constant_Pin(o.AsmText); break;
    case tcByteArray:
    case tcWordArray:
    case tcDwordArray:
    case tcFloatArray: Report_Error_Pass3_Text(msgArrayNotSupportedIn, "Toggle"); return;
    default: Report_Error_Pass3_Text(msgUnsupportedType, item); return;
    }
    if (!LineHasError) Check_Statement_Rest();
}
