#pragma once
// Borrowing the statement readers: the guard takes a copy of the scanner's state when it is
// made and puts all of it back when it goes, so that code which looks ahead, reads a text of
// its own or declares the compiler's names leaves the statement being compiled as it found it.
// The state is the current line with the position in it (a '_' continuation may have fetched
// the next line in between), the item buffers and the current symbol.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

class Scanner_state_guard {
  public:
    Scanner_state_guard();
    ~Scanner_state_guard();
    Scanner_state_guard(const Scanner_state_guard&) = delete;
    Scanner_state_guard& operator=(const Scanner_state_guard&) = delete;

    // The scope read its text for good: the line and the position stay where it left them.
    void keep_position() { keep_position_ = true; }
    // The scope declared records: the address steps on for the declarations that follow.
    void keep_symbol_address() { keep_symbol_address_ = true; }

  private:
    struct Line_state {
        int index;
        std::string text;
        std::string upper;
        std::string as_written;
        std::string raw;
        int length;
        int pos;
        std::uint8_t file_number;
        std::string file_name;
        int line_number;
    };
    struct Item_state {
        std::string text;
        std::string as_written;
        std::uint16_t quoted_length;
        std::uint8_t is_quoted;
    };
    struct Symbol_state {
        std::string name;
        std::string text;
        Symbol_category category;
        std::int32_t address;
        Type_code type;
        std::int32_t aux;
        Ram_kind ram_kind;
        std::uint8_t signed_flag;
        std::uint8_t user_declared;
        std::uint8_t local;
        std::uint8_t by_ref;
        std::uint8_t used;
    };

    Line_state line_;
    Item_state item_;
    Symbol_state symbol_;
    bool keep_position_ = false;
    bool keep_symbol_address_ = false;
};
