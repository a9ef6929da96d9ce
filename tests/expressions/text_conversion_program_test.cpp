// STR$ and VAL in programs: the text STR$ writes for each conversion word
// against host formatting (through Str, StrN and the String assignment), and
// the values VAL reads from texts in each base against a host model of the
// library's readers, run in the simulator; the lines and messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"
#include "tests/expressions/host_number_text.h"

using namespace exprtest;

namespace {

class TextConversion : public BasicRun {
protected:
    std::string Text(const TBasicResult& r, const std::string& name) { return r.Machine->string(r.Symbol(name), 400); }
    std::string First_Message(const std::vector<std::string>& lines)
    {
        const TBasicResult r = Run_Basic(lines);
        return r.Messages.empty() ? std::string() : r.Messages[0];
    }
    bool Has_Line(const TLineList& lines, const std::string& text)
    {
        for (const std::string& l : lines)
            if (TBasicResult::Lower(l).find(text) != std::string::npos) return true;
        return false;
    }
};

// The programs that read text or tables from program memory, or print, run
// on each core family.
using TextConversionRun = OnEachFamily<TextConversion>;
INSTANTIATE_TEST_SUITE_P(Families, TextConversionRun, ::testing::ValuesIn(FamilyDevices()), Family_Device_Name);

// ---- STR$ against the host ------------------------------------------------------

// The twelve conversion words and a few digit counts.
const THostNumberForm StrWords[] = {
    {"DEC", 10, false, -1, 0},   {"SDEC", 10, true, -1, 0},   {"IDEC", 10, false, -1, '#'},
    {"ISDEC", 10, true, -1, '#'}, {"HEX", 16, false, -1, 0},  {"SHEX", 16, true, -1, 0},
    {"IHEX", 16, false, -1, '$'}, {"ISHEX", 16, true, -1, '$'}, {"BIN", 2, false, -1, 0},
    {"SBIN", 2, true, -1, 0},    {"IBIN", 2, false, -1, '%'}, {"ISBIN", 2, true, -1, '%'},
    {"DEC3", 10, false, 3, 0},   {"IHEX2", 16, false, 2, '$'}, {"SBIN4", 2, true, 4, 0},
};

struct TIntKind {
    const char* Type;
    unsigned Bits;
};

const uint32_t StrValues[] = {0, 1, 127, 128, 255, 256, 32768, 65535, 65536, 0xFFFFFFFFu, 0x80000000u};

// Every conversion word over the edges of each integer kind: the Str
// command's text (with its terminator) and the same words joined in one
// String assignment.
TEST_P(TextConversionRun, StrEveryWordAgainstTheHost)
{
    for (const TIntKind kind : {TIntKind{"Byte", 8}, TIntKind{"Word", 16}, TIntKind{"Dword", 32}}) {
        std::vector<std::string> program = {std::string("Dim V As ") + kind.Type, "Dim S As String * 40"};
        std::vector<std::string> expected;
        for (size_t i = 0; i < std::size(StrValues); ++i) {
            const uint32_t stored = kind.Bits == 32 ? StrValues[i] : StrValues[i] & ((1u << kind.Bits) - 1u);
            const std::string n = std::to_string(i);
            program.push_back("Dim J" + n + " As String * 255");
            program.push_back("V = " + std::to_string(stored));
            std::string joined = "J" + n + " = ";
            std::string text;
            for (size_t k = 0; k < std::size(StrWords); ++k) {
                joined += std::string(k == 0 ? "" : " + \",\" + ") + "STR$(" + StrWords[k].Word + " V)";
                text += (k == 0 ? "" : ",") + Host_Number_Text(StrWords[k], stored, kind.Bits);
            }
            program.push_back(joined);
            expected.push_back(text);
        }
        // The Str command's own text for one value of each word.
        program.push_back("V = " + std::to_string(kind.Bits == 8 ? 200u : kind.Bits == 16 ? 40000u : 3000000000u));
        for (size_t k = 0; k < std::size(StrWords); ++k) {
            program.push_back("Dim C" + std::to_string(k) + " As String * 40");
            program.push_back("Str C" + std::to_string(k) + " = STR$(" + StrWords[k].Word + " V)");
        }
        const TBasicResult r = Run_Basic(program, 20'000'000);
        ASSERT_TRUE(r.Ran()) << kind.Type << r.Report();
        for (size_t i = 0; i < std::size(StrValues); ++i)
            EXPECT_EQ(Text(r, "J" + std::to_string(i)), expected[i]) << kind.Type << " " << StrValues[i];
        const uint32_t last = kind.Bits == 8 ? 200u : kind.Bits == 16 ? 40000u : 3000000000u;
        for (size_t k = 0; k < std::size(StrWords); ++k)
            EXPECT_EQ(Text(r, "C" + std::to_string(k)), Host_Number_Text(StrWords[k], last, kind.Bits))
                << kind.Type << " " << StrWords[k].Word;
    }
}

// STR$ joined with other terms of a String assignment, StrN, a byte array
// as the destination, and a negative value through SDEC of a signed Word.
TEST_P(TextConversionRun, StrJoinedAndStrN)
{
    const TBasicResult r = Run_Basic({"Dim S As String * 30", "Dim T As String * 10", "Dim U As String * 30",
                                      "Dim N As String * 20", "Dim A[12] As Byte", "Dim W As Word",
                                      "Dim X As SWord", "W = 1234", "X = -567", "T = \"xy\"",
                                      "S = STR$(DEC W) + T", "U = \"<\" + str$(IHex w) + \">\" + STR$(SDEC X)",
                                      "N = \"abcdefghijklmnop\"", "StrN N = STR$(BIN W)", "Str A = STR$(ISDEC X)",
                                      "Dim P As String * 20", "Dim Q As String * 20", "Dim G As Float", "G = 3.14159",
                                      "P = STR$(DEC W * 2 + 1)", "Q = STR$ DEC2 G"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Text(r, "S"), "1234xy");
    EXPECT_EQ(Text(r, "U"), "<$4D2>-567");
    EXPECT_EQ(Text(r, "N"), "10011010010");
    EXPECT_EQ(Text(r, "A"), "#-567");
    EXPECT_EQ(Text(r, "P"), "2469");
    EXPECT_EQ(Text(r, "Q"), "3.14");
}

// STR$ of a negated float or double with Dec0: the signed whole part. A
// float constant or variable beyond the signed dword prints its own digits
// (it wrapped: 3000000000.0 gave -1294967296, then 2147483647).
TEST_F(TextConversion, StrOfNegatedFloatsWithDecZero)
{
    const TBasicResult r = Run_Basic({"Dim Fv As Float", "Dim Fa[2] As Float", "Dim Dv As Double", "Dim Ix As Byte",
                                      "Dim S As String * 30", "Dim T As String * 10", "Dim A[8] As Byte",
                                      "Dim Fg As Float", "Dim U As String * 50",
                                      "Fv = 3.14159", "Fa[1] = 7.75", "Dv = 5.9", "Ix = 1", "Fg = 3000000000.0",
                                      "S = STR$(Dec0 -Fv) + \"|\" + STR$(Dec0 -Fa[Ix]) + \"|\" + STR$(Dec0 -2.5)",
                                      "StrN T = STR$(SDec0 -Dv)", "Str A = STR$(Dec0 -Fv * 2)",
                                      "U = STR$(Dec0 3000000000.0) + \"|\" + STR$(Dec0 Fg) + \"|\" + "
                                      "STR$(SDec0 -3000000000.0) + \"|\" + STR$(Dec0 -Fg)"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Text(r, "S"), "-3|-7|-2");
    EXPECT_EQ(Text(r, "T"), "-5");
    EXPECT_EQ(Text(r, "A"), "-6");
    EXPECT_EQ(Text(r, "U"), "3000000000|3000000000|-3000000000|-3000000000");
}

// The lines around the conversion: the output selection saved and
// restored, channel 10 selected, the prefix character sent first.
TEST_F(TextConversion, StrLinesKeepTheOutputSelection)
{
    const TLineList lines =
        Compile_Basic({"Dim S As String * 20", "Dim W As Word", "Str S = STR$(IHEX W)"});
    std::vector<std::string> lower;
    for (const std::string& l : lines) lower.push_back(TBasicResult::Lower(l));
    EXPECT_TRUE(Lines_In_Order(lower, {"    push __osm", "    mov.w #1024,w0", "    mov.w w0,__osm",
                                       "    mov.b #36,w0", "    call __send__byte_", "    call __out__hex16",
                                       "    clr.b [w12++]", "    pop __osm"}))
        << Lines_Text(lines);
}

// The reminders of a short destination (Str and StrN only; the limits count
// the terminator's byte: a String * 9 has 10 bytes), and the errors.
TEST_F(TextConversion, StrRemindersAndErrors)
{
    const std::vector<std::string> dims = {"Dim S As String * 9", "Dim L As String * 10", "Dim W As Word"};
    const struct {
        const char* Statement;
        const char* Reminder;   // nullptr: none
    } reminders[] = {
        {"Str S = STR$(DEC W)", "Make sure the assignment String S is large enough to accomodate the Decimal conversion"},
        {"Str S = STR$(HEX W)", nullptr},
        {"StrN S = STR$(ISHEX W)", "accomodate the Hexadecimal conversion"},
        {"Str S = STR$(BIN W)", "accomodate the Binary conversion"},
        {"S = STR$(DEC W)", nullptr},
        {"Str L = STR$(DEC W)", nullptr},
        {"Str L = STR$(SDEC W)", "accomodate the Decimal conversion"},
    };
    for (const auto& c : reminders) {
        std::vector<std::string> program = dims;
        program.push_back(c.Statement);
        const TBasicResult r = Run_Basic(program);
        if (c.Reminder != nullptr)
            EXPECT_TRUE(r.Has_Message(c.Reminder)) << c.Statement << r.Report();
        else
            EXPECT_FALSE(r.Has_Message("Make sure the assignment String")) << c.Statement;
    }
    const struct {
        const char* Statement;
        const char* Message;
    } errors[] = {
        {"Str S = STR$(XYZ W)", "Unknown Conversion type in Str$"},
        {"S = STR$(DECIMAL W)", "Unknown Conversion type in Str$"},
        {"Str S = STR$(DEC11 W)", "Invalid Dec modifier"},
        {"Str S = STR$(DEC W", "Closing parenthasis missing"},
    };
    for (const auto& c : errors) {
        std::vector<std::string> program = dims;
        program.push_back(c.Statement);
        const std::string first = First_Message(program);
        EXPECT_NE(first.find(c.Message), std::string::npos) << c.Statement << ": " << first;
    }
}

// ---- VAL against a host model of the readers -------------------------------------

// The 32-bit readers: before the first digit a "-" marks the value negative
// and other characters are passed over (the decimal reader stops with 0 at
// a character above "9"); the digits are read up to the first non-digit or
// the terminator; the value wraps at 32 bits. Hex digits are 0-9 and A-F
// in either case.
uint32_t Host_Val(const std::string& text, unsigned base)
{
    const auto digit_of = [base](unsigned char c) -> int {
        if (c >= '0' && c <= '9' && static_cast<unsigned>(c - '0') < base) return c - '0';
        if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    bool negative = false;
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '-') negative = true;
        if (digit_of(c) >= 0) break;
        if (base == 10 && c > '9') return 0;
    }
    uint32_t value = 0;
    for (; i < text.size() && digit_of(static_cast<unsigned char>(text[i])) >= 0; ++i)
        value = value * base + static_cast<uint32_t>(digit_of(static_cast<unsigned char>(text[i])));
    return negative ? 0u - value : value;
}

struct TValBase {
    const char* Word;
    unsigned Base;
};

constexpr TValBase ValBases[] = {{"DEC", 10}, {"HEX", 16}, {"BIN", 2}};

// Each text in each base into Byte, Word, Dword, Bit, Float and Double
// destinations, a Word element and inside an expression.
TEST_P(TextConversionRun, ValOfTextsInEachBaseIntoEachKind)
{
    const std::vector<std::string> texts = {"0",    "4294967295", "abc12", "-25",  "12abc", "FF",  "ff",
                                            "1010", "  42",       "",      "4294967296", "-",  "x-7", "A1",
                                            "102",  "123456789",  "FFFFFFFF", "7fff", "99999999999"};
    for (const TValBase& b : ValBases) {
        std::vector<std::string> program = {"Dim S As String * 20", "Dim WA[3] As Word", "Dim I As Byte"};
        for (size_t i = 0; i < texts.size(); ++i) {
            const std::string n = std::to_string(i);
            const std::string w = std::string(", ") + b.Word + ")";
            program.insert(program.begin(), {"Dim B" + n + " As Byte", "Dim U" + n + " As Word",
                                             "Dim D" + n + " As Dword", "Dim T" + n + " As Bit",
                                             "Dim F" + n + " As Float", "Dim G" + n + " As Double",
                                             "Dim E" + n + " As Word", "Dim X" + n + " As Dword",
                                             "Dim Y" + n + " As Word", "Dim Z" + n + " As Float"});
            program.insert(program.end(), {"S = \"" + texts[i] + "\"", "B" + n + " = VAL(S" + w,
                                           "U" + n + " = VAL(S" + w, "D" + n + " = VAL(S" + w,
                                           "T" + n + " = VAL(S" + w, "F" + n + " = VAL(S" + w,
                                           "G" + n + " = VAL(S" + w, "I = 1", "WA[I] = VAL(S" + w,
                                           "E" + n + " = WA[1]", "X" + n + " = VAL(S" + w + " * 2 + 1",
                                           "Y" + n + " = 3 - VAL(S" + w, "Z" + n + " = VAL(S" + w + " + 0.5"});
        }
        const TBasicResult r = Run_Basic(program, 20'000'000);
        ASSERT_TRUE(r.Ran()) << b.Word << r.Report();
        for (size_t i = 0; i < texts.size(); ++i) {
            const std::string n = std::to_string(i);
            const uint32_t v = Host_Val(texts[i], b.Base);
            const std::string what = std::string(b.Word) + " \"" + texts[i] + "\"";
            EXPECT_EQ(r.Byte("B" + n), v & 0xFFu) << what;
            EXPECT_EQ(r.Word("U" + n), v & 0xFFFFu) << what;
            EXPECT_EQ(r.Dword("D" + n), v) << what;
            EXPECT_EQ(r.Bit("T" + n), (v & 1u) != 0) << what;
            // The reader's value is a signed number: a real keeps its minus.
            const auto signedValue = static_cast<int32_t>(v);
            EXPECT_EQ(r.Machine->float32(r.Symbol("F" + n)), static_cast<float>(signedValue)) << what;
            EXPECT_EQ(r.Machine->float64(r.Symbol("G" + n)), static_cast<double>(signedValue)) << what;
            EXPECT_EQ(r.Word("E" + n), v & 0xFFFFu) << what;
            EXPECT_EQ(r.Dword("X" + n), v * 2u + 1u) << what;
            EXPECT_EQ(r.Word("Y" + n), (3u - v) & 0xFFFFu) << what;
            EXPECT_EQ(r.Machine->float32(r.Symbol("Z" + n)), static_cast<float>(signedValue) + 0.5f) << what;
        }
    }
}

TEST_F(TextConversion, ValLines)
{
    const TLineList lines = Compile_Basic({"Dim S As String * 10", "Dim W As Word", "W = VAL(S, DEC)"});
    std::vector<std::string> lower;
    for (const std::string& l : lines) lower.push_back(TBasicResult::Lower(l));
    EXPECT_TRUE(Lines_In_Order(lower, {"    push __ism", "    mov.w #_s,w12", "    call valdec__32", "    mov.w w2,_w",
                                       "    pop __ism"}))
        << Lines_Text(lines);
}

TEST_F(TextConversion, ValRemindersAndErrors)
{
    const std::vector<std::string> dims = {"Dim S As String * 10", "Dim W As Word", "Dim F As Float",
                                           "Dim D As Double", "Proc PV(V As Byte), Word", "  PV_Result = V", "EndProc"};
    const auto run = [&](const std::string& statement) {
        std::vector<std::string> program = dims;
        program.push_back(statement);
        return Run_Basic(program);
    };
    const TBasicResult f = run("F = VAL(S, HEX)");
    EXPECT_TRUE(f.Has_Message("Value converted in _F will be rounded down to a whole number")) << f.Report();
    EXPECT_TRUE(run("D = VAL(S, DEC)").Has_Message("will be rounded down to a whole number"));
    EXPECT_FALSE(run("W = VAL(S, DEC)").Has_Message("rounded down"));
    const struct {
        const char* Statement;
        const char* Message;
    } errors[] = {
        {"W = VAL(S, OCT)", "Unknown Conversion type in Val. Dec, Hex or Bin expected"},
        {"W = VAL(\"12\", DEC)", "A Quoted character string is not supported at this position"},
        // Mended: one character is a quoted String too, not the number of its code.
        {"W = VAL(\"7\", DEC)", "A Quoted character string is not supported at this position"},
        {"W = VAL(S DEC)", "Comma missing, or command terminated incorrectly"},
        {"W = VAL(5, DEC)", "5 is an unsupported variable type/value at this position"},
        {"W = 1 + VAL(PV(1), DEC)", "Procedures not supported within an inline command when inside an expression"},
        {"W = VAL(S, DEC", "Closing parenthasis missing"},
    };
    for (const auto& c : errors) {
        const TBasicResult r = run(c.Statement);
        const std::string first = r.Messages.empty() ? std::string() : r.Messages[0];
        EXPECT_NE(first.find(c.Message), std::string::npos) << c.Statement << ": " << first;
    }
}

}  // namespace
