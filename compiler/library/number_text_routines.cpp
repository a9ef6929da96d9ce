// The integer number-to-text routines: binary, hex and decimal, unsigned and
// signed, of bytes, words and dwords, each digit sent through the output
// dispatcher. The 8-bit and signed entries are short heads that fall through
// into the routine written directly after them; the binary and hex routines
// of each width share one head and the digit writer "_send__it".
#include <string>
#include <string_view>

#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/library/string_forms.h"

namespace {

using TReq = TLibraryRequests;

// The lines marked for the flow-timeout mode: "{flow ...}" in a text becomes
// its lines in that mode and nothing otherwise; "\n" separates lines.
std::string Flow(const std::string& lines)
{
    return LibraryRequests.serout_flow_timeout == 1 ? lines : "";
}

// ---- Binary and hex --------------------------------------------------------------

// The head shared by the unsigned binary and hex routines: suppression on
// only in free format, then the number of positions.
constexpr std::string_view DigitsHead = R"(
.global {label}
{label}:
    Push.d W4
    Bclr.b WREG5,#0
    Cp0.b WREG8
    Bra NZ,$ + 4
    Bset.b WREG5,#0
    Mov.w #{positions},W4
)";

constexpr std::string_view BinaryBody = R"(
{name}__lp:
    Mov.w #0,W0
    Rlc.w WREG2
{rotate}
    Btsc.w SR,#0
    Mov.w #1,W0
    Rcall _send__it
{flowExit}
    Cp0.w W4
    Btss.w SR,#1
    Bra {name}__lp
{name}__exit:
    Pop.d W4
    Return
)";

// The hex digits of the bytes given, each byte high nibble first, with the
// flow test after every digit but the last.
std::string Hex_Body(std::initializer_list<const char*> bytes, const std::string& exitLabel)
{
    std::string text;
    const std::size_t digits = bytes.size() * 2;
    std::size_t k = 0;
    for (const char* byte : bytes)
        for (bool high : {true, false}) {
            text += std::string("Mov.b ") + byte + ",WREG\n";
            if (high)
                text += "Swap.b,W0\n";
            text += "Rcall h__dig\n";
            if (++k < digits)
                text += Flow("Bra NC," + exitLabel + "\n");
        }
    return text + exitLabel + ":\nPop.d W4\nReturn\n";
}

// A signed or 8-bit entry falling through into the routine after it.
struct TEntry {
    TLibraryRequestByte Byte;
    const char* Label;
    std::vector<TLibraryRequestByte> Sets;
    std::string Lines;
};

// One width pair of a base: the signed entry, then the unsigned routine.
void Write_Entry(const TEntry& entry, TLibraryDisableByte disable)
{
    if (!Library_Requested(entry.Byte))
        return;
    for (TLibraryRequestByte b : entry.Sets)
        Request_Library_Byte(b);
    if (Library_Disabled(disable))
        return;
    Emit_Library_Text(".global " + std::string(entry.Label) + "\n" + entry.Label + ":\n" + entry.Lines);
}

const std::string SignTest = "Btss.w SR,#0\nReturn\n";

// The unsigned binary or hex routine of a width.
void Write_Digits(TLibraryRequestByte byte, TLibraryDisableByte disable, const std::string& label,
                  const std::string& positions, std::string_view body, const TLibrarySubstitutions& subs,
                  bool& hexWritten, bool hex)
{
    if (!Library_Requested(byte))
        return;
    Request_Library_Byte(&TReq::send__it);
    if (Library_Disabled(disable))
        return;
    Emit_Library_Text(DigitsHead, {{"label", label}, {"positions", positions}});
    Emit_String_Routine(body, subs);
    hexWritten = hexWritten || hex;
}

TLibrarySubstitutions Binary_Substitutions(const std::string& name, bool wide)
{
    return {{"name", name}, {"rotate", wide ? "Rlc.w WREG3" : ""}, {"flowExit", Flow("Bra NC," + name + "__exit")}};
}

// The signed heads of 16 bits end with a jump over the unsigned 8-bit entry
// when that is written between them and the 16-bit routine.
std::string Signed16_Lines(TLibraryRequestByte unsigned8, const std::string& target)
{
    std::string lines = "Rcall __out__sign16\n" + Flow(SignTest);
    if (Library_Requested(unsigned8))
        lines += "Bra " + target + "\n";
    return lines;
}

void Write_Binary_And_Hex(bool& hexWritten)
{
    const TLibraryDisableByte bin = &TLibraryDisables::BIN_TO_ASCII;
    const TLibraryDisableByte hex = &TLibraryDisables::HEX_TO_ASCII;
    const std::string sign32 = "Call __out__sign32\n" + Flow(SignTest);
    bool unused = false;

    Write_Entry({&TReq::out__sbin32, "__out__sbin32", {&TReq::out__bin32, &TReq::out__sign32}, sign32}, bin);
    Write_Digits(&TReq::out__bin32, bin, "__out__bin32", "32", BinaryBody, Binary_Substitutions("bin32", true), unused, false);
    Write_Entry({&TReq::out__sbin8, "__out__sbin8", {&TReq::out__sbin16}, "Mov.b W0,W2\nSe W2,W2\n"}, bin);
    Write_Entry({&TReq::out__sbin16, "__out__sbin16", {&TReq::out__bin16, &TReq::out__sign16},
                 Signed16_Lines(&TReq::out__bin8, "__out__bin16")},
                bin);
    Write_Entry({&TReq::out__bin8, "__out__bin8", {&TReq::out__bin16}, "Mov.b W0,W2\nZe W2,W2\n"}, bin);
    Write_Digits(&TReq::out__bin16, bin, "__out__bin16", "16", BinaryBody, Binary_Substitutions("bin16", false), unused, false);

    Write_Entry({&TReq::out__shex32, "__out__shex32", {&TReq::out__hex32, &TReq::out__sign32}, sign32}, hex);
    Write_Digits(&TReq::out__hex32, hex, "__out__hex32", "8",
                 Hex_Body({"WREG3H", "WREG3", "WREG2H", "WREG2"}, "__out__hex32exit"), {}, hexWritten, true);
    Write_Entry({&TReq::out__shex8, "__out__shex8", {&TReq::out__shex16}, "Mov.b W0,W2\nSe W2,W2\n"}, hex);
    Write_Entry({&TReq::out__shex16, "__out__shex16", {&TReq::out__hex16, &TReq::out__sign16},
                 Signed16_Lines(&TReq::out__hex8, "__out__hex16")},
                hex);
    Write_Entry({&TReq::out__hex8, "__out__hex8", {&TReq::out__hex16}, "Mov.b W0,W2\nZe W2,W2\n"}, hex);
    Write_Digits(&TReq::out__hex16, hex, "__out__hex16", "4", Hex_Body({"WREG2H", "WREG2"}, "__out__hexexit"), {},
                 hexWritten, true);
}

constexpr std::string_view HexDigitText = R"(
h__dig:
    And.b #15,W0
    Add.b #246,W0
    Btsc.w SR,#0
    Add.b #7,W0
    Add.b #10,W0
    Bra _send__it
)";

// ---- Decimal -----------------------------------------------------------------------

std::string Dec16_Body()
{
    std::string text = R"(
.global __out__dec16
__out__dec16:
    Push.d W4
    Bclr.b WREG5,#0
    Cp0.b WREG8
    Btsc.w SR,#1
    Bset.b WREG5,#0
    Mov.w #5,W4
    Mov.w #10000,W3
)";
    for (const char* next : {"1000", "100", "10"})
        text += std::string("Repeat #17\nDiv.U W2,W3\nPush.w W1\nRcall _send__it\nMov.w #") + next +
                ",W3\nPop.w W2\n" + Flow("Bra NC,__out__dec16exit\n");
    // The units digit only when the tens did not time out.
    return text + "Repeat #17\nDiv.U W2,W3\nPush.w W1\nRcall _send__it\nPop.w W0\n" +
           Flow("Bra NC,__out__dec16exit\n") + "Rcall _send__it\n__out__dec16exit:\nPop.d W4\nReturn\n";
}

constexpr std::string_view SendItText = R"(
.global _send__it
_send__it:
    Mov.w W0,W1
    Ze W1,W1
    Dec.w W4,W4
    Btsc.w SR,#1
    Bclr.b WREG5,#0
    Mov.b WREG8,WREG
    Bra Z,1f
    Ze W0,W0
    Sub.w WREG4,WREG
    Bra C,2f
1:
    Mov.w W1,W0
    Cp0.w WREG0
    Btss.w SR,#1
    Bclr.b WREG5,#0
    Btsc.w WREG5,#0
    Bra 2f
    Add.b #48,W0
    Push.d W2
    Push.d W4
    Push.w W8
    Call __send__byte_
    Pop.w W8
    Pop.d W4
    Pop.d W2
2:
    Return
)";

// The sign routines keep W4:W5 over the dispatcher too: the entries that
// call them promise to keep them, and a channel may change them. W8, the
// digit count here and in __out__dec32, is kept over each send as in
// _send__it: the I2C channel loads its pins into W8 to W11.
constexpr std::string_view Sign16Text = R"(
__out__sign16:
    Btss.b WREG2H,#7
    Bra __out__sign16exit
    Neg.w W2,W2
    Mov.w #45,W0
    Push.w W2
    Push.d W4
    Push.w W8
    Call __send__byte_
    Pop.w W8
    Pop.d W4
    Pop.w W2
{flowTest}
    Return
__out__sign16exit:
{flowSet}
    Return
)";

constexpr std::string_view Sign32Text = R"(
__out__sign32:
    Btss.w WREG3,#15
    Bra __out__sign32exit
    Subr.w W2,#0,W2
    Subbr.w W3,#0,W3
    Mov.w #45,W0
    Push.d W2
    Push.d W4
    Push.w W8
    Call __send__byte_
    Pop.w W8
    Pop.d W4
    Pop.d W2
{flowTest}
    Return
__out__sign32exit:
{flowSet}
    Return
)";

constexpr std::string_view Dec32Text = R"(
.global __out__dec32
__out__dec32:
    Push.d W4
    Bclr.b WREG8H,#0
    Cp0.b WREG8
    Bra NZ,1f
    Bset.b WREG8H,#0
    Mov.b #10,W8
1:
    Mov.d W2,W0
    Sub.w W0,#0,[W15]
    Subb.w W1,#0,[W15]
    Bra NZ,__outdec32__notzero_
    Btsc.b WREG8H,#0
    Mov.b #1,W8
__outdec32__digloop1_:
    Mov.b #48,W0
    Push.d W2
    Push.w W8
    Call __send__byte_
    Pop.w W8
    Pop.d W2
{flowZero}
    Dec.b WREG8
    Bra NZ,__outdec32__digloop1_
    Bra __outdec32__exit_
__outdec32__notzero_:
    Push.d W6
__outdec32__digloop2_:
    Mov.d W2,W6
    Push.w W9
    Push.d W2
    Clr.b WREG9
1:
    Mov.w #10,W2
    Mov.w #0,W3
    Mov.d W6,W0
    Call __unsigned__divide32_
    Mov.d W0,W6
    Inc.b WREG9
    Sub.b W8,W9,W0
    Bra NZ,1b
    Pop.d W2
    Pop.w W9
    Cp0.b WREG4
    Bra LEU,2f
    Bclr.b WREG8H,#0
2:
    Btss.b WREG8H,#0
    Bra 3f
    Cp0.b WREG8
    Bra GTU,4f
3:
    Add.b #48,W4
    Mov.b W4,W0
    Push.d W2
    Push.w W8
    Call __send__byte_
    Pop.w W8
    Pop.d W2
{flowDigit}
4:
    Dec.b WREG8
    Bra NZ,__outdec32__digloop2_
    Pop.d W6
__outdec32__exit_:
    Pop.d W4
{flowSet}
    Return
{flowTimeoutExit}
)";

TLibrarySubstitutions Flow_Substitutions()
{
    return {{"flowTest", Flow("Btss.w SR,#0")},
            {"flowSet", Flow("Bset.w SR,#0")},
            // A time-out leaves with the carry clear, through an exit of its
            // own: the common exit sets the carry for the caller's "done".
            {"flowZero", Flow("Bra NC,__outdec32__timeout_")},
            // A time-out in the digit loop pops W6:W7 before that exit.
            {"flowDigit", Flow("Bra C,4f\nPop.d W6\nBra __outdec32__timeout_")},
            {"flowTimeoutExit", Flow("__outdec32__timeout_:\nPop.d W4\nReturn")}};
}

void Write_Decimal()
{
    const TLibraryDisableByte dec = &TLibraryDisables::DEC_TO_ASCII;
    Write_Entry({&TReq::out__sdec8, "__out__sdec8", {&TReq::out__sdec16}, "Mov.b W0,W2\nSe W0,W2\n"}, dec);
    // A minus sign that timed out ends the text, as in the other signed
    // entries: the digits alone would read as the magnitude.
    Write_Entry({&TReq::out__sdec16, "__out__sdec16", {&TReq::out__dec16, &TReq::out__sign16},
                 Signed16_Lines(&TReq::out__dec8, "__out__dec16")},
                dec);
    Write_Entry({&TReq::out__dec8, "__out__dec8", {&TReq::out__dec16}, "Mov.b W0,W2\nZe W0,W2\n"}, dec);
    if (Library_Requested(&TReq::out__dec16)) {
        Request_Library_Byte(&TReq::send__it);
        if (!Library_Disabled(dec))
            Emit_Library_Text(Dec16_Body());
    }
    if (Library_Requested(&TReq::send__it)) {
        Request_Library_Byte(&TReq::send__byte);
        Emit_Library_Text(SendItText);
    }
    if (Library_Requested(&TReq::out__sign16)) {
        Request_Library_Byte(&TReq::send__byte);
        Emit_String_Routine(Sign16Text, Flow_Substitutions());
    }
    if (Library_Requested(&TReq::out__sdec32)) {
        Request_Library_Byte(&TReq::out__dec32);
        if (!Library_Disabled(dec)) {
            Request_Library_Byte(&TReq::out__sign32);
            Emit_Library_Text(".global __out__sdec32\n__out__sdec32:\nRcall __out__sign32\n" + Flow(SignTest));
        }
    }
    if (Library_Requested(&TReq::out__dec32)) {
        Request_Library_Byte(&TReq::unsigned__divide32);
        Request_Library_Byte(&TReq::send__byte);
        if (!Library_Disabled(dec))
            Emit_String_Routine(Dec32Text, Flow_Substitutions());
    }
    if (Library_Requested(&TReq::out__sign32))
        Emit_String_Routine(Sign32Text, Flow_Substitutions());
}

// The writers that the program's code calls, and those they call.
constexpr TLibraryRequestByte NumberTextBytes[] = {
    &TReq::out__bin8,   &TReq::out__bin16,  &TReq::out__bin32,  &TReq::out__sbin8,  &TReq::out__sbin16,
    &TReq::out__sbin32, &TReq::out__hex8,   &TReq::out__hex16,  &TReq::out__hex32,  &TReq::out__shex8,
    &TReq::out__shex16, &TReq::out__shex32, &TReq::out__dec8,   &TReq::out__dec16,  &TReq::out__dec32,
    &TReq::out__sdec8,  &TReq::out__sdec16, &TReq::out__sdec32, &TReq::out__sign16, &TReq::out__sign32,
    &TReq::send__it,
};

} // namespace

uint32_t Number_Text_Stack_Need()
{
    if (!Any_Requested(NumberTextBytes))
        return 0;
    // The deepest of them: the entry's return address, its saved W4:W5, the
    // pushed digit, _send__it's return address and its five saved words
    // before the call of the dispatcher (the decimal of a dword as deep:
    // W4 to W7, W9, W2:W3 and the divide's call with its saved W6).
    return 4 + 4 + 2 + 4 + 10 + Output_Channel_Stack_Need();
}

void Write_Number_Text_Routines()
{
    bool hexWritten = false;
    Write_Binary_And_Hex(hexWritten);
    if (hexWritten)
        Emit_Library_Text(HexDigitText);
    Write_Decimal();
}
