// The copy, length and comparison routines of strings and blocks: copies
// between RAM and from code memory, the bounded copy of String arguments, the
// length of a RAM or code-memory string, and the equality tests of two
// strings as a zero flag or as 1 or 0 in W0.
#include <string>
#include <string_view>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/library/string_forms.h"

bool Access_Upper_64K_Form()
{
    return DeclareSettings.ACCESS_UPPER_64K == 1;
}

std::string String_Page_Step(const std::string& address, const std::string& page, const std::string& count,
                             bool preIncrement)
{
    if (!Access_Upper_64K_Form())
        return "";
    std::string text = "Mov.w " + page + ",TBLPAG\n";
    if (count.empty())
        return text;
    const std::string step = preIncrement ? "Inc.w " + address + "," + address + "\nInc.w " + count + "," + count + "\n" : "";
    const std::string back = preIncrement ? "Dec.w " + address + "," + address + "\nDec.w " + count + "," + count + "\n" : "";
    return text + step + "Cp.w " + address + "," + count + "\nBtss.w SR,#0\nInc.w TBLPAG\n" + back;
}

void Emit_String_Routine(std::string_view text, const TLibrarySubstitutions& substitutions)
{
    std::string expanded(text);
    for (const auto& [name, value] : substitutions) {
        const std::string key = "{" + std::string(name) + "}";
        for (std::size_t at = expanded.find(key); at != std::string::npos; at = expanded.find(key, at + value.size()))
            expanded.replace(at, key.size(), value);
    }
    Emit_Library_Text(expanded);
}

namespace {

// The copies into a String have "_bounded" twins for a destination that may
// be too short: {bound} stops the copy when W12 reaches the String's last
// byte, whose address the caller gives in W6, so that the terminator still
// fits; {boundEnd} is the label it goes to. Both are empty in the plain form.
constexpr std::string_view RamToRamText = R"(
.global {label}
{label}:
{bound}
    Mov.b [W0++],[W12++]
    Dec.w W2,W2
    Bra NZ,{label}
{boundEnd}
    Return
)";

constexpr std::string_view RamFromCodeText = R"(
.global __load_RAM_from_code_memory
__load_RAM_from_code_memory:
1:
    Tblrdl.b [W0++],[W12++]
    Dec.w W2,W2
    Bra NZ,1b
    Return
)";

// The ACCESS_UPPER_64K form has no offset count: the page in W1 steps on
// when the offset wraps from 0xFFFF to 0.
constexpr std::string_view RamFromCodeUpperText = R"(
.global __load_RAM_from_code_memory
__load_RAM_from_code_memory:
1:
    Mov.w W1,TBLPAG
    Tblrdl.b [W0++],[W12++]
    Cp0.w W0
    Bra NZ,2f
    Inc.w W1,W1
2:
    Dec.w W2,W2
    Bra NZ,1b
    Return
)";

constexpr std::string_view SBlockText = R"(
.global {label}
{label}:
    Mov.b [W0++],W3
    Cp0.b W3
    Bra Z,2f
{bound}
    Mov.b W3,[W12++]
    Bra {label}
2:
    Return
)";

constexpr std::string_view StringToStringText = R"(
.global __load_String_to_String
__load_String_to_String:
    Mov.b [W0++],W3
    Mov.b W3,[W1++]
    Cp0.b W3
    Bra Z,2f
    Dec.w W2,W2
    Bra NZ,__load_String_to_String
2:
    Return
)";

constexpr std::string_view StringFromCodeText = R"(
.global {label}
{label}:
1:
    Tblrdl.b [W0++],W3
{bound}
    Mov.b W3,[W12++]
    Cp0.b W3
    Bra Z,2f
    Bra 1b
2:
    Return
)";

constexpr std::string_view StringFromCodeUpperText = R"(
.global {label}
{label}:
    Mov.w #0,W2
1:
{step}
    Tblrdl.b [W0++],W3
{bound}
    Mov.b W3,[W12++]
    Cp0.b W3
    Bra Z,2f
    Inc.w W2,W2
    Bra NZ,1b
2:
    Return
)";

constexpr std::string_view CodeLengthText = R"(
.global __length__code_memory
__length__code_memory:
    Mov.w #0,W0
1:
{step}
    Tblrdl.b [W12++],W1
    Cp0.b W1
    Bra Z,2f
    Inc.w W0,W0
    Bra NZ,1b
2:
    Return
)";

constexpr std::string_view RamLengthText = R"(
.global __length_RAM_String_
__length_RAM_String_:
    Clr.w W0
1:
    Cp0.b [W12++]
    Bra Z,2f
    Inc.w W0,W0
    Bra NZ,1b
2:
    Return
)";

// ---- Comparisons ---------------------------------------------------------------
// One skeleton per operand pair; the members differ in their label and in
// their end: "Retlw.w #1,W0" / "Retlw.w #0,W0" for equality, the two swapped
// for inequality, "Return" at label 2 alone for the flag routines.

constexpr std::string_view RamRamCompareText = R"(
.global {label}
{label}:
    Mov.b [W6++],W0
    Sub.b W0,[W4],W0
    Bra NZ,2f
    Mov.b [W4++],W1
    Cp0.b W1
    Bra NZ {label}
{end}
)";

constexpr std::string_view CodeRamCompareText = R"(
.global {label}
{label}:
    Tblrdl.b [W4++],W0
    Sub.b W0,[W6],W0
    Bra NZ,2f
    Mov.b [W6++],W1
    Cp0.b W1
    Bra NZ,{label}
{end}
)";

constexpr std::string_view CodeRamCompareUpperText = R"(
.global {label}
{label}:
    Mov.w #0,{count}
1:
{step}
    Tblrdl.b [W4++],W0
    Sub.b W0,[W6],W0
    Bra NZ,2f
    Inc.w {count},{count}
    Mov.b [W6++],{char}
    Cp0.b {char}
    Bra NZ,1b
{end}
)";

constexpr std::string_view CodeCodeCompareText = R"(
.global {label}
{label}:
    Tblrdl.b [W4++],W0
    Tblrdl.b [W6],W1
    Sub.b W0,W1,W0
    Bra NZ,2f
    Tblrdl.b [W6++],W1
    Cp0.b W1
    Bra NZ,{label}
{end}
)";

constexpr std::string_view CodeCodeCompareUpperText = R"(
.global {label}
{label}:
    Mov.w #0,W2
    Mov.w #0,W3
1:
{step}
    Tblrdl.b [W4++],W0
{step6}
    Tblrdl.b [W6],W1
    Inc.w W2,W2
    Inc.w W3,W3
    Sub.b W0,W1,W0
    Bra NZ,2f
    Tblrdl.b [W6++],W1
    Cp0.b W1
    Bra NZ,1b
{end}
)";

enum TCompareEnd { EndEqual, EndDifferent, EndFlag };

const char* const CompareEndText[] = {
    "Retlw.w #1,W0\n2:\nRetlw.w #0,W0",
    "Retlw.w #0,W0\n2:\nRetlw.w #1,W0",
    "2:\nReturn",
};

enum TComparePair { RamRam, CodeRam, CodeCode };

struct TCompareRoutine {
    TLibraryRequestByte Byte;
    const char* Label;
    TComparePair Pair;
    TCompareEnd End;
};

// In the fixed order.
const TCompareRoutine CompareRoutines[] = {
    {&TLibraryRequests::string_string_comparison_eq, "__string_string_comparison_eq", RamRam, EndEqual},
    {&TLibraryRequests::string_string_comparison_ne, "__string_string_comparison_ne", RamRam, EndDifferent},
    {&TLibraryRequests::code_code_comparison_eq, "__code_code_comparison_eq", CodeCode, EndEqual},
    {&TLibraryRequests::code_code_comparison_ne, "__code_code_comparison_ne", CodeCode, EndDifferent},
    {&TLibraryRequests::code_string_comparison_eq, "__code_string_comparison_eq", CodeRam, EndEqual},
    {&TLibraryRequests::code_string_comparison_ne, "__code_string_comparison_ne", CodeRam, EndDifferent},
    {&TLibraryRequests::string_string_comparison, "__string_string_comparison", RamRam, EndFlag},
    {&TLibraryRequests::code_string_comparison, "__code_string_comparison", CodeRam, EndFlag},
    {&TLibraryRequests::code_code_comparison, "__code_code_comparison", CodeCode, EndFlag},
};

void Write_String_Compare_Routine(const TCompareRoutine& routine)
{
    const bool upper = Access_Upper_64K_Form();
    // The flag routine of a code and a RAM string counts on W2 and reads the
    // RAM character into W1; its 0/1 twins count on W1 and read into W0.
    const std::string count = routine.End == EndFlag ? "W2" : "W1";
    const std::string character = routine.End == EndFlag ? "W1" : "W0";
    TLibrarySubstitutions subs = {{"label", routine.Label},
                                  {"end", CompareEndText[routine.End]},
                                  {"count", count},
                                  {"char", character}};
    std::string_view text = RamRamCompareText;
    if (routine.Pair == CodeRam) {
        text = upper ? CodeRamCompareUpperText : CodeRamCompareText;
        subs.push_back({"step", String_Page_Step("W4", "W5", count)});
    } else if (routine.Pair == CodeCode) {
        text = upper ? CodeCodeCompareUpperText : CodeCodeCompareText;
        subs.push_back({"step", String_Page_Step("W4", "W5", "W2")});
        subs.push_back({"step6", String_Page_Step("W6", "W7", "W3")});
    }
    Emit_String_Routine(text, subs);
}

// A copy routine in its plain form or as its bounded twin.
struct TCopyRoutine {
    TLibraryRequestByte Plain;
    TLibraryRequestByte Bounded;
    const char* Label;
};

void Write_Copy_Routine(const TCopyRoutine& routine, std::string_view text, TLibrarySubstitutions subs)
{
    for (const bool bounded : {false, true}) {
        if (!Library_Requested(bounded ? routine.Bounded : routine.Plain))
            continue;
        TLibrarySubstitutions all = subs;
        all.push_back({"label", std::string(routine.Label) + (bounded ? "_bounded" : "")});
        all.push_back({"bound", bounded ? "Cp.w W12,W6\nBra GEU,2f" : ""});
        all.push_back({"boundEnd", bounded ? "2:" : ""});
        Emit_String_Routine(text, all);
    }
}

} // namespace

void Write_String_Copy_Routines()
{
    const bool upper = Access_Upper_64K_Form();
    Write_Copy_Routine({&TLibraryRequests::load_RAM_to_RAM, &TLibraryRequests::load_RAM_to_RAM_bounded,
                        "__load_RAM_to_RAM"},
                       RamToRamText, {});
    if (Library_Requested(&TLibraryRequests::load_RAM_from_code_memory))
        Emit_Library_Text(upper ? RamFromCodeUpperText : RamFromCodeText);
    Write_Copy_Routine({&TLibraryRequests::load_SBlock_to_SBlock, &TLibraryRequests::load_SBlock_to_SBlock_bounded,
                        "__load_SBlock_to_SBlock"},
                       SBlockText, {});
    if (Library_Requested(&TLibraryRequests::load_String_to_String))
        Emit_Library_Text(StringToStringText);
    Write_Copy_Routine({&TLibraryRequests::load_String_from_code_memory,
                        &TLibraryRequests::load_String_from_code_memory_bounded, "__load_String_from_code_memory"},
                       upper ? StringFromCodeUpperText : StringFromCodeText,
                       {{"step", String_Page_Step("W0", "W1", "W2")}});
    if (Library_Requested(&TLibraryRequests::length__code_memory))
        Emit_String_Routine(CodeLengthText, {{"step", String_Page_Step("W12", "W13", "W0")}});
    if (Library_Requested(&TLibraryRequests::length_RAM_String))
        Emit_Library_Text(RamLengthText);
    for (const TCompareRoutine& routine : CompareRoutines)
        if (Library_Requested(routine.Byte))
            Write_String_Compare_Routine(routine);
}
