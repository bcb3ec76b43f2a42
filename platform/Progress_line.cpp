/*
 * Draws a one-line progress bar on a terminal and turns stop signals into a cancel action run from
 * ordinary code. Each setter stores its value and redraws the whole line. The signal handler just
 * sets a flag and starts the stop countdown; pump_messages later finds the flag and calls the
 * stored action, so cancelling depends on the program pumping regularly.
 */
#include "platform/Progress_line.h"

#include "platform/Stop_backstop.h"

#include <csignal>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t cancel_pending = 0;
std::function<void()> on_cancel;

extern "C" void on_interrupt(int) {
    cancel_pending = 1;
    note_stop_signal();
}

constexpr int bar_width = 30;

} // namespace

Progress_line::Progress_line(int descriptor)
    : drawing_(isatty(descriptor) == 1), descriptor_(descriptor) {}

void Progress_line::set_caption(const std::string& caption) {
    caption_ = caption;
    draw();
}

void Progress_line::set_maximum(int maximum) {
    // draw divides by the maximum, so it is kept at 1 or more.
    maximum_ = maximum > 0 ? maximum : 1;
    draw();
}

void Progress_line::set_position(int position) {
    position_ = position;
    draw();
}

void Progress_line::set_colour(Bar_colour colour) {
    colour_ = colour;
    draw();
}

void Progress_line::draw() {
    if (!drawing_) return;
    // The product is formed in long long so that a large position does not overflow: 50 of 100
    // gives 15 of the 30 cells. A position past the maximum is cut to a full bar below.
    int filled = position_ <= 0 ? 0 : static_cast<int>(static_cast<long long>(position_) * bar_width / maximum_);
    if (filled > bar_width) filled = bar_width;
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(bar_width - filled), '.');
    last_line_ = caption_ + " [" + bar + "]";
    const char* colour = colour_ == Bar_colour::error     ? "\x1b[31m"
                         : colour_ == Bar_colour::warning ? "\x1b[33m"
                                                          : "\x1b[32m";
    const std::string text = "\r\x1b[K" + caption_ + " [" + colour + bar + "\x1b[0m]";
    ssize_t written = write(descriptor_, text.data(), text.size());
    (void)written; // a display that cannot be drawn must not stop the compile
}

void Progress_line::finish() {
    if (!drawing_) return;
    const char clear[] = "\r\x1b[K";
    ssize_t written = write(descriptor_, clear, sizeof clear - 1);
    (void)written;
}

void install_cancel_handler(std::function<void()> cancel_action) {
    // Stored before the handler is installed, so a Ctrl-C arriving right afterwards finds its
    // action.
    on_cancel = std::move(cancel_action);
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

void cancel_on_sigterm() {
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
}

void raise_cancel_request() {
    // Sets the flag alone; unlike a real signal, this starts no countdown.
    cancel_pending = 1;
}

void pump_messages() {
    if (cancel_pending == 0) return;
    // Cleared before the action runs, so that a request arriving during it is kept for the next
    // pump.
    cancel_pending = 0;
    if (on_cancel) on_cancel();
}
