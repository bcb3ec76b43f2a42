/*
 * Prepares the variables that the double member text tests use and compares the lines that related
 * members emit. double_operand turns an operand kind and side into a name and bit number, and the
 * mirror and twin helpers feed these to two member calls whose texts should correspond. The
 * request check works without text: it runs members in passes 2 and 3 and looks at the library
 * routine flags. The helpers share the global pass number and line list, so the order of setup and
 * calls matters.
 */
#include "support/Double_member_texts.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/shell/State_creation.h"
#include "support/Declared_signs.h"
#include "support/Symbol_fixture.h"

// The variables are added in pass 1, and pass 4 is set last so that member calls can emit text.
// The addresses must not overlap: eight bytes each put D1 at 0x880, D2 at 0x888 and F1 at 0x890,
// and SW takes the even address after the byte SB.
void double_text_symbols() {
    emission_symbols();
    current_pass = 1;
    add_test_variable("D1", type_double, 0x880);
    add_test_variable("D2", type_double, 0x888);
    add_test_variable("F1", type_float, 0x890);
    add_test_variable("SB", type_byte, 0x898, true);
    add_test_variable("SW", type_word, 0x89A, true);
    current_pass = 4;
}

// The framework calls this before each test, so a pass number changed by one test is back at 4 for
// the next.
void Double_member_texts::SetUp() {
    register_generator_members();
    double_text_symbols();
}

Lines joined(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::pair<std::string, std::uint8_t> double_operand(double_frame::Kind kind, bool left,
                                                    const Double_operand_names& names) {
    using double_frame::Kind;
    // Tested before the switch so that it overrides the variable names for integers only; bits,
    // floats, doubles and constants keep theirs.
    if (names.integers_in_registers && (kind == Kind::bt || kind == Kind::wd || kind == Kind::dw))
        return {left ? "WREG8" : "WREG10", 0};
    switch (kind) {
    case Kind::bt:
        return {left ? "B1" : names.right_byte, 0};
    case Kind::wd:
        return {"WV", 0};
    case Kind::dw:
        return {"DV", 0};
    case Kind::bi:
        // Different bytes and bit numbers on the two sides, so exchanged operands show up in the
        // text.
        return {left ? "B1" : "B2", left ? 3 : 5};
    case Kind::fl:
        return {left ? "F1" : names.right_float, 0};
    case Kind::db:
        return {left ? "D1" : names.right_double, 0};
    default:
        return {left ? names.left_constant : names.right_constant, 0};
    }
}

int expect_mirrors_write_their_targets(
    std::initializer_list<std::span<const double_frame::Double_row>> row_sets,
    const Double_operand_names& names) {
    using namespace double_frame;
    using double_frame::Kind;
    using double_frame::Member_kinds;
    // Counted for the caller, since rows without a mirror would pass with nothing compared.
    int mirrors = 0;
    for (const auto rows : row_sets)
        for (const Double_row& row : rows) {
            if (row.shape != Shape::swapped) continue;
            ++mirrors;
            const Member_kinds k = kinds_of_member(row.name);
            // Names follow the mirror's own sides and then travel with the operand: a mirror
            // called with WV and D2 is compared with its target called with D2 and WV.
            const auto [l, lb] = double_operand(k.left, true, names);
            const auto [r, rb] = double_operand(k.right, false, names);
            // WR gets no destination name, and a bit shares WV with the integer kinds, told apart
            // by bit number 7.
            const std::string dest = k.dest == Kind::db   ? "D1"
                                     : k.dest == Kind::fl ? "F1"
                                     : k.dest == Kind::wr ? ""
                                                          : "WV";
            const std::uint8_t db = k.dest == Kind::bi ? 7 : 0;
            EXPECT_EQ(emitted(member_call(std::string(row.name), l, lb, r, rb, dest, db)),
                      emitted(member_call(std::string(row.target), r, rb, l, lb, dest, db)))
                << row.name;
        }
    return mirrors;
}

Signed_and_twin_texts signed_and_twin_texts(const double_frame::Double_row& row,
                                            const Double_operand_names& names,
                                            const std::string& dest) {
    using namespace double_frame;
    using double_frame::Kind;
    using double_frame::Member_kinds;
    const Member_kinds k = kinds_of_member(row.name);
    const auto [l, lb] = double_operand(k.left, true, names);
    const auto [r, rb] = double_operand(k.right, false, names);
    const std::uint8_t db = k.dest == Kind::bi ? 7 : 0;
    // Dropping the first character gives the twin's name, so the row must come from a signed
    // table. Both calls get identical operands, which leaves signedness as the only difference
    // between the texts.
    const std::string twin(row.name.text.substr(1));
    return {emitted(member_call(std::string(row.name), l, lb, r, rb, dest, db)),
            emitted(member_call(twin, l, lb, r, rb, dest, db))};
}

void expect_routine_requested_in_every_pass(const std::vector<Routine_request_case>& cases,
                                            const std::string& routine) {
    for (const int pass : {2, 3}) {
        for (const Routine_request_case& c : cases) {
            // Cleared for each case, or a request made by an earlier member would count for this
            // one.
            clear_routine_required_flags();
            // The pass is not restored: after any case has run it stays at 3, so a caller that
            // emits text afterwards must set it again.
            current_pass = pass;
            const std::size_t lines = asm_lines.size();
            call_operator_member(c.member, c.left, c.right, c.dest,
                                 declared_signs(c.left, c.right, c.dest));
            // Equality catches both a missing request and one made by a member that takes a
            // shortcut.
            EXPECT_EQ(is_library_routine_required(routine), c.calls)
                << c.member << " in pass " << pass;
            EXPECT_EQ(asm_lines.size(), lines) << c.member << " wrote in pass " << pass;
        }
    }
}
