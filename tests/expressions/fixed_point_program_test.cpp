// The 8.8 fixed-point conversions, as the whole right side and inside
// expressions, run in the simulator against the values computed here.
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/expressions/fixed_point.h"
#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace fixed_point {

// Compiles small Basic programs that use the conversions and checks the stored words, the reported
// messages or the generated lines. The table-driven test gives each expression a result variable
// of its own, numbered by its row, runs them all as one program and matches results to rows by
// index. The other tests cover the host-side rounding function, operands the compiler refuses, and
// constants that are converted while compiling.
class FixedPoint : public BasicRun {};

TEST_F(FixedPoint, EachOperandKind)
{
    struct TCase {
        const char* Expression;
        // The 16-bit pattern, with the integer part in the high byte and the fraction in the low
        // one: 1.5 * 256 = 384, and -2.25 * 256 = -576, which is 0xFDC0.
        uint16_t Value;
    };
    // Integer operands keep only their low byte: ~W is 0xEDCB, giving 0xCB00. Ptr8(P) reads the
    // low byte of $220F, so B + Ptr8(P) is 7 + 15 = 22, or 0x1600 once scaled.
    const TCase cases[] = {
        {"FloatToFix8_8(1.5)", 384},
        {"FloatToFix8_8(1.5 * 2)", 768},
        {"FloatToFix8_8(0.001953125)", 0},    // 0.5 rounds to the even 0
        {"FloatToFix8_8(0.005859375)", 2},    // 1.5 rounds to 2
        {"IntToFix8_8(3)", 768},
        {"IntToFix8_8 3", 768},
        {"IntToFix8_8(-1)", 0xFF00},
        {"IntToFix8_8(B)", 0x0700},
        {"IntToFix8_8(W)", 0x3400},           // the low byte only
        {"IntToFix8_8(-B)", 0xF900},
        {"IntToFix8_8(~W)", 0xCB00},
        {"IntToFix8_8(W + 1)", 0x3500},
        {"IntToFix8_8(-W + 2)", 0xCE00},
        {"IntToFix8_8(Bytes[I])", 0x2A00},
        {"IntToFix8_8(Words[I])", 0x3100},
        {"IntToFix8_8(T)", 0x0100},
        {"IntToFix8_8(-(W))", 0xCC00},        // a parenthesised operand, signed or not
        {"IntToFix8_8((B))", 0x0700},
        {"IntToFix8_8(~(B)) + 1", 0xF801},
        {"FloatToFix8_8(F)", 384},
        {"FloatToFix8_8(G)", 0xFDC0},         // -2.25
        {"FloatToFix8_8(Z)", 0},
        {"IntToFix8_8(B) + 1", 0x0701},
        {"1 + IntToFix8_8(B + Ptr8(P)) + FloatToFix8_8(F) * 2", 1 + 0x1600 + 768},
        {"IntToFix8_8(0 + Len(S)) - Ptr16(P)", static_cast<uint16_t>(0x0500 - 0x220F)},
    };
    // The inputs the expected values rest on; I = 2 selects the array elements that are set here.
    std::vector<std::string> lines = {"Dim B As Byte", "Dim W As Word", "Dim T As Bit", "Dim F As Float",
                                      "Dim G As Float", "Dim Z As Float", "Dim I As Byte", "Dim P As Word",
                                      "Dim S As String * 10", "Dim Bytes[4] As Byte", "Dim Words[4] As Word",
                                      "B = 7", "W = $1234", "T = 1", "F = 1.5", "G = -2.25", "Z = 0", "I = 2",
                                      "Bytes[2] = 42", "Words[2] = $2231", "P = 2560", "Ptr16(P) = $220F", "S = \"hello\""};
    std::vector<std::string> names;
    for (const TCase& c : cases) {
        const std::string name = "R" + std::to_string(names.size());
        names.push_back(name);
        // Declarations go in at the front so that they precede every statement, while the
        // assignments are appended after the inputs have been set.
        lines.insert(lines.begin(), "Dim " + name + " As Word");
        lines.push_back(name + " = " + c.Expression);
    }
    lines.push_back("P = 0");
    const TBasicResult r = Run_Basic(lines);
    // Fatal on failure, because the words read below mean something only after a completed run.
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(r.Word(names[i]), cases[i].Value) << cases[i].Expression;
}

TEST_F(FixedPoint, RoundingAndRefusals)
{
    // Ties go to the even neighbour, so 0.5 gives 0 but 1.5 gives 2. A value beyond the 32-bit
    // range, such as 3.0e9, is held at INT32_MAX.
    EXPECT_EQ(Round_To_Nearest(0.5f), 0);
    EXPECT_EQ(Round_To_Nearest(1.5f), 2);
    EXPECT_EQ(Round_To_Nearest(-2.5f), -2);
    EXPECT_EQ(Round_To_Nearest(3.0e9f), INT32_MAX);
    // One faulty assignment for each message below: a byte destination, a string variable, a
    // quoted string, an unclosed parenthesis and a command name. All of them stand in one program,
    // so compiling has to go on after the first report.
    const TBasicResult r = Run_Basic({"Dim B As Byte", "Dim W As Word", "Dim S As String * 4", "B = IntToFix8_8(3)",
                                      "W = IntToFix8_8(S)", "W = IntToFix8_8(\"abc\")", "W = IntToFix8_8(B",
                                      "W = IntToFix8_8(Print)"});
    for (const char* text : {"Assignment variable must be a WORD sized variable",
                             "is an unsupported variable type/value at this position",
                             "A Quoted character string is not supported at this position",
                             "Closing parenthasis ')' missing",
                             "Inline Commands not supported at this position"})
        EXPECT_TRUE(r.Has_Message(text)) << text << "\n" << r.Report().substr(0, 800);
}

}  // namespace fixed_point

namespace fixed_point {

TEST_F(FixedPoint, ConstantsAreLoadedScaled)
{
    const TLineList lines = Compile_Basic({"Dim W As Word", "W = FloatToFix8_8(1.5)", "W = FloatToFix8_8(1.5 * 2)",
                                           "W = FloatToFix8_8(0.001953125)"});
    // The scaling is done at compile time, leaving a plain load and store. The last constant is
    // 0.001953125 * 256 = 0.5, which rounds to 0, so the variable is cleared directly without
    // going through w0.
    EXPECT_TRUE(Lines_In_Order(lines, {"    mov.w #384,w0", "    mov.w w0,_w", "    mov.w #768,w0", "    mov.w w0,_w",
                                       "    clr.w _w"}))
        << Lines_Text(lines);
}

}  // namespace fixed_point
