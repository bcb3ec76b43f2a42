#include "compiler/library/Delay_routines.h"

#include "compiler/scan/Diagnostics.h"

void write_snooze_routine() {
    not_built_yet("__snooze__");
}
void write_sleep_routine() {
    not_built_yet("__sleep__");
}
void write_delay_ms_routine() {
    not_built_yet("__delay__ms_");
}
void write_delay_us_routine() {
    not_built_yet("__delay__us_");
}
void write_delay_cycles_routine() {
    not_built_yet("__delay__cycles_");
}
