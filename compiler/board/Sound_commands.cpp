#include "compiler/board/Sound_commands.h"

#include "compiler/scan/Diagnostics.h"

void compile_dtmfout() {
    not_built_yet("compile_dtmfout");
}

void compile_freqout() {
    not_built_yet("compile_freqout");
}

void compile_sound() {
    not_built_yet("compile_sound");
}

void compile_sound2() {
    not_built_yet("compile_sound2");
}
