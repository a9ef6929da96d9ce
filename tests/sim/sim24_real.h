// The target's real assembler beside the simulator's.  What the simulator's
// assembler takes, the real one must take too: every text that a test loads
// into the simulator is also kept, and at the end of the test program (or
// when enough has gathered) the texts are assembled by the real coff-as of
// ../shared/toolchain, many texts in one file per device:
//
//   ; ==== case 12: Suite.Test (lines.s)
//   <the text, its own symbols renamed NAME_c12 so that cases do not clash>
//
// A line the real assembler refuses in that file is assembled once more in
// its own text alone, and a refusal there fails the test program with the
// case's test, file and line.  Where the tool chain is absent (a clone
// without ../shared), nothing is assembled and the program says so.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/sim/sim24.h"

namespace sim24::real {

// "<source>/../shared/toolchain/" when its bin/coff-as exists, else "".
const std::string& toolchain_dir();
bool available();

// The shipped device of each core family: 24FJ64GA002, 33FJ64MC802,
// 33EP512MU810.
const char* device_of(Family family);
// The core family of a device by its name: the 24F devices F, the 24EP and
// 33EP devices E, every other (24H, 33F) H.
Family family_of(const std::string& device);
// The interrupt vector names of a device description file's text (its
// [ISRSTART] section), vector 0 first; empty when it has none.
std::vector<std::string> qdi_vector_names(std::string_view qdi_text);
// The device description file of a shipped device in the source tree
// (includes/qdi/P<DEVICE>.qdi), "" when there is none.
std::string source_qdi_path(const std::string& device);

// One error of the real assembler: the line of the file it read, and the
// message with its detail lines.
struct Complaint {
    int line = 0;
    std::string message;
};

struct Run {
    bool started = false;
    int exit_code = -1;
    std::string output;                 // stdout and stderr
    std::vector<Complaint> complaints;  // the "FILE:LINE: Error:" lines
};

// Assembles one text with the real assembler for the device, in a private
// folder that goes afterwards; `include_dirs` become -I options.
Run assemble(std::string_view text, const std::string& device,
             const std::vector<std::string>& include_dirs = {});

// The real tool chain's verdicts on whole programs (assembler files with
// their library and start-up code) for the device, in the order given: each
// is assembled and linked with the device's linker script as the compiler
// links it, several at a time; "" when it links, else the failing tool's
// output. Without the tool chain every verdict says that it was not run.
std::vector<std::string> link_verdicts(const std::vector<std::string>& programs, const std::string& device);
// The same with the text of a linker script of the test's own instead (for a
// memory larger than the device's).
std::vector<std::string> link_verdicts_with_script(const std::vector<std::string>& programs,
                                                   const std::string& device, const std::string& script);

// The real assembler's verdict on a text: "" when it takes it, else its
// error messages joined by "\n".
std::string verdict(std::string_view text, Family family = Family::F);

// The verdicts on many texts from one run of the real assembler (each
// text's own labels and equates renamed apart), in the order given.
std::vector<std::string> verdicts(const std::vector<std::string>& texts, Family family = Family::F);

// Called by Machine::load_text for every text the simulator took while a
// test runs.
void note_loaded(std::string_view text, const std::string& file_name, const Options& options);

// Assembles what has gathered and hands over the refusals found so far
// (each "Suite.Test (file): file:line: "line": message"); the test program
// reports what is left when it ends.
std::vector<std::string> flush();

}  // namespace sim24::real
