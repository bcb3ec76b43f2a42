/*
 * Writes the opening of the assembler file and, through two further entry points, the start of the
 * code section and the constant data blocks. write_assembler_file_head runs its steps in a fixed
 * order and stops at the first failure, handing back the message; lines emitted before that stay
 * written. What appears depends on compile state gathered elsewhere, such as used macros and
 * referenced labels. The constant blocks get no section directive from this code, so the section
 * must be opened before them.
 */
#include "compiler/library/Assembler_file_head.h"

#include "compiler/assign/String_functions.h"
#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/emit/Macro_interface.h"
#include "compiler/library/Data_section_writer.h"
#include "compiler/library/Device_equates_writer.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/library/Register_include_copier.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Macros.h"
#include "compiler/symbols/Label_management.h"

#include <string_view>

namespace {

// One row becomes one line: {"Word", 3} is written as ".set Type_Word, 3".
struct Type_constant {
    std::string_view name;
    int value;
};

// The parameter type codes the macro library tests; the signed types share the unsigned
// codes, and the order is the one the macro files were written against.
constexpr Type_constant type_constants[] = {
    {"Prm_Empty", 0},
    {"Bit", 1},
    {"Byte", 2},
    {"Word", 3},
    {"Dword", 4},
    {"SByte", 2},
    {"SWord", 3},
    {"SDword", 4},
    {"Float", 5},
    {"Label", 6},
    {"Char", 7},
    {"String", 9},
    {"Num8", 8},
    {"Num16", 16},
    {"Num32", 32},
    {"Snum8", 10},
    {"Snum16", 15},
    {"Snum32", 31},
    {"Fnum", 33},
    {"Double", 11},
    {"ByteArray_Ptr", 22},
    {"WordArray_Ptr", 23},
    {"DwordArray_Ptr", 24},
    {"FloatArray_Ptr", 25},
};

void write_head_comment() {
    const std::string rule = ";" + std::string(58, '-');
    lib_emit_line(rule);
    lib_emit_line("; Code Produced by " + full_title());
    lib_emit_line("; Library and start-up code for PIC24 and dsPIC33 devices, " +
                  std::string(build_month));
    lib_emit_line(rule);
    lib_emit_line(";");
}

// The assembler reads a backslash in a quoted text as an escape.
void write_file_directive() {
    std::string path;
    for (char c : source_path) {
        path += c;
        // Each backslash is doubled, so the path C:\a.bas is written as C:\\a.bas.
        if (c == '\\') path += '\\';
    }
    lib_emit_line(".file \"" + path + "\"");
}

// A switch that is off is left undefined, not set to 0. Either of the two debug settings is enough
// for the debug symbol.
void write_debug_switches() {
    if (watchdog == 1) lib_emit_line(".set _WatchDog_Required,1");
    if (debug_required == 1 || icd_required == 1) lib_emit_line(".set _Debug_Required,1");
}

void write_stack_size() {
    lib_emit_line(".global _stacksize");
    lib_emit_line(".equ _stacksize, " + std::to_string(stack_size));
}

// User macro files test "<macro>__req" to assemble only the macros the program invoked.
void write_macro_markers() {
    // An entry without a name is skipped, as it would define the bare symbol "__req".
    for (const Macro_entry& macro : macro_table)
        if (macro.used == 1 && !macro.name.empty()) lib_emit_line(".set " + macro.name + "__req,1");
}

void write_type_constants() {
    for (const Type_constant& constant : type_constants)
        lib_emit_line(".set Type_" + std::string(constant.name) + ", " +
                      std::to_string(constant.value));
}

// The two marker lines are written even for an empty list, so the callers decide beforehand
// whether a block is wanted.
void write_data_block(const TextList& lines) {
    lib_emit_line(";[CDATA_START]");
    for (const std::string& line : lines) lib_emit_line(line);
    lib_emit_line(";[CDATA_END]");
}

// Each referenced table of the kind that holds values, one block per table.
void write_code_tables(std::int32_t kind) {
    // Tables come out in label table order. One that is never referenced, or has a count of 0,
    // leaves no block and no markers.
    for (int index = 0; index < static_cast<int>(label_table.size()); ++index)
        if (get_label_referenced_at(index) != 0 && get_label_kind_at(index) == kind &&
            get_label_count_at(index) > 0)
            write_data_block(label_table[static_cast<std::size_t>(index)].lines);
}

} // namespace

std::string write_assembler_file_head(TextList& bit_names) {
    write_head_comment();
    write_file_directive();
    write_debug_switches();
    // An empty result means the equates were written; otherwise the text returned is put in front
    // of the message.
    const std::string missing =
        write_device_equates(device_files_folder + "P" + device_name + ".qdv", bit_names);
    if (!missing.empty()) return missing + "Error in the QDV file for this device";
    write_stack_size();
    write_macro_markers();
    if (user_macro_used == 1) write_type_constants();
    // The include file is looked for only when macro keywords were used, so its absence stops no
    // other program.
    if (macro_keywords_used == 1 && !copy_include_file(sources_folder + "reg_ld24.inc"))
        return "Unable to Locate Library File reg_ld24.inc";
    write_data_sections();
    return std::string();
}

// The label follows the directive so that it marks an address in the code section.
void write_code_section_start() {
    lib_emit_line(".text");
    lib_emit_label("korvex_code_start_");
}

// The PSV tables (kind 1) and the CODE tables (kind 0) need a pass each over the label table,
// because the array data goes between them.
void write_constant_data_blocks() {
    if (string_constants_used == 1) write_data_block(string_constant_lines);
    write_code_tables(1);
    if (!array_data_lines.empty()) write_data_block(array_data_lines);
    write_code_tables(0);
}
