/*
 * Holds one table from names to generator functions and dispatches calls through it. A call tries
 * an override for that name, then an override for all names, then the registered function, and
 * reports the name as not built if none exists. Override objects install themselves when
 * constructed and restore the earlier state when destroyed, so nested ones must end in reverse
 * order.
 */
#include "compiler/expr/Member_registry.h"

#include "compiler/scan/Diagnostics.h"

#include <stdexcept>
#include <unordered_map>

namespace {

// A local static is built on first use, so registrations that run during static initialisation
// find the table ready.
std::unordered_map<std::string, Member_call>& members() {
    static std::unordered_map<std::string, Member_call> registry;
    return registry;
}

// The overrides that tests put in place for a scope.
std::unordered_map<std::string, Member_override::One_member>& member_overrides() {
    static std::unordered_map<std::string, Member_override::One_member> overrides;
    return overrides;
}

Member_override::Any_member& every_member_override() {
    static Member_override::Any_member override_all;
    return override_all;
}

} // namespace

void register_member(std::string_view name, Member_call function) {
    // emplace keeps the entry that is already there, so a duplicate name throws and leaves the
    // first function in place.
    if (!members().emplace(std::string(name), std::move(function)).second)
        throw std::logic_error("generator member registered twice: " + std::string(name));
}

bool member_registered(std::string_view name) {
    return members().count(std::string(name)) != 0;
}

void call_member(std::string_view name, const Member_arguments& arguments) {
    const std::string key(name);
    if (const auto one = member_overrides().find(key); one != member_overrides().end()) {
        one->second(arguments);
        return;
    }
    // An empty function object tests false, which means that no override for all names is active.
    if (every_member_override()) {
        every_member_override()(name, arguments);
        return;
    }
    const auto found = members().find(key);
    if (found == members().end()) {
        not_built_yet(key);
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
    // The destructor takes an empty name as the mark of an override for all names, so a named one
    // may not have it.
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
    // Without an earlier override the entry is erased, so that call_member's lookup goes on to the
    // registered function again.
    if (had_previous_)
        member_overrides()[name_] = std::move(previous_one_);
    else
        member_overrides().erase(name_);
}
