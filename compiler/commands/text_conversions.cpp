// STR$ and VAL: a number written into a RAM string as text, and the number
// read back from one. STR$ sends the characters of an output number item
// through __send__byte_ with the output selection switched to the string
// (channel 10: each byte stored at [W12++]); VAL points W12 at the text and
// calls a 32-bit reader, which takes its characters from the string through
// __receive__byte_ and leaves the value in W2:W3.
#include <algorithm>
#include <string>

#include "compiler/commands/function_frame.h"
#include "compiler/commands/numeric_functions.h"
#include "compiler/commands/output_items.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

using TItemWriter = bool (*)(uint8_t, const std::string&, int32_t);

// One conversion word of STR$: the output item that writes it, the
// character sent before it (0: none) and the destination length below which
// the reminder of a possibly short string is given.
struct TStrConversion {
    const char* Word;
    TItemWriter Writer;
    uint8_t Prefix;
    uint32_t ReminderBelow;
    int32_t Reminder;
};

constexpr TStrConversion StrConversions[] = {
    {"DEC", Output_Dec_Item, 0, 11, 36},     {"SDEC", Output_SDec_Item, 0, 12, 36},
    {"IDEC", Output_Dec_Item, '#', 12, 36},  {"ISDEC", Output_SDec_Item, '#', 13, 36},
    {"HEX", Output_Hex_Item, 0, 9, 38},      {"SHEX", Output_SHex_Item, 0, 10, 38},
    {"IHEX", Output_Hex_Item, '$', 10, 38},  {"ISHEX", Output_SHex_Item, '$', 11, 38},
    {"BIN", Output_Bin_Item, 0, 34, 37},     {"SBIN", Output_SBin_Item, 0, 34, 37},
    {"IBIN", Output_Bin_Item, '%', 34, 37},  {"ISBIN", Output_SBin_Item, '%', 34, 37},
};

const TStrConversion* Find_Str_Conversion()
{
    const char c = Next_Char();
    if (c != 'S' && c != 'I' && c != 'H' && c != 'B' && c != 'D') return nullptr;
    Peek_Name();
    for (const TStrConversion& row : StrConversions)
        if (ItemText == row.Word) return &row;
    return nullptr;
}

// The most characters a conversion may write, read ahead of it without
// moving the scan position: the digits of a byte, word or dword operand, or
// for any other operand those of a real (ten digits of its whole part, the
// point and ten decimals) and its sign; as many as the count asks when that
// is more; a sign for the signed forms; the prefix.
uint32_t Str_Text_Longest()
{
    const uint32_t start = Column;
    const TOperand operand = CurrentOperand;
    Skip_Open_Paren();
    const TStrConversion* row = Find_Str_Conversion();
    uint32_t longest = UnknownStringSize;
    if (row != nullptr) {
        const std::string word = row->Word;
        // The digits of a byte, word, dword and any other operand.
        const uint32_t digits[3][4] = {{3, 5, 10, 21}, {2, 4, 8, 8}, {8, 16, 32, 32}};
        const uint32_t* radix = digits[word.find("DEC") != std::string::npos ? 0 : word.find("HEX") != std::string::npos ? 1 : 2];
        // A count has at most two digits (a larger one is refused).
        uint32_t count = 0;
        const uint32_t first = Column + static_cast<uint32_t>(word.size());
        for (uint32_t at = first; at < LineLength && at < first + 2; ++at) {
            const char c = Scan_Char_At(at);
            if (c < '0' || c > '9') break;
            count = count * 10 + static_cast<uint32_t>(c - '0');
        }
        Read_Item();
        const char sign = Next_Char();
        size_t size = 3;
        if (sign != '-' && sign != '~' && Count_Operands() <= 1) {
            Peek_Item();
            Lookup_Operand(0, ItemText);
            switch (CurrentOperand.TypeCode) {
            case tcBit:
            case tcByte:
            case tcByteArray: size = 0; break;
            case tcWord:
            case tcWordArray: size = 1; break;
            case tcDword:
            case tcDwordArray:
            case tcIntConst: size = 2; break;
            default: break;
            }
        }
        const bool signedForm = word.find('S') != std::string::npos;
        longest = std::max(radix[size], count) + (signedForm || size == 3 ? 1 : 0) + (row->Prefix != 0 ? 1 : 0);
    }
    Column = start;
    CurrentOperand = operand;
    return longest;
}

// The conversion itself; false after an error. `word` is the function's
// word as the statement holds it, CHR$ or STR$.
bool Str_Conversion(const std::string& word, const std::string& destination, uint32_t length, uint8_t reminderFlag)
{
    const TStrConversion* row = Find_Str_Conversion();
    if (row == nullptr) {
        Report_Error_Pass3_Text(msgOwnText, word == "CHR$" ? "Unknown Conversion type in Chr$, which is another name "
                                                             "of Str$. Dec, Hex or Bin expected"
                                                           : "Unknown Conversion type in Str$");
        return false;
    }
    if (reminderFlag == 1 && length < row->ReminderBelow) Report_Reminder(row->Reminder, destination);
    if (row->Prefix != 0) {
        Request_Library_Byte(&TLibraryRequests::send__byte);
        Load_Byte_Constant(std::to_string(row->Prefix), "WREG0");
        Emit_Call("__send__byte_");
        ++Column;   // the item writer reads the word without its I
    }
    return row->Writer(0, "", StringOutputChannel);
}

// VAL's conversion words and their readers.
struct TValReader {
    const char* Word;
    TLibraryRequestByte Byte;
    const char* Routine;
    const char* Reader;   // the 32-bit reader that the routine enters
};

constexpr TValReader ValReaders[] = {
    {"DEC", &TLibraryRequests::valdec__32, "valdec__32", "__in__decimal_32"},
    {"HEX", &TLibraryRequests::valhex__32, "valhex__32", "__in__hex_32"},
    {"BIN", &TLibraryRequests::valbin__32, "valbin__32", "__in__binary_32"},
};

// The reader entered as its Val routine enters it, with the text's end in
// __ISE: the text of a byte array ends at its last byte when no 0 comes
// before.
void Call_Val_Reader_Within(const TValReader& reader, const std::string& array, uint32_t size)
{
    Declare_System_Var("__ISE");
    Request_Library_Byte(&TLibraryRequests::receive__byte__within_text);
    Load_Immediate_To_Word(array + "+" + std::to_string(size), "__ISE");
    Emit_Instruction("Clr.w W4");
    Load_Word_Constant(std::to_string((1 << 13) | (1 << BoundedTextInputBit)), "__ISM");
    Emit_Call(reader.Reader);
}

// The 32-bit value in W2:W3 into the destination by its type.
void Store_Val_Result(int32_t type, const std::string& destination, uint8_t bit)
{
    switch (type) {
    case tcByte:
    case tcByteArray:
    case 12: Move_Byte_To_Byte("WREG2", destination); break;
    case tcWord:
    case tcWordArray: Move_Word_To_Word("WREG2", destination); break;
    case tcDword:
    case tcDwordArray: Move_Dword_To_Dword("WREG2", destination); break;
    case tcFloat:
    case tcFloatArray:
    case tcDouble:
        // The readers give a signed number (a leading minus negates it).
        (type == tcDouble ? Convert_Signed_Dword_To_Double : Convert_Signed_Dword_To_Float)("WREG2", destination);
        Report_Reminder(rmdOwnText, "Value converted in " + destination + " will be rounded down to a whole number");
        break;
    case tcBit: Move_Byte_Bit0_To_Bit("WREG2", destination, bit); break;
    default: Report_Error_Pass3_Text(msgUnsupportedType, ItemText); break;
    }
}

} // namespace

bool Compile_Str_Function(const std::string& destination, uint8_t terminateFlag, uint8_t pointerFlag,
                          uint8_t reminderFlag, TStringRoom* room)
{
    const std::string word = ItemText;   // the function's word, which the callers read
    Emit_Statement_Marker();
    Declare_System_Var("__OSM");
    OutputChannelSelected = 0;
    Emit_Instruction("Push __OSM");
    if (Copy_Needs_Bound(room, Str_Text_Longest())) {
        // The bounded channel stores no character at the String's last byte
        // (its address in __OSE) or beyond.
        Declare_System_Var("__OSE");
        Load_Immediate_To_Word(room->Last, "__OSE");
        Load_Word_Constant(std::to_string(1 << BoundedStringChannelBit), "__OSM");
        OutputChannelSelected = 1;
        Request_Library_Byte(&TLibraryRequests::send__byte__to_string_bounded);
    } else {
        Select_Output_Channel(StringOutputChannel);
        Request_Library_Byte(&TLibraryRequests::send__byte__to_string);
    }
    // The destination's address and length are looked up only where they
    // are used: the String assignment passes the assembler name.
    uint32_t length = 0;
    if (pointerFlag == 1 || reminderFlag == 1) {
        Lookup_Operand(1, destination);
        length = CurrentOperand.BitOrLength;
        if (pointerFlag == 1) Load_Immediate_To_Word(CurrentOperand.AsmText, "WREG12");
    }
    const bool paren = Skip_Open_Paren();
    const bool result = Str_Conversion(word, destination, length, reminderFlag);
    if (terminateFlag == 1) Load_Byte_Constant("0", "[W12++]");
    if (paren && !Skip_Close_Paren()) Report_Error_Pass3_Text(msgOwnText, "Closing parenthasis missing");
    Emit_Instruction("Pop __OSM");
    return result;
}

void Compile_Val_Function(uint8_t contextFlag, int32_t destinationType, const std::string& destination, uint8_t bit)
{
    TFunctionFrame frame;
    frame.SavedType = CurrentOperand.TypeCode;
    Emit_Statement_Marker();
    Declare_System_Var("__ISM");
    Emit_Instruction("Push __ISM");
    frame.Paren = Skip_Open_Paren();
    if (!Read_Function_Operand(contextFlag, false, false, true)) return;
    const uint8_t kind = CurrentOperand.TypeCode;
    if (kind == tcQuotedString) {
        Report_Error_Pass3(msgQuotedStringNotHere);
    } else if (kind == tcIntConst || kind == tcFloatConst || kind == tcLabel) {
        // A number or a label is no text in RAM: its value taken as an
        // address would read whatever lies there.
        Report_Error_Pass3_Text(msgUnsupportedType, ItemText);
    } else {
        const TOperand source = CurrentOperand;
        Load_Immediate_To_Word(source.AsmText, "WREG12");
        if (!Expect_Comma()) return;
        Read_Word();
        const TValReader* reader = nullptr;
        for (const TValReader& row : ValReaders)
            if (ItemText == row.Word) reader = &row;
        if (reader == nullptr) {
            Report_Error_Pass3_Text(msgOwnText, "Unknown Conversion type in Val. Dec, Hex or Bin expected");
            return;
        }
        Request_Library_Byte(reader->Byte);
        if (source.TypeCode == tcByteArray && source.BitOrLength > 0)
            Call_Val_Reader_Within(*reader, source.AsmText, source.BitOrLength);
        else
            Emit_Call(reader->Routine);
        Store_Val_Result(destinationType, destination, bit);
    }
    Close_Function_Frame(frame, false);
    End_Function_Frame(frame);
    Emit_Instruction("Pop __ISM");
}
