#include "compiler/emit/Member_registry.h"

#include "compiler/scan/Diagnostics.h"
#include "platform/Text_list.h"

#include <functional>
#include <stdexcept>
#include <unordered_map>

namespace {

// Keyed by the rows' own names, which have static storage. Built once a run, with room for
// every member, and never freed: the system takes the memory back at the exit.
using Member_index = std::unordered_map<std::string_view, Member_call>;
constexpr std::size_t expected_member_count = 8192;

Member_index& members() {
    static Member_index* const registry = [] {
        auto* index = new Member_index;
        index->reserve(expected_member_count);
        return index;
    }();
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

void register_member(std::string_view name, Member_call function) {
    if (!members().emplace(name, std::move(function)).second)
        throw std::logic_error("generator member registered twice: " + std::string(name));
}

bool member_registered(std::string_view name) {
    return members().count(name) != 0;
}

void call_member(std::string_view name, const Member_arguments& arguments) {
    if (const auto one = member_overrides().find(name); one != member_overrides().end()) {
        one->second(arguments);
        return;
    }
    if (every_member_override()) {
        every_member_override()(name, arguments);
        return;
    }
    const auto found = members().find(name);
    if (found == members().end()) {
        not_built_yet(std::string(name));
        return;
    }
    found->second(arguments);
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
