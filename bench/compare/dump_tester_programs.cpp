// Writes the differential tester's programs into a folder, one folder per
// program with the files it includes, for the output comparison
// (bench/compare/compare-outputs): the programs that `difftest --seed S`
// makes, the devices in turn as it takes them, each also at every optimiser
// level.
//
//   dump_tester_programs SEED COUNT DIR
//
// DIR/p<SEED>_<i>/prog.bas is the program as the tester compiles it (at
// the default level, 2), and prog_o0.bas, prog_o1.bas and prog_o3.bas the
// same with that optimiser level declared after the Device line.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/difftest/difftest.h"

namespace {

const char* const Tester_Devices[] = {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"};

bool Write_File(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: dump_tester_programs SEED COUNT DIR\n");
        return 1;
    }
    const uint64_t seed = std::strtoull(argv[1], nullptr, 10);
    const int count = std::atoi(argv[2]);
    const std::filesystem::path dir = argv[3];
    for (int index = 0; index < count; ++index) {
        const std::string device = Tester_Devices[index % 3];
        // The seed of program `index`, as the tester makes it.
        const difftest::TBuilt built = difftest::Build_Program(seed * 1000003u + static_cast<uint64_t>(index), device, false);
        const std::filesystem::path folder = dir / ("p" + std::to_string(seed) + "_" + std::to_string(index));
        std::filesystem::create_directories(folder);
        bool written = Write_File(folder / "prog.bas", Joined(built.Lines));
        for (const int level : {0, 1, 3}) {
            std::vector<std::string> lines = built.Lines;
            lines.insert(lines.begin() + 1, "Declare OPTIMISER_LEVEL = " + std::to_string(level));
            written = Write_File(folder / ("prog_o" + std::to_string(level) + ".bas"), Joined(lines)) && written;
        }
        for (const auto& [file, body] : built.Files) written = Write_File(folder / file, body) && written;
        if (!written) {
            std::fprintf(stderr, "dump_tester_programs: cannot write %s\n", folder.c_str());
            return 1;
        }
    }
    return 0;
}
