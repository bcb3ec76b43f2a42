/*
 * Provides the serial input entry points, with a separate function for each numbered channel. None
 * takes an argument, so the channel is fixed by which function is called. Each passes its own name
 * to not_built_yet, so a report shows both the command and the channel.
 */
#include "compiler/statements/Serial_input.h"

#include "compiler/scan/Diagnostics.h"

void compile_rsin() {
    not_built_yet("compile_rsin");
}

void compile_hrsin1() {
    not_built_yet("compile_hrsin1");
}

void compile_hrsin2() {
    not_built_yet("compile_hrsin2");
}

void compile_hrsin3() {
    not_built_yet("compile_hrsin3");
}

void compile_hrsin4() {
    not_built_yet("compile_hrsin4");
}

void compile_hserin1() {
    not_built_yet("compile_hserin1");
}

void compile_hserin2() {
    not_built_yet("compile_hserin2");
}

void compile_hserin3() {
    not_built_yet("compile_hserin3");
}

void compile_hserin4() {
    not_built_yet("compile_hserin4");
}

void compile_inreserve1() {
    not_built_yet("compile_inreserve1");
}

void compile_inreserve2() {
    not_built_yet("compile_inreserve2");
}

void compile_inreserve3() {
    not_built_yet("compile_inreserve3");
}

void compile_inreserve4() {
    not_built_yet("compile_inreserve4");
}
