#pragma once
// Tones on one pin, heard from the simulator's port events: the pin's levels as a step
// function of the cycle count, cut into tones at the silences between them, and the spectrum
// of a tone: the Fourier transform of the levels (their mean taken off) under a Hann window,
// integrated exactly over each step, so the pin's fast one-bit switching falls away as a
// low-pass filter would take it, and the frequency of the strongest peak near a given one.

#include "tools/sim/Machine.h"

#include <cstdint>
#include <vector>

namespace tone {

// The pin's level from cycle on, until the next step.
struct Level_step {
    std::uint64_t cycle;
    bool level;
};

// The steps of one bit of a latch from the machine's port events (the latch's writes that
// changed the bit), the first at the first change.
std::vector<Level_step> latch_levels(const std::vector<sim::Port_event>& events,
                                     std::uint16_t latch, int bit);

// A stretch of cycles [from, to).
struct Window {
    std::uint64_t from;
    std::uint64_t to;
    std::uint64_t cycles() const { return to - from; }
};

// The tones: runs of steps with no gap longer than min_gap cycles between two steps, each from
// its first step to its last.
std::vector<Window> tone_windows(const std::vector<Level_step>& steps, std::uint64_t min_gap);

class Tone_analyser {
  public:
    // cycles_per_second: the instruction clock.
    Tone_analyser(std::vector<Level_step> steps, double cycles_per_second);

    // The amplitude of the component at hz within the window, in units of the pin's swing
    // (a square wave between the levels has 2/pi at its fundamental, a full sine 0.5).
    double amplitude(const Window& w, double hz) const;
    // The frequency of the highest amplitude between low and high.
    double peak(const Window& w, double low, double high) const;

  private:
    std::vector<Level_step> steps_;
    double cycles_per_second_;
};

// 20 log10(a / b).
double decibels(double a, double b);

} // namespace tone
