#include "compiler/library/String_function_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace {

enum class Source { ram, code_memory };

// With ACCESS_UPPER_64K a code-memory source has its page in W5, which goes into TBLPAG at the
// entry and takes the carry of every step of the offset in W4.
bool pages_followed(Source source) {
    return source == Source::code_memory && access_upper_64k != 0;
}

void load_source_page(Source source) {
    if (pages_followed(source)) lib_emit_instruction("Mov.w W5,TBLPAG");
}

// The next source byte into W1, W4 stepped past it. The flags are not those of the byte.
void read_source_byte(Source source) {
    if (source == Source::ram) {
        lib_emit_instruction("Mov.b [W4++],W1");
    } else if (!pages_followed(source)) {
        lib_emit_instruction("Tblrdl.b [W4++],W1");
    } else {
        lib_emit_instructions(
            {"Tblrdl.b [W4],W1", "Inc.w W4,W4", "Addc.w W5,#0,W5", "Mov.w W5,TBLPAG"});
    }
}

// The code that reads with 16-bit offsets expects TBLPAG 0, as the start-up code leaves it.
void return_from(Source source) {
    if (pages_followed(source)) lib_emit_instruction("Clr.w TBLPAG");
    lib_emit_return();
}

// Reads source bytes into W1 while they are blanks; W1 holds the first other byte.
void skip_leading_blanks(Source source) {
    lib_emit_label("5");
    read_source_byte(source);
    lib_emit_instructions({"Mov.b #32,W0", "Cp.b W1,W0", "Bra Z,5b"});
}

// From the byte in W1 on: copies while there is room and keeps in W0 the end of the text up to
// its last non-blank byte. A non-blank byte past the room keeps everything copied, so the
// result is the trimmed string cut to the room. The terminator goes at W0, where W12 is left.
// Scanning forward never touches a byte before the source or the destination.
void copy_without_trailing_blanks(Source source) {
    lib_emit_instruction("Mov.w W12,W0");
    lib_emit_label("3");
    lib_emit_instructions(
        {"Cp0.b W1", "Bra Z,4f", "Cp.w W12,W11", "Bra GEU,2f", "Mov.b W1,[W12++]"});
    lib_emit_label("2");
    // 32 has no short literal form for a compare, and W1 is no longer needed.
    lib_emit_instructions({"Xor.b #32,W1", "Bra Z,1f", "Mov.w W12,W0"});
    lib_emit_label("1");
    read_source_byte(source);
    lib_emit_instruction("Bra 3b");
    lib_emit_label("4");
    lib_emit_instructions({"Mov.w W0,W12", "Clr.b [W12]"});
    return_from(source);
}

void write_left_trim(const std::string& label, Source source) {
    lib_emit_global_label(label);
    load_source_page(source);
    skip_leading_blanks(source);
    lib_emit_instruction("Bra 3f");
    lib_emit_label("2");
    lib_emit_instructions({"Cp.w W12,W11", "Bra GEU,4f", "Mov.b W1,[W12++]"});
    read_source_byte(source);
    lib_emit_label("3");
    lib_emit_instructions({"Cp0.b W1", "Bra NZ,2b"});
    lib_emit_label("4");
    lib_emit_instruction("Clr.b [W12]");
    return_from(source);
}

void write_right_trim(const std::string& label, Source source) {
    lib_emit_global_label(label);
    load_source_page(source);
    read_source_byte(source);
    copy_without_trailing_blanks(source);
}

void write_trim(const std::string& label, Source source) {
    lib_emit_global_label(label);
    load_source_page(source);
    skip_leading_blanks(source);
    copy_without_trailing_blanks(source);
}

struct Letter_case {
    std::string_view first;     // the first letter changed, "Mov.b #<first>,W0"
    std::string_view past;      // the byte after the last one
    std::string_view mask;      // the operand of the change
    std::string_view operation; // the letter's change, written at [W12++]
};
constexpr Letter_case upper_case{"Mov.b #97,W0", "Mov.b #123,W0", "Mov.b #223,W0",
                                 "And.b W1,W0,[W12++]"};
constexpr Letter_case lower_case{"Mov.b #65,W0", "Mov.b #91,W0", "Mov.b #32,W0",
                                 "Ior.b W1,W0,[W12++]"};

// Copies while there is room, changing the 26 letters of the range. The two byte subtractions
// select exactly them: a byte below the range, or from 128 on, gives a negative difference
// with the first letter or none with the byte past the last.
void write_case_copy(const std::string& label, Source source, const Letter_case& letters) {
    lib_emit_global_label(label);
    load_source_page(source);
    lib_emit_label("1");
    lib_emit_instructions({"Cp.w W12,W11", "Bra GEU,3f"});
    read_source_byte(source);
    lib_emit_instructions({"Cp0.b W1", "Bra Z,3f", letters.first, "Sub.b W1,W0,W0", "Bra N,2f",
                           letters.past, "Sub.b W1,W0,W0", "Bra NN,2f"});
    lib_emit_instructions({letters.mask, letters.operation, "Bra 1b"});
    lib_emit_label("2");
    lib_emit_instructions({"Mov.b W1,[W12++]", "Bra 1b"});
    lib_emit_label("3");
    lib_emit_instruction("Clr.b [W12]");
    return_from(source);
}

// The destination becomes the source; the text runs into the RAM routine written next.
void write_case_self(const std::string& label, std::string_view ram_routine) {
    request_library_routine(ram_routine);
    lib_emit_global_label(label);
    lib_emit_instruction("Mov.w W12,W4");
}

} // namespace

void write_left_trim_ram_routine() {
    write_left_trim("__LeftTrim__RAM", Source::ram);
}

void write_left_trim_code_memory_routine() {
    write_left_trim("__LeftTrim__code_memory", Source::code_memory);
}

void write_right_trim_ram_routine() {
    write_right_trim("__RightTrim__RAM", Source::ram);
}

void write_right_trim_code_memory_routine() {
    write_right_trim("__RightTrim__code_memory", Source::code_memory);
}

void write_trim_ram_routine() {
    write_trim("__Trim__RAM", Source::ram);
}

void write_trim_code_memory_routine() {
    write_trim("__Trim__code_memory", Source::code_memory);
}

void write_toupper_code_memory_routine() {
    write_case_copy("__toupper__code_memory", Source::code_memory, upper_case);
}

void write_toupper_self_ram_routine() {
    write_case_self("__toupper__self_RAM", "__toupper__RAM");
}

void write_toupper_ram_routine() {
    write_case_copy("__toupper__RAM", Source::ram, upper_case);
}

void write_tolower_code_memory_routine() {
    write_case_copy("__tolower__code_memory", Source::code_memory, lower_case);
}

void write_tolower_self_ram_routine() {
    write_case_self("__tolower__self_RAM", "__tolower__RAM");
}

void write_tolower_ram_routine() {
    write_case_copy("__tolower__RAM", Source::ram, lower_case);
}

// The byte is read straight into the destination and tested there, so no register beyond
// W0, W1 and W12 is needed. A full destination gets its terminator at the limit.
void write_code_string_to_ram_string_routine() {
    lib_emit_global_label("__code_string__to_RAM_string");
    const bool upper = access_upper_64k != 0;
    if (upper) lib_emit_instruction("Mov.w W1,TBLPAG");
    lib_emit_label("1");
    lib_emit_instructions({"Cp.w W12,W11", "Bra GEU,2f"});
    if (upper)
        lib_emit_instructions(
            {"Tblrdl.b [W0],[W12]", "Inc.w W0,W0", "Addc.w W1,#0,W1", "Mov.w W1,TBLPAG"});
    else
        lib_emit_instruction("Tblrdl.b [W0++],[W12]");
    lib_emit_instructions({"Cp0.b [W12]", "Bra Z,3f", "Inc.w W12,W12", "Bra 1b"});
    lib_emit_label("2");
    lib_emit_instruction("Clr.b [W12]");
    lib_emit_label("3");
    if (upper) lib_emit_instruction("Clr.w TBLPAG");
    lib_emit_return();
}
