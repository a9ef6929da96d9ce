// Whole compiles of generated programs, from the merged file to the saved
// assembler file: declarations and assignments with additions, a chain of
// procedures, and many labels. The time per program line should not grow
// with the program's size; reading the merged file likewise.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "compiler/driver/compile_program.h"
#include "compiler/text/globals.h"
#include "compiler/driver/program_entry.h"
#include "compiler/text/text_functions.h"
#include "platform/files.h"
#include "platform/lines.h"

namespace {

// A merged program of about `lines` lines: `variables` variables of every integer size,
// then assignments of sums over them, constants among the operands.
TLineList Generated_Program(int64_t lines, int64_t variables, const std::string& path)
{
    static const char* const types[] = {"Byte", "Word", "Dword"};
    TLineList merged{"[1,0]_TQ_FRF S 1," + path, "[1,1]Device 24FJ64GA002"};
    int64_t n = 2;
    const auto add = [&](const std::string& text) { merged.push_back("[1," + std::to_string(n++) + "]" + text); };
    for (int64_t v = 0; v < variables; ++v) add("Dim VAR" + std::to_string(v) + " As " + types[v % 3]);
    uint64_t seed = 12345;
    const auto next = [&](int64_t range) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int64_t>((seed >> 33) % static_cast<uint64_t>(range));
    };
    const auto name = [&] { return "VAR" + std::to_string(next(variables)); };
    while (n < lines + 1) {
        switch (next(4)) {
        case 0: add(name() + " = " + name() + " + " + std::to_string(next(70000))); break;
        case 1: add(name() + " = " + name() + " + " + name()); break;
        case 2: add(name() + " = " + name() + " + " + name() + " + " + name() + " + 1"); break;
        default: add(name() + " = " + name() + " + 1"); break;
        }
    }
    merged.push_back("[1," + std::to_string(n) + "]_TQ_FRF E 1," + path);
    return merged;
}

// Compiles the generated merged program (its main file is work + "program.bas")
// once per iteration; gives the number of lines of the saved assembler file.
size_t Time_Compiles(benchmark::State& state, const TLineList& program, const std::string& work)
{
    const std::string merged = work + "program.bin";
    const std::vector<std::string> args = {merged, "-I" + std::string(OSTRA_DIST_DIR) + "/includes/",
                                           "-P24FJ64GA002"};
    size_t asmLines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Create_Global_Lists();
        Save_Lines(merged, program);
        Form2.FormCreate(args);
        state.ResumeTiming();
        Compile_Program();
        state.PauseTiming();
        TLineList saved;
        asmLines = Load_Lines(work + "program.asm", saved) ? saved.size() : 0;
        state.ResumeTiming();
    }
    if (asmLines == 0) state.SkipWithError("no assembler file was saved");
    for (const char* leftover : {"program.bin", "program.asm", "program.mxe", "program.bas"})
        std::remove((work + leftover).c_str());
    return asmLines;
}

void BM_CompileAssignments(benchmark::State& state)
{
    const int64_t lines = state.range(0);
    char folder[] = "/tmp/ostra_bench_XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string work = std::string(folder) + "/";
    const TLineList program = Generated_Program(lines, state.range(1), work + "program.bas");
    const size_t asmLines = Time_Compiles(state, program, work);
    state.counters["asm_lines"] = static_cast<double>(asmLines);
    state.counters["per_line"] = benchmark::Counter(static_cast<double>(lines),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
    rmdir(folder);
}

BENCHMARK(BM_CompileAssignments)->Args({10000, 900})->Args({100000, 900})->Args({10000, 100})->Unit(benchmark::kMillisecond)->Iterations(2);

// A chain of procedures, each calling the next, the main program calling the
// first: the procedure placing takes one cycle per procedure, so the whole
// compile should grow no faster than n log n with the length of the chain.
TLineList Procedure_Chain(int64_t procedures, const std::string& path)
{
    TLineList merged{"[1,0]_TQ_FRF S 1," + path, "[1,0]Device 24FJ64GA002", "[1,1]Dim W As Word"};
    int64_t n = 2;
    const auto add = [&](const std::string& text) { merged.push_back("[1," + std::to_string(n++) + "]" + text); };
    for (int64_t p = 0; p < procedures; ++p) {
        add("Proc P" + std::to_string(p) + "()");
        add(p + 1 < procedures ? "  P" + std::to_string(p + 1) + "()" : "  W = W + 1");
        add("EndProc");
    }
    add("P0()");
    add("End");
    merged.push_back("[1," + std::to_string(n) + "]_TQ_FRF E 1," + path);
    return merged;
}

// Compiles the program built for a main file in a work folder of its own,
// as Time_Compiles does, its size the benchmark's first argument.
void Time_Scaled_Compiles(benchmark::State& state,
                          const std::function<TLineList(int64_t size, const std::string& path)>& program)
{
    const TWorkFolder folder("ostra_bench_");
    if (folder.Folder().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string& work = folder.Folder();
    const size_t asmLines = Time_Compiles(state, program(state.range(0), work + "program.bas"), work);
    state.counters["asm_lines"] = static_cast<double>(asmLines);
    state.SetComplexityN(state.range(0));
}

void BM_CompileProcedureChain(benchmark::State& state) { Time_Scaled_Compiles(state, Procedure_Chain); }

BENCHMARK(BM_CompileProcedureChain)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Complexity(benchmark::oNLogN);

// Labels, each on a line of its own (jumps = false) or each with a jump on
// a bit to another label (jumps = true): the label and name tables, the
// optimiser's passes over the label lines and the branch relaxation should
// grow no faster than n log n with the number of labels.
TLineList Label_Program(int64_t labels, bool jumps, const std::string& path)
{
    TLineList merged{"[1,0]_TQ_FRF S 1," + path, "[1,1]Device 24FJ64GA002", "[1,2]Dim B As Byte"};
    int64_t n = 3;
    const auto add = [&](const std::string& text) { merged.push_back("[1," + std::to_string(n++) + "]" + text); };
    for (int64_t l = 0; l < labels; ++l) {
        const std::string label = "L" + std::to_string(l) + ":";
        if (jumps)
            add(label + " If B." + std::to_string(l % 8) + " = 1 Then Goto L" + std::to_string((l * 7919) % labels));
        else
            add(label);
    }
    add("End");
    merged.push_back("[1," + std::to_string(n) + "]_TQ_FRF E 1," + path);
    return merged;
}

void BM_CompileLabels(benchmark::State& state)
{
    Time_Scaled_Compiles(state, [](int64_t labels, const std::string& path) { return Label_Program(labels, false, path); });
}

void BM_CompileLabelJumps(benchmark::State& state)
{
    Time_Scaled_Compiles(state, [](int64_t labels, const std::string& path) { return Label_Program(labels, true, path); });
}

BENCHMARK(BM_CompileLabels)
    ->RangeMultiplier(2)
    ->Range(5000, 40000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_CompileLabelJumps)
    ->RangeMultiplier(2)
    ->Range(2500, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Complexity(benchmark::oNLogN);

// Reading a merged file of n lines, every other one blank, into the
// program lines: linear in the lines, the blank ones kept out.
void BM_LoadMergedProgram(benchmark::State& state)
{
    const TWorkFolder folder("ostra_bench_");
    if (folder.Folder().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string merged = folder.Folder() + "program.bin";
    TLineList lines;
    for (int64_t l = 0; l < state.range(0); ++l)
        lines.push_back("[1," + std::to_string(l) + "]" + (l % 2 == 0 ? "" : "W = W + 1"));
    size_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Save_Lines(merged, lines);
        ProgramFileName = merged;
        state.ResumeTiming();
        if (!Load_Program_File())
            state.SkipWithError("the merged file was not read");
        kept = ProgramLines.size();
    }
    state.counters["kept_lines"] = static_cast<double>(kept);
    state.SetComplexityN(state.range(0));
    ProgramLines.clear();
}

BENCHMARK(BM_LoadMergedProgram)
    ->RangeMultiplier(4)
    ->Range(1 << 14, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
