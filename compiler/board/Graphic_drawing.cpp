#include "compiler/board/Graphic_drawing.h"

#include "compiler/scan/Diagnostics.h"

void compile_plot(std::uint8_t) {
    not_built_yet("compile_plot");
}

void compile_circle() {
    not_built_yet("compile_circle");
}

void compile_box() {
    not_built_yet("compile_box");
}

void compile_line_statement() {
    not_built_yet("compile_line_statement");
}

void compile_lineto() {
    not_built_yet("compile_lineto");
}
