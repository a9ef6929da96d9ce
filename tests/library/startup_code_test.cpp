// The start-up code: its lines by setting and device, and a run from reset
// in the simulator that sets up the stack and reaches the program's code.
#include "library_test_support.h"

namespace {

using namespace libtest;

// The tests here work on shared state: they set the declares and flags, empty HeaderLines, call
// the writer and compare what it appended. Without the clearing, lines of an earlier run would
// stand before the ones under test.
class StartupCode : public LibraryTest {
protected:
    // The lines from the entry labels on.
    static TLineList Entry_Lines()
    {
        // The label itself is left out of the result, and a missing label gives an empty list.
        auto it = std::find(HeaderLines.begin(), HeaderLines.end(), "__reset:");
        return it == HeaderLines.end() ? TLineList{} : TLineList(it + 1, HeaderLines.end());
    }
};

TEST_F(StartupCode, StackRegistersAndDebuggerRecord)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    DeclareSettings.STACK_START_ADDRESS = 0x1000;
    DeclareSettings.STACK_SIZE = 120;
    HeaderLines.clear();
    Write_Startup_Code();
    // The stack limit is the start plus the size: 0x1000 + 120 = 0x1078. "repeat #12" runs the
    // next move 13 times, and W14 counts up from 0 before each store, so addresses 2 to 26 are
    // cleared, which are W1 to W13. W0 is cleared before and W14 after.
    const TLineList expected = {
        ".global __matherror", "__matherror:", "    clr.w wreg0", "    clr.w wreg1", "    bclr.w intcon1,#4",
        "    retfie", ".text", ".def galvex_main_start_", ".val galvex_main_start_", ".scl 2", ".type 041",
        ".endef", ".global __reset", ".global galvex_main_start_", "galvex_main_start_:", "__reset:",
        "    mov.w #0x1000,w15", "    mov.w #0x1078,w0", "    mov.w w0,splim", "    nop", "    clr.w w0",
        "    mov.w w0,w14", "    repeat #12", "    mov.w w0,[++w14]", "    clr.w w14", "    clr.w tblpag",
        "    bset.w corcon,#tq_psv", ".def .bf", ".val .", ".scl 101", ".line 1", ".endef"};
    // The expected list holds the CORCON line, so this flag must be set before the writing that is
    // compared.
    PsvBitPresent = 1;
    HeaderLines.clear();
    Write_Startup_Code();
    EXPECT_EQ(HeaderLines, expected);
}

TEST_F(StartupCode, VariantsBySettingAndDevice)
{
    ASSERT_TRUE(Load_Device("33EP512MU810"));
    // With a handler of the program's own, the default __matherror must not be written.
    MathErrorHandlerDefined = true;
    DeclareSettings.WATCHDOG = 1;
    // A start above 16 bits is written in full, and so is the limit: 0x12345 + 0x78 = 0x123bd.
    DeclareSettings.STACK_START_ADDRESS = 0x12345;
    PsvBitPresent = 1;                      // type E: never the CORCON line
    LookupTableLines = {"lut__1:", "    .word 1,2"};
    HeaderLines.clear();
    Write_Startup_Code();
    EXPECT_FALSE(Has_Line("__matherror:"));
    EXPECT_EQ(HeaderLines[0], "lut__1:");
    EXPECT_EQ(HeaderLines[1], "    .word 1,2");
    EXPECT_TRUE(Has_Line("    mov.w #0x12345,w15"));
    EXPECT_TRUE(Has_Line("    mov.w #0x123bd,w0"));
    // With the watchdog declared, clrwdt stands right after the SPLIM write, where the other test
    // expects a nop.
    const auto limit = std::find(HeaderLines.begin(), HeaderLines.end(), "    mov.w w0,splim");
    ASSERT_NE(limit, HeaderLines.end());
    EXPECT_EQ(*(limit + 1), "    clrwdt");
    EXPECT_FALSE(Has_Line("    bset.w corcon,#tq_psv"));
}

TEST_F(StartupCode, UartAndI2cInitialisation)
{
    ASSERT_TRUE(Load_Device("33FJ64MC802"));
    LibraryRequests.uart2_init = 1;
    LibraryRequests.uart3_init = 1;   // the device has no third UART
    // Index 1 belongs to uart2. The comment lines round these figures: 9615.3846 to three places
    // gives 9615.385, and 0.16025 to two gives 0.16.
    UartBaud[1] = TUartBaud{103, 0x8808, 9615.3846, 0.16025};
    LibraryRequests.hbus_init = 1;
    I2cBaudDivisor = 37;
    HeaderLines.clear();
    Write_Startup_Code();
    const TLineList uart = {"    mov.w #0x8808,w0", "    mov.w w0,u2mode",  "    bset.w u2sta,#tq_utxen",
                            "    mov.w #103,w0",    "    mov.w w0,u2brg",   "; uart2: actual baud = 9615.385",
                            "; uart2: baud error = 0.16%"};
    auto it = std::find(HeaderLines.begin(), HeaderLines.end(), uart[0]);
    ASSERT_NE(it, HeaderLines.end());
    EXPECT_EQ(TLineList(it, it + static_cast<long>(uart.size())), uart);
    // The first UART was not requested, and the third is dropped although it was.
    EXPECT_FALSE(Has_Line("    mov.w w0,u1mode"));
    EXPECT_FALSE(Has_Line("    mov.w w0,u3mode"));
    const TLineList i2c = {"    mov.w #37,w0", "    mov.w w0,i2c1brg", "    mov.w #0x9000,w0", "    mov.w w0,i2c1con"};
    it = std::find(HeaderLines.begin(), HeaderLines.end(), i2c[0]);
    ASSERT_NE(it, HeaderLines.end());
    EXPECT_EQ(TLineList(it, it + 4), i2c);
}

// From reset, the start-up code sets the stack pointer and its limit,
// clears W0 to W14 and TBLPAG, and runs on into the program's own code.
TEST_F(StartupCode, RunsFromResetIntoTheProgram)
{
    for (const char* device : {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"}) {
        SCOPED_TRACE(device);
        // Clears what the previous device left behind, so that the three runs do not depend on
        // their order.
        Reset_Library_State();
        ASSERT_TRUE(Load_Device(device));
        const uint32_t stackStart = static_cast<uint32_t>(DeviceInfo.XRAMSTART) + 0x200;
        DeclareSettings.STACK_START_ADDRESS = static_cast<int32_t>(stackStart);
        DeclareSettings.STACK_SIZE = 120;
        Write_Runtime_Library();
        ASSERT_EQ(ErrorCount, 0u) << Joined(MessageLines);
        // The program copies the stack pointer to W13 before its call can move it, and the branch
        // to itself is what the simulator reports as EndLoop.
        sim24::Machine machine = Assemble_Library(
            "program__code:\n"
            "    mov.w w15,w13\n"
            "    call program__sub\n"
            "1:  bra 1b\n"
            "program__sub:\n"
            "    mov.w #0x1234,w12\n"
            "    return\n");
        // Non-zero values beforehand, so that a zero afterwards proves the clearing. W15 is left
        // to the start-up code.
        for (int r = 0; r < 15; ++r)
            machine.set_w(r, 0xA5A5);
        machine.write16(machine.tblpag_address(), 0x0001);
        const sim24::RunResult& result = machine.run(100000);
        ASSERT_EQ(result.reason, sim24::Stop::EndLoop) << result.report();
        EXPECT_EQ(machine.w(13), stackStart);           // the stack pointer the program started with
        EXPECT_EQ(machine.w(15), stackStart);           // back after the call
        EXPECT_EQ(machine.w(12), 0x1234);               // the program's code ran
        EXPECT_EQ(machine.read16(machine.splim_address()), stackStart + 120);
        // W12 and W13 are skipped because the program has written its own values there.
        for (int r = 0; r <= 11; ++r)
            EXPECT_EQ(machine.w(r), 0) << "w" << r;
        EXPECT_EQ(machine.w(14), 0);
        EXPECT_EQ(machine.read16(machine.tblpag_address()), 0);
    }
}

}  // namespace
