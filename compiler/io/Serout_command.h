#pragma once
// Software serial output on any pin: SEROUT and SEROUT2.

// SEROUT pin [\ flow pin], mode, [pace,] [timeout, label,] [items].
void compile_serout();
