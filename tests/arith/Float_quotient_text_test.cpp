// The float multiply, divide and remainder units: their tables against the dispatcher, and
// the texts that pin what the value grids cannot see: the load orders and the far test, the
// exceptions to them, the zero shortcut, the requests and the declaration in the passes
// before the text, the folds and the refused constant divisor 0.

#include "compiler/arith/Float_divide.h"
#include "compiler/arith/Float_modulus.h"
#include "compiler/arith/Float_multiply.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/State_creation.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Declared_signs.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using float_frame::Float_row;
using float_frame::Order;
using float_frame::Shape;
using float_frame::Slot;
using float_frame::Zero;
using Rows = std::span<const Float_row>;
using K = Operand_kind;

// One arithmetic unit as its table is checked: the rows are a span, so the struct owns none of
// them, and the prefix stops before the "__" that the checks add themselves.
struct Unit_table {
    const char* prefix;
    Rows rows;
    // Written out by hand instead of taken from rows, so that a row added or dropped fails the
    // first table test until the number here is changed with it.
    std::size_t size;
};

// The vector is built anew on each call and only views the rows. row_named returns pointers into
// those rows after its own vector is gone, so the rows must live longer than a call.
std::vector<Unit_table> tables() {
    return {{"MUL", float_multiply_rows(), 91}, {"SMUL", signed_float_multiply_rows(), 88},
            {"DIV", float_divide_rows(), 91},   {"SDIV", signed_float_divide_rows(), 85},
            {"MOD", float_modulus_rows(), 90},  {"SMOD", signed_float_modulus_rows(), 90}};
}

// Walks the six units in order and stops at the first match, which is enough because the first
// table test refuses a name that occurs twice. An unknown name gives a null pointer, so callers
// assert on the result before they read it.
const Float_row* row_named(const std::string& name) {
    for (const Unit_table& t : tables())
        for (const Float_row& row : t.rows)
            if (row.name == name) return &row;
    return nullptr;
}

// Exchanges the two operand codes by position, counted from the first "__", so the length of the
// prefix does not matter but each code must be two letters. MUL__BT__FL__WR has a = 3: "FL" is
// read at 9, "BT" at 5 and the rest, "__WR", from 11, giving MUL__FL__BT__WR. Applied twice it
// gives the first name back.
std::string swapped_name(const std::string& name) {
    // OP__L__R__D -> OP__R__L__D
    const std::size_t a = name.find("__");
    const std::string op = name.substr(0, a);
    return op + "__" + name.substr(a + 6, 2) + "__" + name.substr(a + 2, 2) + name.substr(a + 8);
}

TEST(FloatQuotientTables, EveryRowRegisteredOnceAndEveryTargetAMemberThatDoesTheWork) {
    // Must run before the first member_registered question, which is asked for each row of the
    // tables.
    register_generator_members();
    std::set<std::string> names;
    for (const Unit_table& t : tables()) {
        EXPECT_EQ(t.rows.size(), t.size) << t.prefix;
        for (const Float_row& row : t.rows) {
            const std::string name(row.name);
            // rfind with position 0 can match only at the start, so this asks whether the name
            // begins with the prefix and its separator; "SMUL__..." does not pass as a "MUL__"
            // name.
            EXPECT_EQ(name.rfind(std::string(t.prefix) + "__", 0), 0u) << name;
            // insert reports false for a name already present. The set is shared by the six
            // tables, so a name repeated in another unit fails as well as one repeated in its own.
            EXPECT_TRUE(names.insert(name).second) << name;
            EXPECT_TRUE(member_registered(name)) << name;
            if (row.shape == Shape::swapped) {
                // The mirror of the same unit, which computes the product itself.
                EXPECT_EQ(std::string(row.target), swapped_name(name));
                const Float_row* target = row_named(std::string(row.target));
                // Asserted, not expected, because the next check dereferences the pointer.
                ASSERT_NE(target, nullptr) << name;
                // Forwarding may take one hop only. The mirror of a mirror is the row itself, so
                // if both MUL__FL__BT__WR and MUL__BT__FL__WR were swapped rows, each would hand
                // the work to the other without end.
                EXPECT_NE(target->shape, Shape::swapped) << name;
            }
            // The target here is an integer product, such as MUL__BT__BT__WD, which ends in no
            // float and is not sought in these tables; being registered is what the row needs. Its
            // exact name and width are checked in the next test.
            if (row.shape == Shape::intermediate) {
                EXPECT_TRUE(member_registered(row.target));
            }
        }
    }
    // No remainder or quotient member forwards; the multiply units forward 37 and 36.
    std::map<std::string, int> forwarders;
    // A unit gets a key only when a swapped row is met, so comparing with a map of two entries
    // also proves that the four divide and remainder units have no such row.
    for (const Unit_table& t : tables())
        for (const Float_row& row : t.rows)
            if (row.shape == Shape::swapped) ++forwarders[t.prefix];
    EXPECT_EQ(forwarders, (std::map<std::string, int>{{"MUL", 37}, {"SMUL", 36}}));
}

TEST(FloatQuotientTables, TheExceptionsAreData) {
    // The columns of a row that decide the text of a member. The text tests further down show what
    // the values lead to; here they are pinned as data, so that a changed row is named directly.
    struct Case {
        const char* name;
        Shape shape;
        // The operand that goes into W2:W3. It is the right one in these cases except
        // MUL__NM__WD__FL, where the constant on the left goes there and the word into W0:W1; a
        // product allows that, a quotient would come out inverted.
        Slot into_w2;
        // Which pair is loaded first. With far_test the member decides by the address of the float
        // on the left: a near one is loaded first, a far one after the other operand.
        Order order;
        // What a constant zero does: store_zero writes +0.0 without a call, divide_by_zero reports
        // the divisor and writes nothing, none leaves the zero to the routine.
        Zero zero;
    };
    // Chosen where close relatives differ, so no row can be inferred from its neighbour:
    // MUL__BT__FL__WR loads W0:W1 first and its signed twin W2:W3; DIV__DW__NM__FL and
    // SDIV__DW__NM__FL differ the same way; MOD__DW__FL takes one order into a bit and the other
    // into the working registers. Making twins alike changes the code that is written.
    const Case cases[] = {
        {"MUL__BT__FL__WR", Shape::call, Slot::right, Order::w0_first, Zero::none},
        {"SMUL__BT__FL__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
        {"MUL__FL__FL__WR", Shape::call, Slot::right, Order::far_test, Zero::none},
        {"MUL__NM__FL__FL", Shape::call, Slot::right, Order::w2_first, Zero::store_zero},
        {"MUL__NM__FL__WD", Shape::call, Slot::right, Order::w2_first, Zero::none},
        {"MUL__NM__WD__FL", Shape::call, Slot::left, Order::w2_first, Zero::none},
        {"MUL__BT__NM__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
        {"MUL__DW__WD__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
        {"SMUL__BT__WD__FL", Shape::intermediate, Slot::right, Order::w2_first, Zero::none},
        {"DIV__DW__FL__DW", Shape::call, Slot::right, Order::w0_first, Zero::none},
        {"DIV__DW__FL__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
        {"DIV__DW__NM__FL", Shape::call, Slot::right, Order::w0_first, Zero::divide_by_zero},
        {"SDIV__DW__NM__FL", Shape::call, Slot::right, Order::w2_first, Zero::divide_by_zero},
        {"DIV__FL__NM__WD", Shape::call, Slot::right, Order::far_test, Zero::divide_by_zero},
        {"DIV__NM__FL__WD", Shape::call, Slot::right, Order::w2_first, Zero::none},
        {"SDIV__NM__NM__FL", Shape::fold, Slot::right, Order::w2_first, Zero::divide_by_zero},
        {"MOD__DW__FL__BI", Shape::call, Slot::right, Order::w0_first, Zero::none},
        {"SMOD__DW__FL__WD", Shape::call, Slot::right, Order::w0_first, Zero::none},
        {"MOD__DW__FL__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
        {"MOD__DW__NM__FL", Shape::call, Slot::right, Order::w2_first, Zero::divide_by_zero},
        {"SMOD__FL__FL__FL", Shape::call, Slot::right, Order::far_test, Zero::none},
    };
    for (const Case& c : cases) {
        const Float_row* row = row_named(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->shape, c.shape) << c.name;
        EXPECT_EQ(row->into_w2, c.into_w2) << c.name;
        EXPECT_EQ(row->order, c.order) << c.name;
        EXPECT_EQ(row->zero, c.zero) << c.name;
    }
    // The products that cannot overflow stay integer ones; with a dword they convert.
    const std::map<std::string, std::pair<std::string, int>> integer = {
        {"MUL__BT__BT__FL", {"MUL__BT__BT__WD", 16}}, {"MUL__BT__BI__FL", {"MUL__BT__BI__WD", 16}},
        {"MUL__BT__WD__FL", {"MUL__BT__WD__DW", 32}}, {"MUL__BI__BI__FL", {"MUL__BI__BI__BT", 8}},
        {"MUL__BI__WD__FL", {"MUL__BI__WD__WD", 16}}, {"MUL__WD__WD__FL", {"MUL__WD__WD__DW", 32}}};
    for (const Unit_table& t : tables())
        for (const Float_row& row : t.rows) {
            if (row.shape != Shape::intermediate) continue;
            // The map lists only unsigned names, so the S of a signed row is removed for the
            // lookup and the unit's own prefix is put back on the target. SMUL__BT__WD__FL is
            // found as MUL__BT__WD__FL, and "SMUL" joined to "__BT__WD__DW" is the target it must
            // have.
            std::string unsigned_name(row.name);
            if (unsigned_name[0] == 'S') unsigned_name.erase(0, 1);
            const auto at = integer.find(unsigned_name);
            // An intermediate row that the map does not list fails here, so a new one has to be
            // entered with its target and width.
            ASSERT_NE(at, integer.end()) << row.name;
            EXPECT_EQ(std::string(row.target), std::string(t.prefix) + at->second.first.substr(3));
            // The bits of the integer product before it is converted, enough for the largest one:
            // 255 * 255 = 65025 fits 16 bits, 65535 * 255 = 16711425 needs more than 16 and takes
            // 32, and 65535 * 65535 = 4294836225 still fits 32.
            EXPECT_EQ(row.width, at->second.second) << row.name;
        }
}

// Every combination with a float and no double that the dispatcher sends to *, / or // reaches
// a registered member of the unit (or the unsigned unit for the signatures without a byte,
// word or dword); a bit modulo a float into the working registers alone is refused.
TEST(FloatQuotientTables, TheDispatcherReachesARegisteredMemberForEveryFloatCombination) {
    // The dispatcher is asked for names only; whether a name leads to a member is answered by the
    // registry, which therefore has to be filled first.
    register_generator_members();
    const K operands[] = {K::B, K::C, K::T, K::W, K::D, K::F};
    const K dests[] = {K::A, K::B, K::T, K::W, K::D, K::F};
    const struct {
        int code;
        const char* prefix;
        // A second prefix that is accepted. It differs from the unit's own only for codes 25 and
        // 23, so a signed product or quotient may end in the unsigned unit, while a signed
        // remainder must stay in SMOD.
        const char* fallback;
    } operators[] = {{4, "MUL__", "MUL__"},   {25, "SMUL__", "MUL__"}, {2, "DIV__", "DIV__"},
                     {23, "SDIV__", "DIV__"}, {3, "MOD__", "MOD__"},   {24, "SMOD__", "SMOD__"}};
    int reached = 0;
    for (const auto& op : operators)
        for (K l : operands)
            for (K r : operands)
                for (K d : dests) {
                    const Operand_combination c{l, r, d};
                    // One float among the three places is enough, so two integers into a float are
                    // counted too.
                    if (l != K::F && r != K::F && d != K::F) continue;
                    // A combination without a row is passed over in silence; the total at the end
                    // is what notices if rows go missing.
                    if (!has_binary_row(c)) continue;
                    const Binary_outcome outcome = resolve_binary_operation(c, op.code);
                    const std::string signature = combination_text(c);
                    // The signature is written left, right, destination. This one combination has
                    // a row but must come back with an empty member name under both remainder
                    // codes, and it is not counted as reached.
                    if ((op.code == 3 || op.code == 24) && signature == "TFA") {
                        EXPECT_TRUE(outcome.member.empty());
                        continue;
                    }
                    ASSERT_FALSE(outcome.member.empty()) << op.code << " " << signature;
                    const bool own = outcome.member.rfind(op.prefix, 0) == 0;
                    const bool fallback = outcome.member.rfind(op.fallback, 0) == 0;
                    EXPECT_TRUE(own || fallback) << op.code << " " << outcome.member;
                    EXPECT_TRUE(member_registered(outcome.member))
                        << op.code << " " << signature << " " << outcome.member;
                    ++reached;
                }
    // The rows do not depend on the operator, so each code meets the same 91 combinations. The two
    // remainder codes lose the refused one and reach 90. Codes 25 and 23 reach 91 although their
    // own tables hold 88 and 85 rows, because members of the fallback unit count as well.
    EXPECT_EQ(reached, 91 + 91 + 91 + 91 + 90 + 90);
}

// ---- Texts ----

Member_arguments member_arguments(const std::string& left, const std::string& right,
                                  const std::string& dest) {
    // Sets the three texts and no bit numbers; the tests that need a bit pass it through
    // member_call. An empty dest goes with the WR members, which leave their result in the working
    // registers.
    Member_arguments a;
    a.left = left;
    a.right = right;
    a.dest = dest;
    return a;
}

// Far above FV and FW at 0x880 and 0x884. The far test must take it for far: FFAR on the left is
// loaded after the right operand, where FV on the left is loaded before it.
constexpr int far_float = 0x2100;

// Sets up the symbols and the pass for one emission. It leaves current_pass at 4, the pass that
// writes text, so a test that wants another pass has to set it after this call.
void float_symbols() {
    emission_symbols();
    // Symbols are entered before pass 4.
    current_pass = 1;
    add_test_variable("FV", type_float, 0x880);
    add_test_variable("FW", type_float, 0x884);
    add_test_variable("FFAR", type_float, far_float);
    // The last argument declares the variable signed. It matters even in the unsigned units, which
    // choose their conversion routines by the declaration.
    add_test_variable("SB", type_byte, 0x888, true);
    add_test_variable("SW", type_word, 0x88A, true);
    current_pass = 4;
}

// The lines a call writes, composed from the services that the member's steps name.
std::vector<std::string> steps(const std::vector<std::function<void()>>& parts) {
    // Runs the parts in order inside a single emitted call, so the result is one list of lines.
    // The expected text comes from the same services that the members use; a comparison therefore
    // pins which services are called, in which order and with which operands, not how each one
    // spells its instructions.
    return emitted([&] {
        for (const auto& part : parts) part();
    });
}

// Captures by copy because the function runs later, inside steps, when the strings passed in here
// may be gone.
std::function<void()> move(const std::string& from, const std::string& to) {
    return [=] { move_float_to_float(from, to); };
}
std::function<void()> call(const std::string& routine) {
    return [=] { emit_call(routine); };
}
// The last step of the WR members, the same in unsigned and signed units: there is no declared
// destination to choose the conversion by, and the signed one is used.
std::function<void()> to_wreg() {
    return [] { convert_float_to_wreg_signed("WREG0"); };
}

// One member call with the steps it must write. The parts are only functions at this point; they
// write nothing until expect_texts runs them with the symbols in place.
struct Text_case {
    const char* title;
    const char* member;
    std::string left, right, dest;
    std::vector<std::function<void()>> parts;
};

void expect_texts(const std::vector<Text_case>& cases) {
    for (const Text_case& c : cases) {
        // The symbols are set up before the expected lines and once more before the member's, so
        // that neither run starts from state the other one left behind.
        float_symbols();
        const std::vector<std::string> expected = steps(c.parts);
        float_symbols();
        const std::vector<std::string> got =
            emitted(member_call(c.member, c.left, c.right, c.dest));
        EXPECT_EQ(got, expected) << c.title << " (" << c.member << ")";
        // Compares nothing with the expected steps: it takes the lines the member really wrote.
        expect_assembled(c.member, got);
    }
}

// For quotients and remainders the slots are fixed, dividend in W0:W1 and divisor in W2:W3, and
// only the order of loading varies; a product may also exchange the slots. The store comes after
// the call, so a destination may be one of the operands, as in FV * FW into FV. A conversion that
// takes false or true follows the declaration: SW is converted as signed and WV as unsigned, even
// in one member.
TEST(FloatQuotientTexts, LoadOrdersFarTestAndTheirExceptions) {
    expect_texts({
        {"the byte before the float, unsigned only",
         "MUL__BT__FL__WR",
         "B1",
         "FV",
         "",
         {[] { convert_byte_to_float("B1", "WREG0", false); }, move("FV", "WREG2"),
          call("___mulsf3"), to_wreg()}},
        {"the float first in the signed twin",
         "SMUL__BT__FL__WR",
         "B1",
         "FV",
         "",
         {move("FV", "WREG2"),
          [] { convert_byte_to_float_signed("B1", "WREG0", declared_sign("B1")); },
          call("___mulsf3"), to_wreg()}},
        {"the float first into a float",
         "MUL__BT__FL__FL",
         "B1",
         "FV",
         "FW",
         {move("FV", "WREG2"), [] { convert_byte_to_float("B1", "WREG0", false); },
          call("___mulsf3"), move("WREG0", "FW")}},
        {"into W0:W1, as the double product takes it: no store",
         "SMUL__BT__FL__FL",
         "SB",
         "FV",
         "WREG0",
         {move("FV", "WREG2"),
          [] { convert_byte_to_float_signed("SB", "WREG0", declared_sign("SB")); },
          call("___mulsf3")}},
        {"a near left float first",
         "MUL__FL__FL__FL",
         "FV",
         "FW",
         "FV",
         {move("FV", "WREG0"), move("FW", "WREG2"), call("___mulsf3"), move("WREG0", "FV")}},
        {"a far left float after the right",
         "MUL__FL__FL__WD",
         "FFAR",
         "FV",
         "WV",
         {move("FV", "WREG2"), move("FFAR", "WREG0"), call("___mulsf3"),
          [] { convert_float_to_word_by_sign("WREG0", "WV", false); }}},
        {"a constant into W2:W3 first",
         "MUL__NM__WD__FL",
         "2.5",
         "SW",
         "FV",
         {[] { load_float_constant("2.5", "WREG2"); },
          [] { convert_word_to_float("SW", "WREG0", true); }, call("___mulsf3"),
          move("WREG0", "FV")}},
        {"a dword product converts both, the right first",
         "SMUL__DW__DW__FL",
         "DV",
         "FD",
         "FV",
         {[] { convert_dword_to_float_signed("FD", "WREG2", declared_sign("FD")); },
          [] { convert_dword_to_float_signed("DV", "WREG0", declared_sign("DV")); },
          call("___mulsf3"), move("WREG0", "FV")}},
        {"the divisor converted first",
         "DIV__FL__BT__FL",
         "FV",
         "B1",
         "FW",
         {[] { convert_byte_to_float("B1", "WREG2", false); }, move("FV", "WREG0"),
          call("___divsf3"), move("WREG0", "FW")}},
        {"a dword dividend first into a dword",
         "DIV__DW__FL__DW",
         "DV",
         "FV",
         "FD",
         {[] { convert_dword_to_float("DV", "WREG0", false); }, move("FV", "WREG2"),
          call("___divsf3"), [] { convert_float_to_dword_by_sign("WREG0", "FD", false); }}},
        {"the divisor first into a float",
         "DIV__DW__FL__FL",
         "DV",
         "FV",
         "FW",
         {move("FV", "WREG2"), [] { convert_dword_to_float("DV", "WREG0", false); },
          call("___divsf3"), move("WREG0", "FW")}},
        {"a dword over a constant: the dword first",
         "DIV__DW__NM__FL",
         "DV",
         "3",
         "FV",
         {[] { convert_dword_to_float("DV", "WREG0", false); },
          [] { load_float_constant("3", "WREG2"); }, call("___divsf3"), move("WREG0", "FV")}},
        {"a dword over a constant, signed: the constant first",
         "SDIV__DW__NM__FL",
         "DV",
         "3",
         "FV",
         {[] { load_float_constant("3", "WREG2"); },
          [] { convert_dword_to_float_signed("DV", "WREG0", declared_sign("DV")); },
          call("___divsf3"), move("WREG0", "FV")}},
        {"a far float over a constant",
         "DIV__FL__NM__FL",
         "FFAR",
         "0.5",
         "FV",
         {[] { load_float_constant("0.5", "WREG2"); }, move("FFAR", "WREG0"), call("___divsf3"),
          move("WREG0", "FV")}},
        {"words divide as floats",
         "DIV__WD__WD__FL",
         "WV",
         "SW",
         "FV",
         {[] { convert_word_to_float("SW", "WREG2", true); },
          [] { convert_word_to_float("WV", "WREG0", false); }, call("___divsf3"),
          move("WREG0", "FV")}},
        {"a dword dividend first into a word",
         "MOD__DW__FL__WD",
         "DV",
         "FV",
         "SW",
         {[] { convert_dword_to_float("DV", "WREG0", false); }, move("FV", "WREG2"),
          call("___modsf3"), [] { convert_float_to_word_by_sign("WREG0", "SW", true); }}},
        {"the divisor first into the working registers",
         "SMOD__DW__FL__WR",
         "DV",
         "FV",
         "",
         {move("FV", "WREG2"),
          [] { convert_dword_to_float_signed("DV", "WREG0", declared_sign("DV")); },
          call("___modsf3"), to_wreg()}},
        {"a near float modulo a constant: the float first",
         "MOD__FL__NM__BI",
         "FV",
         "2",
         "B1",
         {move("FV", "WREG0"), [] { load_float_constant("2", "WREG2"); }, call("___modsf3"),
          [] { convert_float_to_bit("WREG0", "B1", 0); }}},
        {"words take the float remainder",
         "MOD__WD__WD__FL",
         "WV",
         "SW",
         "FV",
         {[] { convert_word_to_float("SW", "WREG2", true); },
          [] { convert_word_to_float("WV", "WREG0", false); }, call("___modsf3"),
          move("WREG0", "FV")}},
    });
}

// A forwarder writes its mirror's code with the operands exchanged, each with its bit.
TEST(FloatQuotientTexts, AForwarderWritesItsMirrorsCode) {
    // Gives each two-letter code a variable or constant and a bit number, so one loop can call the
    // forwarders of both multiply units.
    const auto operand = [](std::string_view kind) -> std::pair<std::string, std::uint8_t> {
        if (kind == "FL") return {"FV", 0};
        // Not zero, so that the zero shortcut stays out of the way and the full call is compared.
        if (kind == "NM") return {"2.5", 0};
        // A bit number other than 0, so a forwarder that loses the bit, or leaves it with the
        // wrong operand, writes a different text from its mirror.
        if (kind == "BI") return {"WV", 9};
        if (kind == "BT") return {"SB", 0};
        if (kind == "WD") return {"WV", 0};
        return {"DV", 0};
    };
    for (const Unit_table& t : tables())
        for (const Float_row& row : t.rows) {
            if (row.shape != Shape::swapped) continue;
            const std::string name(row.name);
            // The codes stand at fixed distances from the first "__": left at 2, right at 6,
            // destination at 10.
            const std::size_t at = name.find("__");
            const auto [l, lb] = operand(std::string_view(name).substr(at + 2, 2));
            const auto [r, rb] = operand(std::string_view(name).substr(at + 6, 2));
            const std::string dest_kind = name.substr(at + 10, 2);
            // The integer and bit destinations share DV. Both calls of a pair get the same
            // destination, so the comparison does not depend on its type matching the code.
            const std::string dest = dest_kind == "WR" ? "" : dest_kind == "FL" ? "FW" : "DV";
            const std::uint8_t db = dest_kind == "BI" ? 3 : 0;
            float_symbols();
            // The operands trade places here, each taking its bit along, while the destination and
            // its bit stay. MUL__FL__NM__FL with FV, 2.5 into FW must equal MUL__NM__FL__FL with
            // 2.5, FV into FW.
            const std::vector<std::string> mirror =
                emitted(member_call(std::string(row.target), r, rb, l, lb, dest, db));
            float_symbols();
            EXPECT_EQ(emitted(member_call(name, l, lb, r, rb, dest, db)), mirror) << name;
        }
}

// The unit's prefix does not settle the sign. SB chooses the signed load and SW the signed store
// in a DIV member; B1 and WV give the unsigned pair in a MOD member.
TEST(FloatQuotientTexts, ASignedDeclarationChoosesTheSignedRoutinesInTheUnsignedUnits) {
    float_symbols();
    const std::vector<std::string> lines =
        emitted(member_call("DIV__BT__FL__WD", "SB", "FV", "SW"));
    // Compares whole lines, the four leading spaces included.
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("    call __s08_float32_"));
    EXPECT_TRUE(has("    call ___fixsfsi"));
    float_symbols();
    const std::vector<std::string> plain =
        emitted(member_call("MOD__BT__FL__WD", "B1", "FV", "WV"));
    EXPECT_NE(std::find(plain.begin(), plain.end(), "    call __u08_float32_"), plain.end());
    EXPECT_NE(std::find(plain.begin(), plain.end(), "    call ___fixunssfsi"), plain.end());
}

TEST(FloatQuotientTexts, ZeroTimesAFloatIntoAFloatStoresPlusZeroAndCallsNothing) {
    // The spellings must act alike: -0 also stores +0.0, and a text that is no number, "x", counts
    // as zero.
    for (const char* zero : {"0", "-0", "0.0", "x"}) {
        for (const char* member : {"MUL__NM__FL__FL", "SMUL__NM__FL__FL"}) {
            float_symbols();
            // Cleared before the call, so that a request seen afterwards can only come from this
            // member.
            clear_routine_required_flags();
            // +0.0 has all 32 bits clear, so the integer constant 0 loaded as a dword is the whole
            // result.
            EXPECT_EQ(emitted(member_call(member, zero, "FV", "FW")),
                      steps({[] { load_dword_constant("0", "FW"); }}))
                << member << " " << zero;
            EXPECT_FALSE(is_library_routine_required("___mulsf3")) << member;
        }
        // By forwarding, and into a register pair.
        float_symbols();
        // This row only forwards to MUL__NM__FL__FL and has no zero test of its own to rely on;
        // the shortcut must come with the mirror.
        EXPECT_EQ(emitted(member_call("MUL__FL__NM__FL", "FV", zero, "WREG2")),
                  steps({[] { load_dword_constant("0", "WREG2"); }}));
    }
    // Into an integer destination 0 is multiplied at run time; 1 is never tested.
    float_symbols();
    clear_routine_required_flags();
    EXPECT_EQ(
        emitted(member_call("MUL__NM__FL__WD", "0", "FV", "WV")),
        steps({move("FV", "WREG2"), [] { load_float_constant("0", "WREG0"); }, call("___mulsf3"),
               [] { convert_float_to_word_by_sign("WREG0", "WV", false); }}));
    EXPECT_TRUE(is_library_routine_required("___mulsf3"));
    float_symbols();
    // The shortcut asks for zero alone, so a factor of 1 is multiplied like any other constant.
    EXPECT_EQ(emitted(member_call("MUL__NM__FL__FL", "1", "FV", "FW")),
              steps({move("FV", "WREG2"), [] { load_float_constant("1", "WREG0"); },
                     call("___mulsf3"), move("WREG0", "FW")}));
}

// The requests are made in every pass that takes a calling path, before pass 4 writes any
// text; the remainder members declare _FP_FLAGS in those passes too. Folds request nothing.
TEST(FloatQuotientTexts, CallsRequestTheirRoutineAndRemaindersDeclareTheFlagsInEveryPass) {
    const struct {
        const char* member;
        const char* left;
        const char* right;
        const char* dest;
        const char* routine;
    } cases[] = {
        {"MUL__WD__FL__WR", "WV", "FV", "", "___mulsf3"},
        {"SMUL__FL__BT__DW", "FV", "B1", "DV", "___mulsf3"},
        {"SDIV__BI__FL__WD", "B1", "FV", "WV", "___divsf3"},
        {"DIV__NM__FL__BT", "0", "FV", "B1", "___divsf3"},
        {"MOD__WD__FL__WR", "WV", "FV", "", "___modsf3"},
        {"SMOD__NM__DW__FL", "0", "DV", "FV", "___modsf3"},
    };
    for (const auto& c : cases)
        for (int pass = 2; pass <= 3; ++pass) {
            float_symbols();
            // Has to follow float_symbols, which ends in pass 4.
            current_pass = pass;
            clear_routine_required_flags();
            asm_lines.clear();
            call_member(c.member, member_arguments(c.left, c.right, c.dest));
            // The request must be made although no line is written; a member that returned early
            // outside pass 4 would leave the routine out.
            EXPECT_TRUE(asm_lines.empty()) << c.member;
            EXPECT_TRUE(is_library_routine_required(c.routine)) << c.member << " pass " << pass;
            const bool remainder = std::string(c.routine) == "___modsf3";
            // Checked both ways: present after a remainder, absent after a product or quotient.
            // The absence holds only if float_symbols starts from a table without the symbol, and
            // the fold checks below, which come after the remainders, depend on that too.
            EXPECT_EQ(symbol_exists("_FP_FLAGS"), remainder) << c.member << " pass " << pass;
        }
    // 7 and 2 have a fold under each of the three operators, so a request here could not be
    // excused by a divisor of zero.
    for (const char* fold : {"MUL__NM__NM__FL", "SDIV__NM__NM__FL", "MOD__NM__NM__FL"}) {
        float_symbols();
        current_pass = 2;
        clear_routine_required_flags();
        call_member(fold, member_arguments("7", "2", "FV"));
        for (const char* routine : {"___mulsf3", "___divsf3", "___modsf3"})
            EXPECT_FALSE(is_library_routine_required(routine)) << fold;
        EXPECT_FALSE(symbol_exists("_FP_FLAGS")) << fold;
    }
}

// ---- Folds ----

TEST(FloatQuotientFolds, TwoConstantsLoadTheFoldHighWordFirst) {
    // The products are formed in double, so 1E400 is already infinite and times 0 gives a NaN. The
    // remainder takes the nearest whole quotient, ties to even, and so can be negative: 7 / 2 =
    // 3.5 goes to 4 and leaves -1, 9 / 2 = 4.5 goes to 4 and leaves 1, 5 / 3 goes to 2 and leaves
    // -1. Operands of a remainder are rounded to single first, which is why 10.1 and 3 leave
    // 1.10000038146973 and 1E39 counts as infinity.
    const struct {
        const char* member;
        const char* left;
        const char* right;
        // Used when text is null, for results that are given as bits: 0x3CA3D70A is 15523 and
        // 55050.
        std::vector<std::string> words; // as load_word_constant writes them, high first
        const char* text;               // or the text the fold loads
    } cases[] = {
        // The product in double: the single nearest 0.02, which ends in 55050.
        {"MUL__NM__NM__FL", "0.1", "0.2", {"15523", "55050"}, nullptr},
        {"SMUL__NM__NM__FL", "0.1", "0.2", {"15523", "55050"}, nullptr},
        {"MUL__NM__NM__FL", "-3", "2.5", {}, "-7.5"},
        {"MUL__NM__NM__FL", "1E200", "1E200", {"32640", "0"}, nullptr},  // +infinity
        {"MUL__NM__NM__FL", "-1E200", "1E200", {"65408", "0"}, nullptr}, // -infinity
        {"MUL__NM__NM__FL", "1E400", "0", {"32767", "65535"}, nullptr},  // the default NaN
        {"DIV__NM__NM__FL", "1", "3", {}, "0.333333343267441"},
        {"SDIV__NM__NM__FL", "7", "2", {}, "3.5"},
        {"DIV__NM__NM__FL", "3E38", "1E-30", {"32640", "0"}, nullptr},
        {"MOD__NM__NM__FL", "7", "2", {}, "-1"},
        {"MOD__NM__NM__FL", "9", "2", {}, "1"},
        {"SMOD__NM__NM__FL", "5", "3", {}, "-1"},
        {"MOD__NM__NM__FL", "10.1", "3", {}, "1.10000038146973"},
        {"MOD__NM__NM__FL", "1E39", "3", {"32767", "65535"}, nullptr}, // infinity // 3
    };
    // A near variable, a register pair and a far variable, since the fold has to keep the high
    // word first whichever way the destination is reached.
    for (const auto& c : cases)
        for (const char* dest : {"FV", "WREG2", "FFAR"}) {
            float_symbols();
            clear_routine_required_flags();
            const std::vector<std::string> got =
                emitted(member_call(c.member, c.left, c.right, dest));
            std::vector<std::string> expected;
            float_symbols();
            if (c.text != nullptr) {
                expected = steps({[&] { load_float_constant_high_first(c.text, dest); }});
            } else {
                const std::string d = dest;
                // word_part(d, 1) names the high word and the plain name the low one; for FV the
                // high word is FVHH.
                expected = steps({[&] { load_word_constant(c.words[0], word_part(d, 1)); },
                                  [&] { load_word_constant(c.words[1], d); }});
            }
            EXPECT_EQ(got, expected)
                << c.member << " " << c.left << ", " << c.right << " into " << dest;
        }
    // Literally: 0.1 * 0.2 into FV.
    float_symbols();
    // The lines are spelled out here without help from the load services, so this check would
    // notice a change in those services that the comparisons above share on both sides.
    EXPECT_EQ(emitted(member_call("MUL__NM__NM__FL", "0.1", "0.2", "FV")),
              program({"Mov.w #15523,W0", "Mov.w W0,FVHH", "Mov.w #55050,W0", "Mov.w W0,FV"}));
}

// A divisor that is the constant zero has no quotient and no remainder: the member reports
// it in pass 3 and writes nothing in any pass, folded or not. A zero only at run time is the
// routine's.
TEST(FloatQuotientFolds, AConstantZeroDivisorIsReportedOnce) {
    // Covers folded pairs and run-time dividends in the four divide and remainder units, with the
    // zero written as 0, -0 and 0.0. The test for zero has to look at the single value: 1E-50 is
    // below the smallest single above zero, about 1.4E-45.
    const struct {
        const char* member;
        const char* left;
        const char* right;
        const char* dest;
    } cases[] = {
        {"DIV__NM__NM__FL", "5", "0", "FV"},      {"SDIV__NM__NM__FL", "5", "-0", "FV"},
        {"MOD__NM__NM__FL", "2.5", "0", "FV"},    {"SMOD__NM__NM__FL", "2.5", "0.0", "FV"},
        {"DIV__FL__NM__FL", "FV", "0", "FW"},     {"SDIV__FL__NM__FL", "FV", "0.0", "FW"},
        {"DIV__FL__NM__FL", "FV", "-0", "FW"},    {"DIV__FL__NM__WD", "FV", "0", "WV"},
        {"SDIV__FL__NM__WR", "FV", "0", ""},      {"DIV__BT__NM__FL", "B1", "0", "FV"},
        {"SDIV__DW__NM__FL", "DV", "0", "FV"},    {"DIV__BI__NM__FL", "B1", "0", "FV"},
        {"MOD__FL__NM__FL", "FV", "0", "FW"},     {"MOD__FL__NM__WD", "FV", "0", "WV"},
        {"SMOD__WD__NM__FL", "WV", "0", "FV"},    {"SMOD__BI__NM__FL", "B1", "0", "FV"},
        {"DIV__FL__NM__BT", "FV", "1E-50", "B1"}, // zero once rounded to single
    };
    for (const auto& c : cases) {
        // Called once for each case, outside the pass loop, so the four passes run over the same
        // symbols and messages as in one compilation.
        float_symbols();
        passes_running = true;
        message_list.clear();
        for (int pass = 1; pass <= 4; ++pass) {
            current_pass = pass;
            clear_routine_required_flags();
            asm_lines.clear();
            call_member(c.member, member_arguments(c.left, c.right, c.dest));
            EXPECT_TRUE(asm_lines.empty()) << c.member << " pass " << pass;
            for (const char* routine : {"___divsf3", "___modsf3"})
                EXPECT_FALSE(is_library_routine_required(routine)) << c.member;
        }
        EXPECT_FALSE(symbol_exists("_FP_FLAGS")) << c.member;
        // Counted after the four passes, so a report repeated in a second pass fails. Asserted
        // because the next check reads the first message.
        ASSERT_EQ(message_list.size(), 1u) << c.member;
        EXPECT_NE(message_list[0].find("*** Divide by zero! ***"), std::string::npos)
            << message_list[0];
    }
    // A constant dividend of zero divides; a divisor that is only zero at run time too.
    const struct {
        // The opposite cases: either the zero is the dividend, or the divisor is the variable FV,
        // whose value is unknown while compiling.
        const char* member;
        const char* left;
        const char* dest;
    } dividing[] = {{"DIV__NM__FL__FL", "0", "FW"},
                    {"MOD__NM__FL__WD", "0", "WV"},
                    {"DIV__FL__FL__FL", "FW", "FW"}};
    for (const auto& c : dividing) {
        float_symbols();
        passes_running = true;
        message_list.clear();
        // Pass 3 is where a constant zero divisor is reported, so silence in this pass is what
        // proves that these are accepted.
        current_pass = 3;
        call_member(c.member, member_arguments(c.left, "FV", c.dest));
        EXPECT_TRUE(message_list.empty()) << c.member;
        EXPECT_FALSE(emitted(member_call(c.member, c.left, "FV", c.dest)).empty()) << c.member;
    }
}

} // namespace
