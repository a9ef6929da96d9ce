// Copies into a String stop at its declared length: every item kind of a
// String assignment (another String, a sum, a code-memory string, a RAM
// string a value points at, a macro's result, the string functions, Str$
// and the Str copies) into a String shorter than, as long as and longer
// than its text keeps the terminator inside the String, drops the rest of
// the text, and leaves the Strings beside it alone; a copy into a String
// long enough is written as before.
#include <algorithm>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace stringbound {

class StringBound : public BasicRun {
protected:
    // Each case into Strings of these many characters (the source of most
    // cases holds 16).
    static constexpr int Sizes[] = {3, 5, 16, 20};

    struct TBoundCase {
        std::string Item;   // the right side of the assignment
        std::string Text;   // the whole text it gives
    };

    // The sources the cases read; they hold their values when the cases run.
    static std::vector<std::string> Sources()
    {
        return {
            "Dim S2 As String * 16", "Dim Lw As String * 16", "Dim Sgap As String * 16", "Dim Sblank As String * 16",
            "Dim B As Byte", "Dim Wp As Word", "Dim Dw As Dword", "Dim Arr[10] As Byte", "Goto Start",
            "AddrOf Macro pS \\ Word", "  @ mov #\\pS,w1", "  @ mov w1,Return_Var", "Endm",
            "Txt: CData \"0123456789ABCDEF\", 0",
            "Start:",
            "S2 = \"0123456789ABCDEF\"", "Lw = \"abcdefghijklmnop\"", "Sgap = \"  ab  cd  \"", "Sblank = \"ab      \"",
            "B = 66", "Wp = VarPtr(S2)", "Dw = 1234567890", "Str Arr = \"ABCDEFGHI\", 0",
        };
    }

    // Runs every case into a String of each size, each String between two
    // guard Strings of one character, and checks the text kept, the bytes
    // up to the next guard and the guards.
    void Expect_Bounded_Copies(const std::vector<TBoundCase>& cases, const std::vector<std::string>& settings = {})
    {
        std::vector<std::string> lines = settings;
        const std::vector<std::string> sources = Sources();
        lines.insert(lines.end(), sources.begin(), sources.end());
        std::vector<std::string> names;
        for (size_t c = 0; c < cases.size(); ++c)
            for (const int size : Sizes) {
                const std::string name = "D" + std::to_string(c) + "_" + std::to_string(size);
                names.push_back(name);
                // Strings are placed in the order of their declarations.
                lines.insert(lines.end(), {"Dim " + name + "B As String * 1", "Dim " + name + " As String * " + std::to_string(size),
                                           "Dim " + name + "A As String * 1", name + "B = \"<\"", name + "A = \">\""});
            }
        for (size_t c = 0; c < cases.size(); ++c)
            for (const int size : Sizes)
                lines.push_back("D" + std::to_string(c) + "_" + std::to_string(size) + " = " + cases[c].Item);
        const TBasicResult r = Run_Basic(lines, 5'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        size_t n = 0;
        for (const TBoundCase& c : cases)
            for (const int size : Sizes) {
                const std::string& name = names[n++];
                const auto at = static_cast<uint16_t>(r.Machine->symbol(r.Symbol(name)));
                const auto before = static_cast<uint16_t>(r.Machine->symbol(r.Symbol(name + "B")));
                const auto after = static_cast<uint16_t>(r.Machine->symbol(r.Symbol(name + "A")));
                ASSERT_EQ(before + 2, at) << name;
                ASSERT_GE(after, at + size + 1) << name;
                const std::string kept = c.Text.substr(0, static_cast<size_t>(size));
                EXPECT_EQ(r.Machine->string(r.Symbol(name), static_cast<size_t>(size) + 1), kept)
                    << c.Item << " into String * " << size;
                // The terminator inside the String, the padding after it untouched.
                std::string tail;
                for (uint16_t a = static_cast<uint16_t>(at + kept.size()); a < after; ++a)
                    tail += static_cast<char>(r.Machine->read8(a));
                EXPECT_EQ(tail.substr(0, 1), std::string(1, '\0')) << c.Item << " into String * " << size;
                if (static_cast<int>(kept.size()) == size) {
                    EXPECT_EQ(tail, std::string(tail.size(), '\0')) << c.Item << " into String * " << size;
                }
                EXPECT_EQ(r.Machine->string(r.Symbol(name + "B"), 2), "<") << c.Item << " into String * " << size;
                EXPECT_EQ(r.Machine->string(r.Symbol(name + "A"), 2), ">") << c.Item << " into String * " << size;
            }
        EXPECT_EQ(r.Machine->string(r.Symbol("S2"), 17), "0123456789ABCDEF");
    }
};

// Strings, sums, code-memory strings and the RAM strings that values point at.
TEST_F(StringBound, StringsSumsAndAddressesStopAtTheLength)
{
    const std::string s2 = "0123456789ABCDEF";
    Expect_Bounded_Copies({
        {"S2", s2},
        {"S2 + \"xyz\"", s2 + "xyz"},
        {"\"ab\" + S2", "ab" + s2},
        {"S2 + B", s2 + "B"},
        {"S2 + 67 + 0", s2 + "C"},
        {"S2 + S2", s2 + s2},
        {"Txt", s2},
        {"\"ab\" + Txt", "ab" + s2},
        {"Wp", s2},
        {"AddrOf S2", s2},
        {"Str Arr", "ABCDEFGHI"},
        {"S2 + Str Arr\\4", s2 + "ABCD"},
    });
}

// The string functions and Str$, from RAM strings and from literals in code
// memory. A trim whose text is cut keeps the start of its whole result.
TEST_F(StringBound, StringFunctionsStopAtTheLength)
{
    Expect_Bounded_Copies({
        {"Left$(S2, 12)", "0123456789AB"},
        {"Mid$(S2, 2, 14)", "123456789ABCDE"},
        {"Right$(S2, 13)", "3456789ABCDEF"},
        {"Left$(\"ABCDEFGHIJKLMN\", 9)", "ABCDEFGHI"},
        {"Mid$(\"ABCDEFGHIJKLMN\", 3, 9)", "CDEFGHIJK"},
        {"Right$(\"ABCDEFGHIJKLMN\", 8)", "GHIJKLMN"},
        {"ToUpper(Lw)", "ABCDEFGHIJKLMNOP"},
        {"ToLower(\"ABCDEFGHIJKLMN\") + \"!\"", "abcdefghijklmn!"},
        {"Trim(Sgap)", "ab  cd"},
        {"TrimRight(Sgap)", "  ab  cd"},
        {"TrimLeft(Sgap)", "ab  cd  "},
        {"TrimRight(Sblank)", "ab"},
        {"Trim(Sblank)", "ab"},
        {"Trim(\"  ab  cd  \")", "ab  cd"},
        {"TrimRight(\"ab      \")", "ab"},
        {"\"x\" + Str$(Dec Dw)", "x1234567890"},
        {"Str$(SDec Dw) + \"y\"", "1234567890y"},
    });
}

// The code-memory forms of the upper 64K: the page steps of the bounded
// copies.
TEST_F(StringBound, CodeMemoryCopiesOfTheUpperFormStopAtTheLength)
{
    Expect_Bounded_Copies({{"Txt", "0123456789ABCDEF"},
                           {"Left$(\"ABCDEFGHIJKLMN\", 9)", "ABCDEFGHI"},
                           {"ToUpper(\"abcdefghijkl\")", "ABCDEFGHIJKL"},
                           {"Trim(\"  ab  cd  \")", "ab  cd"}},
                          {"Declare ACCESS_UPPER_64K = On"});
}

// Str$ in the Str and StrN commands: the text and its 0 within the array.
TEST_F(StringBound, StrConversionsInStrCommandsStopAtTheLength)
{
    const TBasicResult r = Run_Basic({
        "Dim Gb[2] As Byte", "Dim A4[4] As Byte", "Dim Ga[2] As Byte", "Dim Hb[2] As Byte", "Dim N6[6] As Byte",
        "Dim Ha[2] As Byte", "Dim Dw As Dword", "Dw = 1234567890", "Str Gb = 7, 7", "Str Ga = 7, 7",
        "Str Hb = 7, 7", "Str Ha = 7, 7", "Str A4 = 65, Str$(Dec Dw)", "StrN N6 = Str$(Dec Dw)",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    const auto bytes = [&](const char* name, uint16_t count) {
        std::string out;
        const auto at = static_cast<uint16_t>(r.Machine->symbol(r.Symbol(name)));
        for (uint16_t i = 0; i < count; ++i) out += static_cast<char>(r.Machine->read8(static_cast<uint16_t>(at + i)));
        return out;
    };
    EXPECT_EQ(bytes("A4", 4), std::string("A12\0", 4));
    EXPECT_EQ(bytes("N6", 6), std::string("12345\0", 6));
    for (const char* guard : {"GB", "GA", "HB", "HA"}) EXPECT_EQ(bytes(guard, 2), "\x07\x07") << guard;
    // No byte left for the terminator: refused.
    EXPECT_TRUE(Run_Basic({"Dim A2[2] As Byte", "Dim W As Word", "Str A2 = 1, 2, Str$(Dec W)"})
                    .Has_Message("Too many values for the length of the assignment array"));
}

// The items of a Str command behind a text whose length is known only when
// it runs (a Str$ conversion, an STRN copy) stop at the destination's end:
// values, literals, the STR and STRN copies and a further Str$, into byte
// arrays and Strings between guard arrays, with a short and a long text in
// front. The bytes an item does not reach keep their dots.
TEST_F(StringBound, StrCommandItemsBehindATextOfUnknownLengthStopAtTheEnd)
{
    struct TCase {
        const char* Kind;   // "Byte": a byte array of 6, "String": a String * 5
        std::string Items;
        std::string Bytes;  // the destination's 6 bytes afterwards
    };
    const std::vector<TCase> cases = {
        {"Byte", "Str$(Dec Dw), \"XY\"", std::string("12345\0", 6)},
        {"Byte", "Str$(Dec W), \"XY\"", std::string("7\0XY..", 6)},
        {"Byte", "Str$(Dec W), 1, 2, 3, 4", std::string("7\0\1\2\3\4", 6)},
        {"Byte", "Str$(Dec Dw), 1, 2, 3, 4", std::string("12345\0", 6)},
        {"Byte", "Str$(Dec W), Str B", std::string("7\0ABCD", 6)},
        {"Byte", "Str$(Dec W), Str B\\3", std::string("7\0ABC.", 6)},
        {"Byte", "Str$(Dec Dw), Str B\\3", std::string("12345\0", 6)},
        {"Byte", "Str$(Dec W), StrN S", std::string("7\0abcd", 6)},
        {"Byte", "Str$(Dec W), StrN T", std::string("7\0ab\0.", 6)},
        {"Byte", "StrN S, 65, 66", "abcdef"},
        {"Byte", "StrN T, 65, 66", std::string("ab\0AB.", 6)},
        {"Byte", "Str$(Dec Dw), Str$(Dec W)", std::string("12345\0", 6)},
        {"Byte", "Str$(Dec W), Str$(Dec Dw)", std::string("7\0" "123\0", 6)},
        {"Byte", "1, Str$(Dec W), 2", std::string("\1" "7\0\2..", 6)},
        {"String", "Str$(Dec Dw), \"XY\"", std::string("12345\0", 6)},
        {"String", "Str$(Dec W), \"XY\", 0", std::string("7\0XY\0.", 6)},
        {"String", "Str$(Dec W), StrN S", std::string("7\0abcd", 6)},
        {"String", "Str$(Dec W), Str$(Dec Dw)", std::string("7\0" "123\0", 6)},
    };
    std::vector<std::string> lines = {"Dim Dw As Dword", "Dim W As Word", "Dim S As String * 8",
                                      "Dim T As String * 8", "Dim B[8] As Byte"};
    for (size_t c = 0; c < cases.size(); ++c) {
        const std::string n = std::to_string(c);
        // Strings are placed apart from arrays: a String's guards are Strings.
        const bool array = std::string(cases[c].Kind) == "Byte";
        const std::string guard = array ? "[2] As Byte" : " As String * 1";
        lines.insert(lines.end(), {"Dim Gb" + n + guard,
                                   array ? "Dim D" + n + "[6] As Byte" : "Dim D" + n + " As String * 5",
                                   "Dim Ga" + n + guard});
    }
    lines.insert(lines.end(), {"Dw = 1234567890", "W = 7", "S = \"abcdefgh\"", "T = \"ab\"",
                               "Str B = \"ABCDEFGH\""});
    for (size_t c = 0; c < cases.size(); ++c) {
        const std::string n = std::to_string(c);
        lines.insert(lines.end(), {"Str Gb" + n + " = 7, 7", "Str Ga" + n + " = 7, 7",
                                   "Str D" + n + " = 46, 46, 46, 46, 46, 46", "Str D" + n + " = " + cases[c].Items});
    }
    const TBasicResult r = Run_Basic(lines, 5'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    const auto bytes = [&](const std::string& name, int count) {
        std::string out;
        const auto at = static_cast<uint16_t>(r.Machine->symbol(r.Symbol(name)));
        for (int i = 0; i < count; ++i) out += static_cast<char>(r.Machine->read8(static_cast<uint16_t>(at + i)));
        return out;
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        const std::string n = std::to_string(c);
        const std::string what = std::string(cases[c].Kind) + ": " + cases[c].Items;
        ASSERT_EQ(r.Machine->symbol(r.Symbol("Gb" + n)) + 2, r.Machine->symbol(r.Symbol("D" + n))) << what;
        ASSERT_EQ(r.Machine->symbol(r.Symbol("D" + n)) + 6, r.Machine->symbol(r.Symbol("Ga" + n))) << what;
        EXPECT_EQ(bytes("D" + n, 6), cases[c].Bytes) << what;
        EXPECT_EQ(bytes("Gb" + n, 2), "\x07\x07") << what;
        EXPECT_EQ(bytes("Ga" + n, 2), "\x07\x07") << what;
    }
}

// Where the fewest bytes the items can store already pass the end, the
// command is refused; the bytes a Str$ or an STRN copy surely stores count.
TEST_F(StringBound, StrCommandItemsSurelyPastTheEndAreRefused)
{
    const std::string tooMany = "Too many values for the length of the assignment array";
    const std::vector<std::string> head = {"Dim A4[4] As Byte", "Dim S As String * 8", "Dim W As Word"};
    struct TCase {
        const char* Line;
        bool Refused;
    };
    const TCase cases[] = {
        {"Str A4 = Str$(Dec W), 1, 2, 3", false},
        {"Str A4 = Str$(Dec W), 1, 2, 3, 4", true},
        {"Str A4 = Str$(Dec W), \"abcd\"", true},
        {"Str A4 = Str$(Dec W), Str S\\4", true},
        {"Str A4 = StrN S, 1, 2, 3", false},
        {"Str A4 = StrN S, 1, 2, 3, 4", true},
        {"Str A4 = 1, 2, 3, Str$(Dec W)", false},
        {"Str A4 = 1, StrN S, Str$(Dec W), 2, Str$(Dec W)", true},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> lines = head;
        lines.push_back(c.Line);
        EXPECT_EQ(Run_Basic(lines).Has_Message(tooMany), c.Refused) << c.Line;
    }
}

// A Str command whose items surely fit, Str$ and STRN among them, is
// written as before, without a bound.
TEST_F(StringBound, StrCommandItemsThatFitKeepTheirCode)
{
    const TLineList lines = Compile_Basic({
        "Dim A20[20] As Byte", "Dim S As String * 4", "Dim Bv As Byte", "Dim W As Word",
        "Str A20 = Str$(Dec Bv), \"XY\", 1, Str S\\2, Str$(Dec W), 7", "Str A20 = \"XY\", 1, Str S\\2, StrN S",
        "Str A20 = 1, 2, Str$(Dec W)", "StrN A20 = Str$(Dec W)", "StrN A20 = StrN S",
    });
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("_bounded"), std::string::npos) << line;
        EXPECT_EQ(line.find("w6"), std::string::npos) << line;
        EXPECT_EQ(line.find("__ose"), std::string::npos) << line;
    }
}

// A copy whose text surely fits is written as before, without the bound.
TEST_F(StringBound, CopiesIntoStringsLongEnoughKeepTheirCode)
{
    const TLineList lines = Compile_Basic({
        "Dim S2 As String * 16", "Dim D As String * 20", "Dim E As String * 5", "Dim W As Word",
        "Dim I As Byte", "Dim Arr[10] As Byte",
        "D = S2", "D = S2 + \"xyz\" + 65", "D = \"ab\" + S2 + 0", "D = Left$(S2, 3)", "D = Mid$(S2, I, I)",
        "D = Right$(S2, I)", "D = ToUpper(S2)", "D = Trim(S2)", "D = Str Arr", "D = \"ab\" + Str$(Dec W)",
        "D = Str$(SDec W) + \"ab\" + Str$(Hex I)", "E = Str$(Dec W)", "E = Left$(\"ABCDEFGH\", 4)",
    });
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("_bounded"), std::string::npos) << line;
        EXPECT_EQ(line.find("w6"), std::string::npos) << line;
        EXPECT_EQ(line.find("__ose"), std::string::npos) << line;
    }
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "    call __load_sblock_to_sblock") != lines.end());
}

}  // namespace stringbound
