// Interrupts requested at chosen points of a program's run, as handlers meet
// them on the chip: the low-priority one before an instruction of main, the
// high-priority one before an instruction of the low handler (nested), and
// each alone. A REPEAT's passes are instructions of their own here, so the
// points fall inside REPEAT loops and divides too.
//
//   sim24::Nesting n{{11, 1}, {15, 5}};
//   n.from = main_start; n.to = steps_to_end;
//   sim24::run_nested(machine, n, [&](const std::string& where) {
//       return values_are_right(machine, where);   // false: stop
//   });
#pragma once

#include <cstdint>
#include <string>

#include "tests/sim/sim24.h"

namespace sim24 {

struct Injection {
  int vector = 0;
  int priority = 1;
};

struct Nesting {
  Injection low, high;
  // The instructions of main (counted from the reset, each REPEAT pass one)
  // before which the interrupts come: from `from` up to `to`, every
  // `main_every`-th; the high one before every `inner_every`-th
  // instruction of the low handler (0: not nested, only each alone).
  uint64_t from = 0, to = 0;
  uint64_t main_every = 1, inner_every = 1;
  uint64_t max_steps = 20'000'000;
};

// Runs from a reset for k instructions; false when the run stopped before.
inline bool run_steps_from_reset(Machine& m, uint64_t k) {
  m.reset();
  return k == 0 || m.run(k).reason == Stop::StepLimit;
}

// The runs of the nesting: for each point k of main, the low interrupt alone
// before k, the high one alone before k, and the high one before each
// chosen instruction of the low handler that came before k. After each run
// `visit(where)` checks the machine (the run's stop, the interrupts taken
// and the values); it returns false to end the runs. `where` names the
// points and main's instruction. Returns the number of runs.
template <class Visit>
uint64_t run_nested(Machine& m, const Nesting& n, Visit visit) {
  uint64_t runs = 0;
  // The plain run's length.
  m.reset();
  if (m.run(n.max_steps).reason != Stop::EndLoop) return 0;
  const uint64_t plain = m.result().steps;
  const uint64_t every = n.main_every == 0 ? 1 : n.main_every;
  for (uint64_t k = n.from; k < n.to; k += every) {
    if (!run_steps_from_reset(m, k)) break;
    const std::string at = m.result().source;
    const std::string point = "interrupt before step " + std::to_string(k) + " (" + at + ")";
    m.interrupt(n.high.vector, n.high.priority);
    m.run(n.max_steps);
    ++runs;
    if (!visit("high " + point)) return runs;
    run_steps_from_reset(m, k);
    m.interrupt(n.low.vector, n.low.priority);
    m.run(n.max_steps);
    ++runs;
    if (!visit("low " + point)) return runs;
    if (n.inner_every == 0 || m.result().reason != Stop::EndLoop) continue;
    // The low handler's instructions: what its run took beyond the plain one.
    const uint64_t handler = k + m.result().steps > plain ? k + m.result().steps - plain : 0;
    for (uint64_t j = 1; j <= handler; j += n.inner_every) {
      run_steps_from_reset(m, k);
      m.interrupt(n.low.vector, n.low.priority);
      if (m.run(j).reason != Stop::StepLimit) break;
      const std::string inner = m.result().source;
      m.interrupt(n.high.vector, n.high.priority);
      m.run(n.max_steps);
      ++runs;
      if (!visit("low " + point + ", high before its step " + std::to_string(j) + " (" + inner + ")")) return runs;
    }
  }
  return runs;
}

}  // namespace sim24
