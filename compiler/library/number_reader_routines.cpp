// The text-to-number routines: binary, hex and decimal readers of 16 and 32
// bits, each character taken from the input dispatcher, and the Val entries
// that point the dispatcher at a RAM string and run a 32-bit reader. The six
// readers share one skeleton (a skip loop up to the first digit, then a digit
// loop); what differs is in the table below. The decimal readers fall into
// the end block of their width, written directly after them.
#include <string>
#include <string_view>

#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/library/string_forms.h"

namespace {

using TReq = TLibraryRequests;

// The digit tests of the binary and hex readers: W0 holds the character; one
// that is not a digit of the base goes to {miss}, a digit leaves W0 at its
// value (the hex letters through the test at {alpha}, which takes a to f as
// A to F: a character above 9 gets its code back and loses bit 5, which
// changes no code from ":" to "@" into a letter).
constexpr std::string_view BinaryTest = "Add.b #206,W0\nBra C,{miss}\nAdd.b #2,W0\nBra NC,{miss}\n";
constexpr std::string_view HexTest =
    "Add.b #198,W0\nBra C,{alpha}\nAdd.b #10,W0\nBra NC,{miss}\nBra {accum}\n{alpha}:\n"
    "Add.b #58,W0\nBclr.b WREG0,#5\nAdd.b #185,W0\nBra C,{miss}\nAdd.b #6,W0\nBra NC,{miss}\nAdd.b #10,W0\n";

struct TReader {
    TLibraryRequestByte Byte;
    TLibraryDisableByte Disable;
    const char* Label;
    bool Wide;               // 32 bits, result in W2:W3
    const char* Skip;        // the skip loop's label
    const char* Accum;       // the digit loop's label
    std::string_view Test;   // binary and hex: the digit test before and after the first digit
    const char* AlphaFirst;  // the hex letter tests before and after the first digit
    const char* Alpha;
    std::string_view Before; // decimal: the test before the first digit, falling into {accum}
    std::string_view After;  // decimal: the test after a digit, leaving to {accum} or falling to {end}
    std::string_view Digit;  // the value times the base plus the digit in W0
};

constexpr std::string_view Shift4Wide =
    "Push.w W0\nMov.w W2,W0\nLsr.w W0,#12,W2\nSl.w W3,#4,W3\nIor.w W3,W2,W3\nSl.w W0,#4,W2\nPop.w W0\nIor.b WREG2\n";
constexpr std::string_view DecimalAfter = "Add.b #198,W0\nBra C,{end}\nAdd.b #10,W0\nBra C,{accum}\n";

constexpr TReader Number_Readers[] = {
    {&TReq::in__binary, &TLibraryDisables::ASCII_TO_BIN, "__in__binary_", false, "__in__binary_b", "in__bnl",
     BinaryTest, "", "", "", "", "Rrc.b WREG0\nAddc.w W2,W2,W2\n"},
    {&TReq::in__hex, &TLibraryDisables::ASCII_TO_HEX, "__in__hex_", false, "__in__hex_b", "in__hxl1", HexTest,
     "in__hx16a10a", "in__hx16a10", "", "", "Push.w W0\nMov.w W2,W0\nSl.w W0,#4,W2\nPop.w W0\nIor.b WREG2\n"},
    {&TReq::in__decimal, &TLibraryDisables::ASCII_TO_DEC, "__in__decimal_", false, "__in__decimal_b", "in__dcl1", "",
     "", "", "Add.b #198,W0\nBra C,{skip}\nAdd.b #10,W0\nBra NC,{skip}\n", DecimalAfter,
     "Push.w W0\nMov.w W2,W0\nMov.w #10,W2\nMul.uu W0,W2,W2\nPop.w W0\nZe W0,W0\nAdd.w W2,W0,W2\n"},
    {&TReq::in__binary_32, &TLibraryDisables::ASCII_TO_BIN, "__in__binary_32", true, "__in__binary_b32", "in__bnl32",
     BinaryTest, "", "", "", "", "Rrc.b WREG0\nAddc.w w2,w2,w2\nAddc.w w3,w3,w3\n"},
    {&TReq::in__hex_32, &TLibraryDisables::ASCII_TO_HEX, "__in__hex_32", true, "__in__hex_b32", "in__hxl132", HexTest,
     "in__hx32a10a", "in__hx32a10", "", "", Shift4Wide},
    // Before its first digit this reader ends at a character above 9.
    {&TReq::in__decimal_32, &TLibraryDisables::ASCII_TO_DEC, "__in__decimal_32", true, "__in__decimal_b32",
     "in__dcl132", "", "", "", "Add.b #198,W0\nBra C,{exit}\nAdd.b #10,W0\nBra NC,{skip}\n", DecimalAfter,
     "Push.w W0\nMov.w W3,W1\nMul.UU W2,#10,W2\nMul.UU W1,#10,W0\nAdd.w W3,W0,W3\nPop.w W0\nZe W0,W0\n"
     "Add.w W2,W0,W2\nAddc.w W3,#0,W3\n"},
};

// Every receiver with a time-out: when one of them is in the program, the
// readers test the carry after each character and set it after a complete
// number, since the commands' time-out test follows the reader's return.
constexpr TLibraryRequestByte ReaderTimeoutBytes[] = {
    &TReq::serin_timeout,   &TReq::serin_flow_timeout, &TReq::hrsin1__to,      &TReq::hrsin2__to,
    &TReq::hrsin3__to,      &TReq::hrsin4__to,         &TReq::rsin__to,        &TReq::reservedin1__to,
    &TReq::reservedin2__to, &TReq::reservedin3__to,    &TReq::reservedin4__to,
};

constexpr TLibraryRequestByte ReaderValBytes[] = {&TReq::valdec__32, &TReq::valhex__32, &TReq::valbin__32};

// In string mode (a Val) the string's terminating 0 ends the skip loop, so a
// string without a digit is never read past its end; from any other source
// a 0 byte is skipped like every other non-digit.
std::string Terminator_Test(const TReader& reader)
{
    bool val = false;
    for (TLibraryRequestByte b : ReaderValBytes)
        val = val || Library_Requested(b);
    if (!reader.Wide || !val)
        return "";
    return "Cp0.b W0\nBra NZ,1f\nBtsc.w __ISM,#13\nBra {end}\n1:\n";
}

// The binary or hex digit test with its misses going to `miss`.
std::string Base_Test(const TReader& reader, const std::string& miss, const char* alpha)
{
    std::string test(reader.Test);
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{miss}", miss}, {"{alpha}", alpha}})
        for (std::size_t at = test.find(key); at != std::string::npos; at = test.find(key))
            test.replace(at, key.size(), value);
    return test;
}

std::string Reader_Text(const TReader& reader)
{
    const std::string receive = std::string("Push.d W2\nPush.d W4\nCall __receive__byte_\nPop.d W4\nPop.d W2\n") +
                                (Input_Timeout_Mode() ? "Bra NC,{exit}\n" : "");
    const std::string minus = "Add.b #211,W0\nCp0.b W0\nBtsc.w SR,#1\nBset.b WREG5,#0\nAdd.b #45,W0\n";
    const bool based = !reader.Test.empty();
    const std::string before = based ? Base_Test(reader, "{skip}", reader.AlphaFirst) : std::string(reader.Before);
    const std::string after =
        based ? Base_Test(reader, "{end}", reader.Alpha) + "Bra {accum}\n" : std::string(reader.After);
    const std::string label = reader.Label;
    return ".global " + label + "\n" + label + ":\nPush.w W5\nClr.w W2\n" + (reader.Wide ? "Clr.w W3\n" : "") +
           "Bclr.b WREG5,#0\n{skip}:\n" + receive + Terminator_Test(reader) + minus + before + "{accum}:\n" +
           std::string(reader.Digit) + "Dec.b WREG4\nBra Z,{end}\n" + receive + after;
}

void Write_Reader(const TReader& reader, bool& written)
{
    if (!Library_Requested(reader.Byte))
        return;
    Request_Library_Byte(&TReq::receive__byte);
    if (Library_Disabled(reader.Disable))
        return;
    const std::string wide = reader.Wide ? "32" : "";
    Emit_String_Routine(Reader_Text(reader), {{"skip", reader.Skip},
                                              {"accum", reader.Accum},
                                              {"end", "in__bnf" + wide},
                                              {"exit", "in__bnf" + wide + "exit"}});
    written = true;
}

constexpr std::string_view End16Text = R"(
in__bnf:
    Btsc.w WREG5,#0
    Neg.w WREG2
{set}
in__bnfexit:
    Pop.w W5
    Return
)";

constexpr std::string_view End32Text = R"(
in__bnf32:
    Btss.b WREG5,#0
    Bra in__bnf32sk1
    Subr.w W2,#0,W2
    Subbr.w W3,#0,W3
in__bnf32sk1:
{set}
in__bnf32exit:
    Pop.w W5
    Return
)";

struct TValEntry {
    TLibraryRequestByte Byte;
    const char* Label;
    TLibraryRequestByte Reader;
    const char* Target;
    bool FallsThrough;   // the reader follows directly unless it is disabled
};

constexpr TValEntry ValEntries[] = {
    {&TReq::valdec__32, "valdec__32", &TReq::in__decimal_32, "__in__decimal_32", false},
    {&TReq::valhex__32, "valhex__32", &TReq::in__hex_32, "__in__hex_32", false},
    {&TReq::valbin__32, "valbin__32", &TReq::in__binary_32, "__in__binary_32", true},
};

void Write_Val(const TValEntry& entry)
{
    if (!Library_Requested(entry.Byte))
        return;
    Request_Library_Byte(entry.Reader);
    std::string text = std::string(".global ") + entry.Label + "\n" + entry.Label +
                       ":\nClr.w W4\nMov.w #8192,W0\nMov.w W0,__ISM\n";
    if (!entry.FallsThrough || Library_Disabled(&TLibraryDisables::ASCII_TO_BIN))
        text += std::string("Goto ") + entry.Target + "\n";
    Emit_Library_Text(text);
}

} // namespace

uint32_t Number_Read_Stack_Need()
{
    bool requested = Any_Requested(ReaderValBytes);
    for (const TReader& reader : Number_Readers)
        requested = requested || Library_Requested(reader.Byte);
    // The entry's return address, the saved W5, and W2 to W5 kept over the
    // call of the dispatcher.
    return requested ? 4 + 2 + 4 + 4 + Input_Channel_Stack_Need() : 0;
}

bool Input_Timeout_Mode() { return Any_Requested(ReaderTimeoutBytes); }

void Write_Number_Reader_Routines()
{
    const std::string set = Input_Timeout_Mode() ? "Bset.w SR,#0" : "";
    bool written16 = false, written32 = false;
    for (int k = 0; k < 3; ++k)
        Write_Reader(Number_Readers[k], written16);
    if (written16)
        Emit_String_Routine(End16Text, {{"set", set}});
    for (const TValEntry& entry : ValEntries)
        Write_Val(entry);
    for (int k = 3; k < 6; ++k)
        Write_Reader(Number_Readers[k], written32);
    if (written32)
        Emit_String_Routine(End32Text, {{"set", set}});
}
