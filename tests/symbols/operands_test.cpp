#include "compiler/text/literals.h"
#include "compiler/text/text_functions.h"
#include "symbols_state.h"

namespace {

// A program's names: word X, dword D, double F, byte B, bit T (bit 3 of B),
// String S, SWord SW, one-letter word Y, constants C5 = 5 and FC = 1.5, the
// register PORTB, the global CNT and CNT of procedure P, and the label LOOP1.
class OperandsTest : public SymbolsTest {
protected:
    void SetUp() override
    {
        SymbolsTest::SetUp();
        PassNumber = 1;
        Add_Test_Variable("X", tcWord, 2);
        Add_Test_Variable("D", tcDword, 4);
        Add_Test_Variable("F", tcDouble, 8);
        Add_Test_Variable("B", tcByte, 1);
        Add_Test_Entry("T", tcBit, ekAlias, "B", 0, 0, 3);
        Add_Test_Entry("S", tcString, ekString, "S", 0, 0, 10);
        Add_Test_Variable("SW", tcWord, 2, 1);
        Add_Test_Variable("Y", tcWord, 2);
        Add_Test_Entry("C5", tcIntConst, ekConstant, "5");
        Add_Test_Entry("FC", tcFloatConst, ekConstant, "1.5");
        CurrentOperand.TypeCode = tcWord;
        CurrentOperand.Address = 0x2CA;
        Declare_Register_Name("PORTB");
        Add_Test_Variable("CNT", tcWord, 2);
        Add_Test_Variable("P_CNT", tcByte, 1, 0, 1);
        Declare_Label("LOOP1", "Loop1", 0, 0, 0, 0);
        PassNumber = 3;
    }
};

struct TResolveCase {
    const char* Text;
    int32_t TypeCode;
    const char* AsmText;
    uint32_t BitOrLength;
    const char* Error;      // the message reported, "" for none
    uint8_t IsSigned = 0;
};

TEST_F(OperandsTest, ResolvesEveryForm)
{
    const TResolveCase cases[] = {
        // indirect, literals and prefixes
        {"[W1]", tcWord, "[W1]", 0, ""},
        {"1.5", tcFloatConst, "1.5", 0, ""},
        {"-1.5", tcFloatConst, "-1.5", 0, ""},
        {"1.BIT3", tcIntConst, "0", 0, ""},
        {"12.BIT3", tcIntConst, "1", 0, ""},
        {"-5", tcIntConst, "251", 0, ""},
        {"~5", tcIntConst, "250", 0, ""},
        {"-0", tcIntConst, "0", 0, ""},
        {"-300", tcIntConst, "65236", 0, ""},
        {"~70000", tcIntConst, "4294897295", 0, ""},
        {"$1234.HIGHWORD", tcIntConst, "4660", 0, ""},
        {"$123456.HIGHWORD", tcIntConst, "4660", 0, ""},
        {"$12345678.HIGHWORD", tcIntConst, "4660", 0, ""},
        {"$1234.HIGHBYTE", tcIntConst, "18", 0, ""},
        {"$12345678.BYTE2", tcIntConst, "52", 0, ""},
        {"$12345678.BIT4", tcIntConst, "1", 0, ""},
        {"$1234.C5", tcIntConst, "1", 0, ""},
        // labels, a suffix is ignored
        {"LOOP1", tcLabel, "LOOP1", 0, ""},
        {"LOOP1.3", tcLabel, "LOOP1", 0, ""},
        // parts of a word
        {"X.HIGHBYTE", tcByte, "_XH", 0, ""},
        {"X.BYTE1", tcByte, "_XH", 0, ""},
        {"X.SBYTE1", tcByte, "_XH", 0, "", 1},
        {"X.12", tcBit, "_XH", 4, ""},
        {"X.BIT3", tcBit, "_X", 3, ""},
        {"X.C5", tcBit, "_X", 5, ""},
        {"X.16", tcWord, "_X", 0, "Bit number out of range for this type of variable"},
        {"X.DWORD", tcDword, "_X", 0, ""},
        {"X.HIGHWORD", tcWord, "_X", 0, "Invalid Cast for this type of variable"},
        {"X.BYTE2", tcWord, "_X", 0, "Invalid Cast for this type of variable"},
        {"X.NOSUCH", tcEmpty, "X.NOSUCH", 0, "Item ' NOSUCH ' not found"},
        // parts of a dword and a double
        {"D.HIGHWORD", tcWord, "_DHH", 0, ""},
        {"D.SWORD1", tcWord, "_DHH", 0, "", 1},
        {"D.BYTE3", tcByte, "_DHHH", 0, ""},
        {"D.HIGHBYTE", tcByte, "_DHHH", 0, ""},
        {"D.25", tcBit, "_DHHH", 1, ""},
        {"D.32", tcDword, "_D", 0, "Bit number out of range for this type of variable"},
        {"F.HIGHBYTE", tcByte, "_FHHHHHHH", 0, ""},
        {"F.63", tcBit, "_FHHHHHHH", 7, ""},
        // parts of a byte and a bit
        {"B.WORD", tcByte, "_B", 0, "Invalid Cast for this type of variable"},
        {"B.BYTE1", tcByte, "_B", 0, "Invalid Cast for this type of variable"},
        {"B.BYTE0", tcByte, "_B", 0, ""},
        {"B.SBYTE", tcByte, "_B", 0, "", 1},
        {"B.8", tcByte, "_B", 0, "Bit number out of range for this type of variable"},
        {"T.3", tcBit, "_B", 3, "Invalid Cast for this type of variable"},
        {"T.BYTE", tcBit, "_B", 3, "Invalid Cast for this type of variable"},
        // strings, registers, constants
        {"S.BYTE", tcString, "_S", 10, "Invalid Cast for this type of variable"},
        {"PORTB.TRIS", tcWord, "TRISB", 0, ""},
        {"PORTB.LATCH", tcWord, "LATB", 0, ""},
        {"C5.BIT0", tcIntConst, "1", 0, ""},
        {"C5.2", tcIntConst, "1", 0, ""},
        {"C5.HIGHBYTE", tcIntConst, "0", 0, ""},
        {"C5.TRIS", tcIntConst, "5", 0, "Invalid Cast for this type of variable"},
        // a float constant's parts are those of its pattern 0x3FC00000
        {"FC.BYTE3", tcIntConst, "63", 0, ""},
        {"FC.HIGHWORD", tcIntConst, "16320", 0, ""},
        {"FC.BYTE0", tcIntConst, "0", 0, ""},
        {"FC.22", tcIntConst, "1", 0, ""},
        // names
        {"SW", tcWord, "SW", 0, "", 1},
        {"Y", tcWord, "_Y", 0, ""},
        {"Z", tcEmpty, "Z", 0, "Item ' Z ' not found"},
        {"CNT", tcWord, "CNT", 0, ""},
        {"", tcEmpty, "_X", 0, ""},   // only the type changes
    };
    for (const TResolveCase& c : cases) {
        MessageLines.clear();
        LineHasError = false;
        ErrorCount = 0;
        Lookup_Operand(0, "X");   // every case starts from another operand
        const std::string previousItem = "PREVIOUS";
        ItemText = previousItem;
        Lookup_Operand(1, c.Text);
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(CurrentOperand.TypeCode, c.TypeCode);
        EXPECT_EQ(CurrentOperand.AsmText, c.AsmText);
        EXPECT_EQ(CurrentOperand.BitOrLength, c.BitOrLength);
        EXPECT_EQ(CurrentOperand.IsSigned, c.IsSigned);
        EXPECT_EQ(ItemText, previousItem);
        const std::vector<std::string> errors = Messages();
        EXPECT_EQ(errors.empty() ? "" : errors[0], c.Error);
    }
}

TEST_F(OperandsTest, IndirectFormIsAWordOfKindTwo)
{
    Lookup_Operand(1, "[W2++]");
    EXPECT_EQ(CurrentOperand.Kind, ekScalar);
    EXPECT_EQ(CurrentOperand.TypeCode, tcWord);
    EXPECT_TRUE(Load_Named_Var(1, 3, "[W3]"));
    EXPECT_EQ(CurrentOperand.Name, "[W3]");
}

TEST_F(OperandsTest, QuotedStringsTakeTheScannersText)
{
    QuotedStringRead = true;
    QuotedStringLength = 5;
    ItemText = "Hello";
    Lookup_Operand(1, "ignored");
    EXPECT_EQ(CurrentOperand.TypeCode, tcQuotedString);
    EXPECT_EQ(CurrentOperand.AsmText, "Hello");
    EXPECT_EQ(CurrentOperand.BitOrLength, 5u);
    EXPECT_FALSE(QuotedStringRead);

    // One character arrives as the decimal text of its code.
    QuotedStringRead = true;
    QuotedStringLength = 1;
    ItemText = "65";
    Lookup_Operand(1, ItemText);
    EXPECT_EQ(CurrentOperand.TypeCode, tcIntConst);
    EXPECT_EQ(CurrentOperand.AsmText, "65");
    EXPECT_FALSE(QuotedStringRead);
}

TEST_F(OperandsTest, StringFollowedByABracketIsAnElement)
{
    SourceLine = ScanLine = "S[2] = 1";
    LineLength = static_cast<uint32_t>(ScanLine.size());
    Column = 1;
    Lookup_Operand(1, "S");
    EXPECT_EQ(CurrentOperand.TypeCode, tcByteArray);
    Column = 4;
    Lookup_Operand(1, "S");
    EXPECT_EQ(CurrentOperand.TypeCode, tcString);
}

TEST_F(OperandsTest, ProcedureLocalNamesComeFirstAfterPassOne)
{
    InProcedure = 1;
    CurrentProcKey = "P";
    Lookup_Operand(1, "CNT");
    EXPECT_EQ(CurrentOperand.AsmText, "P_CNT");
    EXPECT_EQ(CurrentOperand.TypeCode, tcByte);
    PassNumber = 1;
    Lookup_Operand(1, "CNT");
    EXPECT_EQ(CurrentOperand.AsmText, "CNT");
    EXPECT_TRUE(MessageLines.empty());
}

// An unknown name resolves to an empty operand: nothing of the operand
// resolved before it is taken for it, whatever suffix follows the name.
TEST_F(OperandsTest, UnknownNameKeepsNothingOfThePreviousOperand)
{
    for (const char* text : {"NOPE", "NOPE.3", "NOPE.HIGHBYTE", "5.NOPE"}) {
        for (const uint32_t pass : {1u, 2u, 3u}) {
            PassNumber = pass;
            Lookup_Operand(0, "D");
            Lookup_Operand(0, text);
            SCOPED_TRACE(std::string(text) + " in pass " + std::to_string(pass));
            EXPECT_EQ(CurrentOperand.TypeCode, tcEmpty);
            EXPECT_EQ(CurrentOperand.AsmText, text);
            EXPECT_EQ(CurrentOperand.Name, "");
            EXPECT_EQ(CurrentOperand.Address, 0);
        }
    }
    PassNumber = 3;
    LineHasError = false;
    MessageLines.clear();
    Lookup_Operand(1, "NOPE.3");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Item ' NOPE ' not found"});
    LineHasError = false;
    MessageLines.clear();
    Lookup_Operand(1, "_CPROC_");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Procedures not supported at this location yet"});
}

TEST_F(OperandsTest, ErrorsGoToTheNamedPass)
{
    for (const uint32_t pass : {1u, 2u, 3u}) {
        PassNumber = pass;
        MessageLines.clear();
        LineHasError = false;
        Resolve_Operand(1, 1, "X.16");
        EXPECT_EQ(MessageLines.size(), pass == 1 ? 1u : 0u) << pass;
    }
}

TEST_F(OperandsTest, AddressesAndRegisterNames)
{
    EXPECT_EQ(Get_Operand_Address("W7"), 14);
    EXPECT_EQ(Get_Operand_Address("W0"), 0);
    EXPECT_EQ(Get_Operand_Address("W16"), 0);
    EXPECT_EQ(Get_Operand_Address("[W3]"), -1);
    EXPECT_EQ(Get_Operand_Address("[--W3]"), -1);
    EXPECT_EQ(Get_Operand_Address("[+W3]"), -1);
    EXPECT_EQ(Get_Operand_Address("[VAR]"), 0);
    EXPECT_EQ(Get_Operand_Address("PORTB"), 0x2CA);
    EXPECT_EQ(Get_Operand_Address("PORTBH"), 0x2CB);
    EXPECT_EQ(Get_Operand_Address("NOPE"), 0);

    EXPECT_FALSE(Is_Far_Address(0x1FFF));
    EXPECT_TRUE(Is_Far_Address(0x2000));
    EXPECT_TRUE(Is_Far_Address(0xFFFFFE));
    EXPECT_FALSE(Is_Far_Address(0xFFFFFF));
    EXPECT_FALSE(Is_Far_Address(static_cast<uint32_t>(-1)));

    EXPECT_EQ(Get_Short_Register_Name("WREG12"), "W12");
    EXPECT_EQ(Get_Short_Register_Name("W12"), "W12");
    EXPECT_EQ(Get_Short_Register_Name("W16"), "");
    EXPECT_EQ(Get_Short_Register_Name("WREG"), "");
    EXPECT_EQ(Get_Short_Register_Name("WREG012"), "");
}

TEST_F(OperandsTest, ConstantPrefixes)
{
    const struct {
        char Prefix;
        const char* Text;
        uint32_t Value;
    } cases[] = {
        {'-', "5", 251},    {'~', "5", 250},         {'-', "0", 0},          {'~', "0", 255},
        {'-', "255", 1},    {'-', "256", 65280},     {'~', "65535", 0},      {'-', "65536", 0xFFFF0000u},
        {'~', "70000", ~70000u}, {'-', "$FFFFFFFF", 1}, {'\0', "300", 300}, {'+', "7", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Apply_Constant_Prefix(c.Prefix, c.Text), c.Value) << c.Prefix << c.Text;
}

// Decimal digits read in place give Text_To_Value's number, wrapped beyond
// 32 bits as it wraps; every other form is Text_To_Value's own.
TEST_F(OperandsTest, NumberTextValueAnswersAsTextToValue)
{
    PassNumber = 3;
    for (const std::string text : {"0", "7", "00012", "65535", "4294967295", "4294967296", "99999999999999999999",
                                   "$FF", "%101", "0X1F", "0B11", "1.5E2", "12.75", "-5", " 5", "", "3E38"})
        EXPECT_EQ(Number_Text_Value(text), Text_To_Value(text)) << text;
}

TEST_F(OperandsTest, DuplicateChecks)
{
    PassNumber = 1;
    CurrentProcKey = "P";
    EXPECT_FALSE(Check_Duplicate_Var("NEWNAME", "NewName"));
    EXPECT_TRUE(Check_Duplicate_Var("P_CNT", "P_Cnt"));
    LineHasError = false;
    EXPECT_TRUE(Check_Duplicate_Var("CNT", "Cnt"));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Duplicate Variable 'Cnt' ", "Duplicate Variable 'Cnt' "}));

    MessageLines.clear();
    for (const uint32_t pass : {2u, 3u, 4u}) {
        PassNumber = pass;
        EXPECT_TRUE(Check_Duplicate_Var("NEWNAME", "NewName")) << pass;
    }
    PassNumber = 2;
    EXPECT_TRUE(Check_Duplicate_Var_Pass3("NEWNAME", "NewName"));
    PassNumber = 3;
    EXPECT_FALSE(Check_Duplicate_Var_Pass3("NEWNAME", "NewName"));
    LineHasError = false;
    EXPECT_TRUE(Check_Duplicate_Name_Pass3("CNT"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Duplicate Variable 'CNT' "});
}

} // namespace
