// Parts of variables read with the sign that their part names: a part
// suffix (D.SBYTE3, SW.BYTE1, D.HIGHSWORD) and an alias of a part (Dim X As
// D.SBYTE3) read signed or unsigned by the suffix, whatever the sign of the
// variable they belong to and whatever part of it an earlier statement
// read; a whole alias reads as its target. One program per core family,
// each case read into an element of a signed dword array.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

namespace {

using exprtest::BasicRun;
using exprtest::OnEachFamily;

class PartSigns : public BasicRun {};
using PartSignRun = OnEachFamily<PartSigns>;
INSTANTIATE_TEST_SUITE_P(Families, PartSignRun, ::testing::ValuesIn(exprtest::FamilyDevices()),
                         exprtest::Family_Device_Name);

struct TPartCase {
    const char* Source;   // what is read into the element
    int64_t Expected;     // its value as the part's sign gives it
};

// D = SD = $89ABCDEF (bytes EF CD AB 89), W = SW = $9AF0, Q = -2.5 (a Double:
// bytes 00 .. 04 C0).
TEST_P(PartSignRun, PartsReadWithTheSignOfTheirPart)
{
    const std::vector<TPartCase> cases = {
        // Part suffixes, after a use of the same byte with the other sign.
        {"D.SBYTE3", -119},      {"D.BYTE3", 137},         {"SD.BYTE3", 137},      {"SD.SBYTE3", -119},
        {"D.SBYTE2", -85},       {"SD.BYTE2", 171},        {"SW.BYTE1", 154},      {"W.SBYTE1", -102},
        {"SW.HIGHBYTE", 154},    {"W.HIGHSBYTE", -102},    {"D.HIGHSBYTE", -119},  {"SD.HIGHBYTE", 137},
        {"D.HIGHSWORD", -30293}, {"SD.HIGHWORD", 35243},   {"D.SWORD1", -30293},   {"SD.WORD1", 35243},
        {"D.SWORD", -12817},     {"SD.WORD", 52719},       {"SW.BYTE", 240},       {"W.SBYTE", -16},
        {"SD.LOWWORD", 52719},   {"D.LOWSWORD", -12817},   {"Q.HIGHSBYTE", -64},   {"Q.HIGHBYTE", 192},
        // Aliases of parts, read after the suffixes above left the other sign.
        {"Ab3", 137},            {"As3", -119},            {"Ah1", 154},           {"Ahs", -102},
        {"Aw1", -30293},         {"Au1", 35243},           {"Aq7", 192},           {"Aqs7", -64},
        {"Asd", 2309737967},     {"Asw", -12817},
        // Whole aliases read as their target, in expressions as well.
        {"Xs", -1985229329},     {"Xsw", -25872},          {"Xsw + 0", -25872},    {"As3 * 2", -238},
        {"Ab3 + Aw1", -30156},
    };
    std::vector<std::string> lines = {
        "Dim D As Dword", "Dim SD As SDword", "Dim W As Word", "Dim SW As SWord", "Dim Q As Double",
        "Dim Ab3 As SD.BYTE3", "Dim As3 As D.SBYTE3", "Dim Ah1 As SW.HIGHBYTE", "Dim Ahs As W.HIGHSBYTE",
        "Dim Aw1 As D.HIGHSWORD", "Dim Au1 As SD.HIGHWORD", "Dim Aq7 As Q.BYTE7", "Dim Aqs7 As Q.SBYTE7",
        "Dim Asd As SD.DWORD", "Dim Asw As D.SWORD", "Dim Xs As SD", "Dim Xsw As SW",
        "Dim Rd[" + std::to_string(cases.size()) + "] As SDword",
        "D = $89ABCDEF", "SD = $89ABCDEF", "W = $9AF0", "SW = $9AF0", "Q = -2.5",
    };
    for (size_t i = 0; i < cases.size(); ++i)
        lines.push_back("Rd[" + std::to_string(i) + "] = " + cases[i].Source);
    const exprtest::TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(static_cast<int32_t>(r.Element("Rd", static_cast<int>(i), 4)),
                  static_cast<int32_t>(cases[i].Expected))
            << cases[i].Source;
}

}  // namespace
