#include "compiler/assign/string_assignment.h"

#include <string_view>

#include "compiler/arrays/array_elements.h"
#include "compiler/assign/string_functions.h"
#include "compiler/assign/string_literals.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/numeric_functions.h"
#include "compiler/commands/output_items.h"
#include "compiler/commands/user_macros.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// The state of one String assignment.
struct TStringBuild {
    std::string Destination;
    uint32_t Length = 0;
    uint32_t Index = 0;        // items compiled so far
    bool Terminated = false;   // the last item ended the string itself
    // Bytes written so far when every item before had a known size; a
    // sum of literals and characters must leave room for the terminator.
    uint32_t KnownBytes = 0;
    bool Known = true;
    // What the items before may have left of the destination: a copy that
    // may pass its last byte is bounded there.
    TStringRoom Room;
};

enum class TItemResult { Next, Stop, Fail };

bool Room_For(TStringBuild& b, uint32_t bytes)
{
    if (b.Known && b.KnownBytes + bytes >= b.Length) {
        Report_Error_Pass2_Text(msgOwnText, "Too many characters for the length of the assignment String");
        return false;
    }
    b.KnownBytes += bytes;
    return true;
}

TItemResult Literal_Item(TStringBuild& b)
{
    Read_Item();
    const std::string text = CurrentOperand.AsmText;
    const uint32_t length = CurrentOperand.BitOrLength;
    if (!Room_For(b, length)) return TItemResult::Stop;
    const std::string label = Next_String_Literal_Label();
    Register_String_Literal(text, length);
    Read_Through_Psv([&] {
        Load_Psv_Address_To_Word(label, "WREG0");
        Emit_Byte_Copy_Within(length, &b.Room);
    });
    return TItemResult::Next;
}

// STR name or STR name\count.
TItemResult Str_Item(TStringBuild& b)
{
    Read_Word();
    TStrCopySource copy;
    if (!Read_Str_Copy_Source(copy, true)) return TItemResult::Stop;
    const std::string& source = copy.AsmText;
    if (Refuse_Busy_String(&b.Room, source)) return TItemResult::Stop;
    if (copy.HasCount && !Room_For(b, copy.Count)) return TItemResult::Stop;
    if (!copy.HasCount) {
        b.Known = false;
        const bool bounded = Copy_Needs_Bound(&b.Room, copy.Length);
        if (Next_Char() != '+') {
            Emit_Copy_To_Terminator(source, copy.Length, "Bra NZ 1b", bounded ? &b.Room : nullptr);
            return TItemResult::Next;
        }
        // The items after it follow its text, not its 0.
        Load_Immediate_To_Word(source, "WREG0");
        Load_Word_Constant(std::to_string(copy.Length), "WREG2");
        Emit_Text_Copy("W0", "W2", false, bounded ? &b.Room : nullptr);
        return TItemResult::Next;
    }
    Load_Immediate_To_Word(source, "WREG0");
    Emit_Byte_Copy_Within(copy.Count, &b.Room);
    return TItemResult::Next;
}

// One character from `source` (a variable, or WREG0) at W12; past the room
// it is left out. True when it may be.
bool Character_Item(TStringBuild& b, const std::string& source)
{
    const bool bounded = Copy_Needs_Bound(&b.Room, 1);
    if (bounded) {
        Load_String_Bound(b.Room);
        Emit_Instruction("Cp.w W12,W6");
        Emit_Instruction("Bra GEU,1f");
    }
    Move_Byte_To_Byte(source, "[W12++]");
    if (bounded) Emit_Label("1");
    return bounded;
}

// An element of a Word or Dword array: its value is the address of a RAM
// string. An element of a Byte array or a String is one character, as a
// Byte variable is (a byte cannot address a string).
void Element_Item(TStringBuild& b, uint8_t arrayType)
{
    Emit_Instruction("Push W12");
    switch (arrayType) {
    case tcByteArray: Read_Byte_Array_Element(tcByte, "WREG0", 0); break;
    case tcWordArray: Read_Word_Array_Element(tcWord, "WREG0", 0); break;
    default: Read_Dword_Array_Element(tcWord, "WREG0", 0); break;
    }
    Emit_Instruction("Pop W12");
    if (arrayType == tcByteArray)
        Character_Item(b, "WREG0");
    else
        Emit_Load_String_Block_From_W0(&b.Room);
}

// The operand in CurrentOperand, by its type.
TItemResult Operand_Item(TStringBuild& b, bool quotedCharacter = false)
{
    const TOperand op = CurrentOperand;
    const uint8_t type = op.TypeCode;
    if (type != tcIntConst && type != tcFloatConst && type != tcByte) b.Known = false;
    switch (type) {
    case tcString:
        if (op.AsmText != b.Destination) {
            Emit_Load_String_Block(op.AsmText, &b.Room, op.BitOrLength == 0 ? 0 : op.BitOrLength - 1);
            return TItemResult::Next;
        }
        if (b.Index == 0) {
            // W12 moves onto the destination's terminator, wherever it is.
            b.Room.Sure = 0;
            Emit_Label("1");
            Emit_Instruction("Mov.b [W12++],W2");
            Emit_Instruction("Cp0.b W2");
            Emit_Instruction("Bra NZ,1b");
            Emit_Instruction("Mov.b [W12--],W2");
            return TItemResult::Next;
        }
        Refuse_Busy_String(&b.Room, op.AsmText);
        return TItemResult::Next;
    case tcIntConst:
    case tcFloatConst: {
        // A quoted character comes as its code, negative above 127.
        const uint32_t value = Text_To_Value(op.AsmText) & (quotedCharacter ? 0xFFu : 0xFFFFFFFFu);
        if (value > 255) {
            Report_Error_Pass3_Text(msgOwnText, "Only constant values 0 to 255 allowed within a String");
            return TItemResult::Stop;
        }
        if (!Room_For(b, 1)) return TItemResult::Stop;
        Load_Byte_Constant(std::to_string(value), "WREG0");
        // A 0 that may have been left out is written by the closing 0.
        if (!Character_Item(b, "WREG0") && value == 0) b.Terminated = true;
        return TItemResult::Next;
    }
    case tcByteArray: {
        if (Next_Char() == '[') {
            Element_Item(b, type);
            return TItemResult::Next;
        }
        // The array's text ends at its 0 or at its last byte.
        const uint32_t size = op.BitOrLength;
        Load_Immediate_To_Word(op.AsmText, "WREG0");
        Load_Word_Constant(std::to_string(size), "WREG2");
        Emit_Text_Copy("W0", "W2", size == 0, Copy_Needs_Bound(&b.Room, size) ? &b.Room : nullptr);
        return TItemResult::Next;
    }
    case tcWordArray:
    case tcDwordArray:
        if (Next_Char() != '[') {
            Report_Error_Pass3_Text(msgUnsupportedType, ItemText);
            return TItemResult::Stop;
        }
        Element_Item(b, type);
        return TItemResult::Next;
    case tcByte:
        if (!Room_For(b, 1)) return TItemResult::Stop;
        Character_Item(b, op.AsmText);
        return TItemResult::Next;
    case tcWord: Move_Word_To_Word(op.AsmText, "WREG0"); break;
    case tcDword: Move_Dword_To_Word(op.AsmText, "WREG0"); break;
    case tcFloat: Convert_Float_To_Word(op.AsmText, "WREG0"); break;
    case tcDouble: Convert_Double_To_Word(op.AsmText, "WREG0"); break;
    case tcBit: Move_Bit_To_Word(op.AsmText, static_cast<uint8_t>(op.BitOrLength & 0xFFu), "WREG0"); break;
    default: Report_Error_Pass3_Text(msgUnsupportedType, ItemText); return TItemResult::Stop;
    }
    Emit_Load_String_Block_From_W0(&b.Room);
    return TItemResult::Next;
}

// The words of functions and forms that an item may start with.
struct TWordItem {
    std::string_view Word;
    TItemResult (*Compile)(TStringBuild& b);
};

TItemResult Part_Item(bool (*compile)(uint8_t, TStringRoom*), TStringBuild& b)
{
    b.Known = false;
    Read_Word();
    return compile(0, &b.Room) ? TItemResult::Next : TItemResult::Stop;
}

TItemResult Whole_Item(TStringBuild& b, void (*compile)(const std::string&, TStringRoom*), bool withName)
{
    b.Known = false;
    Read_Word();
    compile(withName ? b.Destination : std::string(), &b.Room);
    b.Terminated = true;
    return TItemResult::Next;
}

const TWordItem WordItems[] = {
    {"CSTR",
     [](TStringBuild& b) {
         b.Known = false;
         Read_Word();
         // The copy stops at the destination's last byte itself.
         b.Room.Sure = 0;
         return Output_Cstr_Item(0, "", 1, 0, b.Room.Last) ? TItemResult::Next : TItemResult::Stop;
     }},
    {"ESTR",
     [](TStringBuild&) {
         Output_Estr_Item(0, "", 1);
         return TItemResult::Stop;
     }},
    {"STR$",
     [](TStringBuild& b) {
         b.Known = false;
         Read_Word();
         return Compile_Str_Function(b.Destination, 0, 0, 0, &b.Room) ? TItemResult::Next : TItemResult::Stop;
     }},
    {"MID$", [](TStringBuild& b) { return Part_Item(Compile_Mid_String, b); }},
    {"LEFT$", [](TStringBuild& b) { return Part_Item(Compile_Left_String, b); }},
    {"RIGHT$", [](TStringBuild& b) { return Part_Item(Compile_Right_String, b); }},
    {"TOUPPER", [](TStringBuild& b) { return Whole_Item(b, Compile_ToUpper_String, true); }},
    {"TOLOWER", [](TStringBuild& b) { return Whole_Item(b, Compile_ToLower_String, true); }},
    {"TRIMLEFT",
     [](TStringBuild& b) {
         return Whole_Item(b, [](const std::string&, TStringRoom* room) { Compile_LTrim_String(0, room); }, false);
     }},
    {"TRIMRIGHT",
     [](TStringBuild& b) {
         return Whole_Item(b, [](const std::string&, TStringRoom* room) { Compile_RTrim_String(0, room); }, false);
     }},
    {"TRIM",
     [](TStringBuild& b) {
         return Whole_Item(b, [](const std::string&, TStringRoom* room) { Compile_Trim_String(0, room); }, false);
     }},
    {"STR", Str_Item},
};

// Whether the item at the scan position (up to a "+" outside brackets or
// the statement's end) names the String being built, other than for its
// address or size: a procedure's argument, Len, an element. Those read what
// the items before wrote into it, not the value the statement began with.
bool Item_Names_Destination(const std::string& destination)
{
    static constexpr std::string_view AddressWords = " SIZEOF VARPTR ADDRESSOF PSV_ADDRESSOF ";
    const TOperand kept = CurrentOperand;
    bool named = false;
    int depth = 0;
    std::string before;
    for (uint32_t at = Column; at < LineLength && !named;) {
        const char c = Scan_Char_At(at);
        if (c == '"') {
            do ++at;
            while (at < LineLength && Scan_Char_At(at) != '"');
            ++at;
            continue;
        }
        if (depth == 0 && (c == '+' || c == ':' || c == '\'' || c == ';')) break;
        if (!Is_Word_Char(static_cast<unsigned char>(c)) && c != '$') {
            if (c == '(' || c == '[') ++depth;
            if ((c == ')' || c == ']') && depth > 0) --depth;
            ++at;
            continue;
        }
        const uint32_t start = at;
        while (at < LineLength && (Is_Word_Char(static_cast<unsigned char>(Scan_Char_At(at))) || Scan_Char_At(at) == '$')) ++at;
        const std::string word = ScanLine.substr(start, at - start);
        if (Is_Alpha(static_cast<unsigned char>(word[0])) && AddressWords.find(" " + before + " ") == std::string_view::npos &&
            Lookup_Named_Var(0, word))
            named = CurrentOperand.TypeCode == tcString && CurrentOperand.AsmText == destination;
        before = word;
    }
    CurrentOperand = kept;
    return named;
}

TItemResult Compile_Item(TStringBuild& b)
{
    // A later item may not read the String being built (the first one may:
    // nothing is written before it).
    if (!b.Room.Busy.empty() && Item_Names_Destination(b.Destination) && Refuse_Busy_String(&b.Room, b.Destination))
        return TItemResult::Stop;
    // An empty literal comes as the code 0: one that other items follow
    // appends nothing (at the end it is the closing 0).
    const bool empty = Next_Char() == '"' && Source_Char_At(Column + 1) == '"';
    Peek_Item();
    const std::string item = ItemText;
    const bool quoted = QuotedStringRead;
    if (!quoted && !item.empty() && Is_Macro_Name(0, item)) {
        // A macro returning a label gives a string in code memory, any other
        // the address of a RAM string; either is appended at W12.
        b.Known = false;
        const bool code = CurrentMacroReturnType == tcLabel;
        Read_Item();
        Compile_Macro_Call(1, item, code ? tcString : tcWord, "WREG0", 0);
        if (code)
            Emit_Load_String_From_Code_At_W0(&b.Room);
        else
            Emit_Load_String_Block_From_W0(&b.Room);
        return TItemResult::Next;
    }
    CurrentOperand.TypeCode = 255;
    Lookup_Operand(0, item);
    if (quoted && CurrentOperand.TypeCode == tcQuotedString) return Literal_Item(b);
    if (!quoted) {
        if (item == "_CPROC_") {
            b.Known = false;
            Emit_Instruction("Push.w W12");
            if (!Compile_Procedure_Result_Call(0)) return TItemResult::Fail;
            Emit_Instruction("Pop.w W12");
            return Operand_Item(b);
        }
        for (const TWordItem& row : WordItems)
            if (Is_Keyword_Of(item, row.Word)) return row.Compile(b);
        if (!item.empty() && Lookup_Keyword(item) >= 0) {
            Report_Error_Pass3(msgInlineNotHere);
            return TItemResult::Stop;
        }
    }
    Read_Dotted_Item();
    if (ItemText.empty()) {
        Report_Error_Pass3(msgItemMissing);
        return TItemResult::Stop;
    }
    Lookup_Operand(1, ItemText);
    if (empty && quoted && Next_Char() == '+') return TItemResult::Next;
    if (CurrentOperand.TypeCode == tcLabel) {
        b.Known = false;
        Emit_Load_String_From_Code(CurrentOperand.AsmText, &b.Room);
        b.Terminated = false;
        return TItemResult::Next;
    }
    return Operand_Item(b, quoted);
}

}  // namespace

void Emit_Byte_Copy(uint32_t count)
{
    if (count == 0) return;
    if (count <= RepeatLimit) {
        Emit_Instruction("Repeat #" + std::to_string(count - 1));
        Move_Byte_To_Byte("[W0++]", "[W12++]");
        return;
    }
    Load_Word_Constant(std::to_string(count), "WREG2");
    Emit_Label("1");
    Move_Byte_To_Byte("[W0++]", "[W12++]");
    Emit_Instruction("Dec.w W2,W2");
    Emit_Instruction("Bra NZ,1b");
    Emit_Label("2");
}

void Emit_Byte_Copy_Within(uint32_t count, TStringRoom* room)
{
    if (count == 0) return;
    if (!Copy_Needs_Bound(room, count)) {
        Emit_Byte_Copy(count);
        return;
    }
    Load_Word_Constant(std::to_string(count), "WREG2");
    Call_Copy_Routine(&TLibraryRequests::load_RAM_to_RAM, &TLibraryRequests::load_RAM_to_RAM_bounded,
                      "__load_RAM_to_RAM", room);
}

void Emit_Copy_To_Terminator(const std::string& source, uint32_t limit, const char* branchBack,
                             const TStringRoom* bound)
{
    if (limit == 0) return;
    Load_Immediate_To_Word(source, "WREG0");
    Load_Word_Constant(std::to_string(limit), "WREG2");
    if (bound != nullptr) Load_String_Bound(*bound);
    Emit_Label("1");
    if (bound != nullptr) {
        Emit_Instruction("Cp.w W12,W6");
        Emit_Instruction("Bra GEU,2f");
    }
    Emit_Instruction("Mov.b [W0++],W3");
    Emit_Instruction("Mov.b W3,[W12++]");
    Emit_Instruction("Cp0.b W3");
    Emit_Instruction("Bra Z,2f");
    Emit_Instruction("Dec.w W2,W2");
    Emit_Instruction(branchBack);
    Emit_Label("2");
}

bool Read_Str_Copy_Source(TStrCopySource& source, bool countAllowed)
{
    Read_Dotted_Item();
    if (ItemText.empty()) {
        Report_Error_Pass3(msgArrayNameMissing);
        return false;
    }
    Lookup_Operand(1, ItemText);
    if (CurrentOperand.TypeCode != tcByteArray && CurrentOperand.TypeCode != tcString) {
        Report_Error_Pass3(msgStrNeedsByteArray);
        return false;
    }
    source.AsmText = CurrentOperand.AsmText;
    source.Length = CurrentOperand.BitOrLength;
    source.HasCount = countAllowed && Next_Char() == '\\';
    if (!source.HasCount) return true;
    ++Column;
    Read_Item();
    if (ItemText.empty()) {
        Report_Error_Pass3(msgItemMissing);
        return false;
    }
    Lookup_Operand(1, ItemText);
    if (CurrentOperand.TypeCode != tcIntConst) {
        Report_Error_Pass3(msgStrLengthNotConstant);
        return false;
    }
    source.Count = Text_To_Value(CurrentOperand.AsmText);
    return true;
}

bool Compile_String_Assignment(const std::string& destination, uint32_t length)
{
    Emit_Statement_Marker();
    if (Next_Char() != '=') {
        Report_Error_Pass3_Text(msgOwnText, "Assignment operator '=' missing");
        return false;
    }
    ++Column;
    Load_Immediate_To_Word(destination, "WREG12");
    SeparatorCount = 0;
    TStringBuild b;
    b.Destination = destination;
    b.Length = length;
    b.Room = String_Room(destination, length);
    while (true) {
        b.Terminated = false;
        if (b.Index > 0) b.Room.Busy = b.Destination;
        const TItemResult result = Compile_Item(b);
        if (result == TItemResult::Fail) return false;
        if (result == TItemResult::Stop) break;
        ++b.Index;
        if (!Expect_Plus_Or_End() || At_Statement_End()) break;
    }
    if (!b.Terminated) Emit_Instruction("Clr.b [W12++]");
    return true;
}
