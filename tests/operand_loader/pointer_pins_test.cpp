// Pointer steps, pin registers, toggles and variable complements.
#include "compiler/emit/pointer_pins.h"
#include "tests/operand_loader/loader_fixture.h"

using namespace oltest;

namespace {

// These tests check generated code in two ways: by the text of the calls made to arithmetic
// generators, and by running the written lines in a simulated chip and reading registers
// afterwards. SetUp puts recorders in place of the addition, subtraction and xor generators, so
// pointer steps and complements show up in Recorded_Calls as text and not as assembly. Pin and
// toggle tests pass their calls through Lines_Of and hand the result to Run_Lines, which presets
// registers before the run. Recorded calls pile up within a test, so a table of cases has to clear
// them between rows.
class PointerPins : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        // The ending gives the operand kinds: byte, word or dword variable, constant, and a result
        // of the same size. A name left out here has no recorder for the step or complement that
        // asks for it.
        for (const char* name : {"Integer_addition_BCB", "Integer_addition_WCW", "Integer_addition_DCD",
                                 "Integer_subtraction_BCB", "Integer_subtraction_WCW", "Integer_subtraction_DCD",
                                 "Integer_xor_BCB", "Integer_xor_WCW", "Integer_xor_DCD"})
            Register_Recorder(name);
    }
};

using Calls = std::vector<std::string>;

TEST_F(PointerPins, PointersStepByTheirElementSize)
{
    struct TCase {
        std::string Pointer;
        // Width counts bits and Direction is 1 for up, 2 for down. The expected step is in bytes,
        // Width / 8.
        int32_t Width;
        int32_t Direction;
        Calls Expected;
    };
    // The pointer's own type picks the generator and the element width picks only the step: WA
    // with 32-bit elements going down is a word subtraction of 32 / 8 = 4. An unsupported pointer,
    // width or direction must call nothing.
    const std::vector<TCase> cases = {
        {"WA", 32, 2, {"Integer_subtraction_WCW(WA,4,WA)"}},
        {"WA", 8, 1, {"Integer_addition_WCW(WA,1,WA)"}},
        {"BA", 16, 1, {"Integer_addition_BCB(BA,2,BA)"}},
        {"DA", 64, 2, {"Integer_subtraction_DCD(DA,8,DA)"}},
        {"FA", 16, 1, {}},      // a Float pointer
        {"WA", 12, 1, {}},      // no such element width
        {"WA", 16, 3, {}},      // no such direction
    };
    for (const TCase& c : cases) {
        Recorded_Calls().clear();
        Step_Pointer(c.Pointer, c.Width, c.Direction);
        EXPECT_EQ(Recorded_Calls(), c.Expected) << c.Pointer << " " << c.Width << " " << c.Direction;
    }
}

TEST_F(PointerPins, PinRegistersHoldThePortAndTheMask)
{
    struct TCase {
        std::string Port;
        int32_t Pin;
        bool Second;
        int Mask;   // -1: no mask written
    };
    // An H at the end of the port name adds 8 to the pin, so PORTBH 3 gives 1 << 11 = 2048, while
    // PORTBH 9 would be bit 17 and writes no mask. Without the H the pin wraps at 16: 17 becomes
    // bit 1, mask 2.
    const std::vector<TCase> cases = {
        {"PORTB", 3, false, 8},   {"PORTBH", 3, false, 2048}, {"PORTBH", 9, false, -1}, {"PORTB", 17, false, 2},
        {"LATB", 15, true, 32768}, {"TRISB", 0, true, 1},      {"TRISBH", 7, false, 32768},
    };
    for (const TCase& c : cases) {
        const std::vector<std::string> lines = Lines_Of([&] {
            if (c.Second)
                Load_Pin_Registers_2(c.Port, c.Pin);
            else
                Load_Pin_Registers_1(c.Port, c.Pin);
        });
        sim24::Machine m = Run_Lines(lines, [](sim24::Machine& sim) {
            // 0xEEEE has several bits set, so it can't be mistaken for a one-bit mask and shows
            // that the row with Mask -1 left the register alone.
            sim.set_word("pinm1", 0xEEEE);
            sim.set_word("pinm2", 0xEEEE);
        });
        const std::string what = c.Port + " " + std::to_string(c.Pin);
        // PORTB, LATB and TRISB must all yield the same address, with or without the H.
        EXPECT_EQ(m.word(c.Second ? "prta2" : "prta1"), 0x2C8) << what;
        EXPECT_EQ(m.word(c.Second ? "pinm2" : "pinm1"), c.Mask < 0 ? 0xEEEE : c.Mask) << what;
    }
    // Not a port: reported, and PORTB's address stands in.
    const std::vector<std::string> errors = Errors_In_Pass_3([] { Load_Pin_Registers_1("WA", 1); });
    EXPECT_EQ(errors, std::vector<std::string>{"Unknown Port"});
}

TEST_F(PointerPins, TogglesFlipTheBitAndMakeAPortPinAnOutput)
{
    struct TCase {
        std::string Name;
        std::function<void()> Call;
        std::string Register;
        uint16_t RegisterAfter;
        std::string Tris;
        uint16_t TrisAfter;
    };
    const std::vector<TCase> cases = {
        {"port bit", [] { Toggle_Port_Pin("LATC", 4); }, "latc", 0x0010, "trisc", 0xFFEF},
        {"high bit of a port", [] { Emit_Toggle_Port_Bit("PORTB", 9); }, "portb", 0x0200, "trisb", 0xFFFF},
        {"port high byte", [] { Toggle_Port_Pin("PORTBH", 2); }, "portb", 0x0400, "trisb", 0xFBFF},
        {"user variable", [] { Toggle_Port_Pin("WA", 12); }, "wa", 0x1000, "trisb", 0xFFFF},
        {"pin number", [] { Toggle_Pin_Number("21"); }, "portb", 0x0020, "trisb", 0xFFDF},
        {"pin number of port J", [] { Toggle_Pin_Number("130"); }, "portj", 0x0004, "trisj", 0xFFFB},
        // The simulated chip's port A has RA0-RA4: TRISA keeps no other bit.
        {"pin number 0", [] { Toggle_Pin_Number("0"); }, "porta", 0x0001, "trisa", 0x001E},
    };
    for (const TCase& c : cases) {
        const std::vector<std::string> lines = Lines_Of(c.Call);
        sim24::Machine m = Run_Lines(lines, [](sim24::Machine& sim) {
            // All pins start as inputs, so a cleared TRIS bit can only come from the lines under
            // test.
            for (const char* tris : {"trisa", "trisb", "trisc", "trisj"}) sim.set_word(tris, 0xFFFF);
        });
        // A write of a port register reaches its latch in the simulator.
        const bool port = c.Register.rfind("port", 0) == 0 && m.has_symbol("lat" + c.Register.substr(4));
        // A register without a matching latch symbol, such as wa or latc, is read under its own
        // name.
        const std::string latch = port ? "lat" + c.Register.substr(4) : c.Register;
        EXPECT_EQ(m.word(latch), c.RegisterAfter) << c.Name << "\n" << Join(lines);
        EXPECT_EQ(m.word(c.Tris), c.TrisAfter) << c.Name;
    }
    // No such pin or port on the device: nothing.
    for (const char* text : {"160", "150", "-1", "X"})
        EXPECT_TRUE(Lines_Of([&] { Toggle_Pin_Number(text); }).empty()) << text;
    EXPECT_TRUE(Lines_Of([] { Emit_Toggle_Port_Bit("PORTK", 1); }).empty());
}

TEST_F(PointerPins, ComplementsOfVariablesGoThroughTheXorGenerators)
{
    // A complement is an xor with all ones of the operand's width. The float FA goes through the
    // dword generator, which flips its 32 raw bits.
    Complement_Byte_Var("BA");
    Complement_Word_Var("WA");
    Complement_Dword_Var("FA");
    EXPECT_EQ(Recorded_Calls(), (Calls{"Integer_xor_BCB(BA,255,BA)", "Integer_xor_WCW(WA,65535,WA)",
                                       "Integer_xor_DCD(FA,4294967295,FA)"}));
    // This removes the recorders too, so it has to follow the checks that need them.
    Clear_Generator_Registry();
    EXPECT_EQ(Errors_In_Pass_3([] { Complement_Word_Var("WA"); }),
              std::vector<std::string>{"'Integer_xor_WCW' is not available yet"});
}

}  // namespace
