/*
 * Remembers the caption and gauge values and passes each change on to a Progress_line while one
 * exists. The values are stored whether or not anything is drawn, so the current_ functions answer
 * without a display. start_progress_display creates the display and installs the cancel handler;
 * after finish_progress_display the setters only store.
 */
#include "compiler/core/Progress_window.h"

#include "platform/Progress_line.h"

#include <memory>

namespace {

// Null until start_progress_display and again after finish_progress_display, so the setters test
// it before each use.
std::unique_ptr<Progress_line> display;
std::string caption;
int gauge_maximum = 100;
int gauge_position = 0;
Gauge_colour gauge_colour = Gauge_colour::normal;

Bar_colour bar_colour(Gauge_colour colour) {
    switch (colour) {
    case Gauge_colour::warning: return Bar_colour::warning;
    case Gauge_colour::error: return Bar_colour::error;
    default: return Bar_colour::normal;
    }
}

} // namespace

void show_caption(const std::string& text) {
    caption = text;
    if (display) display->set_caption(text);
}

void set_gauge_maximum(int maximum) {
    gauge_maximum = maximum;
    if (display) display->set_maximum(maximum);
}

void set_gauge_position(int position) {
    gauge_position = position;
    if (display) display->set_position(position);
}

void set_gauge_colour(Gauge_colour colour) {
    gauge_colour = colour;
    if (display) display->set_colour(bar_colour(colour));
}

void pump_pending_messages() {
    pump_messages();
}

const std::string& current_caption() {
    return caption;
}
int current_gauge_maximum() {
    return gauge_maximum;
}
int current_gauge_position() {
    return gauge_position;
}
Gauge_colour current_gauge_colour() {
    return gauge_colour;
}

void start_progress_display(void (*cancel)()) {
    display = std::make_unique<Progress_line>(2);
    // The caption may have been set before there was a display, so the new one is given the stored
    // text.
    display->set_caption(caption);
    install_cancel_handler(cancel);
    // A stop from outside ends with the cancel report, not with an earlier run's.
    cancel_on_sigterm();
}

void finish_progress_display() {
    if (display) display->finish();
    display.reset();
}

// Changes the stored values only; a display that is already running keeps what it was last given.
void reset_progress_window_state() {
    caption = "Loading Program File";
    gauge_maximum = 100;
    gauge_position = 0;
    gauge_colour = Gauge_colour::normal;
}
