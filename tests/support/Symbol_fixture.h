#pragma once
// Test helpers that fill the symbol table the way the device file and the declarations would.

#include "compiler/symbols/Symbol_table.h"

#include <string>

// The working registers WREG0 to WREG15 (and their "H" bytes) as device registers at 0 to 30,
// as the device file gives them. Leaves the pass at 1.
void add_test_wregs();
// A device register and its "H" byte at the address.
void add_test_register(const std::string& name, int address);
// A RAM variable of the type at the address, with the byte parts its width needs.
void add_test_variable(const std::string& name, Type_code type, int address,
                       bool is_signed = false);
// An array of the type (byte, word, dword or float array) with its length elements from the
// address: the whole and its byte parts, then every element "<name>_<i>" and its byte parts,
// with the categories an array declaration gives them.
void add_test_array(const std::string& name, Type_code type, int address, int length,
                    bool is_signed = false);
// A bit variable: an alias of its container byte.
void add_test_bit(const std::string& name, const std::string& container, int bit);
// A constant symbol with the given text (integer or float constant).
void add_test_constant(const std::string& name, const std::string& text,
                       Type_code type = type_int_constant);
