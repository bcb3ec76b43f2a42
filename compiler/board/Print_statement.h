#pragma once
// PRINT (and LCDOUT) to the declared LCD.

// PRINT item, ...
void compile_print();
