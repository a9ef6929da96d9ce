// The items of a String meeting one another and their sources: a function
// whose source is a procedure's String result, a count past the source's
// text, a byte array or element read as text, an empty literal inside a
// sum, a literal on either side of a comparison, and the String being built
// read again by a later item. Every String that a case writes lies between
// two guard Strings, so that a write past its room shows; the sources lie
// beside guards of their own, so that a read past them shows.
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace stringitems {

class StringItems : public BasicRun {};
using StringItemRun = OnEachFamily<StringItems>;
INSTANTIATE_TEST_SUITE_P(Families, StringItemRun, ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"),
                         Family_Device_Name);

struct TItemCase {
    std::vector<std::string> Statements;   // "@" stands for the case's own String * 8
    std::string Text;                      // what the String holds afterwards
};

// The sources every case may read: Strings, byte arrays each followed by a
// neighbour whose bytes must never show, and procedures that give Strings.
const std::vector<std::string> ItemSources = {
    "Dim Ss As String * 8", "Dim Hs As String * 8", "Dim Ar[4] As Byte", "Dim Br[4] As Byte",
    "Dim Cr[6] As Byte", "Dim Bb As Byte", "Dim Ww As Word",
    "Proc Pp(Pa As String * 4), String * 4", "  Result = Pa", "EndProc",
    "Proc Qq(Qa As String * 8)", "  Hs = Qa", "EndProc",
    "Proc Pn(Na As Word), Word", "  Hs = \"xx\"", "  Result = Na + 1", "EndProc",
    "Qq(\"guard\")", "Ss = \"ABC\"", "Str Ar = \"ABCD\"", "Str Br = \"WXYZ\"", "Str Cr = \"ab\", 0, \"cd\", 0",
    "Bb = 66",
};

// The texts of the cases, each in its own String between guards, the guards
// and the sources.
void Expect_Item_Cases(const TBasicResult& r, const std::vector<TItemCase>& cases)
{
    for (size_t c = 0; c < cases.size(); ++c) {
        const std::string name = "Dc" + std::to_string(c);
        std::string shown;
        for (const std::string& s : cases[c].Statements) shown += s + " : ";
        EXPECT_EQ(r.Machine->string(r.Symbol(name), 9), cases[c].Text) << shown;
        EXPECT_EQ(r.Machine->string(r.Symbol(name + "B"), 2), "<") << shown;
        EXPECT_EQ(r.Machine->string(r.Symbol(name + "A"), 2), ">") << shown;
    }
    // The sources keep their contents; Qq's parameter keeps its text.
    EXPECT_EQ(r.Machine->string(r.Symbol("Ss"), 9), "ABC");
    EXPECT_EQ(r.Text("Br").substr(0, 4), "WXYZ");
}

std::vector<std::string> Item_Program(const std::vector<TItemCase>& cases, const std::vector<std::string>& more = {})
{
    std::vector<std::string> lines = ItemSources;
    lines.insert(lines.end(), more.begin(), more.end());
    for (size_t c = 0; c < cases.size(); ++c) {
        const std::string name = "Dc" + std::to_string(c);
        lines.insert(lines.end(), {"Dim " + name + "B As String * 1", "Dim " + name + " As String * 8",
                                   "Dim " + name + "A As String * 1", name + "B = \"<\"", name + "A = \">\""});
    }
    for (size_t c = 0; c < cases.size(); ++c)
        for (std::string s : cases[c].Statements) {
            for (size_t at = s.find('@'); at != std::string::npos; at = s.find('@'))
                s.replace(at, 1, "Dc" + std::to_string(c));
            lines.push_back(s);
        }
    return lines;
}

TEST_P(StringItemRun, ItemsMeetTheirSourcesAndEachOther)
{
    const std::vector<TItemCase> cases = {
        // A procedure's String result as a function's source.
        {{"@ = Left$(Pp(\"abc\"), 3) + \"!!\""}, "abc!!"},
        {{"@ = ToUpper(Pp(\"abc\"))"}, "ABC"},
        {{"@ = \"<\" + ToLower(Pp(\"ABC\"))"}, "<abc"},
        {{"@ = \"[\" + Trim(Pp(\" ab \")) + \"]\""}, "[ab]"},
        {{"@ = Right$(Pp(\"abc\"), 2) + \"!\""}, "bc!"},
        {{"@ = \"-\" + Mid$(Pp(\"abcd\"), 2, 2)"}, "-bc"},
        {{"@ = \"n\" + Str$(Dec Pn(5)) + \"!\""}, "n6!"},
        {{"@ = Pp(\"abc\") + \"!\""}, "abc!"},
        // A count past the source's text.
        {{"@ = Left$(Ss, 5) + \"Z\""}, "ABCZ"},
        {{"@ = Right$(Ss, 5) + \"Z\""}, "ABCZ"},
        {{"@ = Mid$(Ss, 2, 9) + \"Z\""}, "BCZ"},
        {{"@ = Left$(\"ABC\", 5) + \"Z\""}, "ABCZ"},
        // A byte array read as text stops at its size or its 0.
        {{"@ = Ar + \"!\""}, "ABCD!"},
        {{"@ = Cr + \"!\""}, "ab!"},
        {{"@ = Str Ar + \"!\""}, "ABCD!"},
        {{"@ = Str Cr + \"!\""}, "ab!"},
        {{"StrN @ = Str Br"}, "WXYZ"},
        // An element of a byte array or a String is a character.
        {{"@ = \"x\" + Ar[1] + \"y\""}, "xBy"},
        {{"@ = \"x\" + Ss[1] + \"y\""}, "xBy"},
        {{"@ = \"x\" + Bb + \"y\""}, "xBy"},
        // An empty literal appends nothing.
        {{"@ = \"AB\" + \"\" + \"CD\""}, "ABCD"},
        {{"@ = \"\" + \"CD\""}, "CD"},
        {{"@ = \"AB\" + \"\""}, "AB"},
        {{"@ = \"zz\"", "@ = \"\""}, ""},
        // The destination as the first item's source.
        {{"@ = \"hello\"", "@ = Left$(@, 3) + \"!\""}, "hel!"},
        {{"@ = \"hello\"", "@ = Right$(@, 2) + \"!\""}, "lo!"},
        {{"@ = \"abc\"", "@ = ToUpper(@) + \"!\""}, "ABC!"},
        {{"@ = \" ab\"", "@ = Trim(@) + \"!\""}, "ab!"},
        {{"@ = \"ab\"", "@ = @ + \"cd\""}, "abcd"},
    };
    // Whole-array copies and the Str forms from a shorter array take what
    // it holds; the elements after keep theirs.
    const std::vector<std::string> arrays = {
        "Dim Ae[6] As Byte", "Dim Ad[6] As Byte", "Dim Wd[4] As Word", "Dim Ws[2] As Word", "Dim Dd[3] As Dword",
        "Dim Ds[2] As Dword", "Dim Bw[5] As Word", "Dim Wb[5] As Byte",
        "Str Ae = 1, 1, 1, 1, 1, 1", "Str Ad = 1, 1, 1, 1, 1, 1", "Wd = 1, 1, 1, 1", "Ws = 300, 400",
        "Dd = 1, 1, 1", "Ds = 70000, 80000", "Bw = 1, 1, 1, 1, 1", "Str Wb = 9, 9, 9, 9, 9",
        "Str Ae = Str Ar", "Ad = Br", "Wd = Ws", "Dd = Ds", "Bw = Ar, 5", "Str Wb = Str Ar\\5",
        // Val of a full byte array reads no digit of the next one.
        "Dim Vd[4] As Byte", "Dim Vh[4] As Byte", "Dim Vb[4] As Byte", "Dim Vz[4] As Byte", "Dim Vn[4] As Byte",
        "Dim Vs As String * 8", "Dim Rd As Dword", "Dim Rh As Dword", "Dim Rb As Dword", "Dim Rz As Dword",
        "Dim Rs As Dword", "Str Vd = \"1234\"", "Str Vh = \"00FF\"", "Str Vb = \"1010\"", "Str Vz = \"12\", 0, \"9\"",
        "Str Vn = \"5671\"", "Vs = \"4321\"", "Rd = Val(Vd, Dec)", "Rh = Val(Vh, Hex)", "Rb = Val(Vb, Bin)",
        "Rz = Val(Vz, Dec)", "Rs = Val(Vs, Dec)",
    };
    // A literal on either side of a comparison is text, whatever it looks
    // like: each condition that holds sets its own Byte.
    struct TCompareCase {
        const char* Text;        // the String compared
        const char* Condition;
        bool Holds;
    };
    const TCompareCase compares[] = {
        {"5gke", "\"5gke\" = Ks", true},  {"5gke", "\"5gkf\" = Ks", false}, {"5gke", "Ks = \"5gke\"", true},
        {"1A", "\"1A\" = Ks", true},      {"%&", "\"%&\" <> Ks", false},    {"%&", "\"%&\" = Ks", true},
        {"  ", "\"  \" = Ks", true},      {"  ", "\" \" = Ks", false},      {"  ", "\"  \" <> Ks", false},
        {"1.5", "\"1.5\" = Ks", true},    {"$G", "\"$G\" = Ks", true},      {"ab", "\"ab\" <> Ks", false},
    };
    std::vector<std::string> compareLines = {"Dim Ks As String * 8"};
    for (size_t i = 0; i < std::size(compares); ++i) {
        const std::string flag = "Cm" + std::to_string(i);
        compareLines.insert(compareLines.begin(), "Dim " + flag + " As Byte");
        compareLines.insert(compareLines.end(), {std::string("Ks = \"") + compares[i].Text + "\"",
                                                 std::string("If ") + compares[i].Condition + " Then", flag + " = 1",
                                                 "EndIf"});
    }
    std::vector<std::string> more = arrays;
    more.insert(more.end(), compareLines.begin(), compareLines.end());
    const TBasicResult r = Run_Basic(Item_Program(cases, more), 5'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Item_Cases(r, cases);
    EXPECT_EQ(r.Machine->string(r.Symbol("Hs"), 9), "xx");
    for (size_t i = 0; i < std::size(compares); ++i)
        EXPECT_EQ(r.Byte("Cm" + std::to_string(i)), compares[i].Holds ? 1 : 0) << compares[i].Condition;
    EXPECT_EQ(r.Machine->string(r.Symbol("Qq_Qa"), 9), "guard");
    EXPECT_EQ(r.Dword("Rd"), 1234u);
    EXPECT_EQ(r.Dword("Rh"), 255u);
    EXPECT_EQ(r.Dword("Rb"), 10u);
    EXPECT_EQ(r.Dword("Rz"), 12u);
    EXPECT_EQ(r.Dword("Rs"), 4321u);
    const auto elements = [&](const std::string& name, int count, int size) {
        std::vector<uint32_t> out;
        for (int i = 0; i < count; ++i) out.push_back(r.Element(name, i, size));
        return out;
    };
    EXPECT_EQ(elements("Ae", 6, 1), (std::vector<uint32_t>{'A', 'B', 'C', 'D', 1, 1}));
    EXPECT_EQ(elements("Ad", 6, 1), (std::vector<uint32_t>{'W', 'X', 'Y', 'Z', 1, 1}));
    EXPECT_EQ(elements("Wd", 4, 2), (std::vector<uint32_t>{300, 400, 1, 1}));
    EXPECT_EQ(elements("Dd", 3, 4), (std::vector<uint32_t>{70000, 80000, 1}));
    EXPECT_EQ(elements("Bw", 5, 2), (std::vector<uint32_t>{'A', 'B', 'C', 'D', 5}));
    EXPECT_EQ(elements("Wb", 5, 1), (std::vector<uint32_t>{'A', 'B', 'C', 'D', 9}));
}

// The String being built read again by a later item, through a function or
// a Str copy, is refused: the items before have already written over it.
// Read by the first item it is read before anything is written.
TEST_F(StringItems, TheDestinationReadByALaterItemIsRefused)
{
    const std::string refusal = "Cannot use the assignment string as an operand, other than the first operand";
    const char* const refused[] = {
        "Sd = \"X\" + Left$(Sd, 3)", "Sd = Right$(Sd, 2) + Left$(Sd, 2)", "Sd = \"X\" + Mid$(Sd, 2, 2)",
        "Sd = \"X\" + ToUpper(Sd)", "Sd = \"X\" + ToLower(Sd)", "Sd = \"X\" + Trim(Sd)",
        "Sd = \"X\" + TrimLeft(Sd)", "Sd = \"X\" + TrimRight(Sd)", "Sd = Sd + Str Sd", "Sd = Sd + Left$(Sd, 1)",
        "Sd = \"X\" + Sd",
    };
    for (const char* statement : refused) {
        const TBasicResult r = Compile_Saved({"Dim Sd As String * 8", statement});
        EXPECT_TRUE(r.Has_Message(refusal)) << statement;
    }
    for (const char* statement : {"Sd = Left$(Sd, 3) + \"X\"", "Sd = ToUpper(Sd) + \"X\"", "Sd = Str Sd + \"X\"",
                                  "Sd = Trim(Sd)"}) {
        const TBasicResult r = Compile_Saved({"Dim Sd As String * 8", statement});
        EXPECT_TRUE(r.Messages.empty()) << statement << ": " << (r.Messages.empty() ? "" : r.Messages[0]);
    }
}

}  // namespace stringitems

namespace stringitems {

// A Serout item whose function, number or value comes from a procedure that
// sends with Serout itself: every byte of the statement goes with its own
// pin and mode. The recording routine logs each byte with the low bytes of
// the mode and of the pin mask.
TEST_P(StringItemRun, SeroutItemsKeepTheirPinAndModeAcrossCalls)
{
    const std::vector<std::string> recorder = {
        "#Disable SEROUT", "Dim LogBuf[400] As Byte", "Dim LogN As Word", "LogN = 0", "Goto Begin", "Asm",
        "__serout_:", "__serout_flow_:", "__serout_flow_timeout_:", "    push w1", "    push w2", "    mov LogN, w1",
        "    mov #LogBuf, w2", "    add w1, w2, w2", "    mov.b w0, [w2++]", "    mov TQ0, w1", "    mov.b w1, [w2++]",
        "    mov PINM1, w1", "    mov.b w1, [w2]", "    mov LogN, w1", "    add w1, #3, w1",
        "    mov w1, LogN", "    pop w2", "    pop w1", "    bset sr, #0", "    return", "EndAsm", "Begin:",
    };
    std::string sent;
    const TBasicResult r = Run_Logged(
        recorder,
        {"Proc Pp(Pa As String * 4), String * 4", "  Serout PORTB.2, 5, [\"z\"]", "  Result = Pa", "EndProc",
         "Proc Pn(Na As Word), Word", "  Serout PORTB.3, 6, [\"y\"]", "  Result = Na + 1", "EndProc",
         "Serout PORTB.1, 84, [\"<\", Left$(Pp(\"abc\"), 2), Dec Pn(5), Pn(64), \">\"]"},
        sent);
    ASSERT_TRUE(r.Ran()) << r.Report();
    // Each byte of the statement (the Word value's two) with mode 84 and the
    // mask of PORTB.1; the procedures' bytes with their own.
    std::string expected;
    for (const auto& [c, mode, mask] : std::vector<std::tuple<char, int, int>>{
             {'<', 84, 2}, {'z', 5, 4}, {'a', 84, 2}, {'b', 84, 2}, {'y', 6, 8}, {'6', 84, 2}, {'y', 6, 8},
             {'A', 84, 2}, {'\0', 84, 2}, {'>', 84, 2}})
        expected += std::string{c, static_cast<char>(mode), static_cast<char>(mask)};
    EXPECT_EQ(sent, expected);
}

}  // namespace stringitems
