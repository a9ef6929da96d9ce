// Whole programs with an interrupt handler, run as the chip runs them: the
// interrupt of the handler's vector is requested before each instruction of
// the program's main part in turn (from its label Main to its END), enters
// the handler through the vector table and returns. Every run must reach
// the END with main's values as the run without an interrupt left them and
// the handler's as the handler computes them when nothing else runs
// (requested at the END).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/text/globals.h"
#include "tests/expressions/basic_run.h"
#include "tests/sim/sim24_inject.h"
#include "tests/sim/sim24_real.h"

namespace exprtest {

// A value that the checks read: its name in the program and its type.
struct TInjectedValue {
    const char* Name;
    sim24::Type Type;
};

inline std::string Read_Injected_Value(const TBasicResult& r, const sim24::Machine& m, const TInjectedValue& v)
{
    return m.format(r.Symbol(v.Name), v.Type);
}

// A machine of the device's family with the vector table of the compiled
// program r (whose compile left the device's vector names behind), loaded.
inline sim24::Machine Handler_Machine(const TBasicResult& r, const std::string& device)
{
    sim24::Options options;
    options.family = sim24::real::family_of(device);
    options.vector_names = IsrNames;
    sim24::Machine m(options);
    m.load_text(r.Program, "program.asm");
    return m;
}

// The checks of one compiled program (r from Run_Basic, whose compile left
// the device's vector names behind); failures are reported, at most ten.
// Returns the number of runs with an interrupt.
inline int Inject_Before_Each_Instruction(const TBasicResult& r, const std::string& device, int vector,
                                          const std::vector<TInjectedValue>& mainValues,
                                          const std::vector<TInjectedValue>& handlerValues)
{
    sim24::Machine m = Handler_Machine(r, device);
    const auto read = [&](const std::vector<TInjectedValue>& values) {
        std::vector<std::string> out;
        for (const TInjectedValue& v : values) out.push_back(Read_Injected_Value(r, m, v));
        return out;
    };
    // Steps up to the main part, then the plain run.
    uint64_t start = 0;
    const auto main = static_cast<uint32_t>(m.symbol("Main"));
    while (m.pc() != main) {
        m.run(1);
        if (m.result().reason != sim24::Stop::StepLimit) {
            ADD_FAILURE() << device << ": " << m.result().report();
            return 0;
        }
        start += m.result().steps;
    }
    m.run();
    if (m.result().reason != sim24::Stop::EndLoop) {
        ADD_FAILURE() << device << ": " << m.result().report();
        return 0;
    }
    const uint64_t total = start + m.result().steps;
    const std::vector<std::string> expectedMain = read(mainValues);
    EXPECT_TRUE(m.interrupt(vector, 4)) << device << ": no handler in the vector table";
    m.run();
    EXPECT_EQ(m.result().reason, sim24::Stop::EndLoop) << device << ": " << m.result().report();
    EXPECT_EQ(m.interrupts_taken(), 1u) << device;
    const std::vector<std::string> expectedHandler = read(handlerValues);

    int failures = 0, runs = 0;
    for (uint64_t k = start; k < total && failures < 10; ++k) {
        m.reset();
        m.run(k);
        if (m.result().reason != sim24::Stop::StepLimit) break;
        const std::string at = m.result().source;
        m.interrupt(vector, 4);
        m.run();
        ++runs;
        const std::string where = device + ", interrupt before step " + std::to_string(k) + " (" + at + ")";
        if (m.result().reason != sim24::Stop::EndLoop || m.interrupts_taken() != 1) {
            ADD_FAILURE() << where << ": " << m.result().report() << ", " << m.interrupts_taken() << " taken";
            ++failures;
            continue;
        }
        const std::vector<std::string> gotMain = read(mainValues), gotHandler = read(handlerValues);
        for (size_t i = 0; i < gotMain.size(); ++i)
            if (gotMain[i] != expectedMain[i] && ++failures)
                ADD_FAILURE() << where << ": " << mainValues[i].Name << " is " << gotMain[i] << ", not " << expectedMain[i];
        for (size_t i = 0; i < gotHandler.size(); ++i)
            if (gotHandler[i] != expectedHandler[i] && ++failures)
                ADD_FAILURE() << where << ": " << handlerValues[i].Name << " is " << gotHandler[i] << ", not "
                              << expectedHandler[i];
    }
    return runs;
}

// Two handlers that meet: for every `mainEvery`-th instruction of the main
// part (from its label Main), the high interrupt alone before it, the low
// one alone before it, and the high one before every `innerEvery`-th
// instruction of the low handler that came there. Every run must reach the
// END with main's values as without an interrupt, and each handler's as it
// computes them when nothing else runs (those of a handler that did not
// run as they were without it). Failures are reported, at most ten;
// returns the number of runs.
inline uint64_t Inject_Nested(const TBasicResult& r, const std::string& device, sim24::Injection low,
                              sim24::Injection high, uint64_t mainEvery, uint64_t innerEvery,
                              const std::vector<TInjectedValue>& mainValues,
                              const std::vector<TInjectedValue>& lowValues,
                              const std::vector<TInjectedValue>& highValues)
{
    sim24::Machine m = Handler_Machine(r, device);
    std::vector<TInjectedValue> values = mainValues;
    values.insert(values.end(), lowValues.begin(), lowValues.end());
    values.insert(values.end(), highValues.begin(), highValues.end());
    const auto read = [&] {
        std::vector<std::string> out;
        for (const TInjectedValue& v : values) out.push_back(Read_Injected_Value(r, m, v));
        return out;
    };
    sim24::Nesting n{low, high};
    const auto main = static_cast<uint32_t>(m.symbol("Main"));
    while (m.pc() != main) {
        m.run(1);
        if (m.result().reason != sim24::Stop::StepLimit) {
            ADD_FAILURE() << device << ": " << m.result().report();
            return 0;
        }
        ++n.from;
    }
    m.run();
    if (m.result().reason != sim24::Stop::EndLoop) {
        ADD_FAILURE() << device << ": " << m.result().report();
        return 0;
    }
    n.to = n.from + m.result().steps;
    const std::vector<std::string> plain = read();
    for (const sim24::Injection& i : {low, high}) {
        EXPECT_TRUE(m.interrupt(i.vector, i.priority)) << device << ": no handler for vector " << i.vector;
        m.run();
    }
    EXPECT_EQ(m.interrupts_taken(), 2u) << device << ": " << m.result().report();
    const std::vector<std::string> both = read();
    // The values each kind of run leaves: a handler's own only where it ran.
    const size_t lowFrom = mainValues.size(), highFrom = lowFrom + lowValues.size();
    const auto expected = [&](bool lowRan, bool highRan) {
        std::vector<std::string> e = both;
        for (size_t i = lowFrom; i < highFrom; ++i)
            if (!lowRan) e[i] = plain[i];
        for (size_t i = highFrom; i < e.size(); ++i)
            if (!highRan) e[i] = plain[i];
        return e;
    };
    n.main_every = n.nest_every = mainEvery;
    n.inner_every = innerEvery;
    int failures = 0;
    return sim24::run_nested(m, n, [&](const sim24::Injected& at) {
        if (m.result().reason != sim24::Stop::EndLoop || m.interrupts_taken() != (at.nested ? 2u : 1u)) {
            ADD_FAILURE() << device << ", " << at.where << ": " << m.result().report() << ", "
                          << m.interrupts_taken() << " taken";
            return ++failures < 10;
        }
        const std::vector<std::string> got = read(), want = expected(at.low, at.high);
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != want[i] && ++failures)
                ADD_FAILURE() << device << ", " << at.where << ": " << values[i].Name << " is " << got[i] << ", not "
                              << want[i];
        return failures < 10;
    }).runs;
}

}  // namespace exprtest
