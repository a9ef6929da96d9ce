// The formatted items of Busout, I2Cout and Hbusout as the last item of a
// transfer, run against the I2C slave model: each transfer sends its
// characters and ends with a stop (the next one begins with a start, not a
// repeated start), with and without an address, and the program's
// variables are left as they were.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"
#include "tests/sim/sim24_i2c1.h"
#include "tests/sim/sim24_i2c_bus.h"

using namespace exprtest;

namespace {

// One last item and the characters it sends.
struct TFormattedEnd {
    const char* Items;   // the list's items, the formatted one last
    const char* Text;    // what reaches the slave
};

// W = $1234, SW = -42, B = 5, NB = -3, D = $12345678, F = 1.5, Q = 2.25,
// A = "AB..", S = "ABCD", E = "".
const TFormattedEnd FormattedEnds[] = {
    {"Dec W", "4660"},       {"Dec2 W", "60"},          {"SDec SW", "-42"},       {"Hex W", "1234"},
    {"Hex2 W", "34"},        {"SHex SW", "-2A"},        {"Bin B", "101"},         {"Bin4 B", "0101"},
    {"SBin NB", "-11"},      {"IHex W", "$1234"},       {"IBin B", "%101"},       {"IDec W", "#4660"},
    {"ISHex SW", "$-2A"},    {"ISBin NB", "%-11"},      {"ISDec SW", "#-42"},     {"@W", "4660"},
    {"Hex D", "12345678"},   {"Dec D", "305419896"},    {"Dec W * 3", "13980"},   {"Dec F", "1.500"},
    {"Dec1 F", "1.5"},       {"Dec Q", "2.250"},        {"Str A\\2", "AB"},       {"Rep \"x\"\\3", "xxx"},
    {"Left$(S, 2)", "AB"},   {"Right$(S, 1)", "D"},     {"Mid$(S, 2, 2)", "BC"},  {"S", "ABCD"},
    // An item that sends nothing after a number item.
    {"Dec2 W, E", "60"},
};

const std::vector<std::string> FormattedEndVars = {
    "Dim W As Word = $1234",  "Dim SW As SWord = -42", "Dim B As Byte = 5",      "Dim NB As SByte = -3",
    "Dim D As Dword = $12345678", "Dim F As Float = 1.5", "Dim Q As Double = 2.25", "Dim A[4] As Byte",
    "Dim S As String * 6",    "Dim E As String * 4",   "Dim Guard[8] As Word",   "A[0] = 65",
    "A[1] = 66",              "S = \"ABCD\"",          "E = \"\"",
};

// The trace of one transfer to the memory at $A0: its start, the control
// byte, the address when there is one, each character acknowledged, the stop.
std::string Transfer_Trace(const std::string& address, const std::string& text)
{
    std::string t = "S A0 A " + address;
    for (unsigned char c : text) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X A ", c);
        t += hex;
    }
    return t + "P";
}

class BusFormattedEnd : public BasicRun {
protected:
    sim24::I2cBus Declared{{'B', 0}, {'B', 1}};
    sim24::I2cBus Named{{'B', 2}, {'B', 3}};
    sim24::I2cSlaves ModuleSlaves;
    sim24::I2c1 Module{ModuleSlaves};
    void SetUp() override
    {
        BasicRun::SetUp();
        Prepare = [this](sim24::Machine& m) {
            Declared.slaves.reset_contents();
            Named.slaves.reset_contents();
            ModuleSlaves.reset_contents();
            m.attach(Declared);
            m.attach(Named);
            m.attach(Module);
        };
    }
};

TEST_F(BusFormattedEnd, EachModifierAsTheLastItemEndsWithAStop)
{
    struct TFamily {
        const char* Out;
        sim24::I2cSlaves* Slaves;
    };
    const TFamily families[] = {{"BusOut ", &Declared.slaves},
                                {"I2COut PORTB.2, PORTB.3, ", &Named.slaves},
                                {"HBusOut ", &ModuleSlaves}};
    for (const TFamily& fam : families) {
        for (const bool addressed : {true, false}) {
            std::vector<std::string> lines = FormattedEndVars;
            std::string expected;
            for (const TFormattedEnd& e : FormattedEnds) {
                lines.push_back(std::string(fam.Out) + "$A0, " + (addressed ? "$0140, " : "") + "[" + e.Items + "]");
                expected += (expected.empty() ? "" : " ") + Transfer_Trace(addressed ? "01 A 40 A " : "", e.Text);
            }
            // A raw transfer after them all: it begins with a start too.
            lines.push_back(std::string(fam.Out) + "$A0, $0150, [7]");
            expected += " S A0 A 01 A 50 A 07 A P";
            const std::string where = std::string(fam.Out) + (addressed ? "with an address" : "without an address");
            const TBasicResult r = Run_Basic(lines, 40'000'000);
            ASSERT_TRUE(r.Ran()) << where << "\n" << r.Report();
            EXPECT_EQ(fam.Slaves->trace_text(), expected) << where;
            // Nothing was written where the pins are not.
            EXPECT_EQ(r.Word("W"), 0x1234) << where;
            EXPECT_EQ(r.Dword("D"), 0x12345678u) << where;
            EXPECT_EQ(r.Machine->string(r.Symbol("S")), "ABCD") << where;
            const auto guard = static_cast<uint16_t>(r.Machine->symbol(r.Symbol("Guard")));
            for (uint16_t k = 0; k < 16; ++k) EXPECT_EQ(r.Machine->read8(static_cast<uint16_t>(guard + k)), 0) << where;
        }
    }
}

} // namespace
