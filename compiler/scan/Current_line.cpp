#include "compiler/scan/Current_line.h"

#include "compiler/core/Compile_state.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "platform/Char_class.h"
#include "platform/Letter_case.h"
#include "platform/Text_trim.h"

#include <cstring>
#include <string_view>

int current_line_index = 0;
std::string current_line_text;
std::string line_upper;
std::string line_as_written;
std::string line_raw;
int line_length = 0;
int scan_pos = 0;
std::uint8_t current_file_number = 0;
std::string current_file_name;
int current_line_number = 0;
std::array<std::string, max_include_files> include_file_names;

void reset_current_line_state() {
    current_line_index = 0;
    current_line_text.clear();
    line_upper.clear();
    line_as_written.clear();
    line_raw.clear();
    line_length = 0;
    scan_pos = 0;
    current_file_number = 0;
    current_file_name.clear();
    current_line_number = 0;
    for (std::string& name : include_file_names) name.clear();
}

namespace {

void clear_line_buffers() {
    line_upper.clear();
    line_as_written.clear();
    line_raw.clear();
    line_length = 0;
}

// The decimal number at the start of a text, after leading blanks; stops at the first
// non-digit. Large values are held at a bound so that the range test below still refuses them.
long long leading_decimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && is_digit(text[i]); ++i) {
        if (value < 1000000000LL) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

bool valid_file_number(long long n) {
    return n >= 0 && n < max_include_files;
}

std::string file_number_error(long long n) {
    return "File number " + std::to_string(n) + " is out of range, files are numbered 0 to " +
           std::to_string(max_include_files - 1);
}

// The highest line number a marked line may carry: messages show it one higher, and that
// must still be an int.
constexpr long long max_marked_line_number = 2147483646;

// The value of a marked line number as parse_integer_literal reads it, but in full: held at
// a bound past the 32-bit range instead of wrapping. A binary number with a character that is
// no binary digit reads as 0, as there (which reports it).
long long marked_line_value(std::string_view digits) {
    constexpr long long bound = 1LL << 40;
    long long value = 0;
    const auto add = [&value](int base, int digit) {
        if (value < bound) value = value * base + digit;
    };
    if (!digits.empty() && digits[0] == '$') {
        for (const char c : digits.substr(1)) {
            const int digit = hex_digit_value(c);
            if (digit < 0) break;
            add(16, digit);
        }
    } else if (!digits.empty() && digits[0] == '%') {
        for (const char c : digits.substr(1)) {
            if (c != '0' && c != '1') return 0;
            add(2, c - '0');
        }
    } else {
        for (const char c : digits) {
            if (!is_digit(c)) break;
            add(10, c - '0');
        }
    }
    return value;
}

bool all_decimal_digits(std::string_view text) {
    for (const char c : text)
        if (!is_digit(c)) return false;
    return true;
}

// line_upper from the text as written: upper_cp1252 of each byte, eight bytes at a time where
// all eight are ASCII (their small letters step down by 0x20, the other bytes stay), byte by
// byte elsewhere. The room of line_upper is used again.
void assign_upper_cp1252(std::string_view text) {
    line_upper.resize(text.size());
    char* const out = line_upper.data();
    const char* const in = text.data();
    const std::size_t size = text.size();
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t high = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, in + i, 8);
        if ((word & high) == 0) {
            // The high bit of each byte: set from 'a' up, and set above 'z'.
            const std::uint64_t from_a = word + (0x80 - 'a') * ones;
            const std::uint64_t above_z = word + (0x7F - 'z') * ones;
            const std::uint64_t small = from_a & ~above_z & high;
            word -= small >> 2;
            std::memcpy(out + i, &word, 8);
        } else {
            for (std::size_t k = i; k < i + 8; ++k) out[k] = upper_cp1252(in[k]);
        }
    }
    // The same for four bytes of the rest.
    if (i + 4 <= size) {
        constexpr std::uint32_t ones4 = 0x01010101U;
        constexpr std::uint32_t high4 = 0x80808080U;
        std::uint32_t word;
        std::memcpy(&word, in + i, 4);
        if ((word & high4) == 0) {
            const std::uint32_t from_a = word + (0x80 - 'a') * ones4;
            const std::uint32_t above_z = word + (0x7F - 'z') * ones4;
            word -= (from_a & ~above_z & high4) >> 2;
            std::memcpy(out + i, &word, 4);
            i += 4;
        }
    }
    for (; i < size; ++i) {
        const char c = in[i];
        out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32)
                 : static_cast<unsigned char>(c) < 0x80 ? c
                                                        : upper_cp1252(c);
    }
}

std::string line_number_error(std::string_view digits) {
    return "Line number " + std::string(digits) + " is out of range, lines are numbered 0 to " +
           std::to_string(max_marked_line_number);
}

} // namespace

bool read_source_line() {
    if (current_line_index < 0 || current_line_index >= source_line_count ||
        current_line_index >= static_cast<int>(source_lines.size()))
        return false;

    current_line_text = source_lines[static_cast<std::size_t>(current_line_index)];

    if (static_cast<int>(current_line_text.size()) >= max_marked_line_chars) {
        // The prefix is not parsed, so the message names the line after the previous one.
        if (current_line_number < max_marked_line_number) ++current_line_number;
        clear_line_buffers();
        // A refused line is a source line of its own: an error on the line before must not
        // swallow its message.
        line_has_error = 0;
        report_error_text_pass3(error_code::text, "Line longer than 999 characters");
        return false;
    }

    // The "[file,line]" marker is read where it stands: the text starts after it.
    const std::string_view whole = current_line_text;
    std::size_t text_start = 0;
    if (!whole.empty() && (whole[0] == '[' || whole[0] == '{')) {
        std::size_t i = 1;
        while (i < whole.size() && whole[i] != ',') ++i;
        const std::string_view file_digits = whole.substr(1, i - 1);
        if (i < whole.size()) ++i; // the comma
        // Most markers carry a file number of one digit.
        const long long file_number = file_digits.size() == 1 && is_digit(file_digits[0])
                                          ? file_digits[0] - '0'
                                          : leading_decimal(file_digits);
        if (valid_file_number(file_number)) {
            current_file_number = static_cast<std::uint8_t>(file_number);
            // Most lines come from the file of the line before.
            const std::string& file_name = include_file_names[current_file_number];
            if (current_file_name != file_name) current_file_name = file_name;
        }

        const std::size_t digits_start = i;
        // The usual number, up to nine decimal digits, is read as it is passed over: it fits.
        int decimal_value = 0;
        bool short_decimal = true;
        while (i < whole.size() && is_number_start_char(whole[i])) {
            if (short_decimal && is_digit(whole[i]) && i - digits_start < 9)
                decimal_value = decimal_value * 10 + (whole[i] - '0');
            else
                short_decimal = false;
            ++i;
        }
        const std::string_view line_digits = whole.substr(digits_start, i - digits_start);
        if (i < whole.size()) ++i; // the closing character, normally ']'
        text_start = i;
        // A number that does not fit is refused and leaves the line number as it was.
        const long long line_value =
            short_decimal ? decimal_value : marked_line_value(line_digits);
        const bool line_fits = line_value <= max_marked_line_number;
        // Decimal digits that fit read as their value, as parse_integer_literal reads them.
        if (line_fits)
            current_line_number = short_decimal || all_decimal_digits(line_digits)
                                      ? static_cast<int>(line_value)
                                      : static_cast<int>(parse_integer_literal(line_digits));

        if (!valid_file_number(file_number) || !line_fits) {
            clear_line_buffers();
            line_has_error = 0;
            report_error_text_pass3(error_code::text, valid_file_number(file_number)
                                                          ? line_number_error(line_digits)
                                                          : file_number_error(file_number));
            return false;
        }
    }

    // Assigned in place, so that the buffers' room is used again.
    line_raw.assign(current_line_text, text_start);
    std::string_view written = line_raw;
    while (!written.empty() && is_blank_or_control(written.front())) written.remove_prefix(1);
    while (!written.empty() && is_blank_or_control(written.back())) written.remove_suffix(1);
    line_as_written.assign(written);
    line_length = static_cast<int>(line_as_written.size());
    assign_upper_cp1252(written);
    return true;
}

char advance_to_next_statement() {
    if (skip_blanks() == ':') return ':';
    scan_pos = line_length;
    return 0;
}

void read_file_marker() {
    const bool is_end_marker = skip_blanks() == 'E';
    if (scan_pos < line_length) ++scan_pos;

    std::string digits;
    skip_blanks();
    digits += upper_char_at(scan_pos);
    if (scan_pos < line_length) ++scan_pos;
    if (is_number_start_char(skip_blanks())) {
        digits += upper_char_at(scan_pos);
        ++scan_pos;
    }
    if (scan_pos < line_length) ++scan_pos; // the comma
    const long long file_number = leading_decimal(digits);

    item_text.clear();
    skip_blanks();
    while (scan_pos < line_length) {
        const char c = written_char_at(scan_pos);
        if (c == '\r' || c == '\n' || c == '\0' || c == '\'' || c == ';') break;
        item_text += c;
        ++scan_pos;
    }

    if (!valid_file_number(file_number)) {
        report_error_text_pass3(error_code::text, file_number_error(file_number));
        return;
    }
    if (current_pass == 1 && !is_end_marker)
        include_file_names[static_cast<std::size_t>(file_number)] = item_text;
}
