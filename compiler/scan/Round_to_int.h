#pragma once
// A single-precision value to the nearest 32-bit integer, as the processor converts a float:
// halfway values go to the even neighbour. A value outside the signed 32-bit range (or not a
// number) gives 0.

#include <cmath>
#include <cstdint>

inline std::int32_t round_to_int(float value) {
    const double v = value; // exact: every float is a double
    if (!(v >= -2147483648.0 && v < 2147483648.0)) return 0;
    double whole = std::floor(v);
    const double fraction = v - whole; // exact for floats of this range
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    if (whole >= 2147483648.0) return 0;
    return static_cast<std::int32_t>(whole);
}
