#pragma once
// What the I2C commands share, bit-banged or through the I2C module: the family descriptor that
// names each role's library routine, request symbols, flags and output target, and the byte
// movers that send an operand's bytes and read into a destination's bytes, most significant
// byte first.
//
// The bus routines take and return their byte in W0. An element or expression value waits in
// the family's value register while its bytes go: W1 (W1:W2) for routines that keep W1, W2 and
// W6, W2 (up to W5) for the module's, which change W1. A String's pointer is in W1; a family
// whose routines change W1 says so (keeps_w1 false): its String loop saves the pointer around
// each call.

#include "compiler/board/Operand_bytes.h"
#include "compiler/symbols/Value_record.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

// Up to four names; the unused ones empty.
using Bus_names = std::array<std::string_view, 4>;

struct Bus_family {
    std::string_view send;        // the control byte, address bytes, item bytes but the last
    std::string_view send_last;   // the last item's final byte, then a stop
    std::string_view stop;        // a stop after bytes another routine sent
    std::string_view no_start;    // a byte of a transfer under way
    std::string_view read;        // a byte read and acknowledged
    std::string_view read_last;   // the last byte read, then a stop
    std::string_view str_last;    // the STR loop's form whose last byte ends the transfer
    std::string_view read_on;     // a byte read inside a transfer ("" where there is none)
    std::string_view acknowledge; // between the bytes of a continuing read
    Bus_names write_requests;     // request symbols, always
    Bus_names read_requests;
    std::string_view no_start_request; // the continuing write's request symbol
    std::string_view write_block;      // the blocks a command requires
    std::string_view read_block;
    std::string_view no_start_block;
    std::string_view read_on_block;
    std::uint8_t output_target;    // the output selector's target for formatted items
    Constant_loads constant_loads; // how a constant byte reaches W0
    bool keeps_w1;                 // the routines keep W1 (a String pointer)
    Bus_names write_variables;     // declared by the write command
    Bus_names read_variables;
    // Bit 3 of BPF: a failed transfer's later bytes are dropped until a command with a control
    // byte clears it.
    bool failure_mark;
    // Where an element's or expression's value waits while its bytes go (and a word element
    // read gathers): W1 (W1:W2) for routines that keep W1, else W2 (W2 to W5).
    std::string_view value_register = "WREG1";
    // The bus is the I2C module's: the commands refuse a device without one (the value form
    // with its own text), require the primitives' block and set the module up at start.
    bool module = false;
    std::string_view absent_text = "";
    std::string_view absent_value_text = "";
    std::string_view helper_block = "";
    // The write's address is also a float or double expression (of the kind it holds); any
    // kind that has no bytes is refused as the address; a quoted address of the value form
    // is refused as an unsupported type rather than as quoted text.
    bool wide_write_address = false;
    bool refuses_other_addresses = false;
    bool value_form_refuses_quoted_as_type = false;

    // A family whose commands name the bus pins: the data pin into pin slot 1 and the clock pin
    // into slot 2 before the control byte; its read command's word-element address waits in an
    // expression temporary and an expression address in PP7, not in W1 (W1:W2).
    bool pins_in_command = false;
    bool read_address_in_memory = false;
};

// BUSIN, BUSOUT and BUSIN as a value, on the DECLARE SDA_PIN and SCL_PIN bus.
extern const Bus_family software_bus;

// HBUSIN, HBUSOUT and HBUSIN as a value, through the I2C module.
extern const Bus_family hardware_bus;
// Whether the family's commands may be compiled for the device; false after the family's
// message (the value form's text when value_form).
bool bus_available(const Bus_family& family, bool value_form);

// Defines the request symbols, declares the variables and requires the blocks of a write or
// a read command.
void prepare_bus_write(const Bus_family& family);
void prepare_bus_read(const Bus_family& family);
// Before a control byte: a failed transfer before it no longer drops bytes.
void clear_bus_failure(const Bus_family& family);
// "Call <routine>".
void call_bus(std::string_view routine);

// What the byte movers made of the operand.
enum class Bus_operand { sent, refused, none };

// The bytes of the operand just resolved into operand (constants of 1, 2 or 4 bytes by their size,
// a float constant's IEEE single, each variable kind, a byte, word, dword or float element, the
// bit's 0 or 1), most significant first, each into W0 and handed to send with true for the final
// one. A word element waits in the value register, a four-byte one there and in the next. A String,
// quoted text, label or whole array is refused, nothing written; for an item (not the address) a
// dword or float element is refused too.
Bus_operand send_bus_operand(const Bus_family& family, const Value_record& operand, bool address,
                             const std::function<void(bool final)>& send);
// An expression of several operands at the scan position into the family's value register as
// a word, or a dword when it holds a dword (with wide, at its working type: a double, float,
// dword or word), its bytes sent most significant first.
void send_bus_expression(const Bus_family& family, const std::function<void(bool final)>& send,
                         bool wide = false);

// The bytes read for the destination just resolved into destination, most significant first:
// read(final) is called for each, and the byte in W0 then stored. A byte, word, dword, float,
// 64-bit or double variable takes its bytes as they are, a bit 0 or 1 from the byte, a byte, word
// or String element its one or two bytes (the index worked out after the reads). Refused (nothing
// written) for a constant, a String without index, a whole array, a label or quoted text.
Bus_operand read_bus_destination(const Bus_family& family, const Value_record& destination,
                                 const std::function<void(bool final)>& read);

// Whether the first of ',', ']' or the statement's end from pos (after any bracketed part
// there) is the list's closing ']'.
bool closes_list_after(int pos);
// The position just past the bracketed index at pos ('['), or pos when none stands there.
int past_index(int pos);

// I2CIN and I2COUT, on the pins they name.
extern const Bus_family software_i2c;
// The data pin and the clock pin of a family whose commands name them, each followed by a
// comma, into pin slots 1 and 2 (declared first); word_pins loads a pin number into the whole
// of W0. True without reading for the other families; false after an error.
bool read_bus_pins(const Bus_family& family, bool word_pins);
