#include "compiler/expr/Member_registry.h"

#include "compiler/scan/Diagnostics.h"

#include <stdexcept>
#include <unordered_map>

namespace {

// Families register at start-up from their own units, so the map is built on first use.
std::unordered_map<std::string, Member_function>& members() {
    static std::unordered_map<std::string, Member_function> registry;
    return registry;
}

} // namespace

void register_member(std::string_view name, Member_function function) {
    if (!members().emplace(std::string(name), function).second)
        throw std::logic_error("generator member registered twice: " + std::string(name));
}

bool member_registered(std::string_view name) {
    return members().count(std::string(name)) != 0;
}

void call_member(std::string_view name, const Member_arguments& arguments) {
    const auto found = members().find(std::string(name));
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
