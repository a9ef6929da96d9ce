// Bit, part and whole aliases, and named constants split into byte constants.
#include "decl_fixture.h"

namespace {

using AliasConstantTest = DeclTest;

// The fields of a symbol table entry that these tests compare; addresses are checked separately.
struct TExpectedEntry {
    const char* Name;
    int32_t Kind;
    int32_t TypeCode;
    // For an alias this is the name of the target byte or element, and for a constant the text of
    // its value, such as "-5".
    const char* AsmName;
    // For a bit alias the bit within its byte, 0 to 7; for a string alias the length of the
    // target, 11 for a String * 10. The other entries here have 0.
    uint32_t BitOrLength;
    uint8_t IsSigned;
    // Set on an alias's own entry and clear on its further bytes, as with X4 and X4H. Constants
    // have 0, and so does the SQWORD alias X5.
    uint8_t IsHead;
};

// Looks each name up afresh, so the order of the list does not matter. A missing name ends this
// function at once and leaves the later entries unchecked, while the calling test runs on.
void Expect_Entries(const std::vector<TExpectedEntry>& expected)
{
    for (const TExpectedEntry& e : expected) {
        SCOPED_TRACE(e.Name);
        const int32_t index = Find_Var_Index(e.Name);
        // Must stay ahead of the cast below, which would turn a negative index into a huge one.
        ASSERT_GE(index, 0);
        const SymbolTable& entry = VariableTable[static_cast<size_t>(index)];
        EXPECT_EQ(entry.Kind, e.Kind);
        EXPECT_EQ(entry.TypeCode, e.TypeCode);
        EXPECT_EQ(entry.AsmName, e.AsmName);
        EXPECT_EQ(entry.BitOrLength, e.BitOrLength);
        EXPECT_EQ(entry.IsSigned, e.IsSigned);
        EXPECT_EQ(entry.IsHead, e.IsHead);
    }
}

TEST_F(AliasConstantTest, ConstantsSplitIntoTheirByteConstants)
{
    ASSERT_EQ(Compile({"Dim K1 As 255", "Dim K2 As 256", "Dim K3 As 65536", "Dim K4 As 5 - 10", "Dim K5 As -1",
                       "Dim K6 As $12345678", "Dim F As 1.5", "Dim G As -2.5 * 1"}),
              4u);
    // A constant keeps its value in the Address field. The pointer is not checked, so this serves
    // only names that must exist; absent ones are compared with nullptr directly.
    const auto value = [](const char* name) { return Entry(name)->Address; };
    // The size of the value decides how many byte constants there are. 255 fits one byte and has
    // no K1H, 256 gets K2H but no K2HH, and 65536 gets all of them, even K3HHH, which is 0.
    EXPECT_EQ(value("K1"), 255);
    EXPECT_EQ(Entry("K1H"), nullptr);
    EXPECT_EQ(value("K2"), 256);
    EXPECT_EQ(value("K2H"), 1);
    EXPECT_EQ(Entry("K2HH"), nullptr);
    EXPECT_EQ(value("K3"), 65536);
    EXPECT_EQ(value("K3H"), 0);
    EXPECT_EQ(value("K3HH"), 1);
    EXPECT_EQ(value("K3HHH"), 0);
    // -5 is 0xFFFFFFFB in 32 bits, so its top byte is 255.
    Expect_Entries({{"K4", ekConstant, tcIntConst, "-5", 0, 0, 0}, {"K4HHH", ekConstant, tcIntConst, "255", 0, 0, 0}});
    EXPECT_EQ(value("K5HH"), 255);
    EXPECT_EQ(value("K6H"), 0x56);
    EXPECT_EQ(value("K6HHH"), 0x12);
    // The bytes of a float constant come from its single precision pattern: 1.5 is 0x3FC00000,
    // which gives 0 for H, 192 (0xC0) for HH and 63 (0x3F) for HHH.
    Expect_Entries({{"_F", ekConstant, tcFloatConst, "1.5", 0, 0, 0}, {"_FH", ekConstant, tcIntConst, "0", 0, 0, 0},
                    {"_FHH", ekConstant, tcIntConst, "192", 0, 0, 0}, {"_FHHH", ekConstant, tcIntConst, "63", 0, 0, 0}});
    EXPECT_EQ(value("_F"), 1);
    EXPECT_EQ(Entry("_G")->AsmName, "-2.5");
    // The whole part is cut toward zero, so -2.5 becomes -2, not -3; the full text stays in
    // AsmName.
    EXPECT_EQ(value("_G"), -2);

    // A negative constant is written as its 32-bit pattern; XTAL never.
    const std::vector<std::string> lines = Section_Lines();
    // 4294967291 is 2^32 - 5.
    EXPECT_TRUE(Has_Line(lines, ".set k4, 4294967291"));
    EXPECT_TRUE(Has_Line(lines, ".set k4hhh, 255"));
    EXPECT_TRUE(Has_Line(lines, ".set k3hh, 1"));
    EXPECT_TRUE(Has_Line(lines, ".set _f, 1"));
    EXPECT_TRUE(Has_Line(lines, ".set _g, 4294967294"));
}

TEST_F(AliasConstantTest, AConstantNamedXtalIsNotWritten)
{
    ASSERT_EQ(Compile({"Dim __XTAL As 8"}), 4u);
    PassNumber = 1;
    Declare_Number_Equate("XTAL", 8);
    // Shows that XTAL did enter the table as a constant, so the absent line below is the writer's
    // choice and not a failed declaration.
    ASSERT_EQ(Entry("XTAL")->Kind, ekConstant);
    const std::vector<std::string> lines = Section_Lines();
    EXPECT_FALSE(Has_Line(lines, ".set xtal, 8"));
    // The exception covers the exact name only: a longer name that ends in XTAL is still written.
    EXPECT_TRUE(Has_Line(lines, ".set __xtal, 8"));
}

TEST_F(AliasConstantTest, BitAliasesNameTheByteThatHoldsTheBit)
{
    ASSERT_EQ(Compile({"Dim W As Word", "Dim D As Dword", "Dim B As W.12", "Dim LED As PORTB.12", "Dim T As D.31",
                       "Dim M As 10", "Dim X As W.M"}),
              4u);
    // The bit number divided by 8 picks the byte and the remainder the bit in it: W.12 is bit 4 of
    // _WH and D.31 is bit 7 of _DHHH. A named constant works alike, so W.M with M = 10 is bit 2 of
    // _WH.
    Expect_Entries({{"_B", ekAlias, tcBit, "_WH", 4, 0, 1},
                    {"LED", ekAlias, tcBit, "PORTBH", 4, 0, 1},
                    {"_T", ekAlias, tcBit, "_DHHH", 7, 0, 1},
                    {"_X", ekAlias, tcBit, "_WH", 2, 0, 1}});
    EXPECT_EQ(Address_Of("LED"), Address_Of("PORTBH"));
    EXPECT_EQ(Address_Of("_T"), Address_Of("_DHHH"));
}

TEST_F(AliasConstantTest, BitAliasRefusals)
{
    struct TCase {
        std::vector<std::string> Lines;
        uint32_t Passes;
        const char* Message;
    };
    // Word and Byte are tried at the first bit past their ends, 16 and 8. Bit 40 of a Double is
    // refused although it lies within the eight bytes, while R.BYTE5, which covers the same bits,
    // is accepted as a part alias. Arrays of wider elements cannot be aliased whole, unlike the
    // Byte array used further down.
    const TCase cases[] = {
        {{"Dim R As Double", "Dim B As R.40"}, 3, "Bit number out of range for this type of variable"},
        {{"Dim W As Word", "Dim B As W.16"}, 2, "Bit number out of range for this type of variable"},
        {{"Dim Y As Byte", "Dim B As Y.8"}, 2, "Bit number out of range for this type of variable"},
        {{"Dim V As Bit", "Dim B As V.0"}, 2, "Invalid Cast for this type of variable"},
        {{"Dim W As Word", "Dim X As W.BYTE2"}, 3, "Invalid Cast for this type of variable"},
        {{"Dim W As Word", "Dim X As W.HIGHWORD"}, 3, "Invalid Cast for this type of variable"},
        {{"Dim WA[2] As Word", "Dim A2 As WA"}, 1, "Cannot alias a Word Array"},
        {{"Dim DA[2] As Dword", "Dim A2 As DA"}, 1, "Cannot alias a Dword Array"},
        {{"Dim FA[2] As Float", "Dim A2 As FA"}, 1, "Cannot alias a Float Array"},
        {{"Dim Y As Byte", "Dim X As Y AT 100"}, 1, "Unsupported extension for this type of variable"},
    };
    for (const TCase& c : cases) {
        // The last line of each program is the one refused, so it names the failing case.
        SCOPED_TRACE(c.Lines.back());
        EXPECT_EQ(Compile_Expecting(c.Lines, c.Message), c.Passes);
    }
}

TEST_F(AliasConstantTest, PartAliasesFollowThePartTable)
{
    ASSERT_EQ(Compile({"Dim D As Dword", "Dim R As Double", "Dim S As SWord", "Dim X1 As D.BYTE2", "Dim X2 As D.SBYTE2",
                       "Dim X3 As D.HIGHBYTE", "Dim X4 As D.HIGHWORD", "Dim X5 As R.SQWORD", "Dim X6 As R.DOUBLE",
                       "Dim X7 As S", "Dim X8 As R.BYTE5"}),
              4u);
    // The count of H letters is the byte offset, so BYTE2 is _DHH and BYTE5 is _RHHHHH. HIGHBYTE
    // means byte 1, even in a Dword, and HIGHWORD starts at byte 2. An S before the part name
    // changes only the sign. The further bytes of the eight-byte aliases keep the type of the
    // whole, but X4H is a Byte.
    Expect_Entries({
        {"X1", ekAlias, tcByte, "_DHH", 0, 0, 1},
        {"X2", ekAlias, tcByte, "_DHH", 0, 1, 1},
        {"X3", ekAlias, tcByte, "_DH", 0, 0, 1},
        {"X4", ekAlias, tcWord, "_DHH", 0, 0, 1},
        {"X4H", ekAlias, tcByte, "_DHHH", 0, 0, 0},
        {"X5", ekAlias, tcQword, "_R", 0, 1, 0},
        {"X5HHHHHHH", ekAlias, tcQword, "_RHHHHHHH", 0, 1, 0},
        {"X6", ekAlias, tcDouble, "_R", 0, 1, 1},
        {"X6HHHH", ekAlias, tcDouble, "_RHHHH", 0, 1, 0},
        // A whole alias of an SWord is signed as the SWord is.
        {"X7", ekAlias, tcWord, "_S", 0, 1, 1},
        {"X7H", ekAlias, tcWord, "_SH", 0, 1, 0},
        {"X8", ekAlias, tcByte, "_RHHHHH", 0, 0, 1},
    });
    EXPECT_EQ(Address_Of("X4H"), Address_Of("_DHHH"));
    // A Word alias writes its two set lines; an 8-byte alias eight.
    const std::vector<std::string> lines = Section_Lines();
    // The addresses follow from how the fixture places D, R and S, so another variable in the
    // program could move them. The last one is byte 7 of R, which therefore starts at 0x087E.
    EXPECT_TRUE(Has_Line(lines, ".set x7, 0x0878"));
    EXPECT_TRUE(Has_Line(lines, ".set x7h, 0x0879"));
    EXPECT_TRUE(Has_Line(lines, ".set x5hhhhhhh, 0x0885"));
}

TEST_F(AliasConstantTest, WholeAliasesOfRegistersLabelsAndStrings)
{
    // The repeated X line is deliberate: with SHARED, declaring the same alias twice gives no
    // message.
    ASSERT_EQ(Compile({"Dim P As PORTB", "Dim S1 As String * 10", "Dim S2 As S1", "Dim S3[4] As S1",
                       "Dim Y As Byte", "Dim X As Y SHARED", "Dim X As Y SHARED"}),
              4u);
    EXPECT_TRUE(MessageLines.empty());
    // A String * 10 has eleven elements, S1_0 to S1_10, and S2 covers them all. S3[4] gets only
    // S3_0 to S3_3, yet its head still carries the target's length of 11.
    Expect_Entries({{"_P", ekAlias, tcWord, "PORTB", 0, 0, 1},
                    {"_PH", ekAlias, tcWord, "PORTBH", 0, 0, 0},
                    {"S2", ekStringAlias, tcString, "S1_0", 11, 0, 1},
                    {"S2_10", ekStringAliasElement, tcByte, "S1_10", 0, 0, 0},
                    {"S3", ekStringAlias, tcString, "S1_0", 11, 0, 1},
                    {"S3_3", ekStringAliasElement, tcByte, "S1_3", 0, 0, 0}});
    EXPECT_EQ(Entry("S3_4"), nullptr);
    EXPECT_EQ(Address_Of("_P"), Address_Of("PORTB"));
    EXPECT_EQ(Address_Of("S2_10"), Address_Of("S1_10"));
    const std::vector<std::string> lines = Section_Lines();
    EXPECT_TRUE(Has_Line(lines, ".set s3_3, 0x087d"));
}

// A length in brackets is the element count of an alias of a String or a
// Byte array, from 1 to the target's length: 0 or a minus sign made the
// alias take the whole target, a larger count aliased bytes behind it, and
// a length beside any other target, or a String declaration, was dropped.
TEST_F(AliasConstantTest, BracketLengthsThatNoAliasTakes)
{
    struct TCase {
        const char* Line;
        uint32_t Passes;
        const char* Message;
    };
    // The upper limit is the target's own element count, 11 for S1 and 4 for BA. The count is
    // evaluated first, so 2 - 2 is refused as 0. 4294967297 is 2^32 + 1 and would pass as 1 if it
    // were cut to 32 bits before the check.
    const TCase cases[] = {
        {"Dim SX[0] As S1", 1, "Too few elements in Array 'SX' declaration. Minimum value is 1"},
        {"Dim SX[-1] As S1", 1, "Too few elements in Array 'SX' declaration. Minimum value is 1"},
        {"Dim SX[2 - 2] As BA", 1, "Too few elements in Array 'SX' declaration. Minimum value is 1"},
        {"Dim SX[12] As S1", 1, "Too many elements in Array 'SX' declaration. Maximum value is 11"},
        {"Dim SX[5] As BA", 1, "Too many elements in Array 'SX' declaration. Maximum value is 4"},
        {"Dim SX[4294967297] As S1", 1, "Too many elements in Array 'SX' declaration. Maximum value is 11"},
        {"Dim SX[3] As WW", 3, "Variable type declaration missing or incorrect"},
        {"Dim SX[3] As S1.1", 3, "Variable type declaration missing or incorrect"},
        {"Dim SX[3] As 5", 3, "Variable type declaration missing or incorrect"},
        {"Dim SX[5] As String * 3", 1, "String arrays not supported in this version of the compiler"},
        {"Dim SX[2] As String = \"AB\"", 1, "String arrays not supported in this version of the compiler"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(Compile_Expecting({"Dim S1 As String * 10", "Dim BA[4] As Byte", "Dim WW As Word", c.Line}, c.Message),
                  c.Passes);
        // A refused declaration must not leave even its first element in the table.
        EXPECT_EQ(Entry("SX_0"), nullptr);
    }
    // The whole length of either target is taken as written.
    SetUp();
    ASSERT_EQ(Compile({"Dim S1 As String * 10", "Dim BA[4] As Byte", "Dim SX[11] As S1", "Dim SY[4] As BA"}), 4u);
    EXPECT_TRUE(MessageLines.empty());
    // Elements count from 0, so the last one of eleven is SX_10 and the last one of four is SY_3.
    EXPECT_NE(Entry("SX_10"), nullptr);
    EXPECT_NE(Entry("SY_3"), nullptr);
}

TEST_F(AliasConstantTest, InitialValueOfAPartAliasIsCompiledFromPassTwoOn)
{
    ASSERT_EQ(Compile({"Dim Y As Word", "Dim X As Y.BYTE0 = 5"}), 4u);
    EXPECT_TRUE(MessageLines.empty());
    std::string code;
    for (const std::string& line : AsmLines)
        code += line + "\n";
    // BYTE0 is the first byte of Y, so the code that stores the value names _y itself. Only that
    // name is looked for, not the instruction or the 5.
    EXPECT_NE(code.find("_y"), std::string::npos) << code;
}

} // namespace
