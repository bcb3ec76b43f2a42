/*
 * Measures how strong a frequency is in a two-level signal, and finds the strongest one in a
 * range. Port writes are reduced to level steps, the steps are grouped into windows of activity,
 * and each window is then analysed on its own. Because the level is constant between steps, the
 * Fourier integral under a Hann window is summed in closed form over the high stretches, with no
 * sampling. The steps must be in rising cycle order, as the searches and subtractions rely on it.
 */
#include "support/Tone_analyser.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>

namespace tone {

std::vector<Level_step> latch_levels(const std::vector<sim::Port_event>& events,
                                     std::uint16_t latch, int bit) {
    std::vector<Level_step> steps;
    bool level = false; // a latch is 0 from reset
    for (const sim::Port_event& e : events) {
        if (e.address != latch) continue;
        const bool now = (e.value >> bit & 1) != 0;
        // Writes that leave the bit alone give no step, so the steps alternate and the first is a
        // rise.
        if (now == level) continue;
        level = now;
        steps.push_back({e.cycle, now});
    }
    return steps;
}

std::vector<Window> tone_windows(const std::vector<Level_step>& steps, std::uint64_t min_gap) {
    std::vector<Window> windows;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        // With min_gap 1000, steps at 100, 200 and 5000 give the windows 100-200 and 5000-5000. A
        // gap of exactly min_gap does not split.
        if (windows.empty() || steps[k].cycle - windows.back().to > min_gap)
            windows.push_back({steps[k].cycle, steps[k].cycle});
        else
            windows.back().to = steps[k].cycle;
    }
    return windows;
}

Tone_analyser::Tone_analyser(std::vector<Level_step> steps, double cycles_per_second)
    : steps_(std::move(steps)), cycles_per_second_(cycles_per_second) {}

namespace {

using Complex = std::complex<double>;

// The integral of exp(-i w t) from a to b.
Complex exponential_integral(double w, double a, double b) {
    // Near zero frequency the quotient below becomes 0/0; its limit is the plain length b - a.
    if (std::abs(w) < 1e-12) return {b - a, 0};
    return (std::polar(1.0, -w * a) - std::polar(1.0, -w * b)) / Complex(0, w);
}

// The integral of hann(t) exp(-i w t) from a to b, the window over [0, length].
Complex windowed_integral(double w, double a, double b, double length) {
    // The Hann window is 0.5 - 0.5 cos(step t), and the cosine splits into two exponentials of
    // weight 0.25 that shift w by step either way.
    const double step = 2 * std::numbers::pi / length;
    return 0.5 * exponential_integral(w, a, b) - 0.25 * exponential_integral(w - step, a, b) -
           0.25 * exponential_integral(w + step, a, b);
}

} // namespace

double Tone_analyser::amplitude(const Window& window, double hz) const {
    const double length = static_cast<double>(window.cycles()) / cycles_per_second_;
    if (length <= 0) return 0;
    const double w = 2 * std::numbers::pi * hz;
    // The level at the window's start: that of the last step at or before it.
    auto first = std::upper_bound(steps_.begin(), steps_.end(), window.from,
                                  [](std::uint64_t c, const Level_step& s) { return c < s.cycle; });
    // With no step at or before the window's start the line counts as low.
    bool level = first != steps_.begin() && std::prev(first)->level;
    double start = 0;
    Complex sum = 0;
    double weighted_high = 0; // the window's integral over the high stretches
    const auto add_high = [&](double a, double b) {
        sum += windowed_integral(w, a, b, length);
        const double step = 2 * std::numbers::pi / length;
        weighted_high += 0.5 * (b - a) - 0.5 * (std::sin(step * b) - std::sin(step * a)) / step;
    };
    for (auto s = first; s != steps_.end() && s->cycle < window.to; ++s) {
        const double at = static_cast<double>(s->cycle - window.from) / cycles_per_second_;
        if (level) add_high(start, at);
        level = s->level;
        start = at;
    }
    if (level) add_high(start, length);
    // The mean under the window, taken off as a constant level.
    const double mean = weighted_high / (0.5 * length);
    sum -= mean * windowed_integral(w, 0, length, length);
    // A sine of amplitude A integrates to A * length / 4 under the window, so this factor gives A
    // back.
    return 4 * std::abs(sum) / length;
}

double Tone_analyser::peak(const Window& window, double low, double high) const {
    const double length = static_cast<double>(window.cycles()) / cycles_per_second_;
    // A grid of an eighth of a bin, then a golden-section search around its best point.
    const double step = std::max(1 / (8 * length), (high - low) / 4000);
    double best = low, best_amplitude = -1;
    for (double f = low; f <= high; f += step) {
        const double a = amplitude(window, f);
        if (a > best_amplitude) {
            best_amplitude = a;
            best = f;
        }
    }
    double a = std::max(low, best - step), b = std::min(high, best + step);
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double c = b - ratio * (b - a), d = a + ratio * (b - a);
    double fc = amplitude(window, c), fd = amplitude(window, d);
    // The bracket shrinks to 0.618 of its width each round, and the ratio lets one inner amplitude
    // be reused, so a round costs one new evaluation. From two grid steps wide it takes about 21
    // rounds.
    while (b - a > 1e-4 * step) {
        if (fc > fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - ratio * (b - a);
            fc = amplitude(window, c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + ratio * (b - a);
            fd = amplitude(window, d);
        }
    }
    return (a + b) / 2;
}

// The arguments are amplitudes, not powers, hence the factor 20: a ratio of 2 gives about 6.02 dB.
double decibels(double a, double b) {
    return 20 * std::log10(a / b);
}

} // namespace tone
