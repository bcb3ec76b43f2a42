#include "compiler/library/String_copy_routines.h"

#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace {

// A count of 0 leaves at once: the loop decrements before it tests, so it would run 65,536
// rounds.
void return_for_no_bytes() {
    lib_emit_instructions({"Cp0.w W2", "Bra Z,2f"});
}

} // namespace

void write_load_ram_to_ram_routine() {
    lib_emit_global_label("__load_RAM_to_RAM");
    return_for_no_bytes();
    lib_emit_label("1");
    lib_emit_instructions({"Mov.b [W0++],[W12++]", "Dec.w W2,W2", "Bra NZ,1b"});
    lib_emit_label("2");
    lib_emit_return();
}

// Without ACCESS_UPPER_64K, TBLPAG holds 0 and only the 16-bit offset in W0 is used. With it,
// W1 is the page: it goes into TBLPAG before every read, and the increment of the offset
// carries into it when the offset passes 0xFFFF, so a table may cross a page boundary. TBLPAG
// is 0 again at the return, as the code that reads with 16-bit offsets expects.
void write_load_ram_from_code_memory_routine() {
    lib_emit_global_label("__load_RAM_from_code_memory");
    return_for_no_bytes();
    lib_emit_label("1");
    if (access_upper_64k != 0) {
        lib_emit_instructions({"Mov.w W1,TBLPAG", "Tblrdl.b [W0],[W12++]", "Inc.w W0,W0",
                               "Addc.w W1,#0,W1", "Dec.w W2,W2", "Bra NZ,1b", "Clr.w TBLPAG"});
    } else {
        lib_emit_instructions({"Tblrdl.b [W0++],[W12++]", "Dec.w W2,W2", "Bra NZ,1b"});
    }
    lib_emit_label("2");
    lib_emit_return();
}

void read_code_byte(const std::string& offset, const std::string& page, const std::string& target) {
    if (access_upper_64k != 0) {
        lib_emit_instruction("Mov.w " + page + ",TBLPAG");
        lib_emit_instruction("Tblrdl.b [" + offset + "]," + target);
        lib_emit_instruction("Inc.w " + offset + "," + offset);
        lib_emit_instruction("Addc.w " + page + ",#0," + page);
    } else {
        lib_emit_instruction("Tblrdl.b [" + offset + "++]," + target);
    }
}

void restore_table_page() {
    if (access_upper_64k != 0) lib_emit_instruction("Clr.w TBLPAG");
}

void write_load_sblock_to_sblock_routine() {
    lib_emit_global_label("__load_SBlock_to_SBlock");
    lib_emit_label("1");
    lib_emit_instructions({"Cp.w W12,W11", "Bra GEU,2f", "Mov.b [W0++],W3", "Cp0.b W3", "Bra Z,2f",
                           "Mov.b W3,[W12++]", "Bra 1b"});
    lib_emit_label("2");
    lib_emit_return();
}

// The count is the destination's size: the terminator always has its byte, and a longer
// source is cut, not left unterminated.
void write_load_string_to_string_routine() {
    lib_emit_global_label("__load_String_to_String");
    lib_emit_instructions({"Cp0.w W2", "Bra Z,3f"});
    lib_emit_label("1");
    lib_emit_instructions({"Dec.w W2,W2", "Bra Z,2f", "Mov.b [W0++],W3", "Mov.b W3,[W1++]",
                           "Cp0.b W3", "Bra NZ,1b", "Return"});
    lib_emit_label("2");
    lib_emit_instruction("Clr.b [W1++]");
    lib_emit_label("3");
    lib_emit_return();
}

// The terminator goes to [W12] when W12 has not passed the limit; W12 stays on it, where the
// next operand of an assignment continues or the assignment's own terminator goes.
void write_load_string_from_code_memory_routine() {
    lib_emit_global_label("__load_String_from_code_memory");
    lib_emit_label("1");
    lib_emit_instructions({"Cp.w W12,W11", "Bra GEU,2f"});
    read_code_byte("W0", "W1", "W3");
    lib_emit_instructions({"Cp0.b W3", "Bra Z,2f", "Mov.b W3,[W12++]", "Bra 1b"});
    lib_emit_label("2");
    lib_emit_instructions({"Cp.w W12,W11", "Bra GTU,3f", "Clr.b [W12]"});
    lib_emit_label("3");
    restore_table_page();
    lib_emit_return();
}

void write_length_code_memory_routine() {
    lib_emit_global_label("__length__code_memory");
    lib_emit_instruction("Mov.w #0,W0");
    lib_emit_label("1");
    read_code_byte("W12", "W13", "W1");
    lib_emit_instructions({"Cp0.b W1", "Bra Z,2f", "Inc.w W0,W0", "Bra NZ,1b"});
    lib_emit_label("2");
    restore_table_page();
    lib_emit_return();
}

void write_length_ram_string_routine() {
    lib_emit_global_label("__length_RAM_String_");
    lib_emit_instruction("Clr.w W0");
    lib_emit_label("1");
    lib_emit_instructions({"Cp0.b [W12++]", "Bra Z,2f", "Inc.w W0,W0", "Bra NZ,1b"});
    lib_emit_label("2");
    lib_emit_return();
}

namespace {

enum class Comparison_result { equal, unequal, flags };

// After the loop: the strings are equal where it falls through, they differ at label 2. The
// flag form returns both ways with the flags the loop left (CLR changes none).
void end_comparison(Comparison_result result, bool restores_page) {
    const auto leave = [restores_page](const char* value) {
        if (restores_page) lib_emit_instruction("Clr.w TBLPAG");
        if (value != nullptr) lib_emit_instruction(std::string("Retlw.w #") + value + ",W0");
    };
    if (result == Comparison_result::flags) {
        lib_emit_label("2");
        leave(nullptr);
        lib_emit_return();
        return;
    }
    const bool equal_gives_1 = result == Comparison_result::equal;
    leave(equal_gives_1 ? "1" : "0");
    lib_emit_label("2");
    leave(equal_gives_1 ? "0" : "1");
}

// First string at W6, second at W4.
void write_string_string_comparison(const std::string& label, Comparison_result result) {
    lib_emit_global_label(label);
    lib_emit_instructions(
        {"Mov.b [W6++],W0", "Sub.b W0,[W4],W0", "Bra NZ,2f", "Mov.b [W4++],W1", "Cp0.b W1"});
    lib_emit_instruction("Bra NZ," + label);
    end_comparison(result, false);
}

// The code-memory string at W4 (W5:W4) less the RAM string at W6.
void write_code_string_comparison(const std::string& label, Comparison_result result) {
    lib_emit_global_label(label);
    const bool pages = access_upper_64k != 0;
    if (pages) lib_emit_label("1");
    read_code_byte("W4", "W5", "W0");
    lib_emit_instructions({"Sub.b W0,[W6],W0", "Bra NZ,2f", "Mov.b [W6++],W1", "Cp0.b W1"});
    lib_emit_instruction(pages ? std::string("Bra NZ,1b") : "Bra NZ," + label);
    end_comparison(result, pages);
}

// The code-memory string at W4 (W5:W4) less the one at W6 (W7:W6).
void write_code_code_comparison(const std::string& label, Comparison_result result) {
    lib_emit_global_label(label);
    const bool pages = access_upper_64k != 0;
    if (pages) {
        lib_emit_label("1");
        read_code_byte("W4", "W5", "W0");
        read_code_byte("W6", "W7", "W1");
        lib_emit_instructions({"Sub.b W0,W1,W0", "Bra NZ,2f", "Cp0.b W1", "Bra NZ,1b"});
    } else {
        lib_emit_instructions({"Tblrdl.b [W4++],W0", "Tblrdl.b [W6],W1", "Sub.b W0,W1,W0",
                               "Bra NZ,2f", "Tblrdl.b [W6++],W1", "Cp0.b W1"});
        lib_emit_instruction("Bra NZ," + label);
    }
    end_comparison(result, pages);
}

} // namespace

void write_string_string_comparison_eq_routine() {
    write_string_string_comparison("__string_string_comparison_eq", Comparison_result::equal);
}

void write_string_string_comparison_ne_routine() {
    write_string_string_comparison("__string_string_comparison_ne", Comparison_result::unequal);
}

void write_code_code_comparison_eq_routine() {
    write_code_code_comparison("__code_code_comparison_eq", Comparison_result::equal);
}

void write_code_code_comparison_ne_routine() {
    write_code_code_comparison("__code_code_comparison_ne", Comparison_result::unequal);
}

void write_code_string_comparison_eq_routine() {
    write_code_string_comparison("__code_string_comparison_eq", Comparison_result::equal);
}

void write_code_string_comparison_ne_routine() {
    write_code_string_comparison("__code_string_comparison_ne", Comparison_result::unequal);
}

void write_string_string_comparison_routine() {
    write_string_string_comparison("__string_string_comparison", Comparison_result::flags);
}

void write_code_string_comparison_routine() {
    write_code_string_comparison("__code_string_comparison", Comparison_result::flags);
}

void write_code_code_comparison_routine() {
    write_code_code_comparison("__code_code_comparison", Comparison_result::flags);
}
