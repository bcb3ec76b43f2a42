#pragma once
// Borrowing the statement readers: the guard takes a copy of the scanner's state when it is
// made and puts all of it back when it goes, so that code which looks ahead, reads a text of
// its own or declares the compiler's names leaves the statement being compiled as it found it.
// The state is the current line with the position in it (a '_' continuation may have fetched
// the next line in between) and the item buffers.

#include <cstdint>
#include <string>

namespace scanner_state {

// The item buffers.
struct Item_state {
    std::string text;
    std::string as_written;
    std::uint16_t quoted_length;
    std::uint8_t is_quoted;

    static Item_state saved();
    void restore();
};

} // namespace scanner_state

class Scanner_state_guard {
  public:
    Scanner_state_guard();
    ~Scanner_state_guard();
    Scanner_state_guard(const Scanner_state_guard&) = delete;
    Scanner_state_guard& operator=(const Scanner_state_guard&) = delete;

    // The scope read its text for good: the line and the position stay where it left them.
    void keep_position() { keep_position_ = true; }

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

    Line_state line_;
    scanner_state::Item_state item_;
    bool keep_position_ = false;
};

// The item buffers alone, put back the same way, for a scope that neither reads nor fetches a
// line: copying the line's four texts is most of the full guard's cost. Within it, a step that
// may read lines takes a Scanner_state_guard of its own.
class Item_guard {
  public:
    Item_guard();
    ~Item_guard();
    Item_guard(const Item_guard&) = delete;
    Item_guard& operator=(const Item_guard&) = delete;

  private:
    scanner_state::Item_state item_;
};
