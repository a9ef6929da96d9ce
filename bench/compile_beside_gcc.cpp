// A whole compile of a program of mixed statements, timed beside gcc -O0 -S
// on a C twin of the same statements: integer assignments of every width
// with the four operations, shifts and masks, Float arithmetic, array
// elements, Ifs with and without Else, bit tests, For and While loops,
// Select blocks and procedure calls. Each iteration compiles the program
// (from the merged file to the saved assembler file, on the 33EP512MU810)
// and then the twin; the counters give both in CPU seconds of one core and
// their ratio.
//
//   bench_compile_beside_gcc --benchmark_filter=BesideGcc
//
// BM_MixedCompile times the compile alone, for a profiler.
//
//   bench_compile_beside_gcc --write_programs DIR
//
// writes the programs instead, for timing whole processes: DIR/mixedN.bin
// (the merged file, for "Ostra24 mixedN.bin -I<includes>/ -P33EP512MU810")
// and DIR/mixedN.c for each size N.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "compiler/driver/compile_program.h"
#include "compiler/driver/program_entry.h"
#include "compiler/text/globals.h"
#include "platform/files.h"
#include "platform/lines.h"

extern char** environ;

namespace {

constexpr const char* Mixed_Device = "33EP512MU810";

// The program in both languages: the BASIC lines (numbered later into the
// merged file) and the C text.
struct TTwinPrograms {
    std::vector<std::string> Basic;
    std::string C;
};

// The variables of each type, their names and their C types.
struct TMixedType {
    const char* Basic;
    const char* Prefix;
    const char* C;
};
constexpr TMixedType Mixed_Types[] = {
    {"Byte", "VB", "uint8_t"},  {"Word", "VW", "uint16_t"},  {"Dword", "VD", "uint32_t"},
    {"SWord", "VS", "int16_t"}, {"SDword", "VL", "int32_t"}, {"Float", "VF", "float"},
};
constexpr int Per_Type = 24;
constexpr int Integer_Types = 5;
constexpr int Procedures = 16;

class TMixedWriter {
public:
    explicit TMixedWriter(TTwinPrograms& out) : Out(out) {}

    // One statement line in each language; the C line ends with its ";" or
    // brace as given.
    void Line(const std::string& basic, const std::string& c)
    {
        Out.Basic.push_back(basic);
        Out.C += c + "\n";
        ++Written;
    }

    int64_t Next(int64_t range)
    {
        Seed = Seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int64_t>((Seed >> 33) % static_cast<uint64_t>(range));
    }
    // A variable of an integer type (`type` < 0: any).
    std::string Integer(int type = -1)
    {
        const int t = type < 0 ? static_cast<int>(Next(Integer_Types)) : type;
        return std::string(Mixed_Types[t].Prefix) + std::to_string(Next(Per_Type));
    }
    std::string Real() { return "VF" + std::to_string(Next(Per_Type)); }
    std::string Constant() { return std::to_string(1 + Next(3000)); }

    // One statement of the mix, some of them blocks of several lines.
    void Statement(bool inProcedure)
    {
        const int64_t kind = Next(20);
        if (kind < 5) {
            const std::string a = Integer(), b = Integer(), c = Integer();
            const std::string k = Constant();
            Line(a + " = " + b + " + " + c + " - " + k, a + " = " + b + " + " + c + " - " + k + ";");
        } else if (kind < 7) {
            const std::string a = Integer(2), b = Integer(1), c = Integer(0);
            Line(a + " = " + b + " * " + c + " + " + a, a + " = " + b + " * " + c + " + " + a + ";");
        } else if (kind == 7) {
            const std::string a = Integer(1), b = Integer(1), c = Integer(0);
            Line(a + " = " + b + " / (" + c + " | 1)", a + " = " + b + " / (" + c + " | 1);");
        } else if (kind == 8) {
            const std::string a = Integer(), b = Integer(), c = Integer();
            Line(a + " = (" + b + " << 2) & " + c, a + " = (" + b + " << 2) & " + c + ";");
        } else if (kind == 9) {
            const std::string a = Real(), b = Real(), c = Integer(1);
            Line(a + " = " + b + " * 1.5 + " + c, a + " = " + b + " * 1.5f + " + c + ";");
        } else if (kind == 10) {
            const std::string i = std::to_string(Next(16)), b = Integer(1);
            Line("VA[" + i + "] = VA[" + std::to_string(Next(16)) + "] + " + b,
                 "VA[" + i + "] = VA[" + std::to_string(Next(16)) + "] + " + b + ";");
        } else if (kind < 13) {
            const std::string a = Integer(), b = Integer(), c = Integer(1);
            const bool withElse = Next(2) == 0;
            Line("If " + a + " > " + b + " Then", "if (" + a + " > " + b + ") {");
            Line(c + " = " + c + " + 1", c + " = " + c + " + 1;");
            if (withElse) {
                Line("Else", "} else {");
                Line(c + " = " + b, c + " = " + b + ";");
            }
            Line("EndIf", "}");
        } else if (kind == 13) {
            const std::string b = Integer(0), bit = std::to_string(Next(8)), c = Integer(1);
            Line("If " + b + "." + bit + " = 1 Then " + c + " = 0",
                 "if (" + b + " & (1 << " + bit + ")) " + c + " = 0;");
        } else if (kind == 14) {
            const std::string i = Integer(0), c = Integer(1), d = Integer(2);
            Line("For " + i + " = 0 To " + std::to_string(2 + Next(9)),
                 "for (" + i + " = 0; " + i + " <= " + std::to_string(2 + Next(9)) + "; " + i + "++) {");
            Line(c + " = " + c + " + " + i, c + " = " + c + " + " + i + ";");
            Line(d + " = " + d + " + " + c, d + " = " + d + " + " + c + ";");
            Line("Next", "}");
        } else if (kind == 15) {
            const std::string w = Integer(1);
            Line("While " + w + " > 100", "while (" + w + " > 100) {");
            Line(w + " = " + w + " - 3", w + " = " + w + " - 3;");
            Line("Wend", "}");
        } else if (kind == 16) {
            const std::string s = Integer(0), a = Integer(1);
            Line("Select " + s, "switch (" + s + ") {");
            Line("Case 1", "case 1:");
            Line(a + " = 1", a + " = 1; break;");
            Line("Case 2 To 9", "case 2 ... 9:");
            Line(a + " = " + s, a + " = " + s + "; break;");
            Line("Case Else", "default:");
            Line(a + " = 0", a + " = 0; break;");
            Line("EndSelect", "}");
        } else if (kind == 17 && !inProcedure) {
            const std::string p = "CALC" + std::to_string(Next(Procedures)), a = Integer(1);
            Line(a + " = " + p + "(" + Integer(1) + ")", a + " = " + p + "(" + Integer(1) + ");");
        } else {
            const std::string a = Integer(3), b = Integer(3), c = Integer(4);
            Line("If " + a + " < " + b + " And " + c + " <> 0 Then " + c + " = " + c + " - " + a,
                 "if (" + a + " < " + b + " && " + c + " != 0) " + c + " = " + c + " - " + a + ";");
        }
    }

    TTwinPrograms& Out;
    int64_t Written = 0;
    uint64_t Seed = 24681357;
};

// About `statements` statement lines: the declarations, the procedures
// (each with a share of the statements) and the main program.
TTwinPrograms Mixed_Program(int64_t statements)
{
    TTwinPrograms out;
    TMixedWriter w(out);
    out.Basic.push_back("Device " + std::string(Mixed_Device));
    out.C += "#include <stdint.h>\n";
    for (const TMixedType& type : Mixed_Types)
        for (int v = 0; v < Per_Type; ++v) {
            out.Basic.push_back("Dim " + std::string(type.Prefix) + std::to_string(v) + " As " + type.Basic);
            out.C += std::string(type.C) + " " + type.Prefix + std::to_string(v) + ";\n";
        }
    out.Basic.push_back("Dim VA[16] As Word");
    out.C += "uint16_t VA[16];\n";
    const int64_t perProcedure = statements / 10 / Procedures;
    for (int p = 0; p < Procedures; ++p) {
        const std::string name = "CALC" + std::to_string(p);
        w.Line("Proc " + name + "(X" + std::to_string(p) + " As Word), Word",
               "uint16_t " + name + "(uint16_t X" + std::to_string(p) + ") {");
        const int64_t end = w.Written + perProcedure;
        while (w.Written < end) w.Statement(true);
        w.Line("Result = X" + std::to_string(p) + " + " + w.Integer(1), "return X" + std::to_string(p) + " + " + w.Integer(1) + ";");
        w.Line("EndProc", "}");
    }
    w.Line("Main:", "int main(void) {");
    while (w.Written < statements) w.Statement(false);
    w.Line("End", "return 0; }");
    return out;
}

// The merged file that the loader would write for the program.
TLineList Merged_File(const std::vector<std::string>& lines, const std::string& path)
{
    TLineList merged{"[1,0]_TQ_FRF S 1," + path};
    for (size_t n = 0; n < lines.size(); ++n) merged.push_back("[1," + std::to_string(n + 1) + "]" + lines[n]);
    merged.push_back("[1," + std::to_string(lines.size() + 1) + "]_TQ_FRF E 1," + path);
    return merged;
}

double Process_Cpu_Seconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One compile of the merged file; its CPU seconds, and the lines of the
// saved assembler file in `asmLines`.
double Compile_Once(const TLineList& merged, const std::string& work, size_t& asmLines)
{
    const std::string file = work + "program.bin";
    Create_Global_Lists();
    Save_Lines(file, merged);
    Form2.FormCreate({file, "-I" + std::string(OSTRA_DIST_DIR) + "/includes/", "-P" + std::string(Mixed_Device)});
    // The tool chain lies in no folder beside the benchmark: its complaint
    // on stderr is kept out of the report.
    std::fflush(stderr);
    const int saved = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    const double start = Process_Cpu_Seconds();
    Compile_Program();
    const double seconds = Process_Cpu_Seconds() - start;
    std::fflush(stderr);
    if (saved >= 0) dup2(saved, 2), close(saved);
    if (null >= 0) close(null);
    TLineList lines;
    asmLines = Load_Lines(work + "program.asm", lines) ? lines.size() : 0;
    if (asmLines == 0 && Load_Lines(work + "program.mxe", lines))
        for (const std::string& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
    std::remove((work + "program.asm").c_str());
    std::remove((work + "program.mxe").c_str());
    return seconds;
}

// The user and system seconds of `gcc -O0 -S` on the C file (its compiler
// proper included); negative when it did not run or failed.
double Gcc_Once(const std::string& source, const std::string& output)
{
    std::vector<std::string> words{"gcc", "-O0", "-S", "-w", "-o", output, source};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "gcc", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void Mixed_Benchmark(benchmark::State& state, bool besideGcc)
{
    const TWorkFolder folder("ostra_bench_");
    if (folder.Folder().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string& work = folder.Folder();
    const TTwinPrograms twin = Mixed_Program(state.range(0));
    const TLineList merged = Merged_File(twin.Basic, work + "program.bas");
    if (besideGcc && !Save_Lines(work + "twin.c", {twin.C})) {
        state.SkipWithError("the C twin was not written");
        return;
    }
    double ostra = 0, gcc = 0;
    size_t asmLines = 0;
    for (auto _ : state) {
        const double seconds = Compile_Once(merged, work, asmLines);
        ostra += seconds;
        double twinSeconds = 0;
        if (besideGcc) {
            twinSeconds = Gcc_Once(work + "twin.c", work + "twin.s");
            if (twinSeconds < 0) {
                state.SkipWithError("gcc -O0 -S failed on the C twin");
                break;
            }
            gcc += twinSeconds;
        }
        state.SetIterationTime(seconds + twinSeconds);
    }
    std::remove((work + "program.bin").c_str());
    std::remove((work + "program.bas").c_str());
    std::remove((work + "twin.c").c_str());
    std::remove((work + "twin.s").c_str());
    if (asmLines == 0) {
        state.SkipWithError("no assembler file was saved");
        return;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["asm_lines"] = static_cast<double>(asmLines);
    state.counters["ostra_cpu_s"] = ostra / runs;
    if (besideGcc) {
        state.counters["gcc_O0_cpu_s"] = gcc / runs;
        state.counters["ratio"] = gcc > 0 ? ostra / gcc : 0;
    }
}

void BM_MixedBesideGcc(benchmark::State& state) { Mixed_Benchmark(state, true); }
void BM_MixedCompile(benchmark::State& state) { Mixed_Benchmark(state, false); }

constexpr int64_t Mixed_Sizes[] = {10000, 30000, 100000};

BENCHMARK(BM_MixedBesideGcc)
    ->Arg(Mixed_Sizes[0])->Arg(Mixed_Sizes[1])->Arg(Mixed_Sizes[2])
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MixedCompile)
    ->Arg(Mixed_Sizes[0])->Arg(Mixed_Sizes[1])->Arg(Mixed_Sizes[2])
    ->Unit(benchmark::kMillisecond)->Iterations(1);

int Write_Programs(const std::string& folder)
{
    for (const int64_t size : Mixed_Sizes) {
        const std::string base = folder + "/mixed" + std::to_string(size);
        const TTwinPrograms twin = Mixed_Program(size);
        if (!Save_Lines(base + ".bin", Merged_File(twin.Basic, base + ".bas")) || !Save_Lines(base + ".c", {twin.C})) {
            std::fprintf(stderr, "cannot write %s\n", base.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--write_programs")
        return Write_Programs(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
