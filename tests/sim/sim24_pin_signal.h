// A pin's level as a signal, from the changes that a PinLog recorded: the
// magnitude of its Fourier sum at a frequency, the amplitude of a tone there
// and the strongest frequency near one, so that a test finds the pitch of a
// tone a program played and that there is a tone at all.
// Frequencies are in Hz of a chip whose instruction clock runs at XTAL / 2
// MHz.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "tests/sim/sim24_device.h"

namespace sim24 {

struct PinSignal {
    std::vector<uint64_t> Times;   // change cycles
    std::vector<int> Levels;       // level from that change on: +1 high, -1 low
    uint64_t End = 0;
};

// The changes of one pin from `from` to `end` (cycles).
inline PinSignal Signal_Of(const PinLog& log, Pin pin, uint64_t end, uint64_t from = 0)
{
    PinSignal signal;
    for (const PinLog::Change& change : log.of(pin)) {
        if (change.cycle < from || change.cycle >= end) continue;
        signal.Times.push_back(change.cycle);
        signal.Levels.push_back(change.level ? 1 : -1);
    }
    signal.End = end;
    return signal;
}

// The changes of the machine's own log of one pin, from the `first`-th on,
// to `end` (the chip's cycles, which go on over every run).
inline PinSignal Signal_Of(const std::vector<Machine::PinChange>& changes, uint64_t end, size_t first = 0)
{
    PinSignal signal;
    for (size_t k = first; k < changes.size(); ++k) {
        signal.Times.push_back(changes[k].cycle);
        signal.Levels.push_back(changes[k].level ? 1 : -1);
    }
    signal.End = end;
    return signal;
}

inline double Signal_Magnitude(const PinSignal& signal, double hz, double xtal)
{
    const double omega = 2 * M_PI * hz * 2 / (xtal * 1e6);
    std::complex<double> sum = 0;
    for (size_t i = 0; i < signal.Times.size(); ++i) {
        const double from = static_cast<double>(signal.Times[i]);
        const double to = static_cast<double>(i + 1 < signal.Times.size() ? signal.Times[i + 1] : signal.End);
        sum += static_cast<double>(signal.Levels[i]) *
               (std::polar(1.0, -omega * to) - std::polar(1.0, -omega * from)) / std::complex<double>(0, -omega);
    }
    return std::abs(sum);
}

// The amplitude of the component at `hz`, in the units of the level (a pin
// that follows a sine of amplitude A about its middle: A; a pin that changes
// with no tone near hz: about 0). Over the signal's span from its first
// change.
inline double Signal_Amplitude(const PinSignal& signal, double hz, double xtal)
{
    if (signal.Times.empty() || signal.End <= signal.Times.front()) return 0;
    return 2 * Signal_Magnitude(signal, hz, xtal) / static_cast<double>(signal.End - signal.Times.front());
}

// The frequency of the strongest component within 5 % of `near`.
inline double Peak_Frequency(const PinSignal& signal, double near, double xtal)
{
    double best = near, bestMagnitude = -1;
    for (double f = near * 0.95; f <= near * 1.05; f += near * 0.0005) {
        const double magnitude = Signal_Magnitude(signal, f, xtal);
        if (magnitude > bestMagnitude) {
            bestMagnitude = magnitude;
            best = f;
        }
    }
    return best;
}

}  // namespace sim24
