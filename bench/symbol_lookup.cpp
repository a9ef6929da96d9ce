// Look-ups in the variable and label tables filled with many names: the cost
// of a look-up should not grow with the size of the table.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "compiler/text/globals.h"
#include "compiler/symbols/symbols.h"

namespace {

// Fills the variable table with count word variables V0 .. V<count-1> (two
// byte names each) and the label table with count labels L0 ...
void Fill_Tables(int64_t count)
{
    Create_Global_Lists();
    Reset_Var_Index();
    Reset_Label_Index();
    PassNumber = 1;
    InProcedure = 0;
    CurrentProcKey.clear();
    for (int64_t i = 0; i < count; ++i) {
        const std::string name = "V" + std::to_string(i);
        for (const std::string& byteName : {name, name + "H"}) {
            CurrentOperand.AsmText = byteName;
            CurrentOperand.TypeCode = tcWord;
            Add_Var_Entry(0, 3, maNormal, byteName, ekScalar, 0, 0, 0);
        }
        Add_Label_Record("L" + std::to_string(i), "L" + std::to_string(i), 0, 0, 0, 0);
    }
    PassNumber = 3;
    // The indexes catch up with the filled tables before the timing starts.
    benchmark::DoNotOptimize(Find_Var_Index("V0"));
    benchmark::DoNotOptimize(Find_Label_Index("L0"));
}

// Names spread over the whole table, the last entries included.
std::vector<std::string> Probe_Names(int64_t count, const char* prefix, const char* suffix)
{
    std::vector<std::string> names;
    for (int64_t i = 0; i < 64; ++i)
        names.push_back(prefix + std::to_string((i * 7919) % count) + suffix);
    names.push_back(prefix + std::to_string(count - 1) + suffix);
    return names;
}

void BM_Find_Var_Index(benchmark::State& state)
{
    Fill_Tables(state.range(0));
    const std::vector<std::string> names = Probe_Names(state.range(0), "V", "H");
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Find_Var_Index(names[next]));
        next = (next + 1) % names.size();
    }
}
BENCHMARK(BM_Find_Var_Index)->Arg(10)->Arg(1000)->Arg(100000);

void BM_Lookup_Operand(benchmark::State& state)
{
    Fill_Tables(state.range(0));
    const std::vector<std::string> names = Probe_Names(state.range(0), "V", ".HIGHBYTE");
    size_t next = 0;
    for (auto _ : state) {
        Lookup_Operand(1, names[next]);
        benchmark::DoNotOptimize(CurrentOperand.AsmText.data());
        next = (next + 1) % names.size();
    }
}
BENCHMARK(BM_Lookup_Operand)->Arg(10)->Arg(1000)->Arg(100000);

void BM_Lookup_Unknown_Name(benchmark::State& state)
{
    Fill_Tables(state.range(0));
    for (auto _ : state) {
        Lookup_Operand(0, "NOSUCHNAME");
        benchmark::DoNotOptimize(CurrentOperand.TypeCode);
    }
}
BENCHMARK(BM_Lookup_Unknown_Name)->Arg(10)->Arg(100000);

void BM_Resolve_Label_Name(benchmark::State& state)
{
    Fill_Tables(state.range(0));
    const std::vector<std::string> names = Probe_Names(state.range(0), "L", "");
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Resolve_Label_Name(names[next]));
        next = (next + 1) % names.size();
    }
}
BENCHMARK(BM_Resolve_Label_Name)->Arg(10)->Arg(100000);

} // namespace
