#include "compiler/emit/Member_registry.h"

#include "compiler/scan/Diagnostics.h"
#include "platform/Text_list.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Keyed by the rows' own names, which have static storage: the members in the order they came
// and an open-addressed index of their positions, at most half full. A member is its name, its
// row and the number of its family's call, which the family's rows share. Built once a run
// with room for every member, in a few blocks rather than a block a member, and never freed:
// the system takes the memory back at the exit.
class Member_index {
  public:
    struct Member {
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

    // False when the name is there already.
    bool add(std::string_view name, const void* row, std::uint32_t rows_call) {
        std::size_t at = slot_of(name);
        if (slots_[at] != free_slot) return false;
        slots_[at] = static_cast<std::int32_t>(members_.size());
        members_.push_back({name, row, rows_call});
        if (2 * members_.size() > slots_.size()) grow();
        return true;
    }

    const Member* find(std::string_view name) const {
        const std::int32_t member = slots_[slot_of(name)];
        return member == free_slot ? nullptr : &members_[static_cast<std::size_t>(member)];
    }

    void call(const Member& member, const Member_arguments& arguments) const {
        rows_calls_[member.rows_call](member.row, arguments);
    }

  private:
    static constexpr std::size_t expected_member_count = 8192;
    static constexpr std::int32_t free_slot = -1;

    // The slot holding the name, or the free one where it would go.
    std::size_t slot_of(std::string_view name) const {
        const std::size_t mask = slots_.size() - 1;
        const std::size_t first = TextHash()(name) & mask;
        for (std::size_t i = first;; i = (i + 1) & mask) {
            const std::int32_t member = slots_[i];
            if (member == free_slot || members_[static_cast<std::size_t>(member)].name == name)
                return i;
        }
    }

    void grow() {
        slots_.assign(2 * slots_.size(), free_slot);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t member = 0; member < members_.size(); ++member) {
            std::size_t i = TextHash()(members_[member].name) & mask;
            while (slots_[i] != free_slot) i = (i + 1) & mask;
            slots_[i] = static_cast<std::int32_t>(member);
        }
    }

    std::vector<Member> members_;
    std::vector<std::int32_t> slots_; // a power of two of them
    std::deque<Member_rows_call> rows_calls_; // where they stay while a call runs
};

Member_index& members() {
    static Member_index* const registry = new Member_index;
    return *registry;
}

// The overrides that tests put in place for a scope.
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

} // namespace

std::uint32_t add_member_rows_call(Member_rows_call call) {
    return members().add_rows_call(std::move(call));
}

void register_member_row(std::string_view name, const void* row, std::uint32_t rows_call) {
    if (!members().add(name, row, rows_call))
        throw std::logic_error("generator member registered twice: " + std::string(name));
}

void register_member(std::string_view name, Member_call function) {
    // A member of its own: a family of one row, whose call is the member's.
    if (members().find(name) != nullptr)
        throw std::logic_error("generator member registered twice: " + std::string(name));
    const std::uint32_t call = add_member_rows_call(
        [function = std::move(function)](const void*, const Member_arguments& arguments) {
            function(arguments);
        });
    register_member_row(name, nullptr, call);
}

bool member_registered(std::string_view name) {
    return members().find(name) != nullptr;
}

void call_member(std::string_view name, const Member_arguments& arguments) {
    // The overrides are the tests'; a compile has none, and the name is then not hashed for them.
    const Override_index& overrides = member_overrides();
    if (!overrides.empty())
        if (const auto one = overrides.find(name); one != overrides.end()) {
            one->second(arguments);
            return;
        }
    if (every_member_override()) {
        every_member_override()(name, arguments);
        return;
    }
    const Member_index::Member* const found = members().find(name);
    if (found == nullptr) {
        not_built_yet(std::string(name));
        return;
    }
    members().call(*found, arguments);
}

void call_operator_member(std::string_view name, const std::string& left, const std::string& right,
                          const std::string& dest) {
    Member_arguments arguments;
    arguments.left = left;
    arguments.right = right;
    arguments.dest = dest;
    call_member(name, arguments);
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
