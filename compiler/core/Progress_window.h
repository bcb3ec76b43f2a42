#pragma once
// The compile's progress display as the driver, the line loop and the procedure placement
// see it: a caption, a gauge with a maximum, a position and a colour, and the message pump at
// which a Cancel request takes effect.

#include <string>

enum class Gauge_colour { normal, warning, error };

void show_caption(const std::string& caption);
void set_gauge_maximum(int maximum);
void set_gauge_position(int position);
void set_gauge_colour(Gauge_colour colour);
// Runs a pending Cancel request (Ctrl-C), as the window's message pump would.
void pump_pending_messages();

// The caption, maximum and position last set, for the tests.
const std::string& current_caption();
int current_gauge_maximum();
int current_gauge_position();
Gauge_colour current_gauge_colour();

// Starts drawing on standard error (when it is a terminal) and installs Ctrl-C as the Cancel
// button, which runs cancel; finish_progress_display clears the line at the end of the run.
void start_progress_display(void (*cancel)());
void finish_progress_display();

void reset_progress_window_state();
