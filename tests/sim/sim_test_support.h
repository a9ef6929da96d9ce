// Helpers shared by the simulator's own tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/sim/sim24.h"

namespace simtest {

using RegValues = std::vector<std::pair<int, uint16_t>>;

constexpr uint16_t kC = 0x0001, kZ = 0x0002, kOV = 0x0004, kN = 0x0008, kDC = 0x0100;

// Runs the lines after "__reset:" up to an END loop, with W registers and SR
// preset through the API after loading.
inline sim24::Machine run_body(const std::string& body, const RegValues& w = {}, uint16_t sr = 0,
                               const sim24::Options& opt = {}, const std::string& head = "") {
  std::string text = head + "    .text\n__reset:\n" + body + "\n1:  bra 1b\n";
  sim24::Machine m(opt);
  m.load_text(text, "case.s");
  for (const auto& [r, v] : w) m.set_w(r, v);
  m.set_sr(sr);
  m.run(1'000'000);
  EXPECT_EQ(m.result().reason, sim24::Stop::EndLoop) << body << "\n" << m.result().report();
  return m;
}

// Flags named in `wanted` are checked: upper case = set, lower case = clear
// (c, z, v = OV, n, d = DC).
inline std::string flag_errors(const sim24::Machine& m, const std::string& wanted) {
  std::string out;
  for (char ch : wanted) {
    bool want = std::isupper(static_cast<unsigned char>(ch));
    char l = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    bool got = l == 'c' ? m.c() : l == 'z' ? m.z() : l == 'v' ? m.ov() : l == 'n' ? m.n() : m.dc();
    if (got != want) out += std::string(1, l) + "=" + (got ? "1" : "0") + " ";
  }
  return out;
}

// Expects the assembler to refuse the text with an error at `line`.
inline std::string asm_error(const std::string& text, const sim24::Options& opt = {}) {
  try {
    sim24::Machine m(opt);
    m.load_text(text, "bad.s");
  } catch (const sim24::AsmError& e) {
    return e.what();
  }
  return "";
}

}  // namespace simtest
