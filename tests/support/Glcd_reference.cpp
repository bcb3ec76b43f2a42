#include "support/Glcd_reference.h"

namespace glcd_draw {

namespace {

std::uint16_t add(std::uint16_t a, std::uint16_t b) {
    return static_cast<std::uint16_t>(a + b);
}
std::uint16_t sub(std::uint16_t a, std::uint16_t b) {
    return static_cast<std::uint16_t>(a - b);
}
bool negative(std::uint16_t word) {
    return (word & 0x8000) != 0;
}
bool on_display(int x, int y) {
    return x >= 0 && x < ks0108::width && y >= 0 && y < ks0108::height;
}

} // namespace

bool Drawing::get(int x, int y) const {
    return on_display(x, y) &&
           glass_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#';
}

void Drawing::set(int x, int y, bool on) {
    if (on_display(x, y))
        glass_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = on ? '#' : '.';
}

std::uint8_t Drawing::byte(int x, int page) const {
    unsigned value = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (get(x, page * 8 + bit)) value |= 1u << bit;
    return static_cast<std::uint8_t>(value);
}

void Drawing::set_byte(int x, int page, std::uint8_t value) {
    for (int bit = 0; bit < 8; ++bit) set(x, page * 8 + bit, (value >> bit & 1) != 0);
}

void Drawing::pixel(std::uint16_t x, std::uint16_t y) {
    if (x >= ks0108::width || y >= ks0108::height) return;
    set(x, y, drawing_);
    x_pos_ = x;
    y_pos_ = static_cast<std::uint16_t>(y >> 3);
}

void Drawing::plot(std::uint16_t x, std::uint16_t y) {
    drawing_ = true;
    pixel(x, y);
}

void Drawing::unplot(std::uint16_t x, std::uint16_t y) {
    drawing_ = false;
    pixel(x, y);
}

// From the start words to the end words, stepping the start words.
void Drawing::run_line() {
    std::uint16_t& xs = points_.x_start;
    std::uint16_t& ys = points_.y_start;
    const std::uint16_t xe = points_.x_end, ye = points_.y_end;
    std::uint16_t dy = sub(ye, ys), dx = sub(xe, xs);
    std::uint16_t sy = 1, sx = 1;
    if (negative(dy)) dy = sub(0, dy), sy = 0xFFFF;
    if (negative(dx)) dx = sub(0, dx), sx = 0xFFFF;
    pixel(xs, ys);
    if (dx > dy) {
        std::uint16_t err = sub(dy, dx);
        while (xs != xe) {
            if (!negative(err)) {
                ys = add(ys, sy);
                err = sub(err, dx);
            }
            xs = add(xs, sx);
            err = add(err, dy);
            pixel(xs, ys);
        }
    } else {
        std::uint16_t err = sub(dx, dy);
        while (ys != ye) {
            if (!negative(err)) {
                xs = add(xs, sx);
                err = sub(err, dy);
            }
            ys = add(ys, sy);
            err = add(err, dx);
            pixel(xs, ys);
        }
    }
}

void Drawing::line(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2) {
    points_ = {x1, y1, x2, y2};
    run_line();
}

void Drawing::line_to(std::uint16_t x, std::uint16_t y) {
    points_.x_start = points_.x_end;
    points_.x_end = x;
    points_.y_end = y;
    run_line();
}

void Drawing::box(std::uint16_t x, std::uint16_t y, std::uint16_t side) {
    line(x, y, add(x, side), y);
    line(points_.x_end, points_.y_end, points_.x_end, add(points_.y_end, side));
    line(points_.x_end, points_.y_end, sub(points_.x_end, side), points_.y_end);
    line(points_.x_end, points_.y_end, points_.x_end, sub(points_.y_end, side));
}

void Drawing::circle(std::uint16_t xc, std::uint16_t yc, std::uint16_t radius) {
    x_pos_ = xc;
    y_pos_ = yc;
    if (radius == 0) return;
    std::uint16_t x = 0, y = radius;
    std::uint16_t d = sub(3, static_cast<std::uint16_t>(2 * radius));
    // The routine plots four points at a time and puts the display position back after them.
    const auto four = [&](std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t e) {
        pixel(a, b);
        pixel(c, b);
        pixel(a, e);
        pixel(c, e);
        x_pos_ = xc;
        y_pos_ = yc;
    };
    while (x <= y) {
        four(add(xc, x), add(yc, y), sub(xc, x), sub(yc, y));
        four(add(xc, y), add(yc, x), sub(xc, y), sub(yc, x));
        if (negative(d)) {
            d = add(d, static_cast<std::uint16_t>(6 + 4 * x));
        } else {
            d = add(d, static_cast<std::uint16_t>(10 + 4 * sub(x, y)));
            --y;
        }
        ++x;
    }
}

std::string difference(const ks0108::Bitmap& got, const ks0108::Bitmap& expected, int listed) {
    if (got.size() != expected.size())
        return std::to_string(got.size()) + " rows, expected " + std::to_string(expected.size());
    std::string list;
    int differing = 0;
    for (std::size_t y = 0; y < got.size(); ++y) {
        const std::string& a = got[y];
        const std::string& b = expected[y];
        if (a.size() != b.size())
            return "row " + std::to_string(y) + " has " + std::to_string(a.size()) +
                   " pixels, expected " + std::to_string(b.size());
        for (std::size_t x = 0; x < a.size(); ++x) {
            if (a[x] == b[x]) continue;
            if (differing++ < listed)
                list += "\n  (" + std::to_string(x) + ", " + std::to_string(y) + ") is '" + a[x] +
                        "', expected '" + b[x] + "'";
        }
    }
    if (differing == 0) return "";
    return std::to_string(differing) + (differing == 1 ? " pixel differs" : " pixels differ") +
           (differing > listed ? ", the first " + std::to_string(listed) + ":" : ":") + list;
}

} // namespace glcd_draw
