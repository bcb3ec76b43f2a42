#pragma once
// The DECLARE statement: the key is matched against the keys of the Declare_setting table, the
// value is read the way the key's value kind says, checked, stored and published, and a second
// declaration of a flagged key in one pass is refused or warned about.

#include "compiler/symbols/Value_record.h"

#include <cstdint>
#include <string>

// Compiles one DECLARE statement. With named 1 the statement began with DECLARE and the key is
// the next item; with named 0 the statement's first word (statement_word) is itself the key.
// Runs in every pass; each message is listed in its own pass.
void compile_declare(std::uint8_t named);

// Reads a port.bit item and resolves it into pin; true when it is a bit of at most bit 15 (the
// bit's register is pin's text, its number pin's aux).
bool check_port_bit(Value_record& pin);
// 1 for ON, TRUE and 1, 0 for OFF, FALSE and 0; anything else is reported (pass 1) and gives 0.
std::uint8_t parse_true_false_switch(const std::string& word);
// DECLARE ALL_DIGITAL.
void reject_all_digital();
// The DEFINE statement (not the #DEFINE directive).
void reject_define_directive();

// The UART baud computations: the divisor and mode word for the baud from xtal_mhz.
void set_uart1_baud(std::uint32_t baud);
void set_uart2_baud(std::uint32_t baud);
void set_uart3_baud(std::uint32_t baud);
void set_uart4_baud(std::uint32_t baud);
