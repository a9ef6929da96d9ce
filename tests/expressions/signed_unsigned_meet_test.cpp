// Whole programs where signed and unsigned values meet: Case tests after a
// signed body, comparisons with a constant first, mixed comparisons of wide
// unsigned values, signed temporaries in 32-bit sums, byte-wise forms into an
// element, unsigned bytes into signed words and wide constants that lead a
// long expression. Each case runs in the simulator; the expected values are
// the host's arithmetic on the declared types.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

namespace {

// One program and the value a variable holds at its end (read by its size in
// bytes: 1, 2 or 4, compared as the unsigned bit pattern).
struct TMeetCase {
    std::vector<std::string> Lines;
    std::string Var;
    int64_t Expected;
    int Size;
};

class SignedUnsignedMeet : public exprtest::BasicRun {
protected:
    // The declarations of a table, then one case's statements.
    static std::vector<std::string> Joined(const std::vector<std::string>& decls, const std::vector<std::string>& body)
    {
        std::vector<std::string> lines = decls;
        lines.insert(lines.end(), body.begin(), body.end());
        return lines;
    }
    void Run_Meet_Cases(const std::vector<TMeetCase>& cases)
    {
        for (const TMeetCase& c : cases) {
            std::string text;
            for (const std::string& l : c.Lines) text += l + " | ";
            const exprtest::TBasicResult r = Run_Basic(c.Lines);
            ASSERT_TRUE(r.Ran()) << text << "\n" << r.Report();
            const uint64_t mask = c.Size == 4 ? 0xFFFFFFFFull : c.Size == 2 ? 0xFFFFull : 0xFFull;
            const uint64_t got = c.Size == 4 ? r.Dword(c.Var) : c.Size == 2 ? r.Word(c.Var) : r.Byte(c.Var);
            EXPECT_EQ(got, static_cast<uint64_t>(c.Expected) & mask) << text;
        }
    }
};

// Every Case test is judged by the selector's type, whatever the bodies of
// the Cases before it compute.
TEST_F(SignedUnsignedMeet, CaseTestsFollowTheSelectorAfterASignedBody)
{
    const std::vector<std::string> decls = {"Dim B As Byte", "Dim Sg As SByte", "Dim Sw As SWord", "Dim D As Dword",
                                            "Dim W As Word", "Dim Hit As Byte"};
    const auto with = [&](const std::vector<std::string>& body) { return Joined(decls, body); };
    Run_Meet_Cases({
        {with({"B = 149", "Select B", "Case 0", "Sg = Sg + 1", "Case 148 To 153", "Hit = 1", "EndSelect"}), "Hit", 1, 1},
        {with({"B = 149", "Select B", "Case 0", "Sg = Sg + 1", "Case > 148", "Hit = 1", "EndSelect"}), "Hit", 1, 1},
        {with({"B = 149", "Select B", "Case 0", "Sg = Sg + 1", "Case 200, 149", "Hit = 1", "EndSelect"}), "Hit", 1, 1},
        {with({"B = 149", "Select B", "Case 0", "Sw = Sw - 3", "Case <= 0", "Hit = 1", "Case Else", "Hit = 2",
               "EndSelect"}),
         "Hit", 2, 1},
        {with({"D = 4000000000", "Select D", "Case 1", "Sg = Sg + 1", "Case <= 0", "Hit = 1", "Case Else", "Hit = 2",
               "EndSelect"}),
         "Hit", 2, 1},
        {with({"D = 4000000000", "Select D", "Case 1", "Sw = Sw - 1", "Case 3000000000 To 4100000000", "Hit = 1",
               "EndSelect"}),
         "Hit", 1, 1},
        {with({"W = 50000", "Select W", "Case 1", "Sg = Sg + 1", "Case > 40000", "Hit = 1", "EndSelect"}), "Hit", 1, 1},
        // A signed selector stays signed after an unsigned body.
        {with({"Sg = -5", "Select Sg", "Case 1", "B = B + 1", "Case < 0", "Hit = 1", "EndSelect"}), "Hit", 1, 1},
        {with({"Sg = -5", "Select Sg", "Case 1", "Sw = Sw + 1", "Case -10 To -1", "Hit = 1", "EndSelect"}), "Hit", 1,
         1},
    });
}


// A comparison whose left operand is a constant takes no signed state from
// the comparison or the statement before it.
TEST_F(SignedUnsignedMeet, AConstantOnTheLeftTakesNoStaleSign)
{
    const std::vector<std::string> decls = {"Dim Sg As SByte", "Dim Sw As SWord", "Dim Wv As Word", "Dim Bv As Byte",
                                            "Dim Dv As Dword", "Dim Hit As Byte", "Sg = 7"};
    const auto with = [&](const std::vector<std::string>& body) { return Joined(decls, body); };
    Run_Meet_Cases({
        {with({"Wv = 44212", "If Sg <> 3 Then", "EndIf", "If 29354 < Wv Then Hit = 1"}), "Hit", 1, 1},
        {with({"Wv = 44212", "If 29354 < Wv Then Hit = 1"}), "Hit", 1, 1},
        {with({"Wv = 44212", "Sg = Sg - 1", "If 29354 < Wv Then Hit = 1"}), "Hit", 1, 1},
        {with({"Wv = 53222", "Sw = 10", "If 1 > Wv And Sw > -32768 Then Hit = 1"}), "Hit", 0, 1},
        {with({"Wv = 53222", "Sw = 10", "If Sw > 5 And 1 > Wv Then Hit = 1"}), "Hit", 0, 1},
        {with({"Wv = 53222", "Sw = 10", "If Sw > 5 And 40000 < Wv Then Hit = 1"}), "Hit", 1, 1},
        {with({"Bv = 84", "Wv = 0", "If Sg <> 3 Then", "EndIf", "If 5 - Bv >= Wv Then Hit = 1"}), "Hit", 1, 1},
        {with({"Bv = 200", "If Sg <> 3 Then", "EndIf", "If 100 < Bv Then Hit = 1"}), "Hit", 1, 1},
        {with({"Dv = 3000000000", "If Sg <> 3 Then", "EndIf", "If 5 < Dv Then Hit = 1"}), "Hit", 1, 1},
        {with({"Dv = 3000000000", "If Sg <> 3 Then", "EndIf", "If 2500000000 <= Dv Then Hit = 1"}), "Hit", 1, 1},
        // A signed operand on the right keeps the comparison signed.
        {with({"Sw = -3", "If 1 > Sw Then Hit = 1"}), "Hit", 1, 1},
        {with({"Sg = -3", "If 0 <= Sg Then Hit = 1"}), "Hit", 0, 1},
    });
}

// Mixed signed and unsigned operands compare their declared values, dwords
// of 2^31 and above and unsigned array elements included.
TEST_F(SignedUnsignedMeet, MixedComparisonsOfWideAndElementOperands)
{
    const std::vector<std::string> decls = {"Dim Sg As SByte", "Dim Sw As SWord", "Dim Sd As SDword", "Dim Dv As Dword",
                                            "Dim Wv As Word", "Dim Bv As Byte", "Dim Arr[3] As Word",
                                            "Dim Arb[3] As Byte", "Dim Ard[3] As Dword", "Dim Hit As Byte"};
    const auto with = [&](const std::vector<std::string>& body) { return Joined(decls, body); };
    Run_Meet_Cases({
        {with({"Sw = 0", "Dv = 4294967295", "If Sw >= Dv Then Hit = 1"}), "Hit", 0, 1},
        {with({"Sd = 0", "Dv = 4294967295", "If Sd >= Dv Then Hit = 1"}), "Hit", 0, 1},
        {with({"Sd = -1", "Dv = 2147483648", "If Dv > Sd Then Hit = 1"}), "Hit", 1, 1},
        {with({"Sg = -1", "Dv = 3000000000", "If Sg < Dv Then Hit = 1"}), "Hit", 1, 1},
        {with({"Sd = 5", "Dv = 5", "If Sd = Dv Then Hit = 1"}), "Hit", 1, 1},
        {with({"Sd = -1", "Dv = 4294967295", "If Sd = Dv Then Hit = 1"}), "Hit", 0, 1},
        {with({"Sd = -1", "Dv = 4294967295", "If Sd <> Dv Then Hit = 1"}), "Hit", 1, 1},
        {with({"Sw = 3", "Dv = 2", "If Dv < Sw Then Hit = 1"}), "Hit", 1, 1},
        {with({"Sg = 5", "Arr[1] = 65535", "If Arr[1] < Sg Then Hit = 1"}), "Hit", 0, 1},
        {with({"Sg = 5", "Wv = 65535", "If Wv < Sg Then Hit = 1"}), "Hit", 0, 1},
        {with({"Sg = -5", "Arb[2] = 200", "If Sg < Arb[2] Then Hit = 1"}), "Hit", 1, 1},
        {with({"Sw = -5", "Ard[0] = 4000000000", "If Ard[0] > Sw Then Hit = 1"}), "Hit", 1, 1},
        // The truth values of a chain take the same widening.
        {with({"Sd = -1", "Dv = 3000000000", "If Sd < Dv And Bv = 0 Then Hit = 1"}), "Hit", 1, 1},
        {with({"Sg = 5", "Arr[2] = 40000", "If Bv = 0 And Arr[2] <= Sg Then Hit = 1"}), "Hit", 0, 1},
        // Unsigned elements against unsigned operands keep their plain compare.
        {with({"Arr[1] = 65535", "Wv = 3", "If Arr[1] < Wv Then Hit = 1"}), "Hit", 0, 1},
    });
}


// A procedure's signed result and a signed element keep their sign in a
// temporary that a 32-bit operation widens.
TEST_F(SignedUnsignedMeet, SignedTemporariesKeepTheirSignIn32BitSums)
{
    const std::vector<std::string> decls = {
        "Proc MinusFive(X As Byte), SWord", "  MinusFive_Result = -5", "EndProc",
        "Proc MinusTwo(X As Byte), SByte",  "  MinusTwo_Result = -2",  "EndProc",
        "Proc Big(X As Byte), Word",        "  Big_Result = 65531",    "EndProc",
        "Dim Sv As SByte", "Dim Sw As SWord", "Dim Bv As Byte", "Dim Wv As Word", "Dim Rs As SDword",
        "Dim Sar[3] As SWord", "Dim Sab[3] As SByte", "Dim War[3] As Word"};
    const auto with = [&](const std::vector<std::string>& body) { return Joined(decls, body); };
    Run_Meet_Cases({
        {with({"Sv = 0", "Rs = Sv - MinusFive(0)"}), "Rs", 5, 4},
        {with({"Sv = 3", "Rs = MinusFive(0) + Sv"}), "Rs", -2, 4},
        {with({"Sw = -1000", "Rs = Sw + MinusFive(0)"}), "Rs", -1005, 4},
        {with({"Sv = 1", "Rs = Sv + MinusTwo(0)"}), "Rs", -1, 4},
        {with({"Sv = 1", "Rs = Sv + Big(0)"}), "Rs", 65532, 4},
        {with({"Sv = 0", "Sar[0] = -5", "Rs = Sar[0] + Sv"}), "Rs", -5, 4},
        {with({"Sv = 10", "Sar[1] = -300", "Rs = Sv - Sar[1]"}), "Rs", 310, 4},
        {with({"Sv = 0", "Sab[2] = -7", "Rs = Sab[2] + Sv"}), "Rs", -7, 4},
        {with({"Sv = -1", "War[0] = 65535", "Rs = War[0] + Sv"}), "Rs", 65534, 4},
        {with({"Sv = -1", "Bv = 200", "Rs = Bv + Sv"}), "Rs", 199, 4},
    });
}


// Dword / 256 into an SDword: the top byte of the quotient is 0.
TEST_F(SignedUnsignedMeet, DwordDividedBy256IntoASignedDword)
{
    const std::vector<std::string> decls = {"Dim D As Dword", "Dim Sd As SDword", "Dim Dq As Dword", "Dim Sw As SWord"};
    const auto with = [&](const std::vector<std::string>& body) { return Joined(decls, body); };
    Run_Meet_Cases({
        {with({"D = 4294967190", "Sd = D / 256"}), "Sd", 16777215, 4},
        {with({"D = 2147483648", "Sd = D / 256"}), "Sd", 8388608, 4},
        {with({"D = 305419896", "Sd = D / 256"}), "Sd", 1193046, 4},
        {with({"D = 4294967190", "Dq = D / 256"}), "Dq", 16777215, 4},
        {with({"D = 4294967190", "Sd = D / 65536"}), "Sd", 65535, 4},
        {with({"Sd = -256", "Sd = Sd / 256"}), "Sd", -1, 4},
        {with({"D = 4294967190", "Sw = D / 256"}), "Sw", 65535, 2},
    });
}

// An unsigned Byte into an SWord or SDword keeps its value, whatever form
// brings it there; a signed byte's sign still reaches the destination.
TEST_F(SignedUnsignedMeet, AnUnsignedByteIntoASignedWord)
{
    const std::vector<std::string> decls = {"Dim B As Byte", "Dim B1 As Byte", "Dim B2 As Byte", "Dim Sg As SByte",
                                            "Dim W As Word", "Dim R As SWord", "Dim Sd As SDword",
                                            "Dim Arb[2] As Byte", "Dim Sab[2] As SByte",
                                            "Dim Arw[2] As Word", "Dim Iw As Word", "Dim Ib As Byte"};
    const auto with = [&](const std::vector<std::string>& body) { return Joined(decls, body); };
    Run_Meet_Cases({
        {with({"B = 200", "R = B"}), "R", 200, 2},
        {with({"B1 = 192", "B2 = 8", "R = B1 | B2"}), "R", 200, 2},
        {with({"B = 200", "R = B // 256"}), "R", 200, 2},
        {with({"B = 200", "R = B * 1"}), "R", 200, 2},
        {with({"B = 200", "R = B + 0"}), "R", 200, 2},
        {with({"B = 255", "Sd = B"}), "Sd", 255, 4},
        {with({"W = 50000", "Sd = W"}), "Sd", 50000, 4},
        {with({"Arb[1] = 200", "R = Arb[1]"}), "R", 200, 2},
        {with({"B1 = 192", "B2 = 8", "Sd = B1 | B2"}), "Sd", 200, 4},
        {with({"B1 = 200", "B2 = 255", "R = B1 & B2"}), "R", 200, 2},
        {with({"Sab[1] = -7", "R = Sab[1]"}), "R", -7, 2},
        {with({"Iw = 1", "Arb[1] = 200", "R = Arb[Iw]"}), "R", 200, 2},
        {with({"Iw = 1", "Arw[1] = 50000", "Sd = Arw[Iw]"}), "Sd", 50000, 4},
        {with({"Ib = 1", "Arw[1] = 50000", "Sd = Arw[Ib]"}), "Sd", 50000, 4},
        {with({"Iw = 1", "Sab[1] = -7", "R = Sab[Iw]"}), "R", -7, 2},
        {with({"Sg = -56", "R = Sg"}), "R", -56, 2},
        {with({"Sg = -56", "Sd = Sg"}), "Sd", -56, 4},
        {with({"Sg = -100", "R = Sg + 1"}), "R", -99, 2},
        {with({"Sg = 100", "B = 100", "R = Sg - B"}), "R", 0, 2},
    });
}


// Array-element expressions are formed in W0: the members that work byte by
// byte keep the low byte they formed when W0 is their destination.
TEST_F(SignedUnsignedMeet, ByteWiseFormsIntoW0KeepTheLowByte)
{
    const std::vector<std::string> decls = {"Dim Wa As Word", "Dim Tb As Bit", "Dim Wv As Word", "Dim Bv As Byte",
                                            "Dim I As Byte", "Dim Arb[3] As Byte", "Dim Arw[3] As Word", "I = 1"};
    const auto with = [&](const std::vector<std::string>& body) { return Joined(decls, body); };
    Run_Meet_Cases({
        {with({"Wa = 1000", "Tb = 1", "Arb[0] = Wa * Tb"}), "Arb", 232, 1},
        {with({"Wa = 1000", "Tb = 1", "Arw[0] = Wa * Tb"}), "Arw", 1000, 2},
        {with({"Wa = 1000", "Tb = 1", "Arw[I] = Wa * Tb", "Arw[0] = Arw[1]"}), "Arw", 1000, 2},
        {with({"Wa = 1000", "Tb = 0", "Arw[0] = 7", "Arw[0] = Wa * Tb"}), "Arw", 0, 2},
        {with({"Wa = 1000", "Tb = 1", "Arw[0] = Tb * Wa"}), "Arw", 1000, 2},
        {with({"Wv = 13949", "Arw[0] = Wv // 4096"}), "Arw", 1661, 2},
        {with({"Wv = 13949", "Arw[I] = Wv // 4096", "Arw[0] = Arw[1]"}), "Arw", 1661, 2},
        {with({"Wv = 65535", "Arw[0] = Wv // 512"}), "Arw", 511, 2},
        {with({"Wv = 13949", "Arw[0] = Wv // 16"}), "Arw", 13949 % 16, 2},
        {with({"Wv = 13949", "Arw[0] = Wv // 256"}), "Arw", 13949 % 256, 2},
        {with({"Wv = 13949", "Arw[0] = Wv & 4095"}), "Arw", 13949 & 4095, 2},
        {with({"Wv = 13949", "Arw[0] = Wv | 4096"}), "Arw", 13949 | 4096, 2},
        {with({"Wv = 13949", "Bv = 3", "Arw[0] = Bv ^ Wv"}), "Arw", 13949 ^ 3, 2},
        {with({"Wv = 13949", "Bv = 200", "Arw[0] = Wv + Bv"}), "Arw", 13949 + 200, 2},
        {with({"Wv = 13949", "Bv = 200", "Arw[I] = Wv & Bv", "Arw[0] = Arw[1]"}), "Arw", 13949 & 200, 2},
        {with({"Wv = 13949", "Bv = 200", "Arw[I] = Bv | Wv", "Arw[0] = Arw[1]"}), "Arw", 13949 | 200, 2},
        {with({"Wv = 13949", "Bv = 200", "Arw[I] = Wv - Bv", "Arw[0] = Arw[1]"}), "Arw", 13949 - 200, 2},
        {with({"Wv = 13949", "Arw[I] = Wv >> 8", "Arw[0] = Arw[1]"}), "Arw", 13949 >> 8, 2},
        {with({"Wv = 13949", "Arw[I] = Wv << 8", "Arw[0] = Arw[1]"}), "Arw", (13949 << 8) & 0xFFFF, 2},
        {with({"Wv = 13949", "Arw[I] = Wv * 256", "Arw[0] = Arw[1]"}), "Arw", (13949 * 256) & 0xFFFF, 2},
        {with({"Wv = 13949", "Arw[I] = Wv / 256", "Arw[0] = Arw[1]"}), "Arw", 13949 / 256, 2},
        {with({"Wv = 13949", "Arw[I] = Wv ^ 4660", "Arw[0] = Arw[1]"}), "Arw", 13949 ^ 4660, 2},
        {with({"Wv = 13949", "Arw[I] = Wv // 256", "Arw[0] = Arw[1]"}), "Arw", 13949 % 256, 2},
    });
}


// A constant above 65535 that leads (or stands left in) an expression of
// four or more operands keeps its whole value in its temporary.
TEST_F(SignedUnsignedMeet, AWideConstantLeadingALongExpression)
{
    const std::vector<std::string> decls = {"Dim B As Byte", "Dim C As Byte", "Dim R As Word", "Dim Rb As Byte",
                                            "Dim Rd As Dword"};
    const auto with = [&](const std::vector<std::string>& body) { return Joined(decls, body); };
    Run_Meet_Cases({
        {with({"B = 0", "R = 66654 / ((B - 5) // 255)"}), "R", 265, 2},
        {with({"B = 6", "R = 66654 / ((B - 5) // 255)"}), "R", 66654 & 0xFFFF, 2},
        {with({"B = 0", "Rd = 66654 / ((B - 5) // 255)"}), "Rd", 265, 4},
        {with({"B = 2", "C = 3", "R = 200000 / (B * C) + 1"}), "R", 200000 / 6 + 1, 2},
        {with({"B = 2", "C = 3", "R = 70000 - B - C + 1"}), "R", (70000 - 2 - 3 + 1) & 0xFFFF, 2},
        {with({"B = 2", "C = 3", "Rb = 131072 / (B * C) - 1"}), "Rb", (131072 / 6 - 1) & 0xFF, 1},
        {with({"B = 2", "C = 3", "R = 60000 / (B * C) + 1"}), "R", 10001, 2},
    });
}

}  // namespace
