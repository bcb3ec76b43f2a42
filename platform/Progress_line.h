#pragma once
// The compile's progress display and its Cancel: one line on standard error, drawn only when
// standard error is a terminal, with the current step's caption and a bar. Ctrl-C stands for
// the Cancel button: the signal only records the request, and the next pump acts on it.

#include <functional>
#include <string>

enum class Bar_colour { normal, warning, error };

class Progress_line {
  public:
    // Draws on the given descriptor when it is a terminal; draws nothing otherwise.
    explicit Progress_line(int descriptor);

    void set_caption(const std::string& caption);
    void set_maximum(int maximum);
    void set_position(int position);
    void set_colour(Bar_colour colour);
    // Clears the line from the terminal (at the end of the run).
    void finish();
    bool draws() const { return drawing_; }
    // The line as last drawn, without terminal controls (empty when nothing was drawn).
    const std::string& last_line() const { return last_line_; }

  private:
    void draw();
    bool drawing_;
    int descriptor_;
    std::string caption_;
    int maximum_ = 100;
    int position_ = 0;
    Bar_colour colour_ = Bar_colour::normal;
    std::string last_line_;
};

// Installs the Ctrl-C handler; the action runs at the next pump_messages after a Ctrl-C.
void install_cancel_handler(std::function<void()> cancel_action);
// Makes SIGTERM a cancel request as Ctrl-C is.
void cancel_on_sigterm();
// Records a cancel request as Ctrl-C does (for the handler and the tests).
void raise_cancel_request();
// Runs the cancel action when a request is pending, once per request.
void pump_messages();
