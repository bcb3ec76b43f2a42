#pragma once
// Software serial input on any pin: SERIN and SERIN2.

// SERIN pin, mode [\ flow pin], [timeout, label,] [items].
void compile_serin();
