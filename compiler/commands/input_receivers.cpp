// The receivers that need more than one call per item: the Str block
// (chosen by the receive routine's name) and the numbers written as text
// (Hex, Dec, Bin through the library's text-to-number receivers).
#include <string>
#include <string_view>

#include "compiler/arrays/array_elements.h"
#include "compiler/arrays/element_stores.h"
#include "compiler/commands/output_items.h"
#include "compiler/commands/serial_input.h"
#include "compiler/control/condition_scanner.h"
#include "compiler/commands/inline_assembler.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

enum class TStrForm : uint8_t { BusFinal, Bus, Serial, Reserve, Indexed };

struct TStrFormRow {
    std::string_view Routine;
    TStrForm Form;
    std::string_view NoStop;    // bus form with a final byte: the routine before the last byte
};

constexpr TStrFormRow StrFormRows[] = {
    {"businl", TStrForm::BusFinal, "busin__no_stop"},
    {"i2cinl", TStrForm::BusFinal, "i2cin__no_stop"},
    {"hbusin__with_stop", TStrForm::BusFinal, "hbusin__no_stop"},
    {"busin__no_stop", TStrForm::Bus, ""},
    {"i2cin__no_stop", TStrForm::Bus, ""},
    {"hbusin__no_stop", TStrForm::Bus, ""},
    {"__rsin", TStrForm::Serial, ""},
    {"__rsin__to", TStrForm::Serial, ""},
    {"__hrsin1", TStrForm::Serial, ""},
    {"__hrsin2", TStrForm::Serial, ""},
    {"__hrsin3", TStrForm::Serial, ""},
    {"__hrsin4", TStrForm::Serial, ""},
    {"__hrsin1__to", TStrForm::Serial, ""},
    {"__hrsin2__to", TStrForm::Serial, ""},
    {"__hrsin3__to", TStrForm::Serial, ""},
    {"__hrsin4__to", TStrForm::Serial, ""},
    {"__reserved__in1", TStrForm::Reserve, ""},
    {"__reserved__in2", TStrForm::Reserve, ""},
    {"__reserved__in3", TStrForm::Reserve, ""},
    {"__reserved__in4", TStrForm::Reserve, ""},
    {"__reserved__in1__to", TStrForm::Reserve, ""},
    {"__reserved__in2__to", TStrForm::Reserve, ""},
    {"__reserved__in3__to", TStrForm::Reserve, ""},
    {"__reserved__in4__to", TStrForm::Reserve, ""},
};

const TStrFormRow* Find_Str_Form(const std::string& routine)
{
    for (const TStrFormRow& row : StrFormRows)
        if (row.Routine == routine) return &row;
    return nullptr;
}

// The byte in W0 stored through the pointer in W4, the count in W5.
void Store_And_Count()
{
    Emit_Instruction("Mov.b W0,[W4++]");
    Emit_Instruction("Dec.w W5,W5");
    Emit_Instruction("Bra NZ,1b");
}

void Indexed_Str_Form(const std::string& arrayText, const TReceiveContext& context, uint32_t count)
{
    // The index counts in a word, so blocks above 255 bytes end.
    const std::string index = Declare_Var_Stack_Var(tcWord);
    Load_Word_Constant("0", index);
    Make_Internal_Label();
    const std::string loop = "_lbl__" + std::to_string(LabelCounter);
    if (context.TimeoutGiven == 1) Emit_Set_Carry();
    Emit_Receive_Step(context);
    TElementStore store;
    store.Array = arrayText;
    store.Index = index;
    Put_Array_Element(esWREG0, eaByte, eiWord, store);
    const std::string& routine = context.ReceiveRoutine;
    if (routine == "busin__no_stop_ack" || routine == "hbusin__no_stop_ack") {
        const std::string skip = "st__lab" + std::to_string(LabelCounter - 1);
        Load_Word_Constant(std::to_string(count), "WREG0");
        Emit_Instruction("Sub.w " + index + ",WREG");
        Emit_Bra_C(skip);
        Emit_Call(routine == "busin__no_stop_ack" ? "busout__send_Ack" : "_hbusx__send_ack");
        Emit_Label(skip);
    }
    Emit_Instruction("Inc.w " + index);
    Load_Word_Constant(std::to_string(count), "WREG0");
    Emit_Instruction("Sub.w " + index + ",WREG");
    Emit_Bra_NZ(loop);
    Release_Var_Stack_Var();
}

// The digit count written against the modifier word (three characters on).
bool Read_Digit_Count(const char* word, uint32_t most, uint32_t& digits)
{
    digits = 0;
    const unsigned char first = static_cast<unsigned char>(Scan_Char_At(Column + 3));
    if (Is_Literal_Start(first)) {
        std::string text(1, static_cast<char>(first));
        if (most > 9) text += Scan_Char_At(Column + 4);
        for (const char c : text) {
            if (c < '0' || c > '9') break;
            digits = digits * 10 + static_cast<uint32_t>(c - '0');
        }
        if (digits > most) {
            Report_Error_Pass3_Text(msgInvalidModifier, word);
            return false;
        }
    }
    return true;
}

bool Number_Item(const char* word, const char* stem, uint32_t most, const TReceiveContext& context)
{
    uint32_t digits = 0;
    if (!Read_Digit_Count(word, most, digits)) return false;
    Load_Word_Constant(std::to_string(digits), "WREG4");
    Read_Item();
    return Input_Number_Item(stem, context, digits);
}

struct TReceiverRow {
    std::string_view Stem;
    uint32_t Widest16;          // digit counts above this take the 32-bit receiver
    TLibraryRequestByte Byte16;
    TLibraryRequestByte Byte32;
    uint8_t Signed;             // 1: a float destination takes the value as signed
};

// Decimal text may carry a minus sign, which the receiver applies: its float
// destinations take the value as signed, so -7 stays -7.0.
constexpr TReceiverRow ReceiverRows[] = {
    {"__in__hex_", 4, &TLibraryRequests::in__hex, &TLibraryRequests::in__hex_32, 0},
    {"__in__decimal_", 5, &TLibraryRequests::in__decimal, &TLibraryRequests::in__decimal_32, 1},
    {"__in__binary_", 16, &TLibraryRequests::in__binary, &TLibraryRequests::in__binary_32, 0},
};

// The loop that receives `count` bytes into the array, by the form of the
// receive routine.
void Str_Block_Loop(const std::string& arrayText, const TReceiveContext& context, uint32_t count)
{
    const TStrFormRow* row = Find_Str_Form(context.ReceiveRoutine);
    if (row == nullptr) {
        Indexed_Str_Form(arrayText, context, count);
        return;
    }
    // The pointer and the count are loaded before the loop's label, so each
    // pass counts down from where the last one left.
    Load_Immediate_To_Word(arrayText, "WREG4");
    Load_Word_Constant(std::to_string(row->Form == TStrForm::BusFinal ? count - 1 : count), "WREG5");
    Emit_Label("1");
    switch (row->Form) {
    case TStrForm::BusFinal:
        // A String of one character takes only the final byte.
        if (count > 1) {
            Emit_Call(std::string(row->NoStop));
            Store_And_Count();
        }
        Emit_Call(std::string(row->NoStop.substr(0, row->NoStop.size() - 7)) + "with_stop");
        Emit_Instruction("Mov.b W0,[W4++]");
        break;
    case TStrForm::Bus:
        Emit_Call(context.ReceiveRoutine);
        Store_And_Count();
        break;
    case TStrForm::Serial:
        if (context.TimeoutGiven == 1) Emit_Set_Carry();
        Emit_Receive_Step(context, 1);
        Store_And_Count();
        break;
    case TStrForm::Reserve: {
        if (context.TimeoutGiven == 1) Emit_Set_Carry();
        Emit_Instruction("Push.d W4");
        Emit_Call(context.ReceiveRoutine);
        Emit_Instruction("Pop.d W4");
        TReceiveContext tests = context;
        Branch_On_Timeout(tests.TimeoutGiven, tests.TimeoutLabel);
        if (tests.ParityLabelGiven == 1) Emit_Jump_On_Bit(1, tests.ParityRegister, 0, tests.ParityLabel);
        Store_And_Count();
        break;
    }
    case TStrForm::Indexed: break;
    }
}

} // namespace

void Input_Str_Item(const TStrBlock& block, const TReceiveContext& context)
{
    if (block.Count <= 1) {
        Report_Error_Pass3_Text(msgOwnText, "Cannot have an Str parameter of 1 or less");
        return;
    }
    LabelCounter += 2;
    Str_Block_Loop(block.Array, context, block.Stored);
    Close_Str_Block(block);
}

bool Input_Hex_Item(const TReceiveContext& context) { return Number_Item("Hex", "__in__hex_", 8, context); }
bool Input_Dec_Item(const TReceiveContext& context) { return Number_Item("Dec", "__in__decimal_", 10, context); }
bool Input_Bin_Item(const TReceiveContext& context) { return Number_Item("Bin", "__in__binary_", 16, context); }

bool Input_Number_Item(const std::string& stem, const TReceiveContext& context, uint32_t digitCount)
{
    Declare_System_Var("__ISM");
    LibraryRequests.receive__byte = 1;
    Read_Dotted_Item();
    const std::string item = ItemText;
    Lookup_Operand(1, item);
    if (LineHasError) return false;
    const TOperand o = CurrentOperand;
    const TReceiverRow* row = &ReceiverRows[0];
    for (const TReceiverRow& r : ReceiverRows)
        if (r.Stem == stem) row = &r;
    // A float element receives the 32-bit value, as a Float variable does:
    // a word of 40000 from the 16-bit receiver was converted as -25536; a
    // dword element takes it as a Dword variable does.
    const bool wideDigits = digitCount > row->Widest16;
    const bool wide = wideDigits || o.TypeCode == tcDword || o.TypeCode == tcFloat || o.TypeCode == tcDouble ||
                      o.TypeCode == tcDwordArray || o.TypeCode == tcFloatArray;
    LibraryRequests.*(wide ? row->Byte32 : row->Byte16) = 1;
    Emit_Call(stem + (wide ? "32" : ""));
    Branch_On_Timeout(context.TimeoutGiven, context.TimeoutLabel);
    const std::string rounded = "Value received into " + item + " will be rounded down to the nearest integer";
    switch (o.TypeCode) {
    case tcString:
    case tcLabel: Report_Error_Pass3_Text(msgUnsupportedType, item); return false;
    case tcQuotedString: Report_Error_Pass3(msgQuotedStringNotHere); return false;
    // A constant is no place to store a value.
    case tcIntConst: Report_Error_Pass3(msgSyntaxError); return false;
    case tcByteArray: Write_Byte_Array_Element(tcByte, "WREG2", 0); break;
    case tcWordArray: Write_Word_Array_Element(tcWord, "WREG2", 0); break;
    case tcDwordArray: Write_Dword_Array_Element(tcDword, "WREG2", 0); break;
    case tcFloatArray:
        Report_Warning_Pass3(wrnOwnText, wideDigits ? rounded : "Value entered will be rounded down to the nearest integer");
        // The integer is converted, not stored as the float's bits, by the
        // receiver's sign.
        Write_Float_Array_Element(row->Signed, tcDword, "WREG2", 0);
        break;
    case tcByte: Move_Byte_To_Byte("WREG2", o.AsmText); break;
    case tcWord: Move_Word_To_Word("WREG2", o.AsmText); break;
    case tcDword: Move_Dword_To_Dword("WREG2", o.AsmText); break;
    case tcFloat:
        Report_Warning_Pass3(wrnOwnText, rounded);
        (row->Signed == 1 ? Convert_Signed_Dword_To_Float : Convert_Dword_To_Float)("WREG2", o.AsmText);
        break;
    case tcDouble:
        Report_Warning_Pass3(wrnOwnText, rounded);
        (row->Signed == 1 ? Convert_Signed_Dword_To_Double : Convert_Dword_To_Double)("WREG2", o.AsmText);
        break;
    case tcBit: Move_Byte_Bit0_To_Bit("WREG2", o.AsmText, static_cast<uint8_t>(o.BitOrLength)); break;
    default: break;
    }
    return true;
}
