// RAM arrangement and the variable sections: the size classes and areas,
// alignment, the stack, aliases following their targets, the overflow
// errors, and the section and symbol lines written for the assembler.
#include "decl_fixture.h"

namespace {

// The block that Write_Var_Debug_Directives writes for a scalar.
std::vector<std::string> Scalar_Block(const std::string& name, int size, const std::string& type)
{
    // Builds eight lines. Callers depend on that number: with the section line at index 0 and one
    // block behind it, the first .set line has index 9. For ("_w", 2, "016") the second line is
    // "_w: .space 2".
    return {".global " + name, name + ": .space " + std::to_string(size), ".def " + name, "  .val " + name,
            "  .scl 2", "  .size " + std::to_string(size), "  .type " + type, ".endef"};
}

void Append(std::vector<std::string>& lines, const std::vector<std::string>& more)
{
    // The added list must not be the target itself, since inserting a vector's own range into it
    // is undefined; the callers pass temporaries.
    lines.insert(lines.end(), more.begin(), more.end());
}

using PlacementTest = DeclTest;

// Variables are placed by size class, not in the order of their Dim lines: W comes first and B
// third. RAM starts at 0x800 and the stack takes 120 bytes (0x78), which makes 0x878 the first
// free address.
TEST_F(PlacementTest, WorkedExamplePlacesByClassAndWritesItsSections)
{
    ASSERT_EQ(Compile({"Dim B As Byte", "Dim W As Word", "Dim A[3] As Byte", "Dim D As Dword"}), 4u);
    EXPECT_EQ(Address_Of("_W"), 0x878);
    EXPECT_EQ(Address_Of("_WH"), 0x879);
    EXPECT_EQ(Address_Of("_D"), 0x87A);
    EXPECT_EQ(Address_Of("_DHHH"), 0x87D);
    EXPECT_EQ(Address_Of("_B"), 0x87E);
    // B ends at 0x87E and the next free byte is 0x87F, but an array head must be even, so one byte
    // is skipped.
    EXPECT_EQ(Address_Of("_A"), 0x880);
    EXPECT_EQ(Address_Of("_A_0"), 0x880);
    EXPECT_EQ(Address_Of("_A_2"), 0x882);
    // The stack's 120 bytes, then 2 for W, 4 for D, 1 for B and 3 for A, plus one byte of padding
    // before A and one behind it to end even.
    EXPECT_EQ(RamUsed, 132u);

    // Each class opens one section named after its start address. The heads get storage with
    // .space, while further bytes and elements are only .set to fixed addresses.
    std::vector<std::string> expected{"  .section .user16_0x0878,address(0x0878),bss"};
    Append(expected, Scalar_Block("_w", 2, "016"));
    Append(expected, {".set _wh, 0x0879", "  .section .user32_0x087a,address(0x087a),bss"});
    Append(expected, Scalar_Block("_d", 4, "05"));
    Append(expected, {".set _dh, 0x087b", ".set _dhh, 0x087c", ".set _dhhh, 0x087d",
                      "  .section .user8_0x087e,address(0x087e),bss"});
    Append(expected, Scalar_Block("_b", 1, "014"));
    Append(expected, {"  .section .user8a_0x0880,address(0x0880),bss", ".global _a", "_a: .space 3", ".def _a",
                      "  .val _a", "  .scl 2", "  .dim 3", "  .size 3", "  .type 074", ".endef",
                      ".set _a_0, 0x0880", ".set _a_1, 0x0881", ".set _a_2, 0x0882"});
    const std::vector<std::string> lines = Section_Lines();
    // Without enough lines the range taken below would run past the end of the list.
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(expected.size())), expected);
    // Lines may follow the expected ones, but none of them may open another section.
    for (size_t i = expected.size(); i < lines.size(); ++i)
        EXPECT_EQ(lines[i].find(".section"), std::string::npos) << lines[i];
}

// A1 fills 0x878 to 0x87A, so A2 moves from 0x87B to 0x87C. A String * 2 has elements 0 to 2 and
// takes three bytes, which sends S2 from 0x883 to 0x884.
TEST_F(PlacementTest, ByteArraysAndStringsStartEvenAndLaterHeadsAreAligned)
{
    ASSERT_EQ(Compile({"Dim A1[3] As Byte", "Dim A2[3] As Byte", "Dim S1 As String * 2", "Dim S2 As String * 4"}), 4u);
    EXPECT_EQ(Address_Of("A1"), 0x878);
    EXPECT_EQ(Address_Of("A2"), 0x87C);
    EXPECT_EQ(Address_Of("A2_2"), 0x87E);
    EXPECT_EQ(Address_Of("S1"), 0x880);
    EXPECT_EQ(Address_Of("S1_2"), 0x882);
    EXPECT_EQ(Address_Of("S2"), 0x884);
    const std::vector<std::string> lines = Section_Lines();
    const auto a2 = std::find(lines.begin(), lines.end(), ".global a2");
    ASSERT_NE(a2, lines.end());
    // A2 is not the first of its section, so the assembler must be told to skip the odd byte as
    // well, or its address would differ from the one computed here.
    EXPECT_EQ(*(a2 - 1), "  .align 2");
    const auto s1 = std::find(lines.begin(), lines.end(), ".global s1");
    ASSERT_NE(s1, lines.end());
    // S1 is the first String and opens the section of that class; the section's own address
    // already aligns it.
    EXPECT_EQ(*(s1 - 1), "  .section .users_0x0880,address(0x0880),bss");
    EXPECT_TRUE(Has_Line(lines, "  .type 062"));
}

// The array name and element 0 are two names for one place, so WA and WA_0 are both 0x880 and the
// head adds no storage.
TEST_F(PlacementTest, WordAndDwordArraysShareTheirHeadWithElementZero)
{
    ASSERT_EQ(Compile({"Dim WA[2] As Word", "Dim FA[2] As Float", "Dim X As Float", "Dim Y As Dword"}), 4u);
    // Words (none), 4-byte scalars X then Y, word arrays, dword and float arrays.
    EXPECT_EQ(Address_Of("_X"), 0x878);
    EXPECT_EQ(Address_Of("_Y"), 0x87C);
    EXPECT_EQ(Address_Of("WA"), 0x880);
    EXPECT_EQ(Address_Of("WAH"), 0x881);
    EXPECT_EQ(Address_Of("WA_0"), 0x880);
    // Element 1 starts two bytes behind the head and H adds one more: 0x880 + 2 + 1.
    EXPECT_EQ(Address_Of("WA_1H"), 0x883);
    EXPECT_EQ(Address_Of("FA"), 0x884);
    EXPECT_EQ(Address_Of("FA_0HHH"), 0x887);
    EXPECT_EQ(Address_Of("FA_1"), 0x888);
    const std::vector<std::string> lines = Section_Lines();
    EXPECT_TRUE(Has_Line(lines, "wa: .space 4"));
    // Float arrays go into the same section class as Dword arrays; both have four-byte elements.
    EXPECT_TRUE(Has_Line(lines, "  .section .user32a_0x0884,address(0x0884),bss"));
    EXPECT_TRUE(Has_Line(lines, "  .type 075"));
    // Head 0x884, plus 4 for element 1, plus 3 for its top byte.
    EXPECT_TRUE(Has_Line(lines, ".set fa_1hhh, 0x088b"));
}

TEST_F(PlacementTest, StackAtTopStartsBehindTheVariablesUnlessDeclared)
{
    // The setting goes through Apply_Settings because Compile reads the device first, and a value
    // set before that could be lost. SetUp does not clear this member, so a second Compile in the
    // same test would apply it again.
    Apply_Settings = [] { DeclareSettings.STACK_AT_TOP = 1; };
    ASSERT_EQ(Compile({"Dim W As Word", "Dim B As Byte"}), 4u);
    EXPECT_EQ(Address_Of("_W"), 0x800);
    EXPECT_EQ(Address_Of("_B"), 0x802);
    // The variables now start at 0x800 itself. They end behind B at 0x803, and the stack begins at
    // the next even address.
    EXPECT_EQ(DeclareSettings.STACK_START_ADDRESS, 0x804);
    EXPECT_EQ(RamUsed, 4u + 120u);

    // A start address declared in the pass stays as declared.
    DeclareSettings.STACK_START_ADDRESS = 0x1000;
    // The flag, not the value, marks the address as given by the program; with it set, a new
    // arrangement leaves the address alone.
    DeclareGiven.STACK_START_ADDRESS = true;
    Arrange_Variables();
    EXPECT_EQ(DeclareSettings.STACK_START_ADDRESS, 0x1000);
}

TEST_F(PlacementTest, AnOddStartOfRamStartsTheVariablesOneHigher)
{
    Apply_Settings = [] {
        DeviceInfo.XRAMSTART = 0x801;
        DeclareSettings.STACK_START_ADDRESS = 0x801;   // as the device reader sets it
    };
    ASSERT_EQ(Compile({"Dim W As Word"}), 4u);
    // 0x801 plus the 120 bytes of stack is 0x879, which is odd, so the Word moves up to 0x87A.
    EXPECT_EQ(Address_Of("_W"), 0x87A);
}

// An alias takes no RAM. Its address is worked out from its target after the target has been
// placed, so each arrangement must update it again.
TEST_F(PlacementTest, AliasesFollowTheirTargets)
{
    ASSERT_EQ(Compile({"Dim FLAG As Bit", "Dim W As Word", "Dim LOW_W As W.LOWBYTE", "Dim S As String * 4",
                       "Dim T As S", "Dim B7 As W.15"}),
              4u);
    EXPECT_EQ(Address_Of("_W"), 0x878);
    EXPECT_EQ(Address_Of("_B__VR1"), 0x87A);
    EXPECT_EQ(Address_Of("FLAG"), 0x87A);
    EXPECT_EQ(Address_Of("LOW_W"), 0x878);
    // Bit 15 of a Word lies in its high byte, so B7 gets the address of W plus one.
    EXPECT_EQ(Address_Of("B7"), 0x879);
    EXPECT_EQ(Address_Of("_T"), Address_Of("_S"));
    // An alias of a String has names for the elements too, and these must move with the target's.
    EXPECT_EQ(Address_Of("_T_3"), Address_Of("_S") + 3);
    const std::vector<std::string> lines = Section_Lines();
    EXPECT_TRUE(Has_Line(lines, ".set flag, 0x087a"));
    EXPECT_TRUE(Has_Line(lines, ".set b7, 0x0879"));
    EXPECT_TRUE(Has_Line(lines, ".set _t_3, 0x087f"));
}

TEST_F(PlacementTest, AddressesFrom0x10000AreWrittenWithAllTheirDigits)
{
    ASSERT_EQ(Compile({"Dim W As Word", "Dim K As 5 - 6"}), 4u);
    // Each byte name has an address of its own, so moving the head alone would leave _WH behind.
    Set_Var_Address("_W", 0x10000);
    Set_Var_Address("_WH", 0x10001);
    const std::vector<std::string> lines = Section_Lines();
    EXPECT_EQ(lines[0], "  .section .user16_0x10000,address(0x10000),bss");
    EXPECT_TRUE(Has_Line(lines, ".set _wh, 0x10001"));
    // A constant alias also goes out as a .set line. 5 - 6 is -1, written as the unsigned 32-bit
    // number 4294967295.
    EXPECT_TRUE(Has_Line(lines, ".set _k, 4294967295"));
}

TEST_F(PlacementTest, SystemVariablesComeFirstInTheirOwnSection)
{
    ASSERT_EQ(Compile({"Dim B As Byte"}), 4u);
    PassNumber = 3;
    // The system variable is added by hand after the compile, as if library code had asked for it
    // late. The new arrangement must then move B up by two bytes to make room in front.
    Declare_System_Var("GPR");
    Arrange_Variables();
    EXPECT_EQ(Address_Of("GPR"), 0x878);
    EXPECT_EQ(Address_Of("_B"), 0x87A);
    const std::vector<std::string> lines = Section_Lines();
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0], "  .section .sys16_0x0878,address(0x0878),bss");
    EXPECT_EQ(lines[1], ".global gpr");
    // Index 9 is the first line behind the section line and the eight lines of the block for gpr.
    EXPECT_EQ(lines[9], ".set gprh, 0x0879");
}

// ---- Y RAM, DMA RAM, AT and FAR --------------------------------------------

TEST_F(PlacementTest, DmaVariablesFillTheTopOfDmaRamAndYVariablesLieBelow)
{
    // The two areas overlap here: DMA RAM is 0x4000 to 0x47FF, and Y RAM runs from 0x3800 to the
    // same end. That forces the arrangement to share out the top.
    Apply_Settings = [] {
        DeviceInfo.DMARAMSTART = 0x4000;
        DeviceInfo.DMAAMOUNT = 2048;
        DeviceInfo.YRAMSTART = 0x4000 - 2048;
        DeviceInfo.YRAMEND = 0x47FF;
        DeviceInfo.YRamSize = DeviceInfo.YRAMEND - DeviceInfo.YRAMSTART + 1;
    };
    ASSERT_EQ(Compile({"Dim DW As Word DMA", "Dim YB As Byte YRAM", "Dim N As Word"}, "33EP512MU810"), 4u);
    EXPECT_EQ(Address_Of("DW"), 0x47FE);
    EXPECT_EQ(Address_Of("DWH"), 0x47FF);
    // The Y end is lowered by the two bytes of DW. Several arrangements have run by now, so this
    // also shows that the lowering does not add up from pass to pass.
    EXPECT_EQ(DeviceInfo.YRAMEND, 0x47FD);
    // YB is one byte but starts at an even address, so it uses 0x47FC and leaves 0x47FD empty.
    // This is why it counts as two bytes in the total below.
    EXPECT_EQ(Address_Of("YB"), 0x47FC);
    EXPECT_EQ(Address_Of("_N"), 0x1000 + 120);
    EXPECT_EQ(RamUsed, 120u + 2u + 2u + 2u);
    const std::vector<std::string> lines = Section_Lines();
    EXPECT_TRUE(Has_Line(lines, "  .section .user16_0x47fe,address(0x47fe),bss"));
    EXPECT_TRUE(Has_Line(lines, "  .section .user8_0x47fc,address(0x47fc),bss"));
}

TEST_F(PlacementTest, YAndDmaWordsOnADeviceWithoutThemStayInGeneralRam)
{
    ASSERT_EQ(Compile({"Dim X As Word YRAM"}), 2u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Device does not contain any YRAM"});
    // After the refusal the variable is entered as an ordinary one, and the flag for Y variables
    // stays off, so later steps do not look for an area that the device lacks.
    EXPECT_EQ(Entry("_X")->Area, maNormal);
    EXPECT_FALSE(YRamVarsPresent);
    SetUp();
    ASSERT_EQ(Compile({"Dim X As Byte DMA"}), 2u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Device does not contain DMA"});
    SetUp();
    // A Byte and a Dword get slightly different texts for the same refusal, so both are pinned.
    ASSERT_EQ(Compile({"Dim X As Dword DMA"}), 2u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Device does not contain any DMA"});
}

TEST_F(PlacementTest, AtPlacesEveryByteNameAndIsLeftInPlace)
{
    // P is placed from an expression on another variable's address: X at 0x1000 plus the 8 bytes
    // of a Double gives 0x1008. R shows that a Byte may have an odd address.
    ASSERT_EQ(Compile({"Dim X As Double AT $1000", "Dim R As Byte AT $801", "Dim W[3] As Word AT 0x900",
                       "Dim P As Word AT X + 8", "Dim S As String * 2 AT $A00"}),
              4u);
    EXPECT_EQ(Address_Of("_X"), 0x1000);
    EXPECT_EQ(Address_Of("_XHHHHHHH"), 0x1007);
    EXPECT_EQ(Address_Of("_R"), 0x801);
    EXPECT_EQ(Address_Of("_W"), 0x900);
    EXPECT_EQ(Address_Of("_WH"), 0x901);
    EXPECT_EQ(Address_Of("_W_0"), 0x900);
    // Element 2 begins four bytes behind the head, and H adds one: 0x905.
    EXPECT_EQ(Address_Of("_W_2H"), 0x905);
    EXPECT_EQ(Address_Of("_P"), 0x1008);
    EXPECT_EQ(Address_Of("_S_2"), 0xA02);
    // Only the stack is counted; variables with AT are outside the arrangement.
    EXPECT_EQ(RamUsed, 120u);
    const std::vector<std::string> lines = Section_Lines();
    EXPECT_TRUE(Has_Line(lines, ".set _x, 0x1000"));
    EXPECT_TRUE(Has_Line(lines, ".set _w_2h, 0x0905"));
    // A variable with AT reaches the assembler as .set lines only, with no .global line and no
    // storage.
    EXPECT_FALSE(Has_Line(lines, ".global _x"));
}

TEST_F(PlacementTest, AtOnAnOddAddressIsRefusedForWiderTypes)
{
    struct TCase {
        const char* Line;
        const char* Message;
    };
    // An odd address is refused for types wider than a byte, with a wording for each type and
    // form. The last row is the control: an even address and an empty message, which makes
    // Compile_Expecting demand silence.
    const TCase cases[] = {
        {"Dim X As Word AT $801", "Cannot create a word variable on an uneven RAM boundary"},
        {"Dim X As Dword AT $801", "Cannot create an addressed dword variable on an uneven RAM boundary"},
        {"Dim X As Float AT $801", "Cannot create a Float variable on an uneven RAM boundary"},
        {"Dim X As Double AT $801", "Cannot create a Double variable on an uneven RAM boundary"},
        {"Dim X[3] As Word AT $901", "Cannot create a Word Array on an uneven RAM boundary"},
        {"Dim X[3] As Dword AT $901", "Cannot create a Dword Array on an uneven RAM boundary"},
        {"Dim X[3] As Float AT $901", "Cannot create a Float Array on an uneven RAM boundary"},
        {"Dim L As Byte AT $900", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        Compile_Expecting({c.Line}, c.Message);
    }
}

// F is declared first but lies behind N, since FAR variables wait until general RAM is filled. N
// ends at 0x878, so F skips one byte to stay even.
TEST_F(PlacementTest, FarVariablesArePlacedAfterGeneralRamAndDeclared)
{
    ASSERT_EQ(Compile({"Dim F As Word FAR", "Dim N As Byte", "Dim FA[2] As Byte FAR"}), 4u);
    EXPECT_EQ(Address_Of("_N"), 0x878);
    EXPECT_EQ(Address_Of("_F"), 0x87A);
    EXPECT_EQ(Address_Of("FA"), 0x87C);
    // The total runs from the start of RAM to the end of FA, 126 bytes: 120 of stack, 1 for N, 1
    // skipped, 2 for F and 2 for FA.
    EXPECT_EQ(RamUsed, 0x87Eu - 0x800u);
    const std::vector<std::string> lines = Section_Lines();
    EXPECT_TRUE(Has_Line(lines, "  .section .user16_0x087a,address(0x087a),bss"));
    EXPECT_TRUE(Has_Line(lines, ".global _f"));
    EXPECT_TRUE(Has_Line(lines, ".set fa_1, 0x087d"));
}

// ---- Overflow errors ---------------------------------------------------------

TEST_F(PlacementTest, GeneralRamOverflowIsReportedOnceAfterPassTwo)
{
    // 8192 bytes of RAM less the 120-byte stack: 8072 bytes hold variables.
    ASSERT_EQ(Compile({"Dim A[8072] As Byte"}), 4u);
    // Exactly full is still accepted, and one byte more below is not, which pins the limit from
    // both sides.
    EXPECT_TRUE(MessageLines.empty());
    SetUp();
    ASSERT_EQ(Compile({"Dim A[8073] As Byte"}), 2u);
    // One message, at a line of the program.
    ASSERT_EQ(MessageLines.size(), 1u);
    // The error arises between passes, when no line is being compiled, but it must still carry a
    // line of the program.
    EXPECT_EQ(MessageLines[0].rfind("Error at Line [", 0), 0u) << MessageLines[0];
    // 8073 bytes are rounded up to 8074, and the 120 of the stack make 8194. The number called
    // Variables therefore includes the stack.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Not enough RAM for all variables and the stack. 8194 Variables, 120 Stack"});
}

TEST_F(PlacementTest, YAndDmaOverflowsGiveTheirOwnMessages)
{
    // One byte over the 4096 available is counted as 4098, since the total is rounded up to an
    // even number.
    ASSERT_EQ(Compile({"Dim D[4097] As Byte DMA"}, "33EP512MU810"), 2u);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Too many variables placed in DMA RAM. 4096 of DMA RAM available, 4098 Variables Used"});
    SetUp();
    // Y RAM of this device: $9000 to $DFFF (20480 bytes).
    ASSERT_EQ(Compile({"Dim Y[10241] As Word YRAM"}, "33EP512MU810"), 2u);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Too many variables placed in Y RAM. 20480 of Y RAM available, 20482 Variables Used"});
}

TEST_F(PlacementTest, YCheckCountsOnlyTheRoomLeftBelowTheDmaVariables)
{
    // 18000 Y bytes fit the Y RAM's 20480 bytes, but not the 16384 left
    // below 4096 bytes of DMA variables at its top.
    ASSERT_EQ(Compile({"Dim D[2048] As Word DMA", "Dim Y[9000] As Word YRAM"}, "33EP512MU810"), 2u);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Too many variables placed in Y RAM. 16384 of Y RAM available, 18000 Variables Used"});
}

TEST_F(PlacementTest, OverflowThatFirstAppearsInPassThreeIsReported)
{
    // This program fills RAM to the last byte, so the two bytes of one system variable are enough
    // to overflow it.
    ASSERT_EQ(Compile({"Dim A[8072] As Byte"}), 4u);
    // A system variable first declared in pass 3 pushes the total over.
    ErrorCount = 0;
    PassNumber = 3;
    // Cleared by hand, as the walk over the program does before each line.
    LineHasError = false;
    Declare_System_Var("GPR");
    // The false result tells the caller that the variables did not fit; the message and the error
    // count are separate effects.
    EXPECT_FALSE(Arrange_Variables());
    EXPECT_EQ(ErrorCount, 1u);
    ASSERT_FALSE(MessageLines.empty());
    EXPECT_EQ(Messages()[0], "Not enough RAM for all variables and the stack. 8194 Variables, 120 Stack");
    // The arrangement after pass 1 stays silent.
    MessageLines.clear();
    ErrorCount = 0;
    PassNumber = 1;
    // The result is false here too. Only the text is held back in pass 1, so a caller cannot take
    // silence as a sign that everything fits.
    EXPECT_FALSE(Arrange_Variables());
    EXPECT_TRUE(MessageLines.empty());
}

} // namespace
