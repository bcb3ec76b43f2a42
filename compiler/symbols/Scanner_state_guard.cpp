#include "compiler/symbols/Scanner_state_guard.h"

#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"

#include <utility>

Scanner_state_guard::Scanner_state_guard()
    : line_{current_line_index, current_line_text,  line_upper, line_as_written,
            line_raw,           line_length,        scan_pos,   current_file_number,
            current_file_name,  current_line_number},
      item_{item_text, item_text_as_written, quoted_length, item_is_quoted},
      symbol_{current_symbol_name,     current_symbol_text,   current_symbol_category,
              current_symbol_address,  current_symbol_type,   current_symbol_aux,
              current_symbol_ram_kind, current_symbol_signed, current_symbol_user_declared,
              current_symbol_local,    current_symbol_by_ref, current_symbol_used} {}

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

    item_text = std::move(item_.text);
    item_text_as_written = std::move(item_.as_written);
    quoted_length = item_.quoted_length;
    item_is_quoted = item_.is_quoted;

    current_symbol_name = std::move(symbol_.name);
    current_symbol_text = std::move(symbol_.text);
    current_symbol_category = symbol_.category;
    if (!keep_symbol_address_) current_symbol_address = symbol_.address;
    current_symbol_type = symbol_.type;
    current_symbol_aux = symbol_.aux;
    current_symbol_ram_kind = symbol_.ram_kind;
    current_symbol_signed = symbol_.signed_flag;
    current_symbol_user_declared = symbol_.user_declared;
    current_symbol_local = symbol_.local;
    current_symbol_by_ref = symbol_.by_ref;
    current_symbol_used = symbol_.used;
}
