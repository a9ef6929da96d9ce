// The output and input channel dispatchers: "__send__byte_" passes the
// character in W0 to the channel that __OSM selects, "__receive__byte_"
// fetches one from the channel that __ISM selects. Each holds one case per
// channel whose routine is requested: codes that stand for themselves are
// tested first, then single bits in table order; a case leaves with Goto to
// the channel routine, which returns to the dispatcher's caller.
#include <string>
#include <string_view>

#include "compiler/commands/output_items.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"

namespace {

struct TCodeCase {
    TLibraryRequestByte Byte;
    int Code;
    const char* Target;
};

struct TBitCase {
    TLibraryRequestByte Byte;
    const char* Bit;
    const char* Target;   // nullptr: a RAM-string case, which stores or reads itself
};

// The RAM-string cases of the output: the plain one, and the one bounded by
// the address in __OSE, which stores no character there or beyond.
constexpr std::string_view StringOutputText = R"(
    Btss.w __OSM,#10
    Bra 1f
    Mov.b W0,[W12++]
    Return
1:
)";

constexpr std::string_view BoundedStringOutputText = R"(
    Btss.w __OSM,#{bit}
    Bra 1f
    Push.w W1
    Mov.w __OSE,W1
    Cp.w W12,W1
    Pop.w W1
    Bra GEU,2f
    Mov.b W0,[W12++]
2:
    Return
1:
)";

constexpr TCodeCase OutputCodeCases[] = {
    {&TLibraryRequests::reservedout1, 15, "__reserved__out1"},
    {&TLibraryRequests::reservedout2, 17, "__reserved__out2"},
    {&TLibraryRequests::reservedout3, 18, "__reserved__out3"},
    {&TLibraryRequests::reservedout4, 19, "__reserved__out4"},
};

constexpr TBitCase OutputBitCases[] = {
    {&TLibraryRequests::print, "0", "__print"},
    {&TLibraryRequests::rsout, "1", "__rsout"},
    {&TLibraryRequests::hrsout1, "2", "__hrsout1"},
    {&TLibraryRequests::hrsout2, "3", "__hrsout2"},
    {&TLibraryRequests::hrsout3, "4", "__hrsout3"},
    {&TLibraryRequests::hrsout4, "5", "__hrsout4"},
    {&TLibraryRequests::hbusout__with_no_start, "6", "hbusout__with_start_or_stop"},
    {&TLibraryRequests::busout__with_stop, "7", "busout__with_start_and_stop"},
    {&TLibraryRequests::serout, "8", "__serout_"},
    {&TLibraryRequests::shiftout__8, "9", "__shiftout"},
    {&TLibraryRequests::send__byte__to_string, "10", nullptr},
    {&TLibraryRequests::send__byte__to_string_bounded, "15", nullptr},
    {&TLibraryRequests::owrite, "11", "__owrite_"},
    {&TLibraryRequests::i2cout__with_stop, "12", "i2cout__no_stop"},
    {&TLibraryRequests::serout_flow, "13", "__serout_flow_"},
    {&TLibraryRequests::serout_flow_timeout, "14", "__serout_flow_timeout_"},
};

constexpr TCodeCase InputCodeCases[] = {
    {&TLibraryRequests::reservedin1, 31, "__reserved__in1"},
    {&TLibraryRequests::reservedin2, 47, "__reserved__in2"},
    {&TLibraryRequests::reservedin3, 79, "__reserved__in3"},
    {&TLibraryRequests::reservedin4, 143, "__reserved__in4"},
    {&TLibraryRequests::reservedin1__to, 655, "__reserved__in1__to"},
    {&TLibraryRequests::reservedin2__to, 1679, "__reserved__in2__to"},
    {&TLibraryRequests::reservedin3__to, 3727, "__reserved__in3__to"},
    {&TLibraryRequests::reservedin4__to, 7823, "__reserved__in4__to"},
    {&TLibraryRequests::serin_flow_timeout, 7, "__serin_flow_timeout_"},
    {&TLibraryRequests::serin_flow, 15, "__serin_flow_"},
};

constexpr TBitCase InputBitCases[] = {
    {&TLibraryRequests::rsin, "0", "__rsin"},
    {&TLibraryRequests::rsin__to, "1", "__rsin__to"},
    {&TLibraryRequests::hrsin1, "2", "__hrsin1"},
    {&TLibraryRequests::hrsin1__to, "3", "__hrsin1__to"},
    {&TLibraryRequests::hrsin2, "4", "__hrsin2"},
    {&TLibraryRequests::hrsin2__to, "5", "__hrsin2__to"},
    {&TLibraryRequests::hrsin3, "6", "__hrsin3"},
    {&TLibraryRequests::hrsin3__to, "7", "__hrsin3__to"},
    {&TLibraryRequests::hrsin4, "8", "__hrsin4"},
    {&TLibraryRequests::hrsin4__to, "9", "__hrsin4__to"},
    {&TLibraryRequests::serin, "10", "__serin_"},
    {&TLibraryRequests::serin_timeout, "11", "__serin_timeout_"},
};

// The input routines that report a time-out in the carry.
constexpr TLibraryRequestByte ChannelTimeoutBytes[] = {
    &TLibraryRequests::serin_timeout, &TLibraryRequests::hrsin1__to, &TLibraryRequests::hrsin2__to,
    &TLibraryRequests::hrsin3__to,    &TLibraryRequests::hrsin4__to, &TLibraryRequests::rsin__to,
};

// The input routines without a time-out whose carry on return is not known
// to be set: the program's reserved inputs, and the flow pin's receive.
constexpr TLibraryRequestByte ChannelUnsetCarryBytes[] = {
    &TLibraryRequests::reservedin1, &TLibraryRequests::reservedin2, &TLibraryRequests::reservedin3,
    &TLibraryRequests::reservedin4, &TLibraryRequests::serin_flow,
};

constexpr TLibraryRequestByte ChannelValBytes[] = {
    &TLibraryRequests::valbin__32, &TLibraryRequests::valhex__32, &TLibraryRequests::valdec__32};

// The selector compared with the code: "Sub.w W1,#code,[W15]" takes codes up
// to 31; a larger code is loaded into W1 and the selector, pushed, is
// subtracted from it as the stack pops it again. With `setCarry` the channel
// routine is called and the carry set after it, so that its character counts
// as received in the number readers' time-out tests.
void Write_Code_Case(const std::string& selector, const TCodeCase& c, bool setCarry = false)
{
    const std::string code = std::to_string(c.Code);
    if (c.Code <= 31) {
        Emit_Library_Instruction("Mov.w " + selector + ",W1");
        Emit_Library_Instruction("Sub.w W1,#" + code + ",[W15]");
    } else {
        Emit_Library_Instruction("Push " + selector);
        Emit_Library_Instruction("Mov.w #" + code + ",W1");
        Emit_Library_Instruction("Sub.w W1,[--W15],W1");
    }
    Emit_Library_Bra_NZ("1f");
    if (setCarry) {
        Emit_Library_Call(c.Target);
        Emit_Library_Set_Carry();
        Emit_Library_Instruction("Return");
    } else {
        Emit_Library_Goto(c.Target);
    }
    Emit_Library_Label("1");
}

void Write_Bit_Case(const std::string& selector, const TBitCase& c)
{
    Emit_Library_Instruction("Btsc.w " + selector + ",#" + c.Bit);
    Emit_Library_Goto(c.Target);
}

// The RAM-string cases, which store the character themselves: no channel
// routine below the dispatcher.
bool Stores_In_Ram(const TBitCase& c) { return c.Target == nullptr; }

void Write_Send_Byte()
{
    Emit_Library_Line(".global __send__byte_");
    Emit_Library_Label("__send__byte_");
    for (const TCodeCase& c : OutputCodeCases)
        if (Library_Requested(c.Byte))
            Write_Code_Case("__OSM", c);
    for (const TBitCase& c : OutputBitCases) {
        if (!Library_Requested(c.Byte))
            continue;
        if (Stores_In_Ram(c)) {
            if (c.Byte == &TLibraryRequests::send__byte__to_string)
                Emit_Library_Text(StringOutputText);
            else
                Emit_Library_Text(BoundedStringOutputText, {{"bit", std::to_string(BoundedStringChannelBit)}});
            continue;
        }
        if (c.Byte == &TLibraryRequests::serout_flow)
            Emit_Library_Bset("SR", "0");
        Write_Bit_Case("__OSM", c);
    }
    // A selector without a case returns here instead of running on into
    // whatever routine follows.
    Emit_Library_Instruction("Return");
}

void Write_Receive_Byte()
{
    Emit_Library_Line(".global __receive__byte_");
    Emit_Library_Label("__receive__byte_");
    const bool timeoutMode = Input_Timeout_Mode();
    for (const TCodeCase& c : InputCodeCases) {
        if (!Library_Requested(c.Byte))
            continue;
        bool setCarry = false;
        for (TLibraryRequestByte b : ChannelUnsetCarryBytes)
            setCarry = setCarry || (timeoutMode && b == c.Byte);
        Write_Code_Case("__ISM", c, setCarry);
    }
    for (const TBitCase& c : InputBitCases)
        if (Library_Requested(c.Byte))
            Write_Bit_Case("__ISM", c);
    if (Any_Requested(ChannelValBytes)) {
        const bool timeouts = Any_Requested(ChannelTimeoutBytes);
        if (timeouts)
            Emit_Library_Bset("SR", "0");
        if (LibraryRequests.receive__byte__within_text == 1) {
            // A text of a known size (a byte array): at its end (the address
            // in __ISE) a 0 is read in place of the bytes behind it.
            Emit_Library_Text(R"(
                Btss.w __ISM,#13
                Bra 1f
                Btss.w __ISM,#{bit}
                Bra 3f
                Mov.w __ISE,W0
                Cp.w W12,W0
                Bra LTU,3f
                Clr.w W0
                Return
            3:
            )", {{"bit", std::to_string(BoundedTextInputBit)}});
            if (timeouts)
                Emit_Library_Bset("SR", "0");
        }
        Emit_Library_Text(R"(
            Btss.w __ISM,#13
            Bra 1f
            Mov.b [W12++],W0
            Ze W0,W0
            Return
        1:
        )");
    }
    Emit_Library_Instruction("Return");
}

// With `routinesOnly` the RAM-string cases do not count.
template <std::size_t C, std::size_t B>
bool Any_Case_Requested(const TCodeCase (&codes)[C], const TBitCase (&bits)[B], bool routinesOnly = false)
{
    for (const TCodeCase& c : codes)
        if (Library_Requested(c.Byte))
            return true;
    for (const TBitCase& c : bits)
        if (Library_Requested(c.Byte) && !(routinesOnly && Stores_In_Ram(c)))
            return true;
    return false;
}

} // namespace

bool Output_Channel_Requested()
{
    return Any_Case_Requested(OutputCodeCases, OutputBitCases);
}

bool Input_Channel_Requested()
{
    return Any_Case_Requested(InputCodeCases, InputBitCases) || Any_Requested(ChannelValBytes);
}

uint32_t Output_Channel_Stack_Need()
{
    if (!Library_Requested(&TLibraryRequests::send__byte))
        return 0;
    // The return address and a code case's word compared at [W15] (or the
    // bounded string's saved W1).
    return Any_Case_Requested(OutputCodeCases, OutputBitCases, true) ? OutputChainBytes : 4 + 2;
}

uint32_t Input_Channel_Stack_Need()
{
    if (!Library_Requested(&TLibraryRequests::receive__byte))
        return 0;
    return Any_Case_Requested(InputCodeCases, InputBitCases, true) ? OutputChainBytes : 4;
}

void Write_Channel_Routines()
{
    if (LibraryRequests.send__byte == 1)
        Write_Send_Byte();
    if (LibraryRequests.receive__byte == 1)
        Write_Receive_Byte();
}
