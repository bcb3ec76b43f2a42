#pragma once
// What the far-side models share to time their pins and word their violations.

#include <cstdio>
#include <string>

namespace model_timing {

// Times are compared in microseconds with room for the rounding of a cycle's length.
constexpr double slack = 1e-9;
// The time of an edge that has not happened yet.
constexpr double long_ago = -1e12;

// A violation's text: pattern with the one value put in ("E high %.3f us").
inline std::string format(const char* pattern, double value) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

} // namespace model_timing
