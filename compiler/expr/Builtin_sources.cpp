#include "compiler/expr/Builtin_sources.h"

#include "compiler/assign/Pointer_reads.h"
#include "compiler/assign/String_function_calls.h"
#include "compiler/assign/String_functions.h"
#include "compiler/board/Glcd_reads_and_writes.h"
#include "compiler/board/Hardware_i2c.h"
#include "compiler/board/Keyboard_mouse_infrared.h"
#include "compiler/board/Pulse_commands.h"
#include "compiler/board/Shift_commands.h"
#include "compiler/board/Software_i2c_read.h"
#include "compiler/board/Touch_screen.h"
#include "compiler/builtins/Address_and_size.h"
#include "compiler/builtins/Code_reads.h"
#include "compiler/builtins/Float_functions.h"
#include "compiler/builtins/Indexed_table_reads.h"
#include "compiler/builtins/Integer_functions.h"
#include "compiler/builtins/Lookdown_searches.h"
#include "compiler/builtins/Lookup_tables.h"
#include "compiler/builtins/Seed_random_inkey.h"
#include "compiler/builtins/Val_and_abs.h"
#include "compiler/expr/Array_index.h"
#include "compiler/expr/Builtin_calls.h"
#include "compiler/expr/Parser.h"
#include "compiler/io/Bit_commands.h"
#include "compiler/io/Eeprom_and_adc.h"
#include "compiler/io/One_wire.h"
#include "compiler/io/Serial_input.h"
#include "compiler/scan/Keyword_codes.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"

namespace {

namespace k = keyword;

// LEN's handler takes its type as a Type_code; what it returns is of no concern here.
void len_source(std::uint8_t mode, std::uint8_t type, const std::string& name, std::int32_t bit) {
    compile_len_function(mode, static_cast<Type_code>(type), name, bit);
}

// The rows by the arguments their handlers take after the two leading bytes.
constexpr Builtin_source_row plain(Source_codes codes, Plain_source_handler handler) {
    return {codes, handler, std::nullopt, false, 0};
}
constexpr Builtin_source_row with_mode(Source_codes codes, Pair_source_handler handler,
                                       std::uint8_t mode) {
    return {codes, handler, mode, false, 0};
}
// The touch-screen reads take the signed flag and no mode.
constexpr Builtin_source_row touch(Source_codes codes, Pair_source_handler handler) {
    return {codes, handler, std::nullopt, true, 0};
}
// The float and double functions convert by the signed flag; always mode 0.
constexpr Builtin_source_row maths(Source_codes codes, Signed_source_handler handler) {
    return {codes, handler, 0, true, 0};
}
constexpr Builtin_source_row fixed_read(Source_codes codes, Width_source_handler handler,
                                        int width) {
    return {codes, handler, std::nullopt, false, width};
}

// Mode 0: the value goes into the destination, outside any expression. Mode 1: a command that
// is also a statement, here used as a function with a destination.
constexpr std::array<Builtin_source_row, 104> rows{{
    touch(k::touch_active, compile_touch_active),
    touch(k::touch_read, compile_touch_read),
    touch(k::touch_hotspot, compile_touch_hotspot),
    touch(k::touch_hotspottable, compile_touch_hotspottable),
    fixed_read(k::ptr8, compile_pointer_read, 8),
    fixed_read(k::ptr16, compile_pointer_read, 16),
    fixed_read(k::ptr32, compile_pointer_read, 32),
    fixed_read(k::ptr64, compile_pointer_read, 64),
    fixed_read(k::cptr8, compile_code_pointer_read, 8),
    fixed_read(k::cptr16, compile_code_pointer_read, 16),
    fixed_read(k::cptr32, compile_code_pointer_read, 32),
    fixed_read(k::cptr64, compile_code_pointer_read, 64),
    with_mode(k::val, compile_val, 0),
    with_mode(k::len, len_source, 0),
    plain(k::varptr, compile_addressof), // ADDRESSOF and VARPTR
    plain(k::psv_addressof, compile_psv_addressof),
    plain(k::sizeof_keyword, compile_sizeof),
    with_mode(k::getbit, compile_getbit, 0),
    plain(k::getpin, compile_getpin),
    plain(k::shin, compile_shiftin_function), // SHIN and SHIFTIN
    plain(k::oread, compile_oread_function),  // OREAD and OWIN
    plain(k::div32, compile_div32),
    maths(k::sqr, compile_sqr),
    maths(k::dsqr, compile_dsqr),
    with_mode(k::isqr, compile_isqr, 0),
    with_mode(k::ncd, compile_ncd, 0),
    with_mode({k::abs, k::fabs, k::dabs}, compile_abs, 0),
    maths(k::fround, compile_fround),
    maths(k::dround, compile_dround),
    maths(k::fnearest, compile_fnearest),
    maths(k::dnearest, compile_dnearest),
    with_mode(k::dcd, compile_dcd, 0),
    plain(k::rsin, compile_rsin_function),    // RSIN and DEBUGIN
    plain(k::hrsin, compile_hrsin1_function), // HRSIN and HRSIN1
    plain(k::hrsin2, compile_hrsin2_function),
    plain(k::hrsin3, compile_hrsin3_function),
    plain(k::hrsin4, compile_hrsin4_function),
    plain(k::inreserve1, compile_inreserve1_function),
    plain(k::inreserve2, compile_inreserve2_function),
    plain(k::inreserve3, compile_inreserve3_function),
    plain(k::inreserve4, compile_inreserve4_function),
    with_mode(k::random, compile_random, 1),
    maths(k::cos, compile_cos),
    maths(k::dcos, compile_dcos),
    with_mode(k::icos, compile_icos, 0),
    maths(k::sin, compile_sin),
    maths(k::dsin, compile_dsin),
    with_mode(k::isin, compile_isin, 0),
    maths(k::log, compile_log),
    maths(k::dlog, compile_dlog),
    maths(k::log10, compile_log10),
    maths(k::dlog10, compile_dlog10),
    maths(k::tan, compile_tan),
    maths(k::dtan, compile_dtan),
    maths(k::atan, compile_atan),
    maths(k::datan, compile_datan),
    maths(k::asin, compile_asin),
    maths(k::dasin, compile_dasin),
    maths(k::acos, compile_acos),
    maths(k::dacos, compile_dacos),
    maths(k::atan2, compile_atan2),
    maths(k::datan2, compile_datan2),
    with_mode(k::pow, compile_pow, 0),
    with_mode(k::dpow, compile_dpow, 0),
    maths(k::exp, compile_exp),
    maths(k::dexp, compile_dexp),
    maths(k::floor, compile_floor),
    maths(k::dfloor, compile_dfloor),
    maths(k::modf, compile_modf),
    maths(k::modd, compile_modd),
    maths(k::ceil, compile_ceil),
    maths(k::dceil, compile_dceil),
    with_mode({k::cread, k::lread}, compile_cread, 0),
    fixed_read(k::cread8, compile_cread_typed, 8),
    fixed_read(k::cread16, compile_cread_typed, 16),
    fixed_read(k::cread32, compile_cread_typed, 32),
    fixed_read(k::creadf, compile_cread_typed, 32),
    fixed_read(k::cread64, compile_cread_typed, 64),
    fixed_read(k::lread8, compile_cread_typed, 8),
    fixed_read(k::lread16, compile_cread_typed, 16),
    fixed_read(k::lread32, compile_cread_typed, 32),
    fixed_read(k::lreadf, compile_cread_typed, 32),
    fixed_read(k::lread64, compile_cread_typed, 64),
    with_mode(k::dig, compile_dig, 0),
    plain(k::eread, compile_eread),
    with_mode(k::lookup, compile_lookup, 1),
    with_mode(k::lookupl, compile_lookupl, 1),
    with_mode(k::lookdown, compile_lookdown, 1),
    with_mode(k::lookdownl, compile_lookdownl, 1),
    plain(k::lcdread, compile_lcdread),
    plain(k::pixel, compile_pixel),
    plain(k::busin, compile_busin_function),
    plain(k::hbusin, compile_hbusin_function),
    with_mode(k::adin, compile_adin, 1),     // ADIN and ADCIN
    with_mode(k::pulsin, compile_pulsin, 1), // PULSIN and PULSEIN
    with_mode(k::pot, compile_pot, 1),
    with_mode(k::counter, compile_counter, 1), // COUNTER and COUNT
    with_mode(k::rcin, compile_rcin, 1),       // RCIN and RCTIME
    plain(k::inkey, compile_inkey),
    plain(k::sonyin, compile_sonyin),
    plain(k::rc5in, compile_rc5in),
    plain(k::irin, compile_irin),
    plain(k::mouse_in, compile_mouse_in),
    plain(k::keyboard_in, compile_keyboard_in),
}};

const Builtin_source_row* find_row(std::span<const Builtin_source_row> table, int code) {
    for (const Builtin_source_row& row : table)
        if (row.codes.contains(code)) return &row;
    return nullptr;
}

template <class... Visitors> struct Overloaded : Visitors... { using Visitors::operator()...; };
template <class... Visitors> Overloaded(Visitors...) -> Overloaded<Visitors...>;

} // namespace

std::span<const Builtin_source_row> builtin_source_table() {
    return rows;
}

void call_builtin_source(const Builtin_source_row& row, std::uint8_t dest_signed,
                         Type_code dest_type, const std::string& dest_name, std::int32_t dest_bit) {
    const std::uint8_t is_signed = row.takes_signed ? dest_signed : 0;
    std::visit(Overloaded{
                   [&](Plain_source_handler h) { h(dest_type, dest_name, dest_bit); },
                   [&](Pair_source_handler h) {
                       if (row.mode)
                           h(*row.mode, dest_type, dest_name, dest_bit);
                       else
                           h(dest_type, is_signed, dest_name, dest_bit);
                   },
                   [&](Signed_source_handler h) {
                       h(row.mode.value_or(0), is_signed, dest_type, dest_name, dest_bit);
                   },
                   [&](Width_source_handler h) { h(0, row.width, dest_type, dest_name, dest_bit); },
               },
               row.handler);
}

bool compile_function_from_table(std::span<const Builtin_source_row> table, const std::string& name,
                                 std::uint8_t dest_signed, Type_code dest_type,
                                 const std::string& dest_name, std::int32_t dest_bit) {
    // A handler resolves operands and parses indexes of its own; the caller's findings for its
    // destination must survive it.
    const Type_code saved_type = current_symbol_type;
    const Array_index_kind saved_index_kind = array_index_operand.kind;
    const std::uint8_t saved_signed = expression_is_signed;
    // Copied: the destination's text may live in scanner state that reading the name replaces.
    const std::string destination = dest_name;
    const int code = lookup_keyword(name);
    read_word();
    const Builtin_source_row* row = find_row(table, code);
    if (row) call_builtin_source(*row, dest_signed, dest_type, destination, dest_bit);
    current_symbol_type = saved_type;
    array_index_operand.kind = saved_index_kind;
    expression_is_signed = saved_signed;
    skip_blanks();
    return row != nullptr;
}

bool compile_function_assignment(const std::string& name, std::uint8_t dest_signed,
                                 Type_code dest_type, const std::string& dest_name,
                                 std::int32_t dest_bit) {
    return compile_function_from_table(rows, name, dest_signed, dest_type, dest_name, dest_bit);
}

bool compile_function_source(const std::string& name, Type_code dest_type,
                             const std::string& dest_name, std::int32_t dest_bit) {
    return compile_function_assignment(name, 0, dest_type, dest_name, dest_bit);
}

bool is_builtin_function_name(const std::string& name) {
    if (find_builtin_function(name) != nullptr) return true;
    const int code = lookup_keyword(name);
    if (code < 0) return false;
    for (const Builtin_source_row& row : builtin_source_table())
        if (row.codes.contains(code)) return true;
    return false;
}
