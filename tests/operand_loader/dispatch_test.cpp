// The binary-operation dispatcher and its table: constant folding, the
// member that each signature and operator reaches, the messages, the
// dword-destination sequence, and the registry that finds the members.
#include <set>
#include <sstream>

#include "compiler/expressions/operation_interface.h"
#include "tests/operand_loader/loader_fixture.h"

using namespace oltest;

namespace {

// Dispatches binary operations through the global operand state and compares what comes out:
// recorded generator calls, error texts, or emitted lines. Run fills the globals, dispatches once
// and returns the calls, while the recorders registered in SetUp stand in for the real generators.
// The table tests bypass those globals and ask Signature_Class and Dispatch_Table_Entry directly.
// Registry rules are checked partly at compile time with static_assert and partly by dispatching
// to a member registered for the test. A test that needs other generators changes the registry
// after SetUp has filled it.
class Dispatch : public LoaderTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: it empties the generator registry, so recorders
        // registered before it would be lost.
        LoaderTest::SetUp();
        Register_Table_Recorders();
    }
    // Fills the operation interface and dispatches; gives the recorded calls.
    static std::vector<std::string> Run(const std::string& left, const std::string& right, const std::string& dest,
                                        int32_t code, std::string leftText = "LL", std::string rightText = "RR",
                                        std::string destText = "DD")
    {
        // Kind letters and the joined signature are separate globals. Both are set for each run,
        // because folding rewrites the signature while the letters stay as they were.
        LeftKindLetter = left;
        RightKindLetter = right;
        DestinationKindLetter = dest;
        OperationSignature = left + right + dest;
        OperatorCode = code;
        LeftOperandText = std::move(leftText);
        RightOperandText = std::move(rightText);
        DestinationText = std::move(destText);
        // Three different bit numbers make a swapped or misplaced bit visible in the recorded
        // text.
        LeftOperandBit = 1;
        RightOperandBit = 2;
        TargetBit = 3;
        // The recorded list outlives a single dispatch, so it is emptied here to make the result
        // hold this run's calls alone.
        Recorded_Calls().clear();
        Dispatch_Binary_Operation();
        return Recorded_Calls();
    }
};

using Calls = std::vector<std::string>;

TEST_F(Dispatch, FoldsMarkedConstantsIntoPlainOnes)
{
    // S marks a constant to be negated: "3" becomes "-3" and the signature BSW becomes BCW before
    // the member is chosen.
    EXPECT_EQ(Run("B", "S", "W", opMultiply, "BA", "3", "WA"), Calls{"Integer_multiply_BCW(BA,-3,WA)"});
    EXPECT_EQ(OperationSignature, "BCW");
    EXPECT_EQ(RightKindLetter, "S");   // the kind letters keep their marks

    // N marks a complement, so "5" becomes ~5 = -6, while S on the left turns "3" into -3. Both
    // marks fold in the same dispatch, giving CCW.
    EXPECT_EQ(Run("S", "N", "W", opAdd, "3", "5", "TQ7"), Calls{"Integer_addition_CCW(-3,-6,TQ7)"});
    EXPECT_EQ(OperationSignature, "CCW");
    // The folded texts are written back to the operand globals, not just passed to the member.
    EXPECT_EQ(LeftOperandText, "-3");
    EXPECT_EQ(RightOperandText, "-6");

    struct TFold {
        std::string Text;
        char Kind;
        std::string Folded;
    };
    // Folding works on 32 bits and prints the result as signed. 4294967295 is all ones, so its
    // complement is 0; 2147483648 negated is the same bit pattern, printed as -2147483648. Text
    // without digits counts as 0, which is why the empty text with N gives -1.
    for (const TFold& f : std::vector<TFold>{{"0", 'N', "-1"},
                                            {"0", 'S', "0"},
                                            {"4294967295", 'N', "0"},
                                            {"2147483648", 'S', "-2147483648"},
                                            {"4294967296", 'S', "0"},     // wraps modulo 2^32
                                            {"  +7xyz", 'S', "-7"},       // blanks, sign, digits up to a non-digit
                                            {"-5", 'N', "4"},
                                            {"", 'N', "-1"}})
        EXPECT_EQ(Fold_Constant_Text(f.Text, f.Kind), f.Folded) << f.Text << " " << f.Kind;

    // An unmarked operand keeps its text byte for byte.
    EXPECT_EQ(Run("C", "W", "W", opAdd, " 007x", "WA", "WB"), Calls{"Integer_addition_CWW( 007x,WA,WB)"});
}

TEST_F(Dispatch, PassesBitNumbersAndLeavesOutTheAccumulator)
{
    // A bit number follows its operand's text only where the signature has T. In TBW that is the
    // left operand, so 1 is passed and the 2 and 3 set by Run are dropped.
    EXPECT_EQ(Run("T", "B", "W", opAdd), Calls{"Integer_addition_TBW(LL,1,RR,DD)"});
    EXPECT_EQ(Run("B", "T", "T", opOr), Calls{"Integer_or_BTT(LL,RR,2,DD,3)"});
    // Destination A removes both the destination text and its bit: TTA receives LL,1,RR,2 although
    // DD and 3 are set.
    EXPECT_EQ(Run("T", "T", "A", opXor), Calls{"Integer_xor_TTA(LL,1,RR,2)"});
    EXPECT_EQ(Run("B", "B", "A", opSubtract), Calls{"Integer_subtraction_BBA(LL,RR)"});
}

TEST_F(Dispatch, RefusalsReportOnceInPassThreeOnly)
{
    // One refused combination: the signature supplies the three kind letters, and the message must
    // match exactly.
    struct TRefusal {
        std::string Signature;
        int32_t Code;
        std::string Message;
    };
    // One text serves two cases: a signature outside the table, and a known signature whose
    // operator has no entry.
    const std::string unsupported = "Unrecognised, or Unsupported Expression for this combination of variable types";
    const std::vector<TRefusal> refusals = {
        {"TXW", opAdd, unsupported},                  // not a signature of the table
        {"BZW", opAdd, unsupported},
        {"ABW", opAdd, unsupported},
        {"BBW", 12, unsupported},                     // an operator without an entry
        {"DDW", opMulHigh, unsupported},
        {"BDW", opMulHigh, "Unsupported Multiply High operation"},
        {"WDB", opMulMiddle, "Unsupported Multiply Middle operation"},
        {"BBF", opAnd, "This type of expression not supported in Bitwise And"},
        {"WFW", opOr, "This type of expression not supported in Bitwise Or"},
        {"CFT", opXor, "This type of expression not supported in Bitwise Xor"},
        {"BFW", opShiftLeft, "Unsupported Shift Left operation"},
        {"TFD", opShiftRight, "Unsupported Shift Right operation"},
        {"WFF", opReverseBits, "Unsupported Reverse operation"},
        {"BFA", opDig, "Unsupported Digit operation"},
    };
    for (const TRefusal& r : refusals) {
        // These are count-and-character constructors, so each string holds one letter of the
        // signature, as Run expects.
        const std::string left(1, r.Signature[0]), right(1, r.Signature[1]), dest(1, r.Signature[2]);
        // The passes on either side of pass 3 must refuse just as firmly, with no member called,
        // yet stay silent.
        for (uint32_t pass : {2u, 4u}) {
            PassNumber = pass;
            // Cleared for each pass so that the message from the previous refusal cannot be
            // mistaken for one from this pass.
            MessageLines.clear();
            EXPECT_TRUE(Run(left, right, dest, r.Code).empty()) << r.Signature;
            EXPECT_TRUE(MessageLines.empty()) << r.Signature << " pass " << pass;
        }
        // The helper switches to pass 3 for the call and puts pass 4 back afterwards.
        const std::vector<std::string> errors =
            Errors_In_Pass_3([&] { EXPECT_TRUE(Run(left, right, dest, r.Code).empty()) << r.Signature; });
        // Comparing with a one-element vector also fails if the same refusal is reported twice.
        EXPECT_EQ(errors, std::vector<std::string>{r.Message}) << r.Signature << " " << r.Code;
    }
}

TEST_F(Dispatch, AMemberNotBuiltYetIsNamed)
{
    // With the recorders gone, the table still names a member for WWW addition but the registry
    // cannot find it, which gives a message different from a refusal.
    Clear_Generator_Registry();
    const std::vector<std::string> errors = Errors_In_Pass_3([] { Run("W", "W", "W", opAdd); });
    EXPECT_EQ(errors, std::vector<std::string>{"'Integer_addition_WWW' is not available yet"});
    // Operator 12 has no table entry, so the unsupported message appears even with an empty
    // registry: there is no member name to report.
    EXPECT_TRUE(Errors_In_Pass_3([] { Run("W", "W", "W", 12); }) ==
                std::vector<std::string>{"Unrecognised, or Unsupported Expression for this combination of variable types"});
}

TEST_F(Dispatch, DwordDestinationClearsTheUpperWordAfterTheLowWord)
{
    // WWD has no multiply-middle member of its own. The word member WWW writes the low word, then
    // the two upper bytes, dahh and dahhh, are cleared.
    EXPECT_EQ(Lines_Of([] { Run("W", "W", "D", opMulMiddle, "WA", "WB", "DA"); }),
              (std::vector<std::string>{"; integer_mulmiddle_www(wa,wb,da)", "    clr.b dahh", "    clr.b dahhh"}));
    // Run's return value was dropped inside the lambda, but the recorded list still holds that
    // call. The member sees the plain destination name DA, without a sign of the clearing that
    // follows.
    EXPECT_EQ(Recorded_Calls(), Calls{"Integer_mulmiddle_WWW(WA,WB,DA)"});
    // A dword in WREG2 continues in the next register, so its upper bytes are wreg3 and wreg3h
    // instead of names with an HH suffix.
    EXPECT_EQ(Lines_Of([] { Run("B", "C", "D", opMulHigh, "BA", "7", "WREG2"); }),
              (std::vector<std::string>{"; integer_mulhigh_bcw(ba,7,wreg2)", "    clr.b wreg3", "    clr.b wreg3h"}));
}

// A member shaped like the multiply-high generators: the operands in W1 and
// W0, "Mul.uu W1,W0,W2", the high word W3 stored into the destination.
void Mulhigh_Like_Member(const std::string& left, const std::string& right, const std::string& destination)
{
    // The left operand stays in W1 after the multiply. For a dword destination at WREG0, W1 is
    // also the upper word, so this member leaves it non-zero.
    Emit_Instruction("Mov.w " + left + ",W1");
    Emit_Instruction("Mov.w " + right + ",W0");
    Emit_Instruction("Mul.uu W1,W0,W2");
    // The high word is stored last, after both operands have been used, so a destination of W0 can
    // overwrite the right operand.
    Emit_Instruction("Mov.w W3," + (destination == "WREG0" ? std::string("W0") : destination));
}

TEST_F(Dispatch, DwordDestinationInTheMultiplyRegistersKeepsItsUpperWordZero)
{
    // SetUp has already registered a recorder under this name. This member has to be the one
    // found, since the simulator needs instructions to run, not a comment line.
    Register_Generator(Generator_Member<&Mulhigh_Like_Member>("Integer_mulhigh_WWW"));
    const std::vector<std::string> lines = Lines_Of([] { Run("W", "W", "D", opMulHigh, "WA", "WB", "WREG0"); });
    // The operands are placed in simulated memory before the lines run; the registers then show
    // the effect of the member and the clearing together.
    sim24::Machine m = Run_Lines(lines, [](sim24::Machine& sim) {
        sim.set_word("wa", 0x1234);
        sim.set_word("wb", 0xF00D);
    });
    // The product is 0x1111ACA4, so W0 must end as 0x1111. The u suffixes keep the multiplication
    // unsigned.
    const uint32_t product = 0x1234u * 0xF00Du;
    EXPECT_EQ(m.w(0), product >> 16);
    // W1 held 0x1234 during the multiply. It ends as zero only because the clearing comes after
    // the member; clearing first would leave 0x1234 in the upper word.
    EXPECT_EQ(m.w(1), 0u) << Join(lines);
}

TEST_F(Dispatch, SignedByteWordIntoADoubleGoesToTheDoubleMember)
{
    // For BWX the signed subtract, divide and modulus share the members without the Signed_
    // prefix, whereas signed add and multiply have Signed_double members of their own, as the rows
    // of EntriesOfTheRules show.
    EXPECT_EQ(Dispatch_Table_Entry("BWX", opSignedSubtract).Member, "Double_subtraction_BWX");
    EXPECT_EQ(Dispatch_Table_Entry("BWX", opSignedDivide).Member, "Double_divide_BWX");
    EXPECT_EQ(Dispatch_Table_Entry("BWX", opSignedModulus).Member, "Double_modulus_BWX");
    // The form must be a plain call, without the conversion step of dfSignedDwordToDouble.
    EXPECT_EQ(Dispatch_Table_Entry("BWX", opSignedDivide).Form, dfCall);
}

// ---- The table ---------------------------------------------------------------

// The signatures of the table, by class.
const char* const IntegerSignatures =
    "BBA BBB BBT BBW BBD BCA BCB BCT BCW BCD BTA BTB BTT BTW BTD BWA BWB BWT BWW BWD BDA BDB BDT BDW BDD CBA CBB "
    "CBT CBW CBD CCA CCB CCT CCW CCD CTA CTB CTT CTW CTD CWA CWB CWT CWW CWD CDA CDB CDT CDW CDD TBA TBB TBT TBW "
    "TBD TCA TCB TCT TCW TCD TTA TTB TTT TTW TTD TWA TWB TWT TWW TWD TDA TDB TDT TDW TDD WBA WBB WBT WBW WBD WCA "
    "WCB WCT WCW WCD WTA WTB WTT WTW WTD WWA WWB WWT WWW WWD WDA WDB WDT WDW WDD DBA DBB DBT DBW DBD DCA DCB DCT "
    "DCW DCD DTA DTB DTT DTW DTD DWA DWB DWT DWW DWD DDA DDB DDT DDW DDD";
// At least one F and no X: 25 operand pairs without F take destination F, and 11 pairs with F take
// six destinations each, 25 + 66 = 91.
const char* const FloatSignatures =
    "BBF BCF BTF BWF BDF BFA BFB BFT BFW BFD BFF CBF CCF CTF CWF CDF CFA CFB CFT CFW CFD CFF TBF TCF TTF TWF TDF "
    "TFA TFB TFT TFW TFD TFF WBF WCF WTF WWF WDF WFA WFB WFT WFW WFD WFF DBF DCF DTF DWF DDF DFA DFB DFT DFW DFD "
    "DFF FBA FBB FBT FBW FBD FBF FCA FCB FCT FCW FCD FCF FTA FTB FTT FTW FTD FTF FWA FWB FWT FWW FWD FWF FDA FDB "
    "FDT FDW FDD FDF FFA FFB FFT FFW FFD FFF";
// At least one X, but with gaps: 115 of the 127 possible combinations. TX with any destination,
// TFX, FTX, XTF, XFA and XFT are absent.
const char* const DoubleSignatures =
    "BBX BCX BTX BWX BDX BFX BXA BXB BXT BXW BXD BXF BXX CBX CCX CTX CWX CDX CFX CXA CXB CXT CXW CXD CXF CXX TBX "
    "TCX TTX TWX TDX WBX WCX WTX WWX WDX WFX WXA WXB WXT WXW WXD WXF WXX DBX DCX DTX DWX DDX DFX DXA DXB DXT DXW "
    "DXD DXF DXX FBX FCX FWX FDX FFX FXA FXB FXT FXW FXD FXF FXX XBA XBB XBT XBW XBD XBF XBX XCA XCB XCT XCW XCD "
    "XCF XCX XTA XTB XTT XTW XTD XTX XWA XWB XWT XWW XWD XWF XWX XDA XDB XDT XDW XDD XDF XDX XFB XFW XFD XFF XFX "
    "XXA XXB XXT XXW XXD XXF XXX";

// Splits at blanks. The continued literal lines must end in a blank, or two signatures would join
// into one six-letter word.
std::set<std::string> Words(const char* text)
{
    std::istringstream in(text);
    std::set<std::string> words;
    for (std::string w; in >> w;) words.insert(w);
    return words;
}

TEST_F(Dispatch, TheTableHoldsExactlyTheThreeClassesOfSignatures)
{
    const std::set<std::string> expected[] = {Words(IntegerSignatures), Words(FloatSignatures), Words(DoubleSignatures)};
    // 125 integer, 91 float and 115 double signatures. The sets drop duplicates, so a signature
    // listed twice within a class makes this sum too small.
    EXPECT_EQ(expected[0].size() + expected[1].size() + expected[2].size(), 331u);
    std::set<std::string> found[3];
    // The letters include N, S and Z, which occur in no listed signature. Of the 11 x 11 x 11 =
    // 1331 combinations, 1000 must therefore be classed as scNone.
    const std::string letters = "ABCDFNSTWXZ";
    for (char l : letters)
        for (char r : letters)
            for (char d : letters) {
                const std::string signature{l, r, d};
                const TSignatureClass c = Signature_Class(signature);
                // The index relies on the three classes being consecutive enumerators starting at
                // scInteger, in the order of the expected array.
                if (c != scNone) found[c - scInteger].insert(signature);
            }
    for (int c = 0; c < 3; ++c) EXPECT_EQ(found[c], expected[c]) << "class " << c;
}

// Turns an entry into one string so that form, member and message are compared together.
std::string Describe(const TDispatchEntry& e)
{
    switch (e.Form) {
    case dfNoSignature: return "message 1";
    case dfNoEntry: return "none";
    case dfCall: return e.Member;
    case dfDwordDestination: return "clear, " + e.Member;
    case dfSignedDwordToDouble: return e.Member + ", to double";
    // The text is appended only when the entry has one, which separates "message 9 Bitwise And"
    // from a bare "message 53".
    case dfMessage: return "message " + std::to_string(e.Message) + (e.MessageText.empty() ? "" : " " + std::string(e.MessageText));
    }
    // Reached only for a form value outside the cases above; no expected row reads "?".
    return "?";
}

TEST_F(Dispatch, EntriesOfTheRules)
{
    struct TRow {
        const char* Signature;
        int32_t Code;
        const char* Entry;
    };
    // Codes 30 and -1 check that operators outside the defined ones give no entry. Signed and
    // unsigned codes can differ for one signature: BFW shifted left gives message 55, but its
    // signed form gives none.
    const TRow rows[] = {
        {"BBD", opMulHigh, "clear, Integer_mulhigh_BBW"},
        {"BTD", opMulMiddle, "clear, Integer_mulmiddle_BTW"},
        {"CWA", opMulHigh, "Integer_mulhigh_CWA"},
        {"DDW", opMulHigh, "none"},
        {"BDW", opMulHigh, "message 53"},
        {"DWW", opMulMiddle, "message 54"},
        {"DDD", opSignedShiftRight, "Signed_integer_shiftright_DDD"},
        {"TWA", opDig, "Integer_dig_TWA"},
        {"BBW", 12, "none"},
        {"BBW", 30, "none"},
        {"BBW", -1, "none"},
        {"BBF", opAnd, "message 9 Bitwise And"},
        {"CDF", opAnd, "message 9 Bitwise And"},
        {"TBF", opAnd, "Float_and_TBF"},
        {"BDF", opAnd, "none"},
        {"WFW", opOr, "message 9 Bitwise Or"},
        {"DFW", opOr, "none"},
        {"FWW", opOr, "none"},
        {"FCW", opShiftLeft, "Signed_integer_shiftleft_DCW"},   // the float's value as a signed dword
        {"FBF", opShiftRight, "Signed_float_shiftright_DBF"},
        {"FBF", opSignedShiftRight, "Signed_float_shiftright_DBF"},
        {"FDA", opSignedShiftLeft, "Signed_integer_shiftleft_DDA"},
        {"FTW", opShiftLeft, "none"},
        {"FFF", opShiftRight, "none"},
        {"BFW", opShiftLeft, "message 55"},
        {"BFW", opSignedShiftLeft, "none"},
        {"TFA", opModulus, "none"},
        {"TFA", opSignedModulus, "none"},
        {"TFA", opAdd, "Float_addition_TFA"},
        {"CFF", opSignedAdd, "Float_addition_CFF"},
        {"TTF", opSignedMultiply, "Float_multiply_TTF"},
        {"CFF", opSignedModulus, "Signed_float_modulus_CFF"},
        {"WWF", opSignedSubtract, "Signed_float_subtraction_WWF"},
        {"BWF", opSignedShiftLeft, "Signed_float_shiftleft_BWF"},
        {"WWF", opSignedShiftLeft, "Signed_float_shiftleft_WWF"},
        {"DDF", opMulHigh, "none"},
        {"WWF", opMulHigh, "message 53"},
        {"TWF", opReverseBits, "Float_reverse_TWF"},
        {"XXX", opSignedDivide, "Double_divide_XXX"},
        {"XXA", opSignedDivide, "Signed_double_divide_XXA"},
        {"FXF", opSignedSubtract, "Double_subtraction_FXF"},
        {"FXF", opSignedModulus, "Signed_double_modulus_FXF"},
        {"BWX", opAdd, "Double_addition_BWX"},
        {"BWX", opSignedAdd, "Signed_double_addition_BWX"},
        {"BWX", opSignedMultiply, "Signed_double_multiply_BWX"},
        {"BWX", opSignedSubtract, "Double_subtraction_BWX"},
        {"XBW", opAnd, "none"},
        {"TXB", opAdd, "message 1"},
        {"XFA", opAdd, "message 1"},
        {"XTX", opMultiply, "Double_multiply_XTX"},
    };
    for (const TRow& row : rows)
        EXPECT_EQ(Describe(Dispatch_Table_Entry(row.Signature, row.Code)), row.Entry) << row.Signature << " " << row.Code;
}

// ---- The registry --------------------------------------------------------------

void Bit_Member(const std::string&, uint8_t, const std::string&, const std::string&, int32_t) {}
// The bodies are empty because only the parameter lists matter: Generator_Member takes the operand
// shape from them. Two texts and no destination fit a signature ending in A.
void Accumulator_Member(const std::string&, const std::string&) {}
void Word_Member(const std::string&, const std::string&, const std::string&) {}

// TWT needs a bit after the first and the last text, BXA has no destination, and FCW takes three
// plain texts, so each name agrees with its function.
constexpr TGeneratorMember SoundRows[] = {
    Generator_Member<&Bit_Member>("Sample_unit_TWT"),
    Generator_Member<&Accumulator_Member>("Sample_unit_BXA"),
    Generator_Member<&Word_Member>("Sample_unit_FCW"),
};
// Checked during compilation, so an unsound family stops the build before a test can run.
static_assert(Generator_Family_Is_Sound(TGeneratorFamily{"Sample_unit", SoundRows}));

constexpr TGeneratorMember MisshapedRows[] = {
    Generator_Member<&Word_Member>("Sample_unit_WWW"),
    Generator_Member<&Word_Member>("Sample_unit_TWW"),   // a bit operand needs its bit number
};
// The result is the zero-based index of the first bad row; row 0 is sound, so 1 is expected.
static_assert(First_Bad_Generator_Member(TGeneratorFamily{"Sample_unit", MisshapedRows}) == 1);
constexpr TGeneratorMember TwiceRows[] = {
    Generator_Member<&Word_Member>("Sample_unit_WWW"),
    Generator_Member<&Word_Member>("Sample_unit_WWW"),
};
// Of two equal names the later one is reported, because the first is still unique when it is
// checked.
static_assert(First_Bad_Generator_Member(TGeneratorFamily{"Sample_unit", TwiceRows}) == 1);
constexpr TGeneratorMember MisnamedRows[] = {Generator_Member<&Accumulator_Member>("Other_unit_BBA")};
// The shape suits BBA, so the name outside the Sample_unit family is what makes row 0 bad.
static_assert(First_Bad_Generator_Member(TGeneratorFamily{"Sample_unit", MisnamedRows}) == 0);
constexpr TGeneratorMember BadLetterRows[] = {Generator_Member<&Word_Member>("Sample_unit_AWW")};
// A is accepted as a destination letter but not as a left operand, even though the three-text
// shape is otherwise right.
static_assert(First_Bad_Generator_Member(TGeneratorFamily{"Sample_unit", BadLetterRows}) == 0);

// A global, because the member is a plain function used as a template argument and cannot capture
// a local variable.
std::string LastCall;
void Shaped_Member(const std::string& left, uint8_t leftBit, const std::string& right, const std::string& dest,
                   int32_t destBit)
{
    // std::to_string promotes the uint8_t to int, so the bit is written as a number and not as a
    // character.
    LastCall = left + "/" + std::to_string(leftBit) + "/" + right + "/" + dest + "/" + std::to_string(destBit);
}

TEST_F(Dispatch, AFamilyRegistersItsMembersWithOneTable)
{
    // Removing the recorders first ensures that a member found below came from the family's table.
    Clear_Generator_Registry();
    constexpr TGeneratorMember rows[] = {Generator_Member<&Shaped_Member>("Integer_and_TWT")};
    Register_Generator_Family(TGeneratorFamily{"Integer_and", rows});
    ASSERT_NE(Find_Generator("Integer_and_TWT"), nullptr);
    // Registering TWT does not make its neighbour TWW available.
    EXPECT_EQ(Find_Generator("Integer_and_TWW"), nullptr);
    Run("T", "W", "T", opAnd, "FLAGS", "WA", "SR");
    // Bits 1 and 3 come from Run. The right operand's bit 2 is absent because W takes no bit
    // number.
    EXPECT_EQ(LastCall, "FLAGS/1/WA/SR/3");
    EXPECT_TRUE(MessageLines.empty());
}

}  // namespace
