#include "compiler/emit/Member_registry.h"

#include "compiler/scan/Diagnostics.h"
#include "platform/Text_list.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Keyed by the members' keys: the members in the order they came and an open-addressed index
// of their positions, at most half full. A member is its key, its name (of static storage),
// its row and the number of its family's call, which the family's rows share. Built once a
// run with room for every member, in a few blocks rather than a block a member, and never
// freed: the system takes the memory back at the exit.
class Member_index {
  public:
    struct Member {
        std::uint32_t key;
        std::string_view name;
        const void* row;
        std::uint32_t rows_call;
    };

    Member_index() {
        members_.reserve(expected_member_count);
        slots_.assign(2 * expected_member_count, free_slot);
    }

    std::uint32_t add_rows_call(Member_rows_call call) {
        rows_calls_.push_back(std::move(call));
        return static_cast<std::uint32_t>(rows_calls_.size() - 1);
    }

    // False when the key is there already.
    bool add(std::uint32_t key, std::string_view name, const void* row, std::uint32_t rows_call) {
        std::size_t at = slot_of(key);
        if (slots_[at] != free_slot) return false;
        slots_[at] = static_cast<std::int32_t>(members_.size());
        members_.push_back({key, name, row, rows_call});
        if (2 * members_.size() > slots_.size()) grow();
        return true;
    }

    const Member* find(std::uint32_t key) const {
        const std::int32_t member = slots_[slot_of(key)];
        return member == free_slot ? nullptr : &members_[static_cast<std::size_t>(member)];
    }

    void call(const Member& member, const Member_arguments& arguments) const {
        rows_calls_[member.rows_call](member.row, arguments);
    }

  private:
    static constexpr std::size_t expected_member_count = 8192;
    static constexpr std::int32_t free_slot = -1;

    static std::size_t hash(std::uint32_t key) {
        return static_cast<std::size_t>((key * 0x9E3779B1u) ^ (key >> 13));
    }

    // The slot holding the key, or the free one where it would go.
    std::size_t slot_of(std::uint32_t key) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask) {
            const std::int32_t member = slots_[i];
            if (member == free_slot || members_[static_cast<std::size_t>(member)].key == key)
                return i;
        }
    }

    void grow() {
        slots_.assign(2 * slots_.size(), free_slot);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t member = 0; member < members_.size(); ++member) {
            std::size_t i = hash(members_[member].key) & mask;
            while (slots_[i] != free_slot) i = (i + 1) & mask;
            slots_[i] = static_cast<std::int32_t>(member);
        }
    }

    std::vector<Member> members_;
    std::vector<std::int32_t> slots_;         // a power of two of them
    std::deque<Member_rows_call> rows_calls_; // where they stay while a call runs
};

Member_index& members() {
    static Member_index* const registry = new Member_index;
    return *registry;
}

// The members registered by a text of no member's form, which only a call by that text
// reaches.
using Text_members = std::unordered_map<std::string, Member_call, TextHash, std::equal_to<>>;
Text_members& text_members() {
    static Text_members* const registered = new Text_members;
    return *registered;
}

// The overrides that tests put in place for a scope, by the members' names.
using Override_index =
    std::unordered_map<std::string, Member_override::One_member, TextHash, std::equal_to<>>;
Override_index& member_overrides() {
    static Override_index overrides;
    return overrides;
}

Member_override::Any_member& every_member_override() {
    static Member_override::Any_member override_all;
    return override_all;
}

bool overridden() {
    return !member_overrides().empty() || every_member_override();
}

// Runs the override for the name; false when there is none.
bool run_override(std::string_view name, const Member_arguments& arguments) {
    const Override_index& overrides = member_overrides();
    if (!overrides.empty())
        if (const auto one = overrides.find(name); one != overrides.end()) {
            one->second(arguments);
            return true;
        }
    if (every_member_override()) {
        every_member_override()(name, arguments);
        return true;
    }
    return false;
}

[[noreturn]] void registered_twice(std::string_view name) {
    throw std::logic_error("generator member registered twice: " + std::string(name));
}

} // namespace

std::uint32_t add_member_rows_call(Member_rows_call call) {
    return members().add_rows_call(std::move(call));
}

void register_member_row(const Member_name& name, const void* row, std::uint32_t rows_call) {
    if (name.key.operation == Generator_operation::none)
        throw std::logic_error("generator member of no member's form: " + std::string(name.text));
    if (!members().add(name.key.packed(), name.text, row, rows_call)) registered_twice(name.text);
}

void register_member(std::string_view name, Member_call function) {
    const std::optional<Member_key> key = parse_member_key(name);
    if (!key) {
        if (!text_members().emplace(std::string(name), std::move(function)).second)
            registered_twice(name);
        return;
    }
    // A member of its own: a family of one row, whose call is the member's.
    if (members().find(key->packed()) != nullptr) registered_twice(name);
    const std::uint32_t call = add_member_rows_call(
        [function = std::move(function)](const void*, const Member_arguments& arguments) {
            function(arguments);
        });
    if (!members().add(key->packed(), name, nullptr, call)) registered_twice(name);
}

bool member_registered(const Member_key& key) {
    return members().find(key.packed()) != nullptr;
}

bool member_registered(std::string_view name) {
    if (const std::optional<Member_key> key = parse_member_key(name))
        return member_registered(*key);
    return text_members().find(name) != text_members().end();
}

void call_member(const Member_key& key, const Member_arguments& arguments) {
    const Member_index::Member* const found = members().find(key.packed());
    // The overrides are the tests'; a compile has none, and no name is then made for them.
    if (overridden() &&
        run_override(found != nullptr ? std::string(found->name) : member_text(key), arguments))
        return;
    if (found == nullptr) {
        not_built_yet(member_text(key));
        return;
    }
    members().call(*found, arguments);
}

void call_member(std::string_view name, const Member_arguments& arguments) {
    if (const std::optional<Member_key> key = parse_member_key(name)) {
        call_member(*key, arguments);
        return;
    }
    if (overridden() && run_override(name, arguments)) return;
    if (const auto found = text_members().find(name); found != text_members().end()) {
        found->second(arguments);
        return;
    }
    not_built_yet(std::string(name));
}

namespace {

Member_arguments operator_arguments(const std::string& left, const std::string& right,
                                    const std::string& dest, Member_signs signs) {
    Member_arguments arguments;
    arguments.left = left;
    arguments.right = right;
    arguments.dest = dest;
    arguments.left_signed = signs.left;
    arguments.right_signed = signs.right;
    arguments.dest_signed = signs.dest;
    return arguments;
}

} // namespace

void call_operator_member(const Member_key& key, const std::string& left, const std::string& right,
                          const std::string& dest, Member_signs signs) {
    call_member(key, operator_arguments(left, right, dest, signs));
}

void call_operator_member(std::string_view name, const std::string& left, const std::string& right,
                          const std::string& dest, Member_signs signs) {
    call_member(name, operator_arguments(left, right, dest, signs));
}

Member_override::Member_override(std::string_view name, One_member function) : name_(name) {
    if (name_.empty()) throw std::logic_error("member override without a name");
    auto& overrides = member_overrides();
    if (const auto found = overrides.find(name_); found != overrides.end()) {
        had_previous_ = true;
        previous_one_ = std::move(found->second);
    }
    overrides[name_] = std::move(function);
}

Member_override::Member_override(Any_member function) {
    previous_any_ = std::move(every_member_override());
    every_member_override() = std::move(function);
}

Member_override::~Member_override() {
    if (name_.empty()) {
        every_member_override() = std::move(previous_any_);
        return;
    }
    if (had_previous_)
        member_overrides()[name_] = std::move(previous_one_);
    else
        member_overrides().erase(name_);
}
