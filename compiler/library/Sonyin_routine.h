#pragma once
// The Sony remote-control receiver routine of SONYIN.

// __sonyin_: the code of one frame on the SONYIN_PIN pin in W0 (command in the low byte,
// address in the high byte), or 65535 when none came.
void write_sonyin_routine();
