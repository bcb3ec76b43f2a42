#pragma once
// BUTTON: a debounced key with auto-repeat.

// BUTTON pin, down, delay, rate, variable, action, label.
void compile_button();
