#pragma once
// Software serial output on any pin: SEROUT and SEROUT2.

// SEROUT pin, mode [\ flow pin], [timeout, label,] [items].
void compile_serout();
