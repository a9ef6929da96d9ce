// difftest [--seed S] [--programs N] [--device NAME|all] [--keep DIR]
//          [--jobs J] [--held] [--levels L] [--injections K] [--only PREFIX]
//
// Makes N random programs from seed S (program i from S and i, so that one
// program can be made again alone), compiles each with the loader of a test
// installation that holds the target's real tool chain, runs it in the
// simulator to its END loop and compares every value that its forms' models
// predict. Every L-th program (default every one; 0: none) is compiled and
// run a second time with the output optimiser off (OPTIMISER_LEVEL 0), and
// its values must be the model's too. One line per mismatch or refusal;
// programs that differ are kept in DIR; a line per form, then "N programs,
// V values, M mismatches, R refused". Exit 1 on a mismatch or a refusal.
// --held also makes the forms that are held back for a fault not mended yet;
// --only makes only the rows whose names begin with PREFIX.
//
// A program with signal rows runs on the chip at the clock its first such
// row chose, with the rows' stimuli and buses attached; after its END the
// UARTs finish sending, and each signal is measured at its pin in the
// chip's time and must lie in its row's band.
//
// A program with an interrupt handler takes the handler's interrupt at its
// END, and runs again with it before instructions of main (from the
// handler's end label to the END): before every one, or before K of them
// spread evenly with --injections K. Each run must leave every value the
// model's: main's as without the interrupt, the handler's as after one run.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/difftest/difftest.h"
#include "tests/driver_e2e/compiler_install.h"
#include "tests/sim/sim24.h"
#include "tests/sim/sim24_device.h"
#include "tests/sim/sim24_inject.h"
#include "tests/sim/sim24_real.h"
#include "tests/support/test_files.h"

using namespace difftest;

namespace {

const char* const DiffDevices[] = {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"};

struct TSettings {
    uint64_t Seed = 1;
    int Programs = 100;
    std::string Device = "all";
    std::string Keep;
    int Jobs = 3;
    bool Held = false;
    int LevelsEvery = 1;   // every L-th program also at optimiser level 0
    uint64_t Injections = 0;   // 0: before every instruction of main
    std::string Only;          // make only the rows whose names begin with it
};

struct TFormCount {
    int Programs = 0;
    long Values = 0;
    long Signals = 0;
    int Mismatches = 0;
    int Refused = 0;
};

struct TTotals {
    std::mutex Lock;
    int Programs = 0;
    int Compared = 0;      // programs also run at optimiser level 0
    long Values = 0;
    long Signals = 0;
    int Mismatches = 0;
    int Refused = 0;
    long Injections = 0;
    long Nested = 0;     // the injections of a second handler inside the first
    long InRepeat = 0;   // the injections between two passes of a REPEAT
    long Raced = 0;      // the values of shared routines left out in runs that raced them
    std::vector<TFormCount> PerForm;
};

// The value that the run left, in the text the model writes.
std::string Read_Value(const sim24::Machine& m, int64_t address, TKind kind)
{
    auto byteAt = [&](int k) { return static_cast<uint64_t>(m.read8(static_cast<uint16_t>(address + k))); };
    const TTypeInfo& info = Info(kind);
    if (kind == TKind::Text) {
        std::string text;
        for (int k = 0; k < 256; ++k) {
            const char c = static_cast<char>(byteAt(k));
            if (c == 0) break;
            text += c;
        }
        return Value_Text_Of_Text(text);
    }
    uint64_t bits = 0;
    for (int k = info.Bytes - 1; k >= 0; --k) bits = (bits << 8) | byteAt(k);
    if (kind == TKind::Float) {
        float f;
        const auto b32 = static_cast<uint32_t>(bits);
        std::memcpy(&f, &b32, 4);
        return Value_Text_Of_Real(f, kind);
    }
    if (kind == TKind::Double) {
        double d;
        std::memcpy(&d, &bits, 8);
        return Value_Text_Of_Real(d, kind);
    }
    int64_t value = static_cast<int64_t>(bits);
    if (info.Signed && (bits >> (info.Bytes * 8 - 1)) & 1) value -= int64_t{1} << (info.Bytes * 8);
    return std::to_string(value);
}

// The asm symbol of a variable: the compiler keeps the spelling of a name
// of two letters or more.
int64_t Symbol_Address(const sim24::Machine& m, const std::string& name)
{
    for (const std::string& candidate : {name, TextLower(name), "_" + name})
        if (m.has_symbol(candidate)) return m.symbol(candidate);
    return -1;
}

// The error lines of the result file.
std::string Refusal_Text(const std::string& report, const std::vector<std::string>& lines)
{
    std::string text;
    size_t start = 0;
    while (start < report.size()) {
        size_t end = report.find('\n', start);
        if (end == std::string::npos) end = report.size();
        std::string line = report.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        if (line.find("Error") == std::string::npos) continue;
        const size_t open = line.find('[');
        const size_t close = line.find(']');
        if (open != std::string::npos && close != std::string::npos && close > open) {
            int number = 0;
            std::from_chars(line.data() + open + 1, line.data() + close, number);
            if (number >= 1 && number <= static_cast<int>(lines.size())) line += "   | " + lines[number - 1];
        }
        text += "    " + line + "\n";
    }
    return text.empty() ? "    " + report : text;
}

// The device's interrupt vector names, in vector order, from its file.
std::vector<std::string> Vector_Names(const TCompilerInstall& install, const std::string& device)
{
    return sim24::real::qdi_vector_names(Read_Text(install.Inst + "includes/qdi/P" + device + ".qdi"));
}

void Keep_Program(const TSettings& settings, const std::string& name, const TBuilt& built)
{
    if (settings.Keep.empty()) return;
    std::filesystem::create_directories(settings.Keep);
    std::string text;
    for (const std::string& line : built.Lines) text += line + "\n";
    text += "' expected:\n";
    for (const TCheck& c : built.Checks) text += "'   " + c.Label + " = " + c.Expected + "\n";
    if (built.Chip.Chosen) text += "' at " + built.Chip.Clock + "; signals:\n";
    for (const TSignal& s : built.Chip.Signals)
        text += "'   " + s.Label + ": " + std::to_string(s.Low) + " to " + std::to_string(s.High) + "\n";
    Write_Text(settings.Keep + "/" + name + ".bas", text);
    for (const auto& [file, body] : built.Files) Write_Text(settings.Keep + "/" + file, body);
}

// One compile and run of a program's text: the value of each check (in
// the model's text) or why there is none. A program with an interrupt
// handler takes the interrupt at its END before its values are read (with
// two handlers, the low one's and then the high one's); with TInject::Main
// it then runs again with the interrupt before instructions of main (from
// the first handler's end label to the END): before every one, or before
// `every`-th ones so that about K are tried. With two handlers each comes
// alone before those instructions (the other then at the END), and at a
// few of them the high one also comes before instructions of the low
// handler: every one with K = 0, about K / 2 of them else. Each such run
// must leave every value as expected: main's as without the interrupt, each
// handler's as after its one run.
enum class TInject { None, Main };

struct TRun {
    bool Refused = false;
    std::string Report;             // the result file of a refused compile
    std::string Failure;            // the run did not reach its END loop
    std::vector<std::string> Got;   // per check
    std::vector<std::string> SignalGot;   // per signal: the measure
    std::vector<bool> SignalOk;
    // The runs with an interrupt before an instruction of main (of them,
    // the nested ones and the ones inside a REPEAT).
    long Injections = 0;
    long Nested = 0;
    long InRepeat = 0;
    long InjectedValues = 0;
    long Raced = 0;                 // values left out: see TCheck::Routine
    int InjectedMismatches = 0;
    std::vector<int> InjectedByForm = std::vector<int>(Forms().size(), 0);
    std::string InjectedReport;     // what the wrong runs left (five at most)
};

TRun Compile_And_Run(TCompilerInstall& install, const std::string& name, const std::string& device,
                     const std::vector<std::string>& lines, const TBuilt& built, TInject inject,
                     uint64_t injections, uint64_t seed)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    const std::string path = install.Program(name + ".bas", text);
    const TProgramRun run = install.Dranik({path});
    TRun r;
    if (run.ExitCode != 0) {
        r.Refused = true;
        r.Report = Read_Text(install.Work + name + ".mxe");
        if (r.Report.empty()) r.Report = run.Stdout + run.Stderr;
    } else {
        sim24::Options options;
        options.family = sim24::real::family_of(device);
        if (built.Vector) options.vector_names = Vector_Names(install, device);
        options.crystal_hz = built.Chip.CrystalHz;
        sim24::Machine machine(options);
        TSignalDevices signalDevices;
        std::string failure;
        // Runs on to the END loop; with an interrupt, one was taken.
        auto reaches_end = [&](int interrupts) {
            machine.run(20'000'000);
            if (machine.result().reason != sim24::Stop::EndLoop) failure = machine.result().report();
            else if (machine.interrupts_taken() != static_cast<uint64_t>(interrupts))
                failure = std::to_string(machine.interrupts_taken()) + " interrupts taken";
            return failure.empty();
        };
        auto read = [&](const TCheck& c) {
            const int64_t base = Symbol_Address(machine, c.Symbol);
            return base < 0 ? std::string("(no symbol)") : Read_Value(machine, base + c.Offset, c.Kind);
        };
        const sim24::Injection low{built.Vector, LowPriority}, high{built.VectorHigh, HighPriority};
        try {
            machine.load_file(install.Work + name + ".asm");
            signalDevices = Attach_Signal_Devices(machine, built.Chip);
            const bool ended = reaches_end(0);
            if (ended && !built.Chip.Signals.empty()) {
                machine.finish_sending();
                for (const TSignal& s : built.Chip.Signals) {
                    bool ok = false;
                    r.SignalGot.push_back(Measure_Signal(machine, signalDevices, s, ok));
                    r.SignalOk.push_back(ok);
                }
            }
            if (ended && built.Vector) {
                machine.interrupt(low.vector, low.priority);
                if (reaches_end(1) && built.VectorHigh) {
                    machine.interrupt(high.vector, high.priority);
                    reaches_end(2);
                }
            }
        } catch (const std::exception& e) {
            failure = e.what();
        }
        r.Failure = failure;
        if (r.Failure.empty())
            for (const TCheck& c : built.Checks) r.Got.push_back(read(c));
        const std::string mainLabel = "_lbli__" + std::to_string(built.Vector);
        if (r.Failure.empty() && inject == TInject::Main && built.Vector && machine.has_symbol(mainLabel)) {
            // Main's instructions: from the handler's end label to the END.
            machine.reset();
            const auto main = static_cast<uint32_t>(machine.symbol(mainLabel));
            uint64_t start = 0;
            while (machine.pc() != main && machine.run(1).reason == sim24::Stop::StepLimit) start += machine.result().steps;
            const uint16_t stackFrom = machine.w(15);
            // Whether the code under way at an injection runs the shared
            // routine that writes the check's value (see TCheck::Routine).
            const auto racing = [&](const TCheck& c, const std::vector<uint32_t>& active) {
                if (c.Routine.empty()) return false;
                const int64_t from = Symbol_Address(machine, c.Routine), to = Symbol_Address(machine, c.RoutineEnd);
                return std::any_of(active.begin(), active.end(), [&](uint32_t a) { return a >= from && a < to; });
            };
            machine.run(20'000'000);
            const uint64_t length = machine.result().steps;
            const uint64_t every = injections == 0 ? 1 : std::max<uint64_t>(1, length / injections);
            int wrongRuns = 0;
            // Checks the run that ended, after the handler that was not
            // requested yet has come at the END: each handler ran once.
            const auto check = [&](const std::string& where, bool lowRequested, bool highRequested,
                                   const std::vector<uint32_t>& active) {
                ++r.Injections;
                if (built.VectorHigh && lowRequested != highRequested &&
                    machine.result().reason == sim24::Stop::EndLoop) {
                    const sim24::Injection& other = lowRequested ? high : low;
                    machine.interrupt(other.vector, other.priority);
                    machine.run(20'000'000);
                }
                const uint64_t taken = built.VectorHigh ? 2 : 1;
                const std::string when = " (interrupt " + where + ")";
                if (machine.result().reason != sim24::Stop::EndLoop || machine.interrupts_taken() != taken) {
                    const std::string why = machine.result().reason != sim24::Stop::EndLoop
                                                ? machine.result().report()
                                                : std::to_string(machine.interrupts_taken()) + " interrupts taken";
                    ++r.InjectedMismatches;
                    ++r.InjectedByForm[static_cast<size_t>(built.VectorHigh ? built.VectorHighForm : built.VectorForm)];
                    ++wrongRuns;
                    r.InjectedReport += ": the run did not reach its END loop" + when + ": " + why + "\n";
                    return wrongRuns < 5;
                }
                bool wrong = false;
                for (const TCheck& c : built.Checks) {
                    if (c.Timed) continue;
                    if (racing(c, active)) {
                        ++r.Raced;
                        continue;
                    }
                    ++r.InjectedValues;
                    const std::string got = read(c);
                    if (Matches(c, got)) continue;
                    ++r.InjectedMismatches;
                    ++r.InjectedByForm[static_cast<size_t>(c.Form)];
                    wrong = true;
                    r.InjectedReport += " " + std::string(Forms()[c.Form].Name) + ": " + c.Label + " got " + got +
                                        " expected " + c.Expected + when + "\n";
                }
                wrongRuns += wrong ? 1 : 0;
                return wrongRuns < 5;
            };
            if (!built.VectorHigh) {
                for (uint64_t k = start + (seed >> 8) % every; k < start + length && wrongRuns < 5; k += every) {
                    machine.reset();
                    machine.run(k);
                    const std::string at = machine.result().source;
                    r.InRepeat += sim24::inside_repeat(machine) ? 1 : 0;
                    const std::vector<uint32_t> active = sim24::code_in_progress(machine, stackFrom);
                    machine.interrupt(low.vector, low.priority);
                    machine.run(20'000'000);
                    check("before step " + std::to_string(k) + ": " + at, true, false, active);
                }
            } else {
                sim24::Nesting n{low, high};
                n.from = start + (seed >> 8) % every;
                n.to = start + length;
                n.main_every = every;
                // The nested points: a few of main's (five with K = 0, else
                // about K / 8), where the high interrupt comes before every
                // instruction of the low handler (K = 0) or about K / 2.
                n.nest_every = std::max<uint64_t>(1, length / (injections == 0 ? 5 : std::max<uint64_t>(1, injections / 8)));
                n.inner_every = 0;
                n.inner_points = injections / 2;
                n.stack_from = stackFrom;
                const sim24::NestingRuns done = sim24::run_nested(
                    machine, n, [&](const sim24::Injected& at) { return check(at.where, at.low, at.high, at.active); });
                r.InRepeat += static_cast<long>(done.in_repeat);
                r.Nested += static_cast<long>(done.nested);
            }
        }
    }
    for (const char* ext : {".bas", ".asm", ".mxe", ".lst", ".cof", ".hex", ".o"})
        std::remove((install.Work + name + ext).c_str());
    return r;
}

// The program's lines compiled with the output optimiser off.
std::vector<std::string> At_Level_Zero(const std::vector<std::string>& lines)
{
    std::vector<std::string> out = lines;
    out.insert(out.begin() + 1, "Declare OPTIMISER_LEVEL = 0");
    return out;
}

// Makes, compiles, runs and checks program `index`, and (where the settings
// ask) the same program with the optimiser off: each run's values must be
// the model's.
void Run_One(const TSettings& settings, TCompilerInstall& install, TTotals& totals, int index)
{
    const std::string device = settings.Device == "all" ? DiffDevices[index % 3] : settings.Device;
    const uint64_t seed = settings.Seed * 1000003u + static_cast<uint64_t>(index);
    const TBuilt built = Build_Program(seed, device, settings.Held, settings.Only);
    const std::string name = "p" + std::to_string(settings.Seed) + "_" + std::to_string(index);
    // Include files of the program lie beside it for both levels.
    for (const auto& [file, body] : built.Files) install.Program(file, body);

    std::vector<int> formsUsed;
    for (const TCheck& c : built.Checks) formsUsed.push_back(c.Form);
    for (const int f : built.LineForm) if (f >= 0) formsUsed.push_back(f);
    for (const TSignal& s : built.Chip.Signals) formsUsed.push_back(s.Form);
    std::sort(formsUsed.begin(), formsUsed.end());
    formsUsed.erase(std::unique(formsUsed.begin(), formsUsed.end()), formsUsed.end());

    std::string out;
    int mismatches = 0;
    bool refused = false;
    std::vector<int> formMismatch(Forms().size(), 0);
    std::vector<int> formRefused(Forms().size(), 0);
    long values = 0, injections = 0, nested = 0, inRepeat = 0, signals = 0, raced = 0;
    const bool levels = settings.LevelsEvery > 0 && index % settings.LevelsEvery == 0;
    for (const bool levelZero : {false, true}) {
        if (levelZero && !levels) break;
        const std::vector<std::string> lines = levelZero ? At_Level_Zero(built.Lines) : built.Lines;
        // The line numbers of the level 0 text are one more than the program's.
        const int shift = levelZero ? 1 : 0;
        const std::string at = name + " (" + device + (levelZero ? ", optimiser level 0" : "") + ")";
        const TRun run = Compile_And_Run(install, name + (levelZero ? "_o0" : ""), device, lines, built,
                                         levelZero ? TInject::None : TInject::Main, settings.Injections, seed);
        if (run.Refused) {
            refused = true;
            out += at + ": refused\n" + Refusal_Text(run.Report, lines);
            // The forms of the lines named by the errors.
            size_t from = 0;
            while ((from = run.Report.find("Line [", from)) != std::string::npos) {
                int number = 0;
                std::from_chars(run.Report.data() + from + 6, run.Report.data() + run.Report.size(), number);
                number -= shift;
                if (number >= 1 && number <= static_cast<int>(built.LineForm.size()) && built.LineForm[number - 1] >= 0)
                    formRefused[built.LineForm[number - 1]] = 1;
                from += 6;
            }
        } else if (!run.Failure.empty()) {
            ++mismatches;
            out += at + ": the run did not reach its END loop: " + run.Failure + "\n";
            for (const int f : formsUsed) formMismatch[f] = 1;
        } else {
            for (size_t k = 0; k < built.Checks.size(); ++k) {
                const TCheck& c = built.Checks[k];
                ++values;
                if (Matches(c, run.Got[k])) continue;
                ++mismatches;
                ++formMismatch[c.Form];
                out += at + " " + Forms()[c.Form].Name + ": " + c.Label + " got " + run.Got[k] + " expected " + c.Expected + "\n";
            }
            for (size_t k = 0; k < built.Chip.Signals.size(); ++k) {
                const TSignal& s = built.Chip.Signals[k];
                ++signals;
                if (k < run.SignalOk.size() && run.SignalOk[k]) continue;
                ++mismatches;
                ++formMismatch[s.Form];
                // Times in microseconds; rates as they are.
                const bool rate = s.Kind == TSignalKind::Baud || s.Kind == TSignalKind::BusRate ||
                                  s.Kind == TSignalKind::Frequency || s.Kind == TSignalKind::Tone;
                char band[96];
                std::snprintf(band, sizeof band, "%.9g to %.9g", rate ? s.Low : s.Low * 1e6, rate ? s.High : s.High * 1e6);
                out += at + " " + Forms()[s.Form].Name + ": " + s.Label + " measured " +
                       (k < run.SignalGot.size() ? run.SignalGot[k] : std::string("nothing")) + ", expected " + band +
                       (s.Kind == TSignalKind::Baud ? " baud \"" + s.Text + "\"" : rate ? " Hz" : " us") + "\n";
            }
            // The runs with an interrupt before an instruction of main: a
            // wrong value there is the interrupt row's.
            injections += run.Injections;
            values += run.InjectedValues;
            nested += run.Nested;
            inRepeat += run.InRepeat;
            raced += run.Raced;
            if (run.InjectedMismatches > 0) {
                mismatches += run.InjectedMismatches;
                for (size_t f = 0; f < Forms().size(); ++f) formMismatch[f] += run.InjectedByForm[f];
                size_t from = 0, to = 0;
                while ((to = run.InjectedReport.find('\n', from)) != std::string::npos) {
                    out += at + run.InjectedReport.substr(from, to + 1 - from);
                    from = to + 1;
                }
            }
        }
    }
    if (refused || mismatches > 0) Keep_Program(settings, name, built);
    for (const auto& file : built.Files) std::remove((install.Work + file.first).c_str());

    std::lock_guard<std::mutex> hold(totals.Lock);
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
    ++totals.Programs;
    totals.Compared += levels ? 1 : 0;
    totals.Values += values;
    totals.Signals += signals;
    totals.Injections += injections;
    totals.Nested += nested;
    totals.InRepeat += inRepeat;
    totals.Raced += raced;
    totals.Mismatches += mismatches;
    totals.Refused += refused ? 1 : 0;
    for (const int f : formsUsed) ++totals.PerForm[f].Programs;
    for (const TCheck& c : built.Checks) if (!refused) totals.PerForm[c.Form].Values += levels ? 2 : 1;
    for (const TSignal& s : built.Chip.Signals) if (!refused) totals.PerForm[s.Form].Signals += levels ? 2 : 1;
    for (size_t f = 0; f < Forms().size(); ++f) {
        totals.PerForm[f].Mismatches += formMismatch[f];
        totals.PerForm[f].Refused += formRefused[f];
    }
}

int Usage(const char* why)
{
    std::fprintf(stderr, "difftest: %s\nusage: difftest [--seed S] [--programs N] [--device NAME|all] [--keep DIR] [--jobs J] [--held] [--levels L] [--injections K] [--only PREFIX]\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    TSettings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const std::string v = i + 1 < argc ? argv[i + 1] : "";
        auto number = [&](auto& into) {
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), into);
            ++i;
            return !v.empty() && ec == std::errc() && p == v.data() + v.size();
        };
        if (a == "--seed") { if (!number(settings.Seed)) return Usage("--seed needs a number"); }
        else if (a == "--programs") { if (!number(settings.Programs)) return Usage("--programs needs a number"); }
        else if (a == "--jobs") { if (!number(settings.Jobs) || settings.Jobs < 1) return Usage("--jobs needs a number"); }
        else if (a == "--device") { settings.Device = v; ++i; }
        else if (a == "--keep") { settings.Keep = v; ++i; }
        else if (a == "--held") settings.Held = true;
        else if (a == "--only") { settings.Only = v; ++i; }
        else if (a == "--levels") { if (!number(settings.LevelsEvery) || settings.LevelsEvery < 0) return Usage("--levels needs a number"); }
        else if (a == "--injections") { if (!number(settings.Injections)) return Usage("--injections needs a number"); }
        else return Usage(("unknown argument " + a).c_str());
    }
    if (settings.Device != "all" &&
        std::find(std::begin(DiffDevices), std::end(DiffDevices), settings.Device) == std::end(DiffDevices))
        return Usage("--device needs 24FJ64GA002, 33FJ64MC802, 33EP512MU810 or all");
    if (!sim24::real::available()) {
        std::printf("difftest: skipped: the target's real tool chain is not beside the project\n");
        return 0;
    }
    TTotals totals;
    totals.PerForm.resize(Forms().size());
    // Every installation is laid out before the first program starts: a
    // tool copied while another thread starts a process could be inherited
    // open for writing by that process, and then not start itself.
    const int jobs = std::min(settings.Jobs, std::max(settings.Programs, 1));
    std::vector<std::unique_ptr<TCompilerInstall>> installs;
    for (int j = 0; j < jobs; ++j) {
        installs.push_back(std::make_unique<TCompilerInstall>());
        installs.back()->Install_Real_Tools({std::begin(DiffDevices), std::end(DiffDevices)});
    }
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int j = 0; j < jobs; ++j) {
        workers.emplace_back([&, j] {
            for (int index = next++; index < settings.Programs; index = next++) Run_One(settings, *installs[j], totals, index);
        });
    }
    for (std::thread& w : workers) w.join();
    for (size_t f = 0; f < Forms().size(); ++f) {
        const TFormCount& c = totals.PerForm[f];
        if (Forms()[f].Held && !settings.Held)
            std::printf("  %-24s held back: %s\n", Forms()[f].Name, Forms()[f].Held);
        else if (Is_Signal_Row(Forms()[f].Name))
            std::printf("  %-24s %6d programs %8ld values %6ld signals %5d mismatches %5d refused\n", Forms()[f].Name,
                        c.Programs, c.Values, c.Signals, c.Mismatches, c.Refused);
        else
            std::printf("  %-24s %6d programs %8ld values %5d mismatches %5d refused\n", Forms()[f].Name, c.Programs,
                        c.Values, c.Mismatches, c.Refused);
    }
    std::printf("  %d of the programs also compiled and run at optimiser level 0\n", totals.Compared);
    std::printf("%d programs, %ld values, %ld signals, %d mismatches, %d refused", totals.Programs, totals.Values,
                totals.Signals, totals.Mismatches, totals.Refused);
    if (totals.Injections > 0)
        std::printf(", %ld interrupts injected (%ld nested, %ld inside REPEAT loops; %ld values of shared routines left"
                    " out where the interrupt came inside them)",
                    totals.Injections, totals.Nested, totals.InRepeat, totals.Raced);
    std::printf("\n");
    return totals.Mismatches > 0 || totals.Refused > 0 ? 1 : 0;
}
