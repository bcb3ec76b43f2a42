#pragma once
// HIGH, LOW, INPUT, OUTPUT and TOGGLE.

void compile_high();
void compile_low();
void compile_input_statement();
void compile_output_statement();
void compile_toggle();
