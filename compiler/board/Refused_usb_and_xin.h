#pragma once
// The USB and X-10 commands, which request their routine and are refused.

void compile_usbin();
void compile_usbout();
void compile_usbinit();
void compile_usbservice();
void compile_xin();
void compile_xout();
