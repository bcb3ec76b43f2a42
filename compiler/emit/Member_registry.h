#pragma once
// The registry through which generator members are called by their keys (operation, sign and
// operand kinds; see Member_key.h), whose names are "ADD__WD__NM__WD", "CMPEQ__BT__WD__DS" ...
// Each family registers its rows from its register_<family>_members(); a member not registered
// yet is reported as not supported by its name.

#include "compiler/emit/Member_key.h"

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

// The arguments of one member call: the operator members take left, right and destination
// texts with their bit numbers; the comparison members also a label and a mode. Bit numbers
// are 0 to 15, so one byte serves every family, the signed ones included.
struct Member_arguments {
    std::string left;
    std::uint8_t left_bit = 0;
    std::string right;
    std::uint8_t right_bit = 0;
    std::string dest;
    std::uint8_t dest_bit = 0;
    std::string label;
    int mode = 0;
    // The operands' signs as their values hold them: every caller gives them, since a text
    // alone cannot tell a view's or a temporary's sign.
    bool left_signed = false;
    bool right_signed = false;
    bool dest_signed = false;
};

// The same arguments with left and right exchanged, each with its bit number and its sign.
inline Member_arguments exchanged_operands(const Member_arguments& a) {
    Member_arguments out = a;
    out.left = a.right;
    out.left_bit = a.right_bit;
    out.left_signed = a.right_signed;
    out.right = a.left;
    out.right_bit = a.left_bit;
    out.right_signed = a.left_signed;
    return out;
}

using Member_function = void (*)(const Member_arguments&);
using Member_call = std::function<void(const Member_arguments&)>;

// Adds a member; registering a member twice is a fault in the tables. The registry keeps the
// name as given, so it must have static storage, as the rows' names have. A name of no
// member's form is kept by its text alone: only a call by that text reaches it.
void register_member(std::string_view name, Member_call function);

// A family's call, shared by its rows: runs the row (given by its address) with the arguments.
using Member_rows_call = std::function<void(const void* row, const Member_arguments&)>;
// Keeps a family's call and gives the number its rows are registered with.
std::uint32_t add_member_rows_call(Member_rows_call call);
// Adds the row of static storage at `row` as the member its name gives, which the family's
// call runs; registering a member twice is a fault in the tables, as above.
void register_member_row(const Member_name& name, const void* row, std::uint32_t rows_call);

// Adds every row of a family's table (rows of static storage, each with its name and key in
// `name`) as a member that runs run(row, arguments). The rows share one call: a member is
// its key and its row's address.
template <typename Rows, typename Run> void register_member_rows(const Rows& rows, Run run) {
    using Row = std::remove_cvref_t<decltype(*std::begin(rows))>;
    const std::uint32_t call =
        add_member_rows_call([run](const void* row, const Member_arguments& arguments) {
            run(*static_cast<const Row*>(row), arguments);
        });
    for (const auto& row : rows) register_member_row(row.name, &row, call);
}
bool member_registered(const Member_key& key);
// A member named by a text (a test's, a library's): the text is read into a key here.
bool member_registered(std::string_view name);

// Calls the member, or reports it as not supported yet by its name.
void call_member(const Member_key& key, const Member_arguments& arguments);
// The member a text names, read into a key once here; a text of no member's form is reported
// as not supported yet, as an unknown member is.
void call_member(std::string_view name, const Member_arguments& arguments);
// A table's name of no member's form has no key: it is reported by its text, as above.
inline void call_member(const Member_name& name, const Member_arguments& arguments) {
    if (name.key.operation == Generator_operation::none)
        call_member(name.text, arguments);
    else
        call_member(name.key, arguments);
}
inline void call_member(const char* name, const Member_arguments& arguments) {
    call_member(std::string_view(name), arguments);
}

// The signs the operands of an operator-generator call hold.
struct Member_signs {
    bool left = false;
    bool right = false;
    bool dest = false;
};

// The operator-generator call: (left, right, dest) with bit numbers 0 and the signs the
// operands' values hold.
void call_operator_member(const Member_key& key, const std::string& left, const std::string& right,
                          const std::string& dest, Member_signs signs);
inline void call_operator_member(const Member_name& name, const std::string& left,
                                 const std::string& right, const std::string& dest,
                                 Member_signs signs) {
    call_operator_member(name.key, left, right, dest, signs);
}
void call_operator_member(std::string_view name, const std::string& left, const std::string& right,
                          const std::string& dest, Member_signs signs);
inline void call_operator_member(const char* name, const std::string& left,
                                 const std::string& right, const std::string& dest,
                                 Member_signs signs) {
    call_operator_member(std::string_view(name), left, right, dest, signs);
}

// For the life of the object, calls of one member (named by its text) or of every member (given
// the member's name) go to the given function instead of the registry; the previous routing comes
// back when it ends. Overrides nest; an override of one member comes before one of every member.
class Member_override {
  public:
    using One_member = std::function<void(const Member_arguments&)>;
    using Any_member = std::function<void(std::string_view name, const Member_arguments&)>;

    Member_override(std::string_view name, One_member function);
    explicit Member_override(Any_member function);
    ~Member_override();
    Member_override(const Member_override&) = delete;
    Member_override& operator=(const Member_override&) = delete;

  private:
    std::string name_; // empty when every member is overridden
    bool had_previous_ = false;
    One_member previous_one_;
    Any_member previous_any_;
};
