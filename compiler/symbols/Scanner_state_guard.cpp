#include "compiler/symbols/Scanner_state_guard.h"

#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"

#include <utility>

namespace scanner_state {

Item_state Item_state::saved() {
    return Item_state{item_text, item_text_as_written, ::quoted_length, ::item_is_quoted};
}

void Item_state::restore() {
    item_text = std::move(text);
    item_text_as_written = std::move(as_written);
    ::quoted_length = quoted_length;
    ::item_is_quoted = is_quoted;
}

} // namespace scanner_state

Scanner_state_guard::Scanner_state_guard()
    : line_{current_line_index, current_line_text,  line_upper, line_as_written,
            line_raw,           line_length,        scan_pos,   current_file_number,
            current_file_name,  current_line_number},
      item_(scanner_state::Item_state::saved()) {}

// The saved copies are moved back whole, the texts with their lengths and positions, so the
// restored line is consistent however the buffers grew or were replaced in between; moving
// cannot throw, which a destructor needs.
Scanner_state_guard::~Scanner_state_guard() {
    if (!keep_position_) {
        current_line_index = line_.index;
        current_line_text = std::move(line_.text);
        line_upper = std::move(line_.upper);
        line_as_written = std::move(line_.as_written);
        line_raw = std::move(line_.raw);
        line_length = line_.length;
        scan_pos = line_.pos;
        current_file_number = line_.file_number;
        current_file_name = std::move(line_.file_name);
        current_line_number = line_.line_number;
    }
    item_.restore();
}

Item_guard::Item_guard()
    : item_(scanner_state::Item_state::saved()) {}

Item_guard::~Item_guard() {
    item_.restore();
}
