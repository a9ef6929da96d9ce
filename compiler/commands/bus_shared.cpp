// The steps that the bus statements and functions share, and the rows of
// the three bus families.
#include <string>
#include <vector>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/bus_commands.h"
#include "compiler/commands/bus_frame.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/commands/function_frame.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/output_items.h"
#include "compiler/control/register_operand_guard.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/pointer_pins.h"
#include "compiler/emit/sign_prefix.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_writer.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/text/globals.h"
#include "platform/lines.h"

// The rows are filled by position, so a value must stay in the place of its TBusFamily field. A
// family without a register sends its wide values through a variable-stack temporary or TQ7
// instead.
const TBusFamily BusFamily{"BUS", false, false,
                           "busout__with_start_and_stop", "busout__with_stop", "busout__with_no_start",
                           "busx__send_stop", 7,
                           "busin__no_stop", "busin__with_stop", "busin__no_stop_ack", "busout__send_ack", "businl",
                           "WREG1", true, true, false, true};
const TBusFamily I2cFamily{"I2C", true, false,
                           "i2cout__no_stop", "i2cout__with_stop", "i2cout__with_no_start", "_i2cx__send_stop", 12,
                           "i2cin__no_stop", "i2cin__with_stop", nullptr, nullptr, "i2cinl",
                           nullptr, false, false, true, true};
const TBusFamily HbusFamily{"HBUS", false, true,
                            "hbusout__with_start_or_stop", "hbusout__with_stop", "hbusout__with_no_start",
                            "_hbusx__send_stop", 6,
                            "hbusin__no_stop", "hbusin__with_stop", "hbusin__no_stop_ack", "_hbusx__send_ack",
                            "hbusin__with_stop", "WREG2", false, true, false, false};

namespace {

// Set when an address expression has kept the peripheral's control byte
// itself.
bool ControlByteKept = false;

// A value's bytes from a register pair (or TQ7), most significant first:
// the high word is the register after the named one.
std::vector<std::string> Register_Bytes(const std::string& reg, int n)
{
    // A system variable such as TQ7 names its bytes with H suffixes, while a register pair needs a
    // register number for each word. For WREG2 and four bytes, low is 2 and the names come out as
    // WREG3H, WREG3, WREG2H, WREG2.
    if (reg.rfind("WREG", 0) != 0) return Byte_Names_High_First(reg, n);
    const int low = std::stoi(reg.substr(4));
    std::vector<std::string> names;
    for (int word = (n + 1) / 2 - 1; word >= 0; --word) {
        const std::string r = "WREG" + std::to_string(low + word);
        names.push_back(r + "H");
        names.push_back(r);
    }
    // The word loop yields both halves of the register, so a single byte drops the high half and
    // keeps the low one.
    if (n == 1) names.erase(names.begin());
    return names;
}

// Each byte passes through WREG0 on its way to the send routine, so the named bytes must lie
// outside WREG0 and survive the calls between them. Just the last byte may take the family's stop
// routine.
void Send_Byte_Names(const TBusFamily& f, const std::vector<std::string>& names, bool listItem)
{
    for (size_t k = 0; k < names.size(); ++k) {
        Move_Byte_To_Byte(names[k], "WREG0");
        Emit_Call(k + 1 == names.size() ? Final_Send(f, listItem) : f.Send);
    }
}

// Sends the low n bytes of the value, highest first: 0x1234 with n = 2 loads 18, calls the send
// routine, then loads 52 and makes the final call.
void Send_Bus_Constant(const TBusFamily& f, uint32_t value, int n, bool listItem)
{
    for (int k = n - 1; k >= 0; --k) {
        Load_Byte_Constant_To_W0(std::to_string((value >> (8 * k)) & 0xFFu));
        Emit_Call(k == 0 ? Final_Send(f, listItem) : f.Send);
    }
}

// A multi-byte element read into the family's register, or into a
// variable-stack temporary given back once it is read; its byte names.
std::vector<std::string> Read_Element(const TBusFamily& f, uint8_t typeCode)
{
    const bool word = typeCode == tcWordArray;
    const int32_t type = word ? tcWord : tcDword;
    // A dword temporary also serves a float element, since both take four bytes.
    std::string target = f.Register != nullptr ? f.Register : Declare_Var_Stack_Var(static_cast<uint8_t>(type));
    if (typeCode == tcWordArray)
        Read_Word_Array_Element(type, target, 0);
    else if (typeCode == tcFloatArray)
        Read_Float_Array_Element(1, tcFloat, target, 0);
    else
        Read_Dword_Array_Element(type, target, 0);
    // The temporary is released before its bytes are sent, so callers must send them before they
    // declare another variable-stack temporary, which could take the same place.
    if (f.Register == nullptr) {
        Release_Var_Stack_Var();
        return Byte_Names_High_First(target, word ? 2 : 4);
    }
    return Register_Bytes(target, word ? 2 : 4);
}

// Array and text kinds that a write statement refuses for either pin. Dword and float arrays are
// absent because Read_Bus_Pin treats them differently for pin 1 and pin 2.
bool Is_Pin_Array_Kind(uint8_t t)
{
    return t == tcByteArray || t == tcWordArray || t == tcString || t == tcQuotedString || t == tcLabel;
}

} // namespace

// The name without a suffix is the lowest byte, and each H moves one byte up. VAR with n = 4 gives
// VARHHH, VARHH, VARH, VAR.
std::vector<std::string> Byte_Names_High_First(const std::string& name, int n)
{
    std::vector<std::string> names;
    for (int k = n - 1; k >= 0; --k) names.push_back(name + std::string(static_cast<size_t>(k), 'H'));
    return names;
}

bool I2c_Peripheral_Present(const char* text)
{
    if (DeviceInfo.I2C != 0) return true;
    Report_Error_Pass3_Text(msgOwnText, text);
    return false;
}

bool Hardware_I2c_Rate_Reachable()
{
    // A negative divisor is the sign that the declared rate cannot be set; zero still counts as
    // reachable.
    if (Hardware_I2c_Divisor() >= 0) return true;
    const uint32_t rate = DeclareSettings.HBUS_BITRATE;
    // The rate may be held in Hz or in kHz: 400000 is shown as 400, and 100 is shown as it stands.
    Report_Error_Pass3_Text(msgOwnText, "The I2C bus rate of " + std::to_string(rate > 1000 ? rate / 1000 : rate) +
                                            " kHz is not achievable with the oscillator used");
    return false;
}

bool Bus_Device_Check(const TBusFamily& f, const char* text)
{
    // A family that does not use the peripheral passes at once. For the others the module is
    // checked before the rate, so a device without it gets one report and not two.
    return !f.Peripheral || (I2c_Peripheral_Present(text) && Hardware_I2c_Rate_Reachable());
}

const char* Final_Send(const TBusFamily& f, bool listItem)
{
    // The decision looks at the next character of the source, so this must be called once the
    // item's own text, index included, has been read. A "]" there means that this byte is the last
    // of the list and the stop goes out with it.
    return listItem && Next_Char() == ']' ? f.StopSend : f.Send;
}

void Skip_Bracketed_Index()
{
    // Leaves Column just after the bracket that closes the index, or where it stands when there is
    // no index. In [a[1]+2] the depth runs 1, 2, 1, 0, so the inner bracket does not end the skip.
    // An unclosed index runs to the end of the line without a report.
    if (Next_Char() != '[') return;
    int depth = 0;
    while (Column < LineLength) {
        // A quoted literal is stepped over whole, as a bracket inside it must not change the
        // depth.
        if (Scan_Char_At(Column) == '"') {
            Column = Past_Quoted_Literal(Column);
            continue;
        }
        const char c = Scan_Char_At(Column++);
        if (c == '[') ++depth;
        if (c == ']' && --depth == 0) return;
    }
}

// ---- Pins ----------------------------------------------------------------------

bool Read_Bus_Pin(int which, bool output)
{
    // A pin given as a port bit loads its registers directly. The other accepted forms put a pin
    // number in WREG0 and call the mask routine numbered after the pin, so the two pins keep
    // separate routines.
    const std::string creator = "__port_pin__mask_creator" + std::to_string(which);
    // Marks the mask routine as needed by the library. It is called just on the paths that emit
    // the call, so that a program with fixed port pins does not ask for the routine.
    auto request = [which] {
        (which == 1 ? LibraryRequests.port_pin__mask_creator1 : LibraryRequests.port_pin__mask_creator2) = 1;
    };
    Peek_Item();
    if (!ItemText.empty() && Is_Macro_Name(0, ItemText)) {
        Report_Error_Pass3_Text(msgMacroNotHere, ItemText);
        return false;
    }
    // The write statements load the pin number as a word, the read
    // statements its low byte; the mask routine takes the low byte.
    const int32_t size = output ? tcWord : tcByte;
    const std::string w0 = "WREG0";
    // A write statement takes a single operand as its pin; a read may compute the pin number, and
    // its low byte is enough.
    if (Count_Operands() > 1) {
        if (output) {
            Report_Error_Pass3(msgExpressionNotHere);
            return false;
        }
        request();
        Compile_Expression(size, w0, 0);
        Emit_Call(creator);
        return true;
    }
    if (!Read_Looked_Up_Item()) return false;
    // The item and operand are copied out of the globals, so the code below and its closing report
    // still refer to this pin whatever the calls between leave there.
    const std::string item = ItemText;
    const TOperand o = CurrentOperand;
    if (output && (Is_Pin_Array_Kind(o.TypeCode) ||
                   (which == 1 && (o.TypeCode == tcDwordArray || o.TypeCode == tcFloatArray)))) {
        Report_Error_Pass3(msgArrayAsPin);
        return false;
    }
    // The port and bit are already known here, so no mask has to be worked out at run time and the
    // mask routine is neither requested nor called.
    if (o.TypeCode == tcBit) {
        (which == 1 ? Load_Pin_Registers_1 : Load_Pin_Registers_2)(o.AsmText, static_cast<int32_t>(o.BitOrLength));
        return true;
    }
    bool known = true;
    // In a write, a dword or float array can reach this point just as the second pin. It is
    // switched as a label, which has no case here, and so ends in the unsupported-type report.
    switch (output && (o.TypeCode == tcDwordArray || o.TypeCode == tcFloatArray) ? static_cast<uint8_t>(tcLabel) : o.TypeCode) {
    case tcByteArray: request(); Read_Byte_Array_Element(size, w0, 0); break;
    case tcWordArray: request(); Read_Word_Array_Element(size, w0, 0); break;
    case tcDwordArray: request(); Read_Dword_Array_Element(size, w0, 0); break;
    case tcFloatArray: request(); Read_Float_Array_Element(0, size, w0, 0); break;
    case tcByte:
        request();
        (output ? Move_Byte_To_Word : Move_Byte_To_Byte)(o.AsmText, w0);
        break;
    case tcWord:
    case tcDword:
        request();
        (output ? Move_Word_To_Word : Move_Byte_To_Byte)(o.AsmText, w0);
        break;
    case tcFloat:
        request();
        (output ? Convert_Float_To_Word : Convert_Float_To_Byte)(o.AsmText, w0);
        break;
    case tcIntConst:
        request();
        (output ? Load_Word_Constant : Load_Byte_Constant)(o.AsmText, w0);
        break;
    case tcFloatConst:
        request();
        (output ? Load_Word_Value : Load_Byte_Value)(o.AsmText, w0);
        break;
    case tcDouble:
        if (output) {
            request();
            Convert_Double_To_Word(o.AsmText, w0);
            break;
        }
        known = false;
        break;
    default: known = false; break;
    }
    // After the report a read gives up, while a write still emits the mask call and returns true,
    // so the rest of the statement is parsed as well.
    if (!known) {
        Report_Error_Pass3_Text(msgUnsupportedType, item);
        if (!output) return false;
        request();
    }
    Emit_Call(creator);
    return true;
}

bool Read_Bus_Pins(bool output)
{
    // The order of the terms is the order of the source: pin, comma, pin, comma. The first failure
    // stops the scan, and Column is left after the second comma on success.
    return Read_Bus_Pin(1, output) && Expect_Comma() && Read_Bus_Pin(2, output) && Expect_Comma();
}

// ---- Control byte and address --------------------------------------------------

void Call_Control_Send(const TBusFamily& f)
{
    // The control byte must already be in WREG0 when this is called, as the send routine takes its
    // byte from there.
    Emit_Instruction("Bclr.b BPF,#3");
    Emit_Call(f.Send);
}

bool Send_Control_Byte(const TBusFamily& f)
{
    if (!Load_Operand(tcByte, "WREG0", 0)) return false;
    Call_Control_Send(f);
    return true;
}

// An integer expression goes out at 32 bits when one of its operands is a
// dword or a constant beyond 16 bits, or when its constants fold beyond 16
// bits, as the other commands size their items.
void Send_Wide_Or_Word_Expression(const TBusFamily& f, bool listItem, bool allowReal)
{
    // The widening holds for this one expression, so the flag is put back afterwards. Real
    // expressions are left out because Send_Expression_Bytes tests DwordFlag first and would send
    // them as integers.
    const uint8_t keep = DwordFlag;
    if (FloatFlag == 0 && DoubleFlag == 0 && Expression_Needs_Dword()) DwordFlag = 1;
    Send_Expression_Bytes(f, listItem, allowReal);
    DwordFlag = keep;
}

void Send_Expression_Bytes(const TBusFamily& f, bool listItem, bool allowReal)
{
    const std::string reg = f.Register != nullptr ? f.Register : "TQ7";
    if (f.Register == nullptr) Declare_System_Var("TQ7");
    // The dword flag wins over the real flags. When allowReal is false, a real expression without
    // the dword flag falls through to the last branch and goes out as a 16-bit word.
    if (DwordFlag == 1 || (allowReal && FloatFlag == 1)) {
        if (f.Register == nullptr) Declare_System_Var("TQ7HH");
        // W1:W2 starts at an odd register and is not an aligned pair, so it has a compile routine
        // of its own.
        if (reg == "WREG1")
            Compile_Expression_Into_W1W2(DwordFlag == 1 ? tcDword : tcFloat);
        else
            Compile_Expression(DwordFlag == 1 ? tcDword : tcFloat, reg, 0);
        Send_Byte_Names(f, Register_Bytes(reg, 4), listItem);
    } else if (allowReal && DoubleFlag == 1) {
        // The peripheral's routines keep the control byte in W5 until the
        // first byte goes out: W5 is kept, the high word sent from W6.
        ControlByteKept = true;
        Emit_Instruction("Push.w W5");
        Compile_Expression(tcDouble, reg, 0);
        // The 64-bit result fills W2 to W5, and its high word would be lost when the control byte
        // comes back into W5. The copy to W6 must therefore come before the Pop. These fixed names
        // suit a family whose register is WREG2.
        Emit_Instruction("Mov.w W5,W6");
        Emit_Instruction("Pop.w W5");
        std::vector<std::string> names = {"WREG6H", "WREG6"};
        // Adds W4, W3 and W2, high byte first, after the two bytes of W6, which makes eight bytes
        // in all.
        for (const std::string& n : Register_Bytes("WREG2", 6)) names.push_back(n);
        Send_Byte_Names(f, names, listItem);
    } else {
        Compile_Expression(tcWord, reg, 0);
        Send_Byte_Names(f, Register_Bytes(reg, 2), listItem);
    }
}

char Read_Value_Sign()
{
    const char c = Skip_Unary_Sign();
    // Any other character that was skipped, such as a plus, changes nothing and is returned as no
    // sign.
    return c == '-' || c == '~' ? c : 0;
}

bool Sign_Before_Text(char sign, const TOperand& o)
{
    // Whole strings, quoted text and labels cannot carry a sign, but a string followed by "[" is a
    // single byte element and can. A true result means that the report has been made.
    if (sign == 0 || (o.TypeCode != tcQuotedString && o.TypeCode != tcLabel &&
                      (o.TypeCode != tcString || Next_Char() == '[')))
        return false;
    Report_Dropped_Sign();
    return true;
}

namespace {

// A variable of n bytes: its own bytes, or its negated or complemented
// copy in a variable-stack temporary (which no bus routine changes).
void Send_Signed_Variable_Bytes(const TBusFamily& f, const TOperand& o, char sign, bool listItem)
{
    // Types other than word, dword and float reach this as qword or double, both eight bytes long.
    const int n = o.TypeCode == tcWord ? 2 : o.TypeCode == tcDword || o.TypeCode == tcFloat ? 4 : 8;
    if (sign == 0) {
        Send_Byte_Names(f, Byte_Names_High_First(o.AsmText, n), listItem);
        return;
    }
    // The sign is worked out in a temporary so that the program's own variable keeps its value.
    const TValueKind kind = Value_Kind_Of_Type(o.TypeCode);
    const std::string temp = Declare_Var_Stack_Var(o.TypeCode);
    Run_Sign_Generator(sign, kind, kind, {o.AsmText, 0, temp, 0});
    Release_Var_Stack_Var();
    Send_Byte_Names(f, Byte_Names_High_First(temp, n), listItem);
}

// A multi-byte element read into the family's register or a temporary, the
// sign applied there, its bytes sent.
void Send_Signed_Element_Bytes(const TBusFamily& f, uint8_t arrayType, char sign, bool listItem)
{
    const std::vector<std::string> names = Read_Element(f, arrayType);
    const TValueKind kind = arrayType == tcWordArray ? vkWord : arrayType == tcDwordArray ? vkDword : vkFloat;
    // The last name is the lowest byte, which is also the base name of the whole value, for
    // example WREG2 in WREG3H, WREG3, WREG2H, WREG2. The sign must be applied before the first
    // byte is sent, as a carry can reach the top byte.
    Apply_Sign_In_Place(sign, kind, names.back(), 0);
    Send_Byte_Names(f, names, listItem);
}

} // namespace

// True means that the operand was dealt with, either sent or reported. False means that nothing
// was emitted or reported, and the caller must handle or refuse the type.
bool Send_Operand_Bytes(const TBusFamily& f, const TOperand& o, bool listItem, char sign)
{
    const bool floating = o.TypeCode == tcFloatConst || o.TypeCode == tcFloat || o.TypeCode == tcDouble ||
                          o.TypeCode == tcFloatArray;
    if (sign == '~' && floating) {
        Report_Error_Pass3(msgFloatComplement);
        return true;
    }
    switch (o.TypeCode) {
    case tcIntConst: {
        // A sign works at the constant's own width, as before any number.
        const uint32_t v = Apply_Constant_Prefix(sign, o.AsmText);
        // The size is taken after the sign is applied, so the number of bytes follows the
        // resulting value and not the digits as written.
        Send_Bus_Constant(f, v, Constant_Size(v), listItem);
        return true;
    }
    case tcFloatConst:
        // The minus is joined to the literal's text, so the converted bits already hold the sign.
        // A float constant goes out as four bytes whatever its value.
        Convert_Float_Literal((sign == '-' ? "-" : "") + o.AsmText);
        Send_Bus_Constant(f, FloatLiteralParts.Bits, 4, listItem);
        return true;
    case tcByte:
        if (sign == 0) {
            Send_Byte_Names(f, {o.AsmText}, listItem);
            return true;
        }
        // The result is written straight to WREG0, where the send routine expects it, so no
        // further move is needed.
        Run_Sign_Generator(sign, vkByte, vkByte, {o.AsmText, 0, "WREG0", 0});
        Emit_Call(Final_Send(f, listItem));
        return true;
    case tcWord:
    case tcDword:
    case tcFloat:
    case tcQword:
    case tcDouble: Send_Signed_Variable_Bytes(f, o, sign, listItem); return true;
    case tcBit:
        Load_Bit_To_W0(o.AsmText, static_cast<uint8_t>(o.BitOrLength));
        Apply_Sign_In_Place(sign, vkByte, "WREG0", 0);
        Emit_Call(Final_Send(f, listItem));
        return true;
    case tcString:
        // A string without an index is left to the caller; with one, it is read as an element of a
        // byte array.
        if (Next_Char() != '[') return false;
        [[fallthrough]];
    case tcByteArray:
        if (Next_Char() != '[') return false;
        Read_Byte_Array_Element(tcByte, "WREG0", 0);
        Apply_Sign_In_Place(sign, vkByte, "WREG0", 0);
        Emit_Call(Final_Send(f, listItem));
        return true;
    case tcWordArray:
        if (Next_Char() != '[') return false;
        Send_Signed_Element_Bytes(f, o.TypeCode, sign, listItem);
        return true;
    case tcDwordArray:
    case tcFloatArray:
        // Dword and float elements are sent just for families whose row allows them; otherwise the
        // caller sees an unsupported type.
        if (!f.DwordArrayOperand || Next_Char() != '[') return false;
        Send_Signed_Element_Bytes(f, o.TypeCode, sign, listItem);
        return true;
    default: return false;
    }
}

namespace {

bool Send_Address_Value(const TBusFamily& f, bool castAllowed, bool quoted47, bool allowReal)
{
    int cast = 0;
    if (castAllowed) {
        // The word is peeked at first and consumed just when it is a cast, so an ordinary operand
        // is still there to be read. Signed and unsigned casts give the same width.
        Peek_Item();
        const std::string word = ItemText;
        if (word == "BYTE" || word == "SBYTE") cast = 8;
        if (word == "WORD" || word == "SWORD") cast = 16;
        if (word == "DWORD" || word == "SDWORD") cast = 32;
        if (word == "BIT" || word == "FLOAT") {
            Report_Error_Pass3_Text(msgOwnText, "Unrecognised address cast");
            return false;
        }
        if (cast != 0) Read_Item();
    }
    // An expression, or one operand that is no item: in parentheses, or a
    // function's value.
    if (Argument_Form(true) != afOperand) {
        if (cast == 8) {
            Compile_Expression(tcByte, "WREG0", 0);
            Emit_Call(f.Send);
        } else if (cast != 0) {
            const uint8_t keep = DwordFlag;
            // The cast alone fixes the width: 32 forces four bytes and 16 forces two, whatever the
            // operands would ask for. The old flag is restored after the expression.
            DwordFlag = cast == 32 ? 1 : 0;
            Send_Expression_Bytes(f, false, false);
            DwordFlag = keep;
        } else {
            Send_Wide_Or_Word_Expression(f, false, allowReal);
        }
        return true;
    }
    // The sign has to be taken off before the operand is resolved, since it stands in front of the
    // name.
    const char sign = Read_Value_Sign();
    if (!Resolve_Output_Operand()) return false;
    const std::string item = Shown_Name(ItemOriginalCase.empty() ? ItemText : ItemOriginalCase);
    const TOperand o = CurrentOperand;
    if (cast != 0) {
        if (o.TypeCode != tcIntConst) {
            Report_Error_Pass3_Text(msgOwnText, "Address casting only supported with constants");
            return false;
        }
        // The width comes from the cast and not from the value: a WORD cast of 5 sends 0 and then
        // 5.
        Send_Bus_Constant(f, Apply_Constant_Prefix(sign, o.AsmText), cast / 8, false);
        return true;
    }
    if (o.TypeCode == tcQuotedString && quoted47) {
        Report_Error_Pass3(msgQuotedStringNotHere);
        return true;
    }
    if (Sign_Before_Text(sign, o)) return true;
    // An address is never the last item of a list, so its bytes go out without the stop.
    if (!Send_Operand_Bytes(f, o, false, sign)) Report_Error_Pass3_Text(msgUnsupportedType, item);
    return true;
}

} // namespace

bool Calls_Peripheral_Routine(const std::string& line)
{
    // Lower case makes the test independent of how the call was written. "Call hbusout__with_stop"
    // matches, while a call of a mask or arithmetic routine does not and leaves W5 under
    // protection.
    const std::string text = Lower_Ascii(Trim_Text(line));
    if (text.rfind("call ", 0) != 0) return false;
    const std::string routine = Trim_Text(text.substr(5));
    return routine.rfind("hbus", 0) == 0 || routine.rfind("_hbusx", 0) == 0;
}

bool Send_Bus_Address(const TBusFamily& f, bool castAllowed, bool quoted47, bool allowReal)
{
    // The peripheral's routines hold the control byte in W5 from the control
    // byte's call up to the first read of the transfer: code that computes
    // the address (a 32-bit division, a procedure, an index) must keep it.
    const size_t mark = AsmLines.size();
    // The flag outlives a call, so it is cleared first; a value left by an earlier address would
    // switch off the protection of this one.
    ControlByteKept = false;
    const bool sent = Send_Address_Value(f, castAllowed, quoted47, allowReal);
    if (f.Peripheral && !ControlByteKept) Keep_Registers_Until(mark, 1u << 5, Calls_Peripheral_Routine);
    return sent;
}

// ---- Str -------------------------------------------------------------------------

bool At_Str_Word()
{
    // The first letter is tested before the word is read, a quick way out for most items. The word
    // is just peeked at, so the caller must still consume it.
    if (Next_Char() != 'S' && Next_Char() != 's') return false;
    Peek_Item();
    return ItemText == "STR";
}

void Bus_Item_List(const std::function<bool()>& item)
{
    SeparatorCount = 0;
    char kept = '\0';
    while (true) {
        if (!item()) break;
        // The character after the item is kept because Next_Index_Item can move past it, and both
        // the end test and the closing-bracket check need it.
        kept = Next_Char();
        if (!Next_Index_Item()) break;
        if (kept == ']' || Is_Statement_End(static_cast<unsigned char>(kept)) || Column >= LineLength) break;
    }
    // Column steps over the "]" just when the bracket was found, and the remainder of the
    // statement is checked after that.
    if (Check_Close_Square(kept)) {
        ++Column;
        Check_Statement_Rest();
    }
}

bool Refuse_Comma_Form(const char* modifierText)
{
    if (Next_Char() != ',') return true;
    const uint32_t comma = Column;
    ++Column;
    Peek_Item();
    // The look ahead is undone before any result is given, so the caller finds the comma still
    // unread.
    Column = comma;
    if (ItemText.empty()) {
        Report_Error_Pass3(msgOpeningBraceMissing);
        return false;
    }
    Lookup_Keyword(ItemText);
    if (TokenKind == tkModifier) {
        Report_Error_Pass3_Text(msgOwnText, modifierText);
        return false;
    }
    return true;
}
