// The single bus conditions of a whole program on the software I2C bus of the
// default pins (RB0 data, RB1 clock), run against the bus model: the library
// writes the bus routines they call, the conditions appear on the bus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"
#include "tests/sim/sim24_i2c_bus.h"

using namespace exprtest;

namespace {

class BusConditionProgram : public BasicRun {};

TEST_F(BusConditionProgram, StartsAndStopsOnTheBus)
{
    sim24::I2cBus bus({'B', 0}, {'B', 1});
    Prepare = [&](sim24::Machine& m) {
        bus.slaves.trace.clear();
        m.set_input_levels('B', 0xFFFF);
        m.attach(bus);
    };
    // The conditions alone declare the flags and the control byte that
    // their routines use.
    const TBasicResult r = Run_Basic({"BStart", "BStop", "BRestart", "BusNack", "BStop"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_FALSE(r.Has_Message("Unable to Create Library"));
    // The not-acknowledge clock leaves the clock low: the stop that follows
    // puts no start on the bus.
    EXPECT_EQ(bus.slaves.trace_text(), "S P S P");
    for (const char* alone : {"BStart", "BStop", "BRestart", "BusAck", "BusNack"})
        EXPECT_TRUE(Run_Basic({alone}).Ran()) << alone;
}

// The hardware bus conditions alone declare BPF, the flags word that their
// stop routine clears (the link found no such symbol). With Hbusout in the
// program they leave it where Hbusout declares it, among its variables.
TEST_F(BusConditionProgram, HardwareConditionsDeclareTheirFlags)
{
    // (The link itself: RealTools.HardwareBusConditionsAloneLink.)
    for (const char* alone : {"HBStart", "HBStop", "HBRestart", "HBusAck", "HBusNack"}) {
        Compile_Basic({alone});
        EXPECT_GE(Find_Var_Index("BPF"), 0) << alone;
    }
    for (const std::vector<std::string>& program :
         {std::vector<std::string>{"Dim V As Byte", "HBusOut $A0, 1, [V]"},
          std::vector<std::string>{"Dim V As Byte", "HBStart", "HBusOut $A0, 1, [V]", "HBStop"}}) {
        Compile_Basic(program);
        EXPECT_LT(Find_Var_Index("__OSM"), Find_Var_Index("BPF")) << program[1];
        EXPECT_LT(Find_Var_Index("BPF"), Find_Var_Index("TQ4")) << program[1];
    }
}

} // namespace
