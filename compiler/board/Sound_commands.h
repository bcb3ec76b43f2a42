#pragma once
// The tone commands DTMFOUT, FREQOUT, SOUND and SOUND2.

void compile_dtmfout();
void compile_freqout();
void compile_sound();
void compile_sound2();
