#pragma once
// #ENABLE and #DISABLE: library routines written or left out whatever the commands ask.

#include <cstdint>
#include <span>
#include <string_view>

// What a switch name does besides setting the flags of its routines.
enum class Switch_extra : std::uint8_t {
    none,
    hbus_setup, // sets hbus_in_use: the start-up code sets the hardware I2C module up
    // The output dispatcher's branch to the program's __reserved__out<n>.
    reserved_out1,
    reserved_out2,
    reserved_out3,
    reserved_out4,
    // The input dispatcher's branch to the program's __reserved__in<n>.
    reserved_in1,
    reserved_in2,
    reserved_in3,
    reserved_in4,
    fp_flags, // declares _FP_FLAGS, which the routine's text names
    // The graphic display's byte writer the code-memory writers call, and the display's
    // set-up: the position, BPF and the requests of the display's routine texts.
    glcd_byte_writer,
    // The Toshiba T6963's data writer of its include text, which TOSHIBA_UDG also calls.
    glcd_udg_writer,
    // The UART's routines, only on a device that has it (else its message).
    uart2,
    uart3,
    uart4,
};

// One name of a directive's vocabulary.
struct Library_switch {
    std::string_view name;     // upper case, as compared with the upper-cased item
    std::string_view routines; // the labels of the routines whose flags it sets, blank-separated
    // #DISABLE: the names it records for the commands that read them (the routines' own flags
    // are read through routine_suppress_flag).
    std::string_view switch_names = {};
    Switch_extra extra = Switch_extra::none;
};

// The vocabularies in table order; a name may occur twice with the same effect.
std::span<const Library_switch> enable_switch_table();
std::span<const Library_switch> disable_switch_table();

// #ENABLE name, ...: the named routines are written even when no command calls them.
void compile_enable_directive();
// #DISABLE name, ...: the named routines are left out (the user supplies them).
void compile_disable_directive();

// Whether #DISABLE recorded the name (upper case) in this pass: the names with no routine of
// their own that commands read, such as HRSIN1_RCREG_READ and RC5IN.
bool is_switch_disabled(std::string_view name);

// Forgets the recorded names; every pass start.
void reset_library_switches_pass_state();
