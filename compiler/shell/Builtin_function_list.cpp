/*
 * Builds two tables that tie each built-in of the compiled language to the routine that generates
 * code for it, together with what a caller must know to call it: temporary, arguments, types,
 * mode, sign and width. The first table is keyed by name and serves calls inside expressions; the
 * second is keyed by keyword codes and serves a built-in that is the whole value of a destination.
 * Small row helpers fix the columns that a group of rows shares, so a row states just what
 * differs. Both tables are handed out as read-only spans, and row order is the order in which
 * lookup tries them. Many routines stand in both tables, so a change to one routine's parameters
 * usually touches a row in each.
 */
#include "compiler/shell/Builtin_function_list.h"

#include "compiler/assign/Pointer_reads.h"
#include "compiler/assign/String_function_calls.h"
#include "compiler/board/Glcd_reads_and_writes.h"
#include "compiler/board/Hardware_i2c.h"
#include "compiler/board/Keyboard_mouse_infrared.h"
#include "compiler/board/Pulse_commands.h"
#include "compiler/board/Shift_commands.h"
#include "compiler/board/Software_i2c_read.h"
#include "compiler/board/Touch_screen.h"
#include "compiler/builtins/Address_and_size.h"
#include "compiler/builtins/Code_reads.h"
#include "compiler/builtins/Fixed_point.h"
#include "compiler/builtins/Float_functions.h"
#include "compiler/builtins/Indexed_table_reads.h"
#include "compiler/builtins/Integer_functions.h"
#include "compiler/builtins/Lookdown_searches.h"
#include "compiler/builtins/Lookup_tables.h"
#include "compiler/builtins/Seed_random_inkey.h"
#include "compiler/builtins/Val_and_abs.h"
#include "compiler/io/Bit_commands.h"
#include "compiler/io/Eeprom_and_adc.h"
#include "compiler/io/One_wire.h"
#include "compiler/io/Serial_input.h"
#include "compiler/scan/Keyword_codes.h"

#include <array>
#include <vector>

namespace {

using Args = Builtin_arguments;
using Rule = Builtin_type_rule;
using Temporary = Builtin_temporary;

// LEN's handler takes its type as a Type_code; what it returns is of no concern here.
void len_call(std::uint8_t mode, std::uint8_t type, const std::string& name, std::int32_t bit) {
    // The cast checks nothing, so the byte must already hold a Type_code number. This wrapper is
    // the LEN handler of both tables: flagged in the expression table, and with mode 0 in the
    // source table.
    compile_len_function(mode, static_cast<Type_code>(type), name, bit);
}

// The built-in functions inside expressions, by the shape of their rows.
Builtin_function_row maths_row(std::string_view name, Maths_builtin_handler handler,
                               Type_code type) {
    // One type fills the temporary, argument and result columns, so SIN is float throughout and
    // DSIN double throughout. The 0 is the width column, which only the width_row entries fill.
    return {name, handler, Temporary::stack, Rule::fixed, type, Args::maths,
            0,    type,    Rule::fixed,      type};
}

// A handler whose temporary, argument and result share one fixed type.
Builtin_function_row fixed_row(std::string_view name, Builtin_handler handler, Temporary temporary,
                               Args arguments, Type_code type) {
    // Unlike maths_row, the caller picks the temporary and the argument shape. DIG, for example,
    // passes expression, signed_flagged and type_byte, and gets byte in all three type columns.
    return {name, handler, temporary, Rule::fixed, type, arguments, 0, type, Rule::fixed, type};
}

// For functions whose types depend on where the value is going. The temporary and the result each
// have their own rule because the two can differ: LEN uses word_or_dword_by_target for its
// temporary but byte_or_dword_by_target for its result.
Builtin_function_row by_target_row(std::string_view name, Builtin_handler handler,
                                   Rule temporary_rule, Args arguments, Rule result_rule) {
    // The type columns hold type_none because the two rules decide instead; a fixed type written
    // here would go with Rule::fixed, as in the other helpers.
    return {name,      handler, Temporary::stack, temporary_rule, type_none,
            arguments, 0,       type_none,        result_rule,    type_none};
}

// One handler serves several widths, and the width column tells it which one is meant. The three
// types are separate parameters because they need not agree: PTR64 has a double temporary with a
// dword argument and result, while PTR32 is dword in all three.
Builtin_function_row width_row(std::string_view name, Builtin_handler handler, Temporary temporary,
                               Args arguments, int width, Type_code temporary_type,
                               Type_code argument_type, Type_code result_type) {
    return {name,      handler, temporary,     Rule::fixed, temporary_type,
            arguments, width,   argument_type, Rule::fixed, result_type};
}

// For entries that have no handler to call. The argument shape alone tells them apart, so each one
// needs a shape of its own that the calling code deals with itself.
Builtin_function_row special_row(std::string_view name, Args arguments) {
    // The empty monostate takes the handler's place, so code that uses a row must look at the
    // argument shape before it tries to call the handler.
    return {name, std::monostate{}, Temporary::none, Rule::fixed, type_none, arguments,
            0,    type_none,        Rule::fixed,     type_none};
}

// Appends the rows group by group. The order of the push_back calls is the lookup order, so moving
// a group changes which names are tried first. The names are views of string literals, which
// outlive the local arrays they are listed in.
std::vector<Builtin_function_row> make_builtin_function_table() {
    std::vector<Builtin_function_row> t;
    const auto stack = Temporary::stack;
    const auto expression = Temporary::expression;
    const std::pair<std::string_view, Maths_builtin_handler> float_functions[] = {
        {"SIN", compile_sin},          {"COS", compile_cos},     {"TAN", compile_tan},
        {"ATAN", compile_atan},        {"ASIN", compile_asin},   {"ACOS", compile_acos},
        {"LOG", compile_log},          {"LOG10", compile_log10}, {"EXP", compile_exp},
        {"SQR", compile_sqr},          {"FLOOR", compile_floor}, {"CEIL", compile_ceil},
        {"ATAN2", compile_atan2},      {"MODF", compile_modf},   {"FROUND", compile_fround},
        {"FNEAREST", compile_fnearest}};
    // Each pair becomes one row of the same shape, so a new float function needs only an entry in
    // the array above. The double functions below are kept in a separate array because the type is
    // given per loop, not per entry.
    for (const auto& [name, handler] : float_functions)
        t.push_back(maths_row(name, handler, type_float));
    const std::pair<std::string_view, Maths_builtin_handler> double_functions[] = {
        {"DSIN", compile_dsin},        {"DCOS", compile_dcos},     {"DTAN", compile_dtan},
        {"DATAN", compile_datan},      {"DASIN", compile_dasin},   {"DACOS", compile_dacos},
        {"DLOG", compile_dlog},        {"DLOG10", compile_dlog10}, {"DEXP", compile_dexp},
        {"DSQR", compile_dsqr},        {"DFLOOR", compile_dfloor}, {"DCEIL", compile_dceil},
        {"DATAN2", compile_datan2},    {"MODD", compile_modd},     {"DROUND", compile_dround},
        {"DNEAREST", compile_dnearest}};
    for (const auto& [name, handler] : double_functions)
        t.push_back(maths_row(name, handler, type_double));

    // The handler is first stored in a constant of an exact handler type, and the row helpers then
    // take it as the general Builtin_handler. The named type states which calling form the row
    // uses, and it has to agree with the argument shape passed beside it: here a maths handler
    // with signed_flagged.
    const Maths_builtin_handler pow = compile_pow;
    const Maths_builtin_handler dpow = compile_dpow;
    const auto with_sign = Args::signed_flagged;
    t.push_back(fixed_row("POW", pow, stack, with_sign, type_float));
    t.push_back(fixed_row("DPOW", dpow, stack, with_sign, type_double));
    const Maths_builtin_handler isin = compile_isin;
    const Maths_builtin_handler icos = compile_icos;
    const Maths_builtin_handler isqr = compile_isqr;
    t.push_back(fixed_row("ISIN", isin, stack, with_sign, type_word));
    // Marks the row just appended, so this line must directly follow its push_back; a row inserted
    // between them would get the mark instead. ISIN and ICOS are marked because sine and cosine
    // can be negative, whereas ISQR below is a word without the mark.
    t.back().signed_result = true;
    t.push_back(fixed_row("ICOS", icos, stack, with_sign, type_word));
    t.back().signed_result = true;
    t.push_back(fixed_row("ISQR", isqr, stack, with_sign, type_word));
    const Maths_builtin_handler abs = compile_abs;
    t.push_back(fixed_row("FABS", abs, stack, with_sign, type_float));
    t.push_back(fixed_row("DABS", abs, stack, with_sign, type_double));
    // The same routine stands behind three names. FABS and DABS pin the type to float and double,
    // while ABS leaves both the temporary and the result to the target.
    t.push_back(by_target_row("ABS", abs, Rule::abs_by_target, with_sign, Rule::abs_by_target));
    const Maths_builtin_handler val = compile_val;
    t.push_back(by_target_row("VAL", val, Rule::word_or_dword_by_target, with_sign,
                              Rule::word_or_dword_by_target));
    const Flagged_builtin_handler len = len_call;
    // Temporary and result follow different rules here: the temporary is never chosen smaller than
    // a word, while the result may count as a byte.
    t.push_back(by_target_row("LEN", len, Rule::word_or_dword_by_target, Args::flagged,
                              Rule::byte_or_dword_by_target));
    // All three spellings share one handler in this table. The source table differs: there
    // PSV_ADDRESSOF has a handler of its own, compile_psv_addressof.
    const Typed_builtin_handler addressof = compile_addressof;
    for (const std::string_view name : {"ADDRESSOF", "VARPTR", "PSV_ADDRESSOF"})
        t.push_back(by_target_row(name, addressof, Rule::word_or_dword_by_target, Args::typed,
                                  Rule::word_or_dword_by_target));

    // The 64-bit reads fill a double-sized temporary, but their value counts as a dword.
    const Width_builtin_handler pointer_read = compile_pointer_read;
    const Width_builtin_handler code_pointer_read = compile_code_pointer_read;
    t.push_back(width_row("PTR8", pointer_read, stack, Args::pointer_width, 8, type_word, type_word,
                          type_byte));
    t.push_back(width_row("PTR16", pointer_read, stack, Args::pointer_width, 16, type_word,
                          type_word, type_word));
    t.push_back(width_row("PTR32", pointer_read, stack, Args::pointer_width, 32, type_dword,
                          type_dword, type_dword));
    t.push_back(width_row("PTR64", pointer_read, stack, Args::pointer_width, 64, type_double,
                          type_dword, type_dword));
    t.push_back(width_row("CPTR8", code_pointer_read, stack, Args::pointer_width, 8, type_word,
                          type_byte, type_byte));
    t.push_back(width_row("CPTR16", code_pointer_read, stack, Args::pointer_width, 16, type_word,
                          type_word, type_word));
    t.push_back(width_row("CPTR32", code_pointer_read, stack, Args::pointer_width, 32, type_dword,
                          type_dword, type_dword));
    t.push_back(width_row("CPTR64", code_pointer_read, stack, Args::pointer_width, 64, type_double,
                          type_dword, type_dword));

    // From here on the rows use the expression temporary instead of the stack one, up to the
    // special rows at the end. The arrays are split by handler type, argument shape and result
    // type, since each loop gives one set of these to all its entries.
    const std::pair<std::string_view, Maths_builtin_handler> signed_word_functions[] = {
        {"DCD", compile_dcd}, {"NCD", compile_ncd}, {"RANDOM", compile_random}};
    for (const auto& [name, handler] : signed_word_functions)
        t.push_back(fixed_row(name, handler, expression, with_sign, type_word));
    const std::pair<std::string_view, Flagged_builtin_handler> word_functions[] = {
        {"ADIN", compile_adin},
        {"RCIN", compile_rcin},
        {"COUNTER", compile_counter},
        {"PULSIN", compile_pulsin},
        {"CREAD", compile_cread}};
    for (const auto& [name, handler] : word_functions)
        t.push_back(fixed_row(name, handler, expression, Args::flagged, type_word));
    // LREAD runs the same routine as CREAD above but is typed as a byte where CREAD is a word.
    // That is why it has its own row and cannot join the word_functions array.
    const Flagged_builtin_handler cread = compile_cread;
    t.push_back(fixed_row("LREAD", cread, expression, Args::flagged, type_byte));
    const Maths_builtin_handler dig = compile_dig;
    t.push_back(fixed_row("DIG", dig, expression, with_sign, type_byte));
    const std::pair<std::string_view, Flagged_builtin_handler> byte_functions[] = {
        {"GETBIT", compile_getbit}, {"POT", compile_pot}};
    for (const auto& [name, handler] : byte_functions)
        t.push_back(fixed_row(name, handler, expression, Args::flagged, type_byte));
    const std::pair<std::string_view, Typed_builtin_handler> infrared_functions[] = {
        {"IRIN", compile_irin}, {"RC5IN", compile_rc5in}, {"SONYIN", compile_sonyin}};
    for (const auto& [name, handler] : infrared_functions)
        t.push_back(fixed_row(name, handler, expression, Args::typed, type_word));
    // This table is searched by name, so every spelling needs its own row even when the handler is
    // the same, as with SHIN and SHIFTIN or HRSIN and HRSIN1. In the source table one keyword code
    // covers both spellings.
    const std::pair<std::string_view, Typed_builtin_handler> input_functions[] = {
        {"SHIN", compile_shiftin_function},
        {"SHIFTIN", compile_shiftin_function},
        {"BUSIN", compile_busin_function},
        {"HBUSIN", compile_hbusin_function},
        {"OREAD", compile_oread_function},
        {"EREAD", compile_eread},
        {"GETPIN", compile_getpin},
        {"MOUSE_IN", compile_mouse_in},
        {"KEYBOARD_IN", compile_keyboard_in},
        {"RSIN", compile_rsin_function},
        {"HRSIN", compile_hrsin1_function},
        {"HRSIN1", compile_hrsin1_function},
        {"HRSIN2", compile_hrsin2_function},
        {"HRSIN3", compile_hrsin3_function},
        {"HRSIN4", compile_hrsin4_function},
        {"INRESERVE1", compile_inreserve1_function},
        {"INRESERVE2", compile_inreserve2_function},
        {"INRESERVE3", compile_inreserve3_function},
        {"INRESERVE4", compile_inreserve4_function},
        {"PIXEL", compile_pixel},
        {"LCDREAD", compile_lcdread}};
    for (const auto& [name, handler] : input_functions)
        t.push_back(fixed_row(name, handler, expression, Args::typed, type_byte));
    const Flagged_builtin_handler inkey = compile_inkey;
    t.push_back(fixed_row("INKEY", inkey, expression, Args::signed_typed, type_byte));
    const Signed_width_builtin_handler cread_typed = compile_cread_typed;
    const std::pair<int, Type_code> widths[] = {{8, type_byte}, {16, type_word}, {32, type_dword}};
    // Adds six rows, a CREAD and an LREAD name for each of three widths. Width 16, for example,
    // gives CREAD16 and LREAD16, with word as temporary, argument and result.
    for (const auto& [width, type] : widths) {
        const std::string_view names[3][2] = {
            {"CREAD8", "LREAD8"}, {"CREAD16", "LREAD16"}, {"CREAD32", "LREAD32"}};
        // Maps the width to a row of names: 8 to 0, 16 to 1, anything else to 2. A width added to
        // the list above must also get its own index here, or it would append the 32-bit names a
        // second time.
        for (const std::string_view name : names[width == 8 ? 0 : width == 16 ? 1 : 2])
            t.push_back(width_row(name, cread_typed, expression, Args::signed_flagged_width, width,
                                  type, type, type));
    }
    const Temporary_builtin_handler to_fix8_8 = compile_to_fix8_8;
    // Both conversions share one handler and one row shape, so nothing in the row tells the
    // handler which of the two names was written.
    t.push_back(fixed_row("FLOATTOFIX8_8", to_fix8_8, expression, Args::temporary_only, type_word));
    t.push_back(fixed_row("INTTOFIX8_8", to_fix8_8, expression, Args::temporary_only, type_word));

    t.push_back(special_row("SIZEOF", Args::sizeof_operand));
    Builtin_function_row procedure = special_row("_CPROC_", Args::procedure_call);
    // special_row sets no temporary, but a procedure call needs the stack one, so the row is
    // changed before it is copied into the table. Changing the local after the push_back would
    // have no effect on the table.
    procedure.temporary = stack;
    t.push_back(procedure);
    return t;
}

namespace k = keyword;

// The built-ins as the whole value source of a destination.
// The rows by the arguments their handlers take after the two leading bytes.
constexpr Builtin_source_row plain(Source_codes codes, Plain_source_handler handler) {
    // The empty optional means that the handler takes no mode at all. This is not the same as mode
    // 0, which is a real value that is passed on.
    return {codes, handler, std::nullopt, false, 0};
}
// The handler type is the same as for touch and signed_plain, but the bytes mean something else:
// mode and type here, type and signed flag there. The compiler cannot tell a wrong choice of
// helper, so check the handler's parameters when adding a row.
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
    // Gives the same row as signed_mode with mode 0. SQR and ISQR therefore differ in their
    // handlers, not in the way they are called.
    return {codes, handler, 0, true, 0};
}
// The width is the number of bits to read, so one pointer routine serves four rows, from 8 to 64.
// Zero in this column marks the rows of the other helpers, whose handlers take no width.
constexpr Builtin_source_row fixed_read(Source_codes codes, Width_source_handler handler,
                                        int width) {
    return {codes, handler, std::nullopt, false, width};
}
// The rows whose handlers store into the destination by its sign: the signed flag beside the
// mode, or (no mode) beside the type.
constexpr Builtin_source_row signed_mode(Source_codes codes, Signed_source_handler handler,
                                         std::uint8_t mode) {
    return {codes, handler, mode, true, 0};
}
// Builds the same row as touch: signed flag, no mode, no width. INKEY is the one entry that uses
// it.
constexpr Builtin_source_row signed_plain(Source_codes codes, Pair_source_handler handler) {
    return {codes, handler, std::nullopt, true, 0};
}
// Like fixed_read, but the handler also gets the signed flag. CREAD32 and CREADF both pass 32 and
// the same handler, so the row itself does not tell an integer read from a float one.
constexpr Builtin_source_row signed_read(Source_codes codes, Signed_width_source_handler handler,
                                         int width) {
    return {codes, handler, std::nullopt, true, width};
}

// Mode 0: the value goes into the destination, outside any expression. Mode 1: a command that
// is also a statement, here used as a function with a destination.
constexpr std::array<Builtin_source_row, 104> source_rows{{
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
    signed_mode(k::val, compile_val, 0),
    with_mode(k::len, len_call, 0),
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
    signed_mode(k::isqr, compile_isqr, 0),
    signed_mode(k::ncd, compile_ncd, 0),
    signed_mode({k::abs, k::fabs, k::dabs}, compile_abs, 0),
    maths(k::fround, compile_fround),
    maths(k::dround, compile_dround),
    maths(k::fnearest, compile_fnearest),
    maths(k::dnearest, compile_dnearest),
    signed_mode(k::dcd, compile_dcd, 0),
    plain(k::rsin, compile_rsin_function),    // RSIN and DEBUGIN
    plain(k::hrsin, compile_hrsin1_function), // HRSIN and HRSIN1
    plain(k::hrsin2, compile_hrsin2_function),
    plain(k::hrsin3, compile_hrsin3_function),
    plain(k::hrsin4, compile_hrsin4_function),
    plain(k::inreserve1, compile_inreserve1_function),
    plain(k::inreserve2, compile_inreserve2_function),
    plain(k::inreserve3, compile_inreserve3_function),
    plain(k::inreserve4, compile_inreserve4_function),
    signed_mode(k::random, compile_random, 1),
    maths(k::cos, compile_cos),
    maths(k::dcos, compile_dcos),
    signed_mode(k::icos, compile_icos, 0),
    maths(k::sin, compile_sin),
    maths(k::dsin, compile_dsin),
    signed_mode(k::isin, compile_isin, 0),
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
    signed_mode(k::pow, compile_pow, 0),
    signed_mode(k::dpow, compile_dpow, 0),
    maths(k::exp, compile_exp),
    maths(k::dexp, compile_dexp),
    maths(k::floor, compile_floor),
    maths(k::dfloor, compile_dfloor),
    maths(k::modf, compile_modf),
    maths(k::modd, compile_modd),
    maths(k::ceil, compile_ceil),
    maths(k::dceil, compile_dceil),
    with_mode({k::cread, k::lread}, compile_cread, 0),
    signed_read(k::cread8, compile_cread_typed, 8),
    signed_read(k::cread16, compile_cread_typed, 16),
    signed_read(k::cread32, compile_cread_typed, 32),
    signed_read(k::creadf, compile_cread_typed, 32),
    signed_read(k::cread64, compile_cread_typed, 64),
    signed_read(k::lread8, compile_cread_typed, 8),
    signed_read(k::lread16, compile_cread_typed, 16),
    signed_read(k::lread32, compile_cread_typed, 32),
    signed_read(k::lreadf, compile_cread_typed, 32),
    signed_read(k::lread64, compile_cread_typed, 64),
    signed_mode(k::dig, compile_dig, 0),
    plain(k::eread, compile_eread),
    signed_mode(k::lookup, compile_lookup, 1),
    signed_mode(k::lookupl, compile_lookupl, 1),
    signed_mode(k::lookdown, compile_lookdown, 1),
    signed_mode(k::lookdownl, compile_lookdownl, 1),
    plain(k::lcdread, compile_lcdread),
    plain(k::pixel, compile_pixel),
    plain(k::busin, compile_busin_function),
    plain(k::hbusin, compile_hbusin_function),
    with_mode(k::adin, compile_adin, 1),     // ADIN and ADCIN
    with_mode(k::pulsin, compile_pulsin, 1), // PULSIN and PULSEIN
    with_mode(k::pot, compile_pot, 1),
    with_mode(k::counter, compile_counter, 1), // COUNTER and COUNT
    with_mode(k::rcin, compile_rcin, 1),       // RCIN and RCTIME
    signed_plain(k::inkey, compile_inkey),
    plain(k::sonyin, compile_sonyin),
    plain(k::rc5in, compile_rc5in),
    plain(k::irin, compile_irin),
    plain(k::mouse_in, compile_mouse_in),
    plain(k::keyboard_in, compile_keyboard_in),
}};

} // namespace

// The span points into the table's own storage, so callers may keep it but cannot change the rows
// through it.
std::span<const Builtin_function_row> builtin_function_list() {
    // Built on the first call and then kept until the program ends. Since nothing alters the
    // vector afterwards, its storage does not move and spans handed out earlier stay valid.
    static const std::vector<Builtin_function_row> rows = make_builtin_function_table();
    return rows;
}

// Needs no building step, unlike the function list, because the array is a compile-time constant.
// Its size of 104 is written out by hand and must be raised along with any added row; one
// initialiser too many does not compile.
std::span<const Builtin_source_row> builtin_source_list() {
    return source_rows;
}
