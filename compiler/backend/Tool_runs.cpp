#include "compiler/backend/Tool_runs.h"

#include "compiler/scan/Diagnostics.h"

bool run_assembler() {
    not_built_yet("run_assembler");
    return false;
}

bool run_linker() {
    not_built_yet("run_linker");
    return false;
}

bool run_hex_converter() {
    not_built_yet("run_hex_converter");
    return false;
}
