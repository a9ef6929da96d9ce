// Interrupts requested at chosen points of a program's run, as handlers meet
// them on the chip: the low-priority one or the high-priority one alone
// before an instruction of main, and the high one before an instruction of
// the low handler (nested). A REPEAT's passes are instructions of their own
// here, so the points fall inside REPEAT loops and divides too.
//
//   sim24::Nesting n{{11, 1}, {15, 5}};
//   n.from = main_start; n.to = steps_to_end;
//   sim24::run_nested(machine, n, [&](const sim24::Injected& at) {
//       return values_are_right(machine, at.where);   // false: stop
//   });
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/sim/sim24.h"

namespace sim24 {

struct Injection {
  int vector = 0;
  int priority = 1;
};

struct Nesting {
  Injection low, high;
  // The instructions of main (counted from the reset, each REPEAT pass one)
  // before which the interrupts come: from `from` up to `to`. Each alone
  // before every `main_every`-th; nested before every `nest_every`-th (0:
  // none), the high one then before every `inner_every`-th instruction of
  // the low handler, or (inner_every 0) before about `inner_points` of them
  // spread evenly (0: every one).
  uint64_t from = 0, to = 0;
  uint64_t main_every = 1, nest_every = 1, inner_every = 1, inner_points = 0;
  uint64_t max_steps = 20'000'000;
  // The stack's bottom in main (W15 there): return addresses lie above it.
  uint16_t stack_from = 0;
};

// What visit is told of the run it checks.
struct Injected {
  std::string where;        // the points, with the instructions before them
  bool low = false, high = false;   // the interrupts requested
  bool nested = false;      // the high one inside the low handler
  bool in_repeat = false;   // a request came between two passes of a REPEAT
  // Where the code stood at the last request: see code_in_progress.
  std::vector<uint32_t> active;
};

struct NestingRuns {
  uint64_t runs = 0, nested = 0, in_repeat = 0;
};

// Runs from a reset for k instructions; false when the run stopped before.
inline bool run_steps_from_reset(Machine& m, uint64_t k) {
  m.reset();
  return k == 0 || m.run(k).reason == Stop::StepLimit;
}

// True while a REPEAT runs its instruction (SR's RA).
inline bool inside_repeat(const Machine& m) { return (m.sr() & 0x0010) != 0; }

// The code that is under way: the instruction the machine stands at and
// every return address on the stack from `stack_from` up to W15 (the calls
// and the interrupted code that it returns to). Each pair of words is read
// as a pushed PC, so a data word may add an address that is none.
inline std::vector<uint32_t> code_in_progress(const Machine& m, uint16_t stack_from) {
  std::vector<uint32_t> at = {m.pc()};
  for (uint32_t a = stack_from; a + 4 <= m.w(15); a += 2)
    at.push_back(m.read16(static_cast<uint16_t>(a)) |
                 (static_cast<uint32_t>(m.read16(static_cast<uint16_t>(a + 2)) & 0x7F) << 16));
  return at;
}

// The runs of the nesting: for each chosen point k of main, the high
// interrupt alone before k, the low one alone before k, and (at the nested
// points) the high one before each chosen instruction of the low handler
// that came before k. After each run `visit(injected)` checks the machine;
// it returns false to end the runs.
template <class Visit>
NestingRuns run_nested(Machine& m, const Nesting& n, Visit visit) {
  NestingRuns count;
  m.reset();
  if (m.run(n.max_steps).reason != Stop::EndLoop) return count;
  const uint64_t plain = m.result().steps;
  const auto point = [](uint64_t k, const Machine& at) {
    return "before step " + std::to_string(k) + " (" + at.result().source + ")";
  };
  const auto one = [&](const Injected& i) {
    ++count.runs;
    count.nested += i.nested ? 1 : 0;
    count.in_repeat += i.in_repeat ? 1 : 0;
    return visit(i);
  };
  const uint64_t every = n.main_every == 0 ? 1 : n.main_every;
  for (uint64_t k = n.from; k < n.to; ++k) {
    const bool alone = (k - n.from) % every == 0;
    const bool nest = n.nest_every != 0 && (k - n.from) % n.nest_every == 0;
    if (!alone && !nest) continue;
    if (!run_steps_from_reset(m, k)) break;
    const std::string at = point(k, m);
    const bool repeating = inside_repeat(m);
    const std::vector<uint32_t> active = code_in_progress(m, n.stack_from);
    if (alone) {
      m.interrupt(n.high.vector, n.high.priority);
      m.run(n.max_steps);
      if (!one({"high interrupt " + at, false, true, false, repeating, active})) return count;
      run_steps_from_reset(m, k);
    }
    m.interrupt(n.low.vector, n.low.priority);
    m.run(n.max_steps);
    if (alone && !one({"low interrupt " + at, true, false, false, repeating, active})) return count;
    if (!nest || m.result().reason != Stop::EndLoop) continue;
    // The low handler's instructions: what its run took beyond the plain one.
    const uint64_t handler = k + m.result().steps > plain ? k + m.result().steps - plain : 0;
    const uint64_t step = n.inner_every != 0 ? n.inner_every
                          : n.inner_points == 0 ? 1
                                                : std::max<uint64_t>(1, handler / n.inner_points);
    for (uint64_t j = 1; j <= handler; j += step) {
      run_steps_from_reset(m, k);
      m.interrupt(n.low.vector, n.low.priority);
      if (m.run(j).reason != Stop::StepLimit) break;
      const std::string inner = point(j, m);
      const bool inner_repeat = inside_repeat(m);
      std::vector<uint32_t> inner_active = code_in_progress(m, n.stack_from);
      m.interrupt(n.high.vector, n.high.priority);
      m.run(n.max_steps);
      if (!one({"low interrupt " + at + ", high " + inner + " of the low handler", true, true, true,
                repeating || inner_repeat, std::move(inner_active)}))
        return count;
    }
  }
  return count;
}

}  // namespace sim24
