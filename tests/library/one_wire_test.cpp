// The 1-Wire routines: slot waits by oscillator, the reset forms and their
// joins, the whole text through both assemblers. (Runs on the bus wait for
// the simulator's pin model.)
#include <string>

#include "library_test_support.h"

namespace {

using namespace libtest;

// Fixture that writes only the 1-Wire routines and checks the lines they produce. Requests are
// left standing between writes, so a test can write the same set again at another oscillator, or
// clear the records first to start a new set.
class OneWire : public LibraryTest {
protected:
    // Clearing the lines first keeps the label and body lookups that follow from finding text of
    // an earlier write.
    void Write_Bus(double xtal)
    {
        DeclareSettings.XTAL = xtal;
        HeaderLines.clear();
        Write_One_Wire_Routines();
    }
    // Matches a whole line exactly, its four leading spaces included, anywhere in the routine's
    // body.
    static bool Body_Has(const std::string& label, const std::string& line)
    {
        const TLineList body = Routine_Body(label);
        return std::find(body.begin(), body.end(), line) != body.end();
    }
};

// An instruction cycle is two oscillator periods, so 4 MHz gives 2 cycles per microsecond. A
// repeat #n with its nop takes n + 2 cycles: #118 is 120 cycles, or 60 us, and #958 is 960 cycles,
// or 480 us.
TEST_F(OneWire, SlotWaitsAtFourMegahertz)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    LibraryRequests.oread = 1;
    LibraryRequests.owrite = 1;
    LibraryRequests.owreset2 = 1;
    Write_Bus(4);
    const TLineList read = Routine_Body("__oread_");
    // The latch bit cleared (two bytes above the port), then the direction.
    const TLineList slot = {"    com.w wreg5,wreg", "    inc2.w w4,w4",       "    and.w w0,[w4],[w4]",
                            "    sub.w w4,#4,w4",     "    and.w w0,[w4],[w4]", "    repeat #12",
                            "    nop",                "    ior.w w5,[w4],[w4]", "    repeat #10",
                            "    nop"};
    // The slot must appear as one unbroken run: latch low before the pin becomes an output, then
    // the direction bit set again to release the bus.
    const auto at = std::search(read.begin(), read.end(), slot.begin(), slot.end());
    EXPECT_NE(at, read.end());
    EXPECT_TRUE(Body_Has("__oread_", "    repeat #118"));
    EXPECT_TRUE(Body_Has("__owrite_", "    repeat #16"));   // W(9)
    EXPECT_TRUE(Body_Has("__owreset_", "    repeat #958"));
    EXPECT_TRUE(Body_Has("__owreset_", "    repeat #960"));   // W(481): no presence test
    EXPECT_EQ(Labels_From(0), (std::vector<std::string>{"__oread_", "__owrite_", "__owreset2_", "__owreset_"}));
    // With bit 0 of W3 set the return is skipped and control falls into __owreset_, which must
    // therefore come next.
    EXPECT_EQ(Routine_Body("__owreset2_"), (TLineList{"    btss.w wreg3,#0", "    return"}));
    // Waits this short are written as repeat lines, so the delay routine is not brought in.
    EXPECT_EQ(LibraryRequests.delay__us, 0);

    DeclareSettings.XTAL = 0.5;
    Write_Bus(0.5);
    EXPECT_TRUE(Body_Has("__oread_", "    repeat #13"));   // 60 us: 15 cycles
}

// At 80 MHz a microsecond is 40 cycles. 480 us would need 19200, more than the 14-bit count of a
// repeat holds, so it calls the delay routine, while 60 us is still repeat #2398.
TEST_F(OneWire, ResetFormsAndLongWaits)
{
    ASSERT_TRUE(Load_Device("33FJ64MC802"));
    LibraryRequests.owreset1 = 1;
    LibraryRequests.owreset2 = 1;
    LibraryRequests.owpresent = 1;
    Write_Bus(80);
    EXPECT_EQ(Labels_From(0), (std::vector<std::string>{"__owreset1_", "__owreset2_", "__owreset_"}));
    // __owreset2_ lies between this entry and the reset routine, so a branch is needed here.
    EXPECT_EQ(Routine_Body("__owreset1_"), (TLineList{"    btss.w wreg3,#1", "    return", "    bra __owreset_"}));
    // After the release, W4 moves from the direction register to the port. A high pin gives carry
    // clear at once; a low one, the presence pulse, waits 410 us more and gives carry set.
    const TLineList reset = Routine_Body("__owreset_");
    const TLineList presence = {"    mov.w #480,w0", "    call __delay__us_", "    ior.w w5,[w4],[w4]", "    repeat #2398",
                                "    nop",  "    inc2.w w4,w4", "    and.w w5,[w4],w0", "    bra nz 1f",
                                "    mov.w #410,w0", "    call __delay__us_", "    bset.w sr,#0", "    bra 2f", "1:",
                                "    bclr.w sr,#0", "2:", "    return"};
    EXPECT_EQ(TLineList(reset.end() - static_cast<long>(presence.size()), reset.end()), presence);
    // The test never requests the delay; the writer does so itself when it emits a call.
    EXPECT_EQ(LibraryRequests.delay__us, 1);

    // Only the reset after the data: it falls into the reset routine.
    Clear_Library_Records();
    LibraryRequests.owreset1 = 1;
    Write_Bus(80);
    EXPECT_EQ(Routine_Body("__owreset1_"), (TLineList{"    btss.w wreg3,#1", "    return"}));
    EXPECT_TRUE(Body_Has("__owreset_", "    mov.w #481,w0"));
    // A disable wins over a request for the same routine.
    LibraryDisables.OREAD = 1;
    LibraryRequests.oread = 1;
    Write_Bus(80);
    EXPECT_FALSE(Has_Line("__oread_:"));
}

TEST_F(OneWire, WholeTextAssembles)
{
    for (const char* device : {"24FJ64GA002", "33FJ64MC802"})
        for (double xtal : {4.0, 32.0}) {
            // Each device and oscillator pair starts from a clean state, so the device and the
            // requests are set again.
            Reset_Library_State();
            ASSERT_TRUE(Load_Device(device));
            DeclareSettings.XTAL = xtal;
            for (TLibraryRequestByte b : {&TLibraryRequests::oread, &TLibraryRequests::owrite,
                                          &TLibraryRequests::owreset1, &TLibraryRequests::owreset2,
                                          &TLibraryRequests::owpresent})
                Request_Library_Byte(b);
            Write_Runtime_Library();
            ASSERT_EQ(ErrorCount, 0u) << Joined(MessageLines);
            // The two words declared here are variables the library text expects the program to
            // supply.
            EXPECT_NO_THROW(Assemble_Library(".section .bss\nprta1: .space 2\npinm1: .space 2\n"));
        }
}

} // namespace
