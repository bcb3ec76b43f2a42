#pragma once
// #ENABLE and #DISABLE: library routines written or left out whatever the commands ask.

// #ENABLE name, ...: the named routines are written even when no command calls them.
void compile_enable_directive();
// #DISABLE name, ...: the named routines are left out (the user supplies them).
void compile_disable_directive();
