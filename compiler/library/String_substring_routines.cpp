#include "compiler/library/String_substring_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"

#include <initializer_list>
#include <string>
#include <string_view>

// Local labels: 1 and 2 in the scans before the take loop, 5 the take loop, 9 the exit. While
// characters are taken, W0 counts them down, W3 holds the byte and W4 (W4:W5) points at the
// next source byte.

namespace {

enum class Source { ram, code };
enum class Target { string, output };

bool reads_with_pages(Source source) {
    return source == Source::code && access_upper_64k != 0;
}

// The source byte at W4 into W3, W4 moved on. With 24-bit code addresses TBLPAG takes the page
// before every read (the byte sender may change it), and the step of the offset carries into
// the page, so a string may run across a page boundary.
void read_source_byte(Source source) {
    if (source == Source::ram)
        lib_emit_instruction("Mov.b [W4++],W3");
    else if (access_upper_64k != 0)
        lib_emit_instructions(
            {"Mov.w W5,TBLPAG", "Tblrdl.b [W4],W3", "Inc.w W4,W4", "Addc.w W5,#0,W5"});
    else
        lib_emit_instruction("Tblrdl.b [W4++],W3");
}

// The entry. A count of 0 takes nothing: the loops count down and test after the step.
void begin_routine(const std::string& label, Target target) {
    lib_emit_global_label(label);
    if (target == Target::output) request_library_routine("__send__byte_");
    lib_emit_instructions({"Cp0.w W0", "Bra Z,9f"});
}

// Up to W0 characters from W4, ending early at the source's terminator and, into a string, at
// the limit address in W11. The sender may change any of W0 to W5: the count and the source
// pointer are saved around it.
void take_characters(Source source, Target target) {
    lib_emit_label("5");
    if (target == Target::string) lib_emit_instructions({"Cp.w W12,W11", "Bra GEU,9f"});
    read_source_byte(source);
    lib_emit_instructions({"Cp0.b W3", "Bra Z,9f"});
    if (target == Target::string) {
        lib_emit_instruction("Mov.b W3,[W12++]");
    } else {
        lib_emit_instructions({"Push.w W0", "Push.d W4", "Mov.b W3,W0"});
        lib_emit_call("__send__byte_");
        lib_emit_instructions({"Pop.d W4", "Pop.w W0"});
    }
    lib_emit_instructions({"Dec.w W0,W0", "Bra NZ,5b"});
}

// TBLPAG is 0 again on return, as the code that reads with 16-bit offsets expects.
void end_routine(Source source) {
    lib_emit_label("9");
    if (reads_with_pages(source)) lib_emit_instruction("Clr.w TBLPAG");
    lib_emit_return();
}

// MID$: W1 - 1 bytes are passed over, a position of 0 like 1; a source that ends before the
// position gives nothing.
void skip_to_position(Source source) {
    lib_emit_instructions({"Cp0.w W1", "Bra Z,5f"});
    lib_emit_label("1");
    lib_emit_instructions({"Dec.w W1,W1", "Bra Z,5f"});
    read_source_byte(source);
    lib_emit_instructions({"Cp0.b W3", "Bra Z,9f", "Bra 1b"});
}

// RIGHT$: the length into W2, W4 (W4:W5) still at the start; then W0 is cut to the length and
// W4 moved on to the last W0 characters. An empty source gives nothing.
void skip_to_last_characters(Source source) {
    if (source == Source::ram) {
        lib_emit_instruction("Mov.w W4,W2");
        lib_emit_label("1");
        lib_emit_instructions({"Cp0.b [W2++]", "Bra NZ,1b", "Sub.w W2,W4,W2", "Dec.w W2,W2"});
    } else {
        lib_emit_instruction("Clr.w W2");
        lib_emit_label("1");
        read_source_byte(source);
        lib_emit_instructions({"Cp0.b W3", "Bra Z,2f", "Inc.w W2,W2", "Bra 1b"});
        lib_emit_label("2");
        // W4 stands one past the terminator: back by the length and one.
        lib_emit_instructions({"Inc.w W2,W3", "Sub.w W4,W3,W4"});
        if (reads_with_pages(source)) lib_emit_instruction("Subb.w W5,#0,W5");
    }
    lib_emit_instructions({"Cp.w W0,W2", "Bra LEU,3f", "Mov.w W2,W0"});
    lib_emit_label("3");
    lib_emit_instructions({"Sub.w W2,W0,W2", "Add.w W4,W2,W4"});
    if (reads_with_pages(source)) lib_emit_instruction("Addc.w W5,#0,W5");
    lib_emit_instructions({"Cp0.w W0", "Bra Z,9f"});
}

void write_left(const std::string& label, Source source, Target target) {
    begin_routine(label, target);
    take_characters(source, target);
    end_routine(source);
}

void write_mid(const std::string& label, Source source, Target target) {
    begin_routine(label, target);
    skip_to_position(source);
    take_characters(source, target);
    end_routine(source);
}

void write_right(const std::string& label, Source source, Target target) {
    begin_routine(label, target);
    skip_to_last_characters(source);
    take_characters(source, target);
    end_routine(source);
}

} // namespace

void write_leftstring_code_memory_routine() {
    write_left("__leftstring__code_memory", Source::code, Target::string);
}

void write_midstring_ram_routine() {
    write_mid("__midstring__RAM", Source::ram, Target::string);
}

void write_midstring_code_memory_routine() {
    write_mid("__midstring__code_memory", Source::code, Target::string);
}

void write_rightstring_ram_routine() {
    write_right("__rightstring__RAM", Source::ram, Target::string);
}

void write_rightstring_code_memory_routine() {
    write_right("__rightstring__code_memory", Source::code, Target::string);
}

void write_leftstring_ram_out_routine() {
    write_left("__leftstring__RAM_out", Source::ram, Target::output);
}

void write_leftstring_code_out_routine() {
    write_left("__leftstring__code_out", Source::code, Target::output);
}

void write_midstring_ram_out_routine() {
    write_mid("__midstring__RAM_out", Source::ram, Target::output);
}

void write_midstring_code_out_routine() {
    write_mid("__midstring__code_out", Source::code, Target::output);
}

void write_rightstring_ram_out_routine() {
    write_right("__rightstring__RAM_out", Source::ram, Target::output);
}

void write_rightstring_code_out_routine() {
    write_right("__rightstring__code_out", Source::code, Target::output);
}
