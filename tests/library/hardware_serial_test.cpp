// The hardware UART routines: their text by UART and setting, and their run
// in the simulator's UART register model (bytes sent and received, even and
// odd parity, the time-out, the overrun cleared), on both test devices.
#include <bitset>
#include <string>

#include "library_test_support.h"

namespace {

using namespace libtest;

// Text tests: each one sets requests and settings, writes the routines and compares the assembler
// lines. Nothing is assembled or run here.
class HardwareSerial : public LibraryTest {
protected:
    void Write_Serial(double xtal)
    {
        // The computed entry values depend on the oscillator, so they are renewed after XTAL is
        // set and before any text is written. Emptying HeaderLines lets a test call this
        // repeatedly and see only the latest text, while its requests and settings carry over.
        DeclareSettings.XTAL = xtal;
        Compute_Library_Entry_Values();
        HeaderLines.clear();
        Write_Hardware_Serial_Routines();
    }
};

TEST_F(HardwareSerial, ReceiveWithNothingDeclared)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    LibraryRequests.hrsin1 = 1;
    Write_Serial(32);
    EXPECT_EQ(Labels_From(0), (std::vector<std::string>{"__hrsin1", "__hrsin1__getbyte"}));
    // The overrun bit is cleared only when set. The branch then returns to the status test until a
    // byte is ready, when btss skips the branch. There is no return, since control falls through
    // into __hrsin1__getbyte, so the two labels must stay adjacent and in this order.
    EXPECT_EQ(Routine_Body("__hrsin1"), (TLineList{"    btsc.w u1sta,#tq_oerr", "    bclr.w u1sta,#tq_oerr",
                                                    "    btss.w u1sta,#tq_urxda", "    bra $ - 2"}));
    // Setting bit 0 of SR, the carry, reports that a byte was received.
    EXPECT_EQ(Routine_Body("__hrsin1__getbyte"), (TLineList{"    mov.b u1rxreg,wreg", "    bset.w sr,#0", "    return"}));
    EXPECT_TRUE(Has_Line(".global __hrsin1"));
    EXPECT_FALSE(Has_Line(".global __hrsin1__getbyte"));
    // Writing a receive routine itself requests the initialisation of its own UART, and of no
    // other.
    EXPECT_EQ(LibraryRequests.uart1_init, 1);
    EXPECT_EQ(LibraryRequests.uart2_init, 0);
}

TEST_F(HardwareSerial, TimeoutReloadFollowsTheOscillator)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    LibraryRequests.hrsin1__to = 1;
    LibraryRequests.hrsin2__to = 1;
    DeclareSettings.HSERIAL2_CLEAR = 0;
    Write_Serial(32);
    const TLineList one = Routine_Body("__hrsin1__to");
    // A millisecond of the time-out's passes of 9 cycles: 16 MHz / 9000 less 1.
    EXPECT_NE(std::find(one.begin(), one.end(), "    mov.w #1776,w3"), one.end());
    // The search compares whole lines, so the operand's spelling counts: wreg0 for the first UART,
    // wreg for the second.
    EXPECT_NE(std::find(one.begin(), one.end(), "    clr.b wreg0"), one.end());
    EXPECT_EQ(one[0], "    btsc.w u1sta,#tq_oerr");
    const TLineList two = Routine_Body("__hrsin2__to");
    EXPECT_NE(std::find(two.begin(), two.end(), "    clr.b wreg"), two.end());
    EXPECT_EQ(two[0], "    push.d w2");                        // HSERIAL2_CLEAR off: no overrun lines
    EXPECT_EQ(Labels_From(0), (std::vector<std::string>{"__hrsin1__to", "__hrsin1__getbyte", "__hrsin2__to",
                                                         "__hrsin2__getbyte"}));
    Write_Serial(8);
    // At 8 MHz there are 4000 cycles in a millisecond: 4000 / 9 is 444, less 1 gives 443.
    EXPECT_TRUE(Has_Line("    mov.w #443,w3"));
}

TEST_F(HardwareSerial, PinsWatchdogDisablesAndPace)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    LibraryRequests.hrsin1 = 1;
    LibraryRequests.hrsin1__to = 1;
    LibraryRequests.hrsout1 = 1;
    DeclareSettings.HRSIN_PIN = {"PORTB", 7};
    DeclareSettings.HRSOUT_PIN = {"PORTB", 14};   // a default pin: not declared, no line
    DeclareGiven.HRSIN_PIN = true;
    Write_Serial(32);
    EXPECT_EQ(Routine_Body("__hrsin1")[0], "    bset.b trisb,#7");
    EXPECT_EQ(Routine_Body("__hrsin1__to")[0], "    bset.b trisb,#7");
    EXPECT_EQ(Routine_Body("__hrsout1"), (TLineList{"    btsc.w u1sta,#tq_utxbf", "    bra $ - 2",
                                                     "    mov.b wreg,u1txreg", "    return"}));
    // A pin of the high byte is set through the register's high byte.
    DeclareGiven.HRSOUT_PIN = true;
    DeclareSettings.WATCHDOG = 1;
    DeclareSettings.HRSOUT_PACE = 10;
    Write_Serial(32);
    // Pin 14 is bit 14 - 8 = 6 of the high byte. The pace of 10 microseconds is 160 cycles at 16
    // MHz: repeat takes one, and its operand 158 runs the next instruction 159 times. With the
    // watchdog on, that instruction is clrwdt.
    EXPECT_EQ(Routine_Body("__hrsout1"), (TLineList{"    bclr.b trisbh,#6", "    clrwdt", "    btsc.w u1sta,#tq_utxbf",
                                                     "    bra $ - 2", "    mov.b wreg,u1txreg", "    repeat #158",
                                                     "    clrwdt", "    return"}));
    // Index 3 follows the pin line and the two overrun lines, so the watchdog is cleared inside
    // the wait loop.
    EXPECT_EQ(Routine_Body("__hrsin1")[3], "    clrwdt");
    DeclareSettings.HRSOUT_PACE = 10000;
    Write_Serial(32);
    // 10000 microseconds would be 160000 cycles, more than the 14-bit count of repeat can hold, so
    // the delay routine is requested and called instead. The double pushes keep W0 to W3 around
    // that call.
    EXPECT_EQ(LibraryRequests.delay__us, 1);
    const TLineList paced = Routine_Body("__hrsout1");
    EXPECT_EQ(TLineList(paced.end() - 7, paced.end()),
              (TLineList{"    push.d w0", "    push.d w2", "    mov.w #10000,w0", "    call __delay__us_", "    pop.d w2",
                         "    pop.d w0", "    return"}));

    Clear_Library_Records();
    LibraryRequests.hrsin1__to = 1;
    LibraryDisables.HRSINTO = 1;
    Write_Serial(32);
    // The disable drops the routine and its getbyte tail, yet the UART's initialisation is still
    // requested.
    EXPECT_EQ(Labels_From(0), std::vector<std::string>{});
    EXPECT_EQ(LibraryRequests.uart1_init, 1);
}

// ---- In the simulator --------------------------------------------------------

struct TUartRun {
    sim24::Machine Machine;
    uint16_t Stack;
};

// Runs the assembled library once per device name given as the parameter. A test builds a machine,
// loads registers, goes through Call, then inspects registers and the UART model.
class HardwareSerialRun : public LibraryTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The whole library for UART n, the UART attached.
    TUartRun Build(int n, double xtal)
    {
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns one.
        EXPECT_TRUE(Load_Device(GetParam()));
        DeclareSettings.XTAL = xtal;
        DeclareSettings.STACK_START_ADDRESS = 0x1000;
        const std::string u = std::to_string(n);
        using R = TLibraryRequests;
        // Row n - 1 holds the requests of UART n, so n must be 1 to 4.
        const TLibraryRequestByte requests[4][3] = {{&R::hrsin1, &R::hrsin1__to, &R::hrsout1},
                                                    {&R::hrsin2, &R::hrsin2__to, &R::hrsout2},
                                                    {&R::hrsin3, &R::hrsin3__to, &R::hrsout3},
                                                    {&R::hrsin4, &R::hrsin4__to, &R::hrsout4}};
        for (TLibraryRequestByte byte : requests[n - 1])
            Request_Library_Byte(byte);
        Write_Runtime_Library();
        EXPECT_EQ(ErrorCount, 0u) << Joined(MessageLines);
        // The stack value must equal STACK_START_ADDRESS above. prta1 is the variable from which
        // the time-out routine takes its number of passes.
        TUartRun run{Assemble_Library(".section .bss\nprta1: .space 2\n"), 0x1000};
        run.Machine.uart_attach(n, static_cast<uint16_t>(run.Machine.symbol("u" + u + "sta")));
        return run;
    }

    static const sim24::RunResult& Call(TUartRun& run, const std::string& label)
    {
        // W15 is reset before every call, so a later comparison with Stack shows that the
        // routine's pushes and pops balance.
        run.Machine.set_w(15, run.Stack);
        return run.Machine.call(label, 2000000);
    }
};

bool Even_Ones(uint8_t byte) { return std::bitset<8>(byte).count() % 2 == 0; }

TEST_P(HardwareSerialRun, BytesWithEvenAndOddParity)
{
    for (int even : {0, 1}) {
        // The reset has to precede the parity settings, and Build has to follow them, because the
        // parity is fixed in the text it writes.
        Reset_Library_State();
        DeclareSettings.HSERIAL2_PARITY = even;
        DeclareGiven.HSERIAL2_PARITY = true;
        TUartRun run = Build(2, 32);
        for (unsigned value : {0x41u, 0x00u, 0x7Fu, 0x55u, 0xFFu, 0x80u, 0x13u}) {
            // The high byte AB and bit 7 of the value are both outside the seven data bits, and
            // neither may reach the frame.
            run.Machine.set_w(0, static_cast<uint16_t>(0xAB00 | value));
            run.Machine.set_w(1, 0x1111);
            run.Machine.set_w(4, 0x4444);
            ASSERT_EQ(Call(run, "__hrsout2").reason, sim24::Stop::Returned);
            const uint8_t data = static_cast<uint8_t>(value & 0x7F);
            // The parity bit brings the ones of the whole frame to the wanted parity. For 0x13,
            // with three ones, even parity sends 0x93 and odd sends 0x13.
            const bool parityBit = even ? !Even_Ones(data) : Even_Ones(data);
            ASSERT_FALSE(run.Machine.uart_sent(2).empty());
            EXPECT_EQ(run.Machine.uart_sent(2).back(), static_cast<uint8_t>(data | (parityBit ? 0x80 : 0)))
                << "byte " << value << " even " << even;
            EXPECT_EQ(run.Machine.w(4), 0x4444);   // the number-text routines count digits in W4
            EXPECT_EQ(run.Machine.w(1), 0x1111);
            EXPECT_EQ(run.Machine.w(15), run.Stack);

            // The byte back, and once more with its parity bit flipped.
            for (uint8_t flip : {0x00, 0x80}) {
                const uint8_t frame = static_cast<uint8_t>(run.Machine.uart_sent(2).back() ^ flip);
                run.Machine.uart_receive(2, frame);
                // W4 and the carry start at zero, so a parity error or a received byte must be
                // reported by the routine itself.
                run.Machine.set_w(0, 0xCD00);
                run.Machine.set_w(4, 0);
                run.Machine.set_sr(0);
                ASSERT_EQ(Call(run, "__hrsin2").reason, sim24::Stop::Returned);
                // The parity bit is stripped even from a bad frame, and W0's high byte survives.
                EXPECT_EQ(run.Machine.w(0), 0xCD00 | data);
                EXPECT_EQ(run.Machine.w(4) & 1, flip ? 1 : 0) << "frame " << int(frame) << " even " << even;
                EXPECT_TRUE(run.Machine.c());
            }
        }
        EXPECT_EQ(run.Machine.uart_sent(1).size(), 0u);
    }
}

TEST_P(HardwareSerialRun, ReceiveTimeoutAndOverrun)
{
    for (double xtal : {4.0, 32.0}) {
        Reset_Library_State();
        TUartRun run = Build(1, xtal);
        const uint16_t prta1 = static_cast<uint16_t>(run.Machine.symbol("prta1"));
        // No byte: the carry clear, W0's low byte 0, W2 and W3 kept; each
        // outer pass is 9 x (H + 1) cycles.
        run.Machine.write16(prta1, 3);
        // The low byte FF and the carry set below are the opposite of the expected result, so both
        // must be changed by the routine.
        run.Machine.set_w(0, 0x12FF);
        run.Machine.set_w(2, 0x2222);
        run.Machine.set_w(3, 0x3333);
        run.Machine.set_sr(1);
        const sim24::RunResult& none = Call(run, "__hrsin1__to");
        ASSERT_EQ(none.reason, sim24::Stop::Returned) << none.report();
        EXPECT_FALSE(run.Machine.c());
        EXPECT_EQ(run.Machine.w(0), 0x1200);
        EXPECT_EQ(run.Machine.w(2), 0x2222);
        EXPECT_EQ(run.Machine.w(3), 0x3333);
        EXPECT_EQ(run.Machine.w(15), run.Stack);
        const uint64_t h = static_cast<uint64_t>(HrsinTimeoutCount);
        EXPECT_GE(none.cycles, 3 * 9 * (h + 1));
        // The margin is a fiftieth of one pass plus 40 cycles, too little for a fourth pass. At 32
        // MHz, with h 1776, the range is 47979 to 48338 cycles.
        EXPECT_LE(none.cycles, 3 * 9 * (h + 1) + 9 * (h + 1) / 50 + 40);

        // A byte that arrives during the second pass, with an overrun set.
        run.Machine.uart_set_overrun(1, true);
        // A pass lasts 9 x (h + 1) cycles, so 12 x (h + 1) falls a third of the way into the
        // second.
        run.Machine.uart_receive(1, 0x5A, 12 * (h + 1));
        const sim24::RunResult& late = Call(run, "__hrsin1__to");
        ASSERT_EQ(late.reason, sim24::Stop::Returned) << late.report();
        EXPECT_TRUE(run.Machine.c());
        // W0 is not loaded again: its high byte 12 is still that of the first call.
        EXPECT_EQ(run.Machine.w(0), 0x125A);
        EXPECT_EQ(run.Machine.w(2), 0x2222);
        EXPECT_FALSE(run.Machine.uart_overrun(1));
        EXPECT_EQ(run.Machine.uart_unread(1), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, HardwareSerialRun, ::testing::Values("24FJ64GA002", "33FJ64MC802"));

} // namespace
