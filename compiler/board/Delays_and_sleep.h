#pragma once
// Delays, SLEEP and SNOOZE.

// DELAYMS (and PAUSE) value.
void compile_delayms();
// DELAYUS (and PAUSEUS) value.
void compile_delayus();
// DELAYCS cycles: a constant only.
void compile_delaycs();
// SLEEP [period].
void compile_sleep();
// SNOOZE (and NAP) period.
void compile_snooze();

#include "compiler/symbols/Value_record.h"

#include <cstdint>

// DELAYMS's and DELAYUS's operand where the procedure pre-scan wrote "_CPROC_ <name>(...)":
// compiles the call and gives the procedure's result as the operand. False after its message
// ("Unrecognised Procedure name", "Procedure <NAME> has no return value").
bool load_procedure_result_operand(Value_record& result);

// The instruction cycles of a microsecond delay: microseconds x xtal / 2, the product rounded
// to extended precision, truncated toward zero.
std::uint64_t delay_us_cycles(std::uint32_t microseconds, double xtal);

// Exactly cycles instruction cycles inline (at most max_repeat_count + 2): Nop, "Bra $ + 2"
// and their pairs below 5, a repeated Nop from 5 on (Clrwdt for the watchdog).
void write_cycle_delay(std::uint32_t cycles);
