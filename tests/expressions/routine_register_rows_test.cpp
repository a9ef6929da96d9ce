// The rows of the runtime routines' register table against the routines'
// text: a program writes every routine of a row (with and without the UARTs'
// parity), and each routine is then called in the simulator with a marker in
// every register, over the inputs that take its paths. Every register that
// its row does not name comes back as it went in.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "compiler/library/routine_registers.h"
#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

using TRegisters = std::array<uint16_t, 15>;
// Sets the arguments of one call into the registers and its input into the
// machine.
using TSetup = std::function<void(sim24::Machine&, TRegisters&)>;

class RoutineRegisterRows : public BasicRun {};

// The routines of the rows, compiled but not run (the receivers would wait).
std::vector<std::string> Routine_Program(bool parity)
{
    std::vector<std::string> lines = {"Dim W As Word", "Dim D As Dword", "Dim SD As SDword", "Dim K As Byte",
                                      "Dim F As Float", "Dim Q As Double"};
    if (parity)
        lines.insert(lines.begin(), {"Declare HSERIAL_PARITY = EVEN", "Declare HSERIAL2_PARITY = ODD",
                                     "Declare HSERIAL3_PARITY = EVEN", "Declare HSERIAL4_PARITY = ODD"});
    lines.insert(lines.end(), {"Goto Done", "D = D / W", "SD = SD / W", "W = Dig W, K", "W = Dig D, K", "Random W",
                               "HRsin W", "HRsin2 W", "HRsin3 W", "HRsin4 W", "HRsin {100, Gone}, W",
                               "HRsin2 {100, Gone}, W", "HRsin3 {100, Gone}, W", "HRsin4 {100, Gone}, W",
                               "HRsin Dec W", "HRsin Hex W", "HRsin Bin W", "HRsin Dec D", "HRsin Hex D",
                               "HRsin Bin D", "HRsin {100, Gone}, Dec W", "I2COut PORTB.2, PORTB.3, $A0, [Dec W]",
                               "W = I2CIn PORTB.2, PORTB.3, $A0", "I2COut PORTB.2, PORTB.3, W",
                               "HRsout Dec F, Dec Q, Dec D, SDec SD", "Gone:", "Done:"});
    return lines;
}

void Feed(sim24::Machine& m, int uart, const std::string& bytes)
{
    for (const char c : bytes) m.uart_receive(uart, static_cast<uint8_t>(c), 0);
}

// The calls of each row's routine: the arguments and the input of each.
std::map<std::string, std::vector<TSetup>> Routine_Calls()
{
    std::map<std::string, std::vector<TSetup>> calls;
    const auto pair = [](TRegisters& r, int at, uint32_t v) {
        r[at] = static_cast<uint16_t>(v);
        r[at + 1] = static_cast<uint16_t>(v >> 16);
    };
    for (const char* divide : {"__unsigned__divide32_", "__signed__divide32_"})
        for (const auto& [a, b] : std::vector<std::pair<uint32_t, uint32_t>>{
                 {100, 7}, {0xFFFFFFFFu, 3}, {5, 0}, {0xFFFFFF9Cu, 7}, {70000, 0xFFFFFFF9u}})
            calls[divide].push_back([=](sim24::Machine&, TRegisters& r) {
                pair(r, 0, a);
                pair(r, 2, b);
            });
    for (uint16_t k : {0, 2, 4}) {
        calls["_dig__16_"].push_back([=](sim24::Machine&, TRegisters& r) {
            r[0] = k;
            r[1] = 12345;
        });
        calls["_dig__32_"].push_back([=](sim24::Machine&, TRegisters& r) {
            r[0] = k;
            pair(r, 1, 4000000000u);
        });
    }
    calls["__rand_16_"] = {[](sim24::Machine&, TRegisters&) {}, [](sim24::Machine&, TRegisters&) {}};
    for (int n = 1; n <= 4; ++n) {
        const std::string u = std::to_string(n);
        for (const char* byte : {"A", "\xC5"}) {
            calls["__hrsin" + u].push_back([=](sim24::Machine& m, TRegisters&) { Feed(m, n, byte); });
            calls["__hrsin" + u + "__to"].push_back([=](sim24::Machine& m, TRegisters&) { Feed(m, n, byte); });
        }
        // No byte: the time-out runs out.
        calls["__hrsin" + u + "__to"].push_back([](sim24::Machine& m, TRegisters&) { m.set_word("prta1", 2); });
    }
    // The readers take their characters from UART 1 (input select 4), or
    // from its time-out form (8) which gets none; W4 counts the digits.
    const std::vector<std::pair<std::string, uint16_t>> texts = {{"-123,", 0}, {"10", 2}, {"x1F ", 0}, {"101,", 0}};
    for (const char* reader :
         {"__in__decimal_", "__in__hex_", "__in__binary_", "__in__decimal_32", "__in__hex_32", "__in__binary_32"}) {
        for (const auto& [text, count] : texts)
            calls[reader].push_back([=](sim24::Machine& m, TRegisters& r) {
                m.set_word("__ism", 4);
                r[4] = count;
                Feed(m, 1, text);
            });
        calls[reader].push_back([](sim24::Machine& m, TRegisters& r) {
            m.set_word("__ism", 8);
            m.set_word("prta1", 2);
            r[4] = 0;
        });
    }
    // The number writers send to UART 1 (output select 4); W8 the decimals
    // or the digit count.
    const auto send = [](sim24::Machine& m, TRegisters& r, uint16_t count) {
        m.set_word("__osm", 4);
        r[8] = count;
    };
    for (const float f : {1.5f, -2.25f, 0.0f, 1.0e9f})
        for (const uint16_t decimals : {0, 3})
            calls["__out__float"].push_back([=](sim24::Machine& m, TRegisters& r) {
                send(m, r, decimals);
                uint32_t bits = 0;
                std::memcpy(&bits, &f, 4);
                pair(r, 2, bits);
            });
    for (const double d : {2.25, -0.5, 123456.789})
        for (const uint16_t decimals : {0, 2})
            calls["__out__double"].push_back([=](sim24::Machine& m, TRegisters& r) {
                send(m, r, decimals);
                uint64_t bits = 0;
                std::memcpy(&bits, &d, 8);
                pair(r, 2, static_cast<uint32_t>(bits));
                pair(r, 4, static_cast<uint32_t>(bits >> 32));
            });
    for (const char* writer : {"__out__dec32", "__out__sdec32"})
        for (const uint32_t v : {0u, 12345u, 0xFFFFFFFFu, 0x80000000u})
            for (const uint16_t count : {0, 3, 12})
                calls[writer].push_back([=](sim24::Machine& m, TRegisters& r) {
                    send(m, r, count);
                    pair(r, 2, v);
                });
    // The bus on run-time pins: PORTB.2 data and PORTB.3 clock, nothing on
    // the bus (no acknowledge), the stop with the pins already in W8 to W11.
    const auto pins = [](sim24::Machine& m, TRegisters& r) {
        const auto port = static_cast<uint16_t>(m.symbol("portb"));
        m.set_word("prta1", port);
        m.set_word("pinm1", 4);
        m.set_word("prta2", port);
        m.set_word("pinm2", 8);
        r[0] = 0xA1;
        r[8] = port;
        r[9] = 4;
        r[10] = port;
        r[11] = 8;
    };
    for (const char* routine : {"i2cout__no_stop", "i2cout__with_stop", "i2cout__with_no_start", "i2cin__no_stop",
                                "i2cin__with_stop", "_i2cx__send_stop"})
        calls[routine] = {pins, [pins](sim24::Machine& m, TRegisters& r) {
                              pins(m, r);
                              m.set_byte("bpf", 0xE0);
                          }};
    return calls;
}

TEST_F(RoutineRegisterRows, EveryRoutineKeepsWhatItsRowDoesNotName)
{
    Device = "33EP512MU810";
    Prepare = [](sim24::Machine& m) {
        for (int n = 1; n <= 4; ++n) m.uart_attach(n, static_cast<uint16_t>(m.symbol("u" + std::to_string(n) + "sta")));
    };
    const std::map<std::string, std::vector<TSetup>> calls = Routine_Calls();
    for (const TRoutineRegisters& row : Routine_Register_Rows()) {
        const auto found = calls.find(std::string(row.Label));
        ASSERT_NE(found, calls.end()) << "no calls for the row " << row.Label;
    }
    for (const bool parity : {false, true}) {
        const TBasicResult r = Run_Basic(Routine_Program(parity));
        ASSERT_TRUE(r.Ran()) << r.Report();
        sim24::Machine& m = *r.Machine;
        const uint16_t stack = m.w(15);
        for (const TRoutineRegisters& row : Routine_Register_Rows()) {
            int call = 0;
            for (const TSetup& setup : calls.at(std::string(row.Label))) {
                TRegisters before;
                for (int k = 0; k < 15; ++k) before[static_cast<size_t>(k)] = static_cast<uint16_t>(0xA500 + 0x11 * k);
                setup(m, before);
                for (int k = 0; k < 15; ++k) m.set_w(k, before[static_cast<size_t>(k)]);
                m.set_w(15, stack);
                const std::string what = std::string(row.Label) + " call " + std::to_string(call++) +
                                         (parity ? " with parity" : "");
                const sim24::RunResult& run = m.call(std::string(row.Label), 2'000'000);
                ASSERT_EQ(run.reason, sim24::Stop::Returned) << what << ": " << run.report();
                EXPECT_EQ(m.w(15), stack) << what;
                for (int k = 0; k < 15; ++k) {
                    if ((row.Written & (1u << k)) == 0) {
                        EXPECT_EQ(m.w(k), before[static_cast<size_t>(k)]) << what << ": W" << k << " not kept";
                    }
                }
            }
        }
    }
}

}  // namespace
