#pragma once
// Graphic LCD byte writes.

// LCDWRITE x, y, [item, ...].
void compile_lcdwrite();
