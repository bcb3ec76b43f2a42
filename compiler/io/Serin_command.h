#pragma once
// Software serial input on any pin: SERIN and SERIN2.

// SERIN pin [\ flow pin], mode, [parity label,] [timeout, label,] [items].
void compile_serin();
