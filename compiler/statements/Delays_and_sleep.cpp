/*
 * Each delay or sleep command here passes its own name to not_built_yet; none reads the scan
 * position itself.
 */
#include "compiler/statements/Delays_and_sleep.h"

#include "compiler/scan/Diagnostics.h"

void compile_delayms() {
    not_built_yet("compile_delayms");
}

void compile_delayus() {
    not_built_yet("compile_delayus");
}

void compile_delaycs() {
    not_built_yet("compile_delaycs");
}

void compile_sleep() {
    not_built_yet("compile_sleep");
}

void compile_snooze() {
    not_built_yet("compile_snooze");
}
