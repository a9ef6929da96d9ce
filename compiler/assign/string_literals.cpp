/*
 * Collects quoted strings for code memory, writes them out as shared data blocks, and emits the
 * instructions that append text at W12. Registration fills two parallel lists in pass 4 alone, and
 * Write_String_Literals later turns them into lines of CodeDataLines. For the routine calls,
 * Copy_Needs_Bound chooses between a plain and a bounded copy and lowers the room's sure bytes as
 * it does so. It must therefore be asked once per copy, in the order in which the copies run.
 */
#include "compiler/assign/string_literals.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "compiler/assign/string_literal_counter.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/library/library_requests.h"
#include "compiler/text/globals.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"

bool StringLiteralsUsed = false;

namespace {

// The value line of a literal: its byte values and the terminator, in
// decimal, separated by commas.
std::string Value_Line(const std::string& text, uint32_t length)
{
    // Without a zero byte, find gives npos and substr keeps the whole text.
    const std::string body = text.substr(0, text.find('\0'));
    // A one-character literal is already decimal: "65" with length 1 gives "65,0", while "AB" with
    // length 2 gives "65,66,0".
    if (length <= 1) return body + ",0";
    std::string line;
    // The cast keeps characters above 127 from turning into negative numbers.
    for (const char c : body) line += std::to_string(static_cast<unsigned char>(c)) + ",";
    return line + "0";
}

// The data lines of one value line: bytes in hexadecimal, nine to a line,
// padded with a 0 to an even count.
void Add_Data_Lines(const std::string& valueLine)
{
    std::vector<uint32_t> values;
    size_t start = 0;
    while (start <= valueLine.size()) {
        const size_t comma = valueLine.find(',', start);
        const size_t end = comma == std::string::npos ? valueLine.size() : comma;
        values.push_back(Text_To_Value(valueLine.substr(start, end - start)) & 0xFFu);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // "65,66,0" holds three values, so it gets a fourth and becomes 0x41,0x42,0x00,0x00.
    if (values.size() % 2 != 0) values.push_back(0);
    std::string line;
    for (size_t i = 0; i < values.size(); ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(values[i]));
        line += (line.empty() ? "    .byte " : ",") + std::string(hex);
        // The second test flushes a short last line: ten values give one line of nine and one of
        // one.
        if (i % 9 == 8 || i + 1 == values.size()) {
            CodeDataLines.push_back(line);
            line.clear();
        }
    }
}

}  // namespace

std::string Next_String_Literal_Label() { return "str__lb" + std::to_string(StringLiteralCounter); }

bool Register_String_Literal(const std::string& text, uint32_t length)
{
    const std::string label = Next_String_Literal_Label();
    ++StringLiteralCounter;
    // Both lists grow together, so one index pairs a label with its value; the counter above moves
    // in every pass.
    if (PassNumber == 4) {
        StringConstantLabels.push_back(label);
        StringConstantValues.push_back(Value_Line(text, length));
    }
    StringLiteralsUsed = true;
    return true;
}

void Write_String_Literals()
{
    if (!StringLiteralsUsed) return;
    // Work list of label lines and value lines ("=" before a value line).
    std::vector<std::string> work;
    for (size_t i = 0; i < StringConstantLabels.size() && i < StringConstantValues.size(); ++i) {
        const std::string& value = StringConstantValues[i];
        bool earlier = false;
        // Only the first of several equal values gets a value line; later ones just add their
        // label to it.
        for (size_t j = 0; j < i && !earlier; ++j) earlier = StringConstantValues[j] == value;
        if (!earlier) {
            work.push_back(StringConstantLabels[i]);
            work.push_back("=" + value);
            continue;
        }
        for (size_t k = 0; k < work.size(); ++k)
            if (work[k] == "=" + value) {
                // The label goes directly before the shared value line. If str__lb1 and str__lb3
                // are both "65,0" and str__lb2 is "66,0", the list reads str__lb1, str__lb3,
                // =65,0, str__lb2, =66,0.
                work.insert(work.begin() + static_cast<std::ptrdiff_t>(k), StringConstantLabels[i]);
                // The insertion moves the value line to k + 1, so without the break the loop would
                // match it again and never end.
                break;
            }
    }
    for (const std::string& line : work) {
        if (line.starts_with("=")) {
            Add_Data_Lines(line.substr(1));
            continue;
        }
        CodeDataLines.push_back(".global " + line);
        CodeDataLines.push_back(line + ":");
    }
    CodeDataLines.push_back("");
}

TStringRoom String_Room(const std::string& destination, uint32_t length)
{
    // A length of 21 gives 20 sure bytes and the last byte at destination+20; the test for 0
    // prevents a wrap to a huge room.
    const uint32_t last = length == 0 ? 0 : length - 1;
    return {last, destination + "+" + std::to_string(last), {}};
}

bool Copy_Needs_Bound(TStringRoom* room, uint32_t most)
{
    if (room == nullptr) return false;
    // With 20 sure bytes, a copy of at most 5 is plain and leaves 15; a following one of at most
    // 16 is bounded and leaves 0, so each later copy that may write anything is bounded too.
    if (most != UnknownStringSize && most <= room->Sure) {
        room->Sure -= most;
        return false;
    }
    room->Sure = 0;
    return true;
}

void Load_String_Bound(const TStringRoom& room) { Load_Immediate_To_Word(room.Last, "WREG6"); }

// Just W6 is set up here, so the source address must already be in W0.
void Call_Copy_Routine(TLibraryRequestByte plain, TLibraryRequestByte bounded, const std::string& routine,
                       const TStringRoom* bound)
{
    if (bound == nullptr) {
        Request_Library_Byte(plain);
        Emit_Call(routine);
        return;
    }
    Request_Library_Byte(bounded);
    Load_String_Bound(*bound);
    Emit_Call(routine + "_bounded");
}

// The source and count registers are both changed by the loop and must not be W3 or W12, nor W6
// when there is a bound. With a count of 3 and the text "AB", two bytes are written, the 0 ends
// the loop, and the count is left at 1.
void Emit_Text_Copy(const std::string& source, const std::string& count, bool countMayBeZero,
                    const TStringRoom* bound)
{
    if (bound != nullptr) Load_String_Bound(*bound);
    if (countMayBeZero) {
        // Without this test a count of 0 would wrap to 65535 at the first Dec, and the copy would
        // run on.
        Emit_Instruction("Cp0.w " + count);
        Emit_Instruction("Bra Z,2f");
    }
    Emit_Label("1");
    if (bound != nullptr) {
        // Tested before each byte because W12 moves; the unsigned comparison leaves the last byte
        // free for the terminator.
        Emit_Instruction("Cp.w W12,W6");
        Emit_Instruction("Bra GEU,2f");
    }
    Emit_Instruction("Mov.b [" + source + "++],W3");
    Emit_Instruction("Cp0.b W3");
    Emit_Instruction("Bra Z,2f");
    Emit_Instruction("Mov.b W3,[W12++]");
    Emit_Instruction("Dec.w " + count + "," + count);
    Emit_Instruction("Bra NZ,1b");
    Emit_Label("2");
}

bool Refuse_Busy_String(const TStringRoom* room, const std::string& source)
{
    if (room == nullptr || room->Busy.empty() || source != room->Busy) return false;
    Report_Error_Pass3_Text(msgOwnText, "Cannot use the assignment string as an operand, other than the first operand. "
                                        "Use a temporary string instead");
    return true;
}

void Emit_Load_String_Block(const std::string& source, TStringRoom* room, uint32_t most)
{
    Load_Immediate_To_Word(source, "WREG0");
    Emit_Load_String_Block_From_W0(room, most);
}

void Emit_Load_String_Block_From_W0(TStringRoom* room, uint32_t most)
{
    Call_Copy_Routine(&TLibraryRequests::load_SBlock_to_SBlock, &TLibraryRequests::load_SBlock_to_SBlock_bounded,
                      "__load_SBlock_to_SBlock", Copy_Needs_Bound(room, most) ? room : nullptr);
}

void Emit_Load_String_From_Code(const std::string& label, TStringRoom* room)
{
    // The 32-bit load also supplies the page in W1; the word load gives just the 16-bit address.
    if (DeclareSettings.ACCESS_UPPER_64K == 1)
        Load_Code_Address_To_Dword(label, "WREG0");
    else
        Load_Code_Address_To_Word(label, "WREG0");
    Emit_Load_String_From_Code_At_W0(room);
}

void Emit_Load_String_From_Code_At_W0(TStringRoom* room)
{
    // The length is never known here, so with a room this copy is bounded and uses up all its sure
    // bytes.
    Call_Copy_Routine(&TLibraryRequests::load_String_from_code_memory,
                      &TLibraryRequests::load_String_from_code_memory_bounded, "__load_String_from_code_memory",
                      Copy_Needs_Bound(room, UnknownStringSize) ? room : nullptr);
}
