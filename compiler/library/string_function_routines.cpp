// The routines of the string functions: TrimLeft, TrimRight and Trim,
// Left$, Mid$ and Right$ stored at W12 or sent through the output
// dispatcher, ToUpper and ToLower. Each has a RAM twin and a code-memory
// twin; the code-memory twin is written in the plain or the
// ACCESS_UPPER_64K form. One skeleton per function, the twins and forms
// differing by the substitutions of their source.
//
// Beyond the bare copies: a count of 0 takes nothing, a Mid$ start of 0
// counts as 1, Left$ and Mid$ stop at the terminator, Right$ with a count
// above the length takes the whole string, and Trim, ToUpper and ToLower
// leave W12 at the terminator, where a further item of the assignment goes.
//
// The twins that store into a String ("_bounded" behind the name) take the
// address of the String's last byte in W6 and store no character there or
// beyond, so that the terminator still fits: the substrings skip the stores
// at the end, the case conversions and trims stop their copy. A trim whose
// copy was stopped trims its end only when nothing but blanks was left out,
// so that the text kept is the start of the whole result.
#include <string>
#include <string_view>

#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/library/string_forms.h"

namespace {

// The source of a routine: RAM, or code memory in the form being written.
struct TSource {
    bool Code;
};

// The substitutions of a source. For the substrings and case conversion:
// {rd} the read, {step}/{stepPre} the page step before a read (and before a
// pre-incremented one), {inc}/{dec} the offset count after a step, {head}
// the clearing of that count. `count` names the offset count register.
TLibrarySubstitutions Source_Substitutions(TSource source, const std::string& count)
{
    const bool upper = source.Code && Access_Upper_64K_Form();
    return {{"rd", source.Code ? "Tblrdl.b" : "Mov.b"},
            {"step", source.Code ? String_Page_Step("W4", "W5", count) : ""},
            {"stepPre", source.Code ? String_Page_Step("W4", "W5", count, true) : ""},
            {"inc", upper ? "Inc.w " + count + "," + count : ""},
            {"dec", upper ? "Dec.w " + count + "," + count : ""},
            {"head", upper ? "Mov.w #0," + count : ""}};
}

void Write_Routine(std::string_view text, const std::string& label, TSource source, const std::string& count,
                   TLibrarySubstitutions more)
{
    TLibrarySubstitutions subs = Source_Substitutions(source, count);
    subs.push_back({"label", label});
    for (auto& s : more)
        subs.push_back(std::move(s));
    Emit_String_Routine(text, subs);
}

// ---- Trims -----------------------------------------------------------------------
// {test0} tests the source byte at W4 for the terminator; the code twins set
// TBLPAG once, from the caller's page. TrimRight and Trim walk back no
// further than the destination's start, which they keep on the stack.

constexpr std::string_view LeftTrimText = R"(
.global {label}
{label}:
{page}
    {rd} [W4],W1
    Mov.b #32,W0
    Cp.b WREG1
    Bra NZ,1f
    {rd} [W4++],W0
    Bra {label}
1:
{test0}
    Bra Z,2f
{bound}
    {rd} [W4++],[W12++]
    Bra 1b
2:
    Clr.b [W12]
    Return
)";

constexpr std::string_view RightTrimText = R"(
.global {label}
{label}:
{page}
{test0}
    Bra Z,3f
{entry}
    Push.w W12
1:
{bound}
    {rd} [W4++],[W12++]
{test0}
    Bra NZ,1b
{rest}
    {rd} [W4--],W0
1:
    {rd} [W4--],W1
    Mov.b #32,W0
    Cp.b WREG1
    Bra NZ,2f
    Clr.b [W12--]
    Mov.w [W15-2],W0
    Cp.w W12,W0
    Bra NZ,1b
2:
    Pop.w W0
3:
    Clr.b [W12]
    Return
)";

constexpr std::string_view TrimText = R"(
.global {label}
{label}:
{page}
    {rd} [W4],[W12]
{test0}
    Bra Z,2f
    Push.w W12
    Rcall {left}
    Pop.w W0
{rest}
    Cp.w W12,W0
    Bra Z,2f
    Mov.b [W12--],W0
1:
    Mov.b [W12],W1
    Mov.b #32,W0
    Cp.b WREG1
    Bra NZ,3f
    Clr.b [W12--]
    Bra 1b
3:
    Inc.w W12,W12
2:
    Return
)";

// The stop of a bounded copy at W6, to the label given.
std::string Bound_Stop(const char* label) { return std::string("Cp.w W12,W6\nBra GEU,") + label; }

// After a bounded trim's copy stopped: the source left out, from W4, is
// read on to its 0; a character other than a blank goes to label 2 (the
// end is not trimmed), the 0 to `end`.
std::string Rest_Of_Source(TSource source, const char* end)
{
    const std::string read = source.Code ? "Tblrdl.b" : "Mov.b";
    return "Mov.w W4,W1\n7:\n" + read + " [W1++],W2\nCp0.b W2\nBra Z," + end +
           "\nMov.b #32,W3\nCp.b W2,W3\nBra Z,7b\nBra 2f";
}

void Write_Trim(std::string_view text, const std::string& label, TSource source, const std::string& left = "",
                bool bounded = false)
{
    const bool upper = source.Code && Access_Upper_64K_Form();
    const bool right = text == RightTrimText;
    std::string rest;
    if (bounded)
        rest = right ? "Bra 5f\n4:\n" + Rest_Of_Source(source, "5f") + "\n5:" : Rest_Of_Source(source, "8f") + "\n8:";
    Write_Routine(text, label + (bounded ? "_bounded" : ""), source, "",
                  {{"page", upper ? "Mov.w W5,TBLPAG" : ""},
                   {"test0", source.Code ? "Tblrdl.b [W4],W0\nCp0.b W0" : "Cp0.b [W4]"},
                   {"left", left.empty() || !bounded ? left : left + "_bounded"},
                   {"entry", bounded ? Bound_Stop("3f") : ""},
                   {"bound", bounded ? Bound_Stop(right ? "4f" : "2f") : ""},
                   {"rest", rest}});
}

// ---- Substrings --------------------------------------------------------------------
// The count moves to W2; in the upper form W0 is the offset count. {use}
// stores the character in W1 at W12 or sends it.

const std::string StoreCharacter = "Mov.b W1,[W12++]";
const std::string StoreCharacterBounded = "Cp.w W12,W6\nBtss.w SR,#0\nMov.b W1,[W12++]";
const std::string SendCharacter = "Push.w W0\nPush.w W2\nPush.d W4\nMov.b W1,W0\nCall __send__byte_\n"
                                  "Pop.d W4\nPop.w W2\nPop.w W0";

constexpr std::string_view LeftText = R"(
.global {label}
{label}:
    Mov.w W0,W2
{head}
    Cp0.w W2
    Bra Z,2f
1:
{step}
    {rd} [W4++],W1
{inc}
    Cp0.b W1
    Bra Z,2f
{use}
    Dec.w W2,W2
    Bra NZ,1b
2:
    Return
)";

constexpr std::string_view MidText = R"(
.global {label}
{label}:
    Mov.w W0,W2
{head}
    Cp0.w W2
    Bra Z,3f
    Cp0.w W1
    Btsc.w SR,#1
    Inc.w W1,W1
1:
    Dec.w W1,W1
    Bra Z,2f
{step}
    {rd} [W4++],W3
{inc}
    Cp0.b W3
    Bra Z,3f
    Bra 1b
2:
{step}
    {rd} [W4++],W1
{inc}
    Cp0.b W1
    Bra Z,3f
{use}
    Dec.w W2,W2
    Bra NZ,2b
3:
    Return
)";

// The walk back stops at the string's start (W3, or the offset count 0 in
// the upper form); the count is then cut to the length.
constexpr std::string_view RightText = R"(
.global {label}
{label}:
    Mov.w W0,W2
{head}
    Cp0.w W2
    Bra Z,4f
{step}
    {rd} [W4],W1
    Cp0.b W1
    Bra Z,4f
{keepStart}
1:
{stepPre}
    {rd} [++W4],W1
{inc}
    Cp0.b W1
    Bra NZ,1b
    Mov.w W2,W1
2:
{step}
    {rd} [W4--],W3
{dec}
    Dec.w W1,W1
    Bra Z,3f
{atStart}
    Bra NZ,2b
    Sub.w W2,W1,W2
3:
{step}
    {rd} [W4++],W1
{inc}
{use}
    Dec.w W2,W2
    Bra NZ,3b
4:
    Return
)";

void Write_Substring(std::string_view text, const std::string& label, TSource source, bool send, bool bounded)
{
    const bool upper = source.Code && Access_Upper_64K_Form();
    if (send)
        Request_Library_Byte(&TLibraryRequests::send__byte);
    Write_Routine(text, label, source, "W0",
                  {{"use", send ? SendCharacter : bounded ? StoreCharacterBounded : StoreCharacter},
                   {"keepStart", upper ? "" : "Mov.w W4,W0"},
                   {"atStart", upper ? "Cp0.w W0" : "Cp.w W4,W0"}});
}

// ---- Case conversion -----------------------------------------------------------------

constexpr std::string_view CaseText = R"(
{self}
.global {label}
{label}:
{head}
1:
{step}
    {rd} [W4],W1
    Mov.b #{low},W0
    Sub.b W1,W0,W0
    Bra N,2f
    Mov.b #{high},W0
    Sub.b W1,W0,W0
    Bra NN,2f
    Mov.b #{mask},W0
{bound}
    {op} W1,W0,[W12++]
{step}
    {rd} [W4++],W0
{inc}
    Bra 1b
2:
{step}
    {rd} [W4++],W0
{inc}
{bound}
    Mov.b W0,[W12++]
    Cp0.b W0
    Bra NZ,1b
    Dec.w W12,W12
    Return
{boundEnd}
)";

struct TCaseConversion {
    const char* Name;   // "toupper", "tolower"
    const char* Low;
    const char* High;
    const char* Mask;
    const char* Op;
};

const TCaseConversion Upper = {"toupper", "97", "123", "223", "And.b"};
const TCaseConversion Lower = {"tolower", "65", "91", "32", "Ior.b"};

// The bounded twin stops before a character at W6 and ends the text there.
void Write_Case(const TCaseConversion& c, TSource source, bool self, bool bounded = false)
{
    const std::string name = c.Name;
    std::string selfText;
    if (self)
        selfText = ".global __" + name + "__self_RAM\n__" + name + "__self_RAM:\nMov.w W12,W4";
    Write_Routine(CaseText, "__" + name + (source.Code ? "__code_memory" : "__RAM") + (bounded ? "_bounded" : ""),
                  source, "W3",
                  {{"self", selfText}, {"low", c.Low}, {"high", c.High}, {"mask", c.Mask}, {"op", c.Op},
                   {"bound", bounded ? Bound_Stop("3f") : ""},
                   {"boundEnd", bounded ? "3:\nClr.b [W12]\nReturn" : ""}});
}

constexpr TSource Ram{false}, CodeMemory{true};

// The substring routines in their order: the stored forms come before the
// case conversions, the sending forms after them.
struct TSubstring {
    TLibraryRequestByte Byte;
    std::string_view Text;
    const char* Label;
    TSource Source;
    bool Send;
    bool Bounded = false;
};

const TSubstring StoredSubstrings[] = {
    {&TLibraryRequests::leftstring__code_memory, LeftText, "__leftstring__code_memory", CodeMemory, false},
    {&TLibraryRequests::leftstring__code_memory_bounded, LeftText, "__leftstring__code_memory_bounded", CodeMemory,
     false, true},
    {&TLibraryRequests::midstring__RAM, MidText, "__midstring__RAM", Ram, false},
    {&TLibraryRequests::midstring__RAM_bounded, MidText, "__midstring__RAM_bounded", Ram, false, true},
    {&TLibraryRequests::midstring__code_memory, MidText, "__midstring__code_memory", CodeMemory, false},
    {&TLibraryRequests::midstring__code_memory_bounded, MidText, "__midstring__code_memory_bounded", CodeMemory,
     false, true},
    {&TLibraryRequests::rightstring__RAM, RightText, "__rightstring__RAM", Ram, false},
    {&TLibraryRequests::rightstring__RAM_bounded, RightText, "__rightstring__RAM_bounded", Ram, false, true},
    {&TLibraryRequests::rightstring__code_memory, RightText, "__rightstring__code_memory", CodeMemory, false},
    {&TLibraryRequests::rightstring__code_memory_bounded, RightText, "__rightstring__code_memory_bounded",
     CodeMemory, false, true},
};

const TSubstring SentSubstrings[] = {
    {&TLibraryRequests::leftstring__RAM_out, LeftText, "__leftstring__RAM_out", Ram, true},
    {&TLibraryRequests::leftstring__code_out, LeftText, "__leftstring__code_out", CodeMemory, true},
    {&TLibraryRequests::midstring__RAM_out, MidText, "__midstring__RAM_out", Ram, true},
    {&TLibraryRequests::midstring__code_out, MidText, "__midstring__code_out", CodeMemory, true},
    {&TLibraryRequests::rightstring__RAM_out, RightText, "__rightstring__RAM_out", Ram, true},
    {&TLibraryRequests::rightstring__code_out, RightText, "__rightstring__code_out", CodeMemory, true},
};

// The trims in their order, with the TrimLeft that a Trim calls.
struct TTrimRoutine {
    TLibraryRequestByte Plain;
    TLibraryRequestByte Bounded;
    std::string_view Text;
    const char* Label;
    TSource Source;
    const char* Left;
    TLibraryRequestByte LeftPlain;
    TLibraryRequestByte LeftBounded;
};

const TTrimRoutine TrimRoutines[] = {
    {&TLibraryRequests::Trim__code_memory, &TLibraryRequests::Trim__code_memory_bounded, TrimText,
     "__Trim__code_memory", CodeMemory, "__LeftTrim__code_memory", &TLibraryRequests::LeftTrim__code_memory,
     &TLibraryRequests::LeftTrim__code_memory_bounded},
    {&TLibraryRequests::Trim__RAM, &TLibraryRequests::Trim__RAM_bounded, TrimText, "__Trim__RAM", Ram,
     "__LeftTrim__RAM", &TLibraryRequests::LeftTrim__RAM, &TLibraryRequests::LeftTrim__RAM_bounded},
    {&TLibraryRequests::RightTrim__code_memory, &TLibraryRequests::RightTrim__code_memory_bounded, RightTrimText,
     "__RightTrim__code_memory", CodeMemory, "", nullptr, nullptr},
    {&TLibraryRequests::RightTrim__RAM, &TLibraryRequests::RightTrim__RAM_bounded, RightTrimText, "__RightTrim__RAM",
     Ram, "", nullptr, nullptr},
    {&TLibraryRequests::LeftTrim__code_memory, &TLibraryRequests::LeftTrim__code_memory_bounded, LeftTrimText,
     "__LeftTrim__code_memory", CodeMemory, "", nullptr, nullptr},
    {&TLibraryRequests::LeftTrim__RAM, &TLibraryRequests::LeftTrim__RAM_bounded, LeftTrimText, "__LeftTrim__RAM", Ram,
     "", nullptr, nullptr},
};

template <std::size_t N> void Write_Substrings(const TSubstring (&routines)[N])
{
    for (const TSubstring& r : routines)
        if (Library_Requested(r.Byte))
            Write_Substring(r.Text, r.Label, r.Source, r.Send, r.Bounded);
}

} // namespace

void Write_String_Function_Routines()
{
    auto requested = [](TLibraryRequestByte b) { return Library_Requested(b); };
    // Each trim in its plain form, then its bounded twin; a Trim calls the
    // TrimLeft of its own form.
    for (const TTrimRoutine& t : TrimRoutines) {
        for (const bool bounded : {false, true}) {
            if (!requested(bounded ? t.Bounded : t.Plain))
                continue;
            if (t.LeftPlain != nullptr)
                Request_Library_Byte(bounded ? t.LeftBounded : t.LeftPlain);
            Write_Trim(t.Text, t.Label, t.Source, t.Left, bounded);
        }
    }

    Write_Substrings(StoredSubstrings);

    if (requested(&TLibraryRequests::toupper__code_memory))
        Write_Case(Upper, CodeMemory, false);
    if (requested(&TLibraryRequests::toupper__RAM))
        Write_Case(Upper, Ram, requested(&TLibraryRequests::toupper__self_RAM));
    if (requested(&TLibraryRequests::tolower__code_memory))
        Write_Case(Lower, CodeMemory, false);
    if (requested(&TLibraryRequests::tolower__RAM))
        Write_Case(Lower, Ram, requested(&TLibraryRequests::tolower__self_RAM));
    if (requested(&TLibraryRequests::toupper__code_memory_bounded))
        Write_Case(Upper, CodeMemory, false, true);
    if (requested(&TLibraryRequests::toupper__RAM_bounded))
        Write_Case(Upper, Ram, false, true);
    if (requested(&TLibraryRequests::tolower__code_memory_bounded))
        Write_Case(Lower, CodeMemory, false, true);
    if (requested(&TLibraryRequests::tolower__RAM_bounded))
        Write_Case(Lower, Ram, false, true);

    Write_Substrings(SentSubstrings);
}
