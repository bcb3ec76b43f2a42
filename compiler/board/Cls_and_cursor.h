#pragma once
// CLS and CURSOR.

// CLS [TEXT|GRAPHIC].
void compile_cls();
// CURSOR line, column.
void compile_cursor();
