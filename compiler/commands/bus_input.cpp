// Busin, I2Cin and Hbusin as statements and as functions: one input
// skeleton with a row per family. A control byte and an optional address go
// out through the family's send routine, then the bytes are read, most
// significant first, the final byte of the last item with a stop; the short
// forms read within a transfer left open.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/bus_commands.h"
#include "compiler/commands/bus_frame.h"
#include "compiler/commands/output_items.h"
#include "compiler/commands/serial_input.h"
#include "compiler/control/condition_scanner.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/sign_prefix.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

struct TBusInput {
    const TBusFamily& F;
    std::vector<const char*> Requests;
    std::vector<const char*> SystemVars;
    std::vector<TLibraryRequestByte> RequestBytes;
    TLibraryRequestByte ShortRequestByte;   // the forms without control byte; nullptr: none
    const char* FunctionNoPeripheralText;
    bool StatementQuoted47;                 // a quoted address: 47, else 21
    bool FunctionQuoted47;
};

const TBusInput BusinRow{BusFamily,
                         {"__SYSCOM_BUSIN_REQ_", "__SYSCOM_BUSOUT_REQ_", "__SYSCOM_BUSHELPERS_REQ_"},
                         {"BPF", "GPR"},
                         {&TLibraryRequests::busin__with_stop},
                         &TLibraryRequests::busin__no_stop_ack,
                         "",
                         true,
                         false};
const TBusInput I2CinRow{I2cFamily,
                         {"__SYSCOM_I2CIN_REQ_", "__SYSCOM_I2COUT_REQ_", "__SYSCOM_I2CHELPERS_REQ_"},
                         {"BPF", "GPR", "PRTA1", "PRTA2", "PINM1", "PINM2"},
                         {&TLibraryRequests::i2cin__with_stop, &TLibraryRequests::i2cout__with_stop},
                         nullptr,
                         "",
                         true,
                         true};
const TBusInput HbusinRow{HbusFamily,
                          {"__SYSCOM_HBUSIN_REQ_", "__SYSCOM_HBUSOUT_REQ_", "__SYSCOM_HBUSHELPERS_REQ_"},
                          {"__ISM", "BPF", "TQ4"},
                          {&TLibraryRequests::hbusx__wait_for_idle, &TLibraryRequests::hbus_init,
                           &TLibraryRequests::hbusout__with_no_start, &TLibraryRequests::hbusin__no_stop_ack},
                          nullptr,
                          "Device does not contain an I2C peripharal",
                          true,
                          false};

// The label at the end of a read with a control byte: a read call that
// returns with the carry set (the transfer was refused: the device did not
// acknowledge, or the peripheral's wait gave up) jumps there, past every
// store of the command. Empty elsewhere (the short forms).
std::string BusReadEnd;

// One read call, followed by the jump to the end of a refused read.
void Call_Bus_Read(const char* routine)
{
    Emit_Call(routine);
    if (!BusReadEnd.empty()) Emit_Bra_C(BusReadEnd);
}

// Sets BusReadEnd for a read with a control byte and writes its label at
// the end of the command (also after an error).
class TBusReadEnd {
public:
    TBusReadEnd() { BusReadEnd = New_Label_Name(); }
    ~TBusReadEnd()
    {
        if (!BusReadEnd.empty()) Emit_Label(BusReadEnd);
        BusReadEnd.clear();
    }
    TBusReadEnd(const TBusReadEnd&) = delete;
    TBusReadEnd& operator=(const TBusReadEnd&) = delete;
};

// ---- Input Str loop ---------------------------------------------------------
// The Str item of the bus reads: the block's bytes into a byte array or
// String (a String's characters at most) from element 0, the array's
// address in W4 and the bytes still to read before the last in a counter
// register. The software routines change W4 and W5, which are kept across
// each call; the peripheral's routines keep W4 to W6, and W5 holds the
// control byte until the first read, so their counter is W6.

struct TStrRead {
    std::string_view Key;
    const char* Read;       // every byte but the last
    const char* LastRead;
    const char* Ack;        // after every byte but the last; nullptr: none
    bool KeepW4W5;
};

constexpr TStrRead StrReads[] = {
    {"businl", "busin__no_stop", "busin__with_stop", nullptr, true},
    {"busin__no_stop", "busin__no_stop", "busin__no_stop", nullptr, true},
    {"busin__no_stop_ack", "busin__no_stop_ack", "busin__no_stop_ack", "busout__send_ack", true},
    {"i2cinl", "i2cin__no_stop", "i2cin__with_stop", nullptr, true},
    {"i2cin__no_stop", "i2cin__no_stop", "i2cin__no_stop", nullptr, true},
    {"hbusin__with_stop", "hbusin__no_stop", "hbusin__with_stop", nullptr, false},
    {"hbusin__no_stop", "hbusin__no_stop", "hbusin__no_stop", nullptr, false},
    {"hbusin__no_stop_ack", "hbusin__no_stop_ack", "hbusin__no_stop_ack", "_hbusx__send_ack", false},
};

void Str_Call(const TStrRead& r, const char* routine)
{
    if (r.KeepW4W5) Emit_Instruction("Push.d W4");
    Emit_Call(routine);
    if (r.KeepW4W5) Emit_Instruction("Pop.d W4");
    if (!BusReadEnd.empty() && routine != r.Ack) Emit_Bra_C(BusReadEnd);
}

void Read_Bus_Str(const TStrBlock& block, std::string_view key)
{
    if (block.Count <= 1) {
        Report_Error_Pass3_Text(msgOwnText, "Cannot have an Str parameter of 1 or less");
        return;
    }
    const TStrRead* r = nullptr;
    for (const TStrRead& row : StrReads)
        if (row.Key == key) r = &row;
    if (r == nullptr) return;
    const std::string counter = r->KeepW4W5 ? "W5" : "W6";
    Load_Immediate_To_Word(block.Array, "WREG4");
    Load_Word_Constant(std::to_string(block.Stored - 1), "WREG" + counter.substr(1));
    Emit_Label("1");
    // A String of one character takes only the last read.
    if (block.Stored > 1) {
        Str_Call(*r, r->Read);
        Emit_Instruction("Mov.b W0,[W4++]");
        if (r->Ack != nullptr) Str_Call(*r, r->Ack);
        Emit_Instruction("Dec.w " + counter + "," + counter);
        Emit_Bra_NZ("1b");
    }
    Str_Call(*r, r->LastRead);
    Emit_Instruction("Mov.b W0,[W4++]");
    Close_Str_Block(block);
}

// ---- Reads ------------------------------------------------------------------

// One read per name, most significant first: all but the last with `read`,
// the last with `lastRead`; `ack` before every read after the first. An
// empty name keeps the byte in W0.
void Read_Bytes_Into(const std::vector<std::string>& names, const char* read, const char* lastRead,
                     const char* ack = nullptr)
{
    for (size_t k = 0; k < names.size(); ++k) {
        if (k > 0 && ack != nullptr) Emit_Call(ack);
        Call_Bus_Read(k + 1 == names.size() ? lastRead : read);
        if (!names[k].empty()) Move_Byte_To_Byte("WREG0", names[k]);
    }
}

// The byte names of a scalar destination; empty for kinds without one.
std::vector<std::string> Scalar_Names(uint8_t typeCode, const std::string& name)
{
    switch (typeCode) {
    case tcByte: return {name};
    case tcWord: return Byte_Names_High_First(name, 2);
    case tcDword:
    case tcFloat: return Byte_Names_High_First(name, 4);
    case tcQword:
    case tcDouble: return Byte_Names_High_First(name, 8);
    default: return {};
    }
}

// A scalar or bit: read and stored; false for other kinds.
bool Read_Scalar(const TOperand& o, const char* read, const char* lastRead)
{
    if (o.TypeCode == tcBit) {
        Call_Bus_Read(lastRead);
        Move_Byte_Bit0_To_Bit("WREG0", o.AsmText, static_cast<uint8_t>(o.BitOrLength));
        return true;
    }
    const std::vector<std::string> names = Scalar_Names(o.TypeCode, o.AsmText);
    if (names.empty()) return false;
    Read_Bytes_Into(names, read, lastRead);
    return true;
}

// A constant's bytes read and dropped: one up to 255, two up to 65535;
// false after "Address out of range".
bool Read_Dropped(uint32_t value, const char* read, const char* lastRead)
{
    if (value > 0xFFFFu) {
        Report_Error_Pass3_Text(msgOwnText, "Address out of range");
        return false;
    }
    Read_Bytes_Into(value > 0xFFu ? std::vector<std::string>{"", ""} : std::vector<std::string>{""}, read, lastRead);
    return true;
}

bool Is_Indexed_Element(const TOperand& o)
{
    return (o.TypeCode == tcByteArray || o.TypeCode == tcWordArray || o.TypeCode == tcString) && Next_Char() == '[';
}

// One item of the list; false ends the list.
bool Read_Bus_Item(const TBusFamily& f)
{
    if (At_Str_Word()) {
        Read_Item();
        TStrBlock block;
        if (!Read_Str_Block(block)) return false;
        Read_Bus_Str(block, Next_Char() == ']' ? f.StrLast : f.ReadNoStop);
        return true;
    }
    Peek_Name();
    for (std::string_view refused : {"HEX", "DEC", "BIN", "LEFT$", "RIGHT$", "MID$", "TRIM", "TRIMLEFT", "TRIMRIGHT"}) {
        if (ItemText != refused) continue;
        Report_Error_Pass3_Text(msgModifierNotSupported, ItemText);
        return false;
    }
    const char next = Next_Char();
    const uint32_t operands = next == ']' || next == ',' ? 0 : Count_Operands();
    if (operands == 0) {
        Report_Error_Pass3(msgItemMissing);
        return false;
    }
    if (operands > 1) {
        Report_Error_Pass3_Text(msgOwnText, "Expressions cannot be used in this Position");
        return false;
    }
    if (!Read_Looked_Up_Item()) return false;
    const std::string item = ItemText;
    const TOperand o = CurrentOperand;
    const char* lastRead = Next_Char() == ']' ? f.ReadStop : f.ReadNoStop;
    if (o.TypeCode == tcIntConst) return Read_Dropped(Text_To_Value(o.AsmText), f.ReadNoStop, lastRead);
    if (Is_Indexed_Element(o)) {
        // The last-item test looks past the element's index.
        const uint32_t index = Column;
        Skip_Bracketed_Index();
        lastRead = Next_Char() == ']' ? f.ReadStop : f.ReadNoStop;
        Column = index;
        if (o.TypeCode != tcWordArray) {
            Call_Bus_Read(lastRead);
            Write_Byte_Array_Element(tcByte, "WREG0", 0);
            return true;
        }
        const std::string target = f.Register != nullptr ? f.Register : Declare_Var_Stack_Var(tcWord);
        Read_Bytes_Into(Byte_Names_High_First(target, 2), f.ReadNoStop, lastRead);
        Write_Word_Array_Element(tcWord, target, 0);
        if (f.Register == nullptr) Release_Var_Stack_Var();
        return true;
    }
    if (!Read_Scalar(o, f.ReadNoStop, lastRead)) Report_Error_Pass3_Text(msgUnsupportedType, item);
    return true;
}

void Start_Bus_Input(const TBusInput& row)
{
    for (const char* r : row.Requests) Request_Library_Routine(r);
    Emit_Statement_Marker();
    for (const char* v : row.SystemVars) Declare_System_Var(v);
    for (TLibraryRequestByte b : row.RequestBytes) LibraryRequests.*b = 1;
}

void Short_Request(const TBusInput& row)
{
    if (row.ShortRequestByte != nullptr) LibraryRequests.*row.ShortRequestByte = 1;
}

// The short form: one variable read within an open transfer, the last byte
// without acknowledge.
void Read_Short_Form(const TBusInput& row)
{
    const TBusFamily& f = row.F;
    Short_Request(row);
    if (!Read_Looked_Up_Item()) return;
    const std::string item = ItemText;
    const TOperand o = CurrentOperand;
    if (o.TypeCode == tcQuotedString) {
        Report_Error_Pass3(msgQuotedStringNotHere);
        return;
    }
    if (o.TypeCode == tcIntConst && f.ConstantShortRead) {
        Read_Dropped(Text_To_Value(o.AsmText), f.ReadNoStop, f.ReadNoStopAck);
        return;
    }
    if (!Read_Scalar(o, f.ReadNoStop, f.ReadNoStopAck)) Report_Error_Pass3_Text(msgUnsupportedType, item);
}

void Compile_Bus_Input(const TBusInput& row)
{
    const TBusFamily& f = row.F;
    if (!Bus_Device_Check(f, "Device does not contain an I2C peripheral")) return;
    Start_Bus_Input(row);
    if (f.ReadNoStopAck != nullptr) {
        if (At_Str_Word()) {
            Short_Request(row);
            Read_Item();
            TStrBlock block;
            if (Read_Str_Block(block)) Read_Bus_Str(block, f.ReadNoStopAck);
            return;
        }
        const uint32_t start = Column;
        Read_Dotted_Item();
        const bool alone = Is_Statement_End(static_cast<unsigned char>(Next_Char()));
        Column = start;
        if (alone) {
            Read_Short_Form(row);
            return;
        }
    }
    if (f.Pins && !Read_Bus_Pins(false)) return;
    const TBusReadEnd end;
    if (!Send_Control_Byte(f)) return;
    if (!Expect_Comma()) return;
    if (Next_Char() != '[') {
        if (!Send_Bus_Address(f, false, row.StatementQuoted47, false)) return;
        if (!Expect_Comma()) return;
    }
    if (!Expect_Open_Square()) return;
    Bus_Item_List([&f] { return Read_Bus_Item(f); });
}

// ---- Functions ----------------------------------------------------------------

// The function without operands: bytes read within an open transfer, an
// acknowledge between two, none after the last.
void Read_Open_Transfer(const TBusFamily& f, uint8_t type, const std::string& name, uint8_t bit)
{
    const uint8_t scalar = type == tcWordArray ? static_cast<uint8_t>(tcWord) : type;
    std::vector<std::string> names = Scalar_Names(scalar, name);
    if (names.empty() || type == tcQword) names = {""};
    Read_Bytes_Into(names, f.ReadNoStopAck, f.ReadNoStopAck, f.Ack);
    if (type == tcBit) Move_Byte_Bit0_To_Bit("WREG0", name, bit);
}

// The function's reads after the control byte and address.
void Read_Function_Destination(const TBusFamily& f, uint8_t type, const std::string& name, uint8_t bit)
{
    std::vector<std::string> names;
    switch (type) {
    case tcBit:
    case tcByteArray: names = {""}; break;
    case tcWordArray: names = Byte_Names_High_First(name, 2); break;
    case tcDouble:
        if (f.DoubleFunctionRead) names = Scalar_Names(type, name);
        break;
    case tcDwordArray:
    case tcFloatArray:
        if (f.DwordArrayFunctionRead) {
            names = Byte_Names_High_First(name, 4);
            names.back().clear();
        }
        break;
    case tcQword: break;
    default: names = Scalar_Names(type, name); break;
    }
    if (names.empty()) {
        Report_Error_Pass3_Text(msgUnsupportedType, name);
        return;
    }
    Read_Bytes_Into(names, f.ReadNoStop, f.ReadStop);
    if (type == tcBit) Move_Byte_Bit0_To_Bit("WREG0", name, bit);
}

// The reads of a function into a working register (an assignment to an
// array element passes W0): the bytes go into a temporary of the
// destination's type, as the read routines change W0 (the peripheral's
// zero-extend it) and other registers, and the whole value is then moved
// into the register.
void Read_Into(uint8_t type, const std::string& destination, const std::function<void(const std::string&)>& read)
{
    const bool wide = type == tcWord || type == tcDword || type == tcFloat || type == tcDouble;
    if (!wide || destination.rfind("WREG", 0) != 0) {
        read(destination);
        return;
    }
    const std::string temporary = Declare_Var_Stack_Var(type);
    read(temporary);
    const TValueKind kind = Value_Kind_Of_Type(type);
    Run_Typed_Move(kind, kind, {temporary, 0, destination, 0});
    Release_Var_Stack_Var();
}

void Compile_Bus_Function(const TBusInput& row, int32_t destinationType, const std::string& destination, uint8_t bit)
{
    const TBusFamily& f = row.F;
    const uint8_t keptType = CurrentOperand.TypeCode;
    const auto type = static_cast<uint8_t>(destinationType);
    if (!Bus_Device_Check(f, row.FunctionNoPeripheralText)) return;
    Start_Bus_Input(row);
    if (Next_Char() == ',' && !f.Peripheral) {
        Report_Error_Pass3(msgOpeningBraceMissing);
        return;
    }
    if (!Refuse_Comma_Form("Cannot use a Modifier with inline version of Hbusin")) return;
    if (f.ReadNoStopAck != nullptr) {
        Peek_Item();
        if (ItemText.empty()) {
            Short_Request(row);
            Read_Into(type, destination, [&](const std::string& name) { Read_Open_Transfer(f, type, name, bit); });
            CurrentOperand.TypeCode = keptType;
            return;
        }
    }
    if (f.Pins && !Read_Bus_Pins(false)) return;
    const TBusReadEnd end;
    if (!Send_Control_Byte(f)) return;
    if (Check_Comma(0) && !Send_Bus_Address(f, f.Pins, row.FunctionQuoted47, false)) return;
    Read_Into(type, destination, [&](const std::string& name) { Read_Function_Destination(f, type, name, bit); });
    Next_Char();
    CurrentOperand.TypeCode = keptType;
}

} // namespace

void Compile_Busin() { Compile_Bus_Input(BusinRow); }
void Compile_I2Cin() { Compile_Bus_Input(I2CinRow); }
void Compile_Hbusin() { Compile_Bus_Input(HbusinRow); }

void Compile_Busin_Function(int32_t destinationType, const std::string& destination, uint8_t bit)
{
    Compile_Bus_Function(BusinRow, destinationType, destination, bit);
}

void Compile_I2Cin_Function(int32_t destinationType, const std::string& destination, uint8_t bit)
{
    Compile_Bus_Function(I2CinRow, destinationType, destination, bit);
}

void Compile_Hbusin_Function(int32_t destinationType, const std::string& destination, uint8_t bit)
{
    Compile_Bus_Function(HbusinRow, destinationType, destination, bit);
}
