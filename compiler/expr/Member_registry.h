#pragma once
// The registry through which generator members are called by their given names
// ("ADD__WD__NM__WD", "CMPEQ__BT__WD__DS" ...). Each family registers its rows as it is built;
// a member not registered yet is reported as not supported.

#include <cstdint>
#include <string>
#include <string_view>

// The arguments of one member call: the operator members take left, right and destination
// texts with their bit numbers; the comparison members also a label and a mode.
struct Member_arguments {
    std::string left;
    std::uint8_t left_bit = 0;
    std::string right;
    std::uint8_t right_bit = 0;
    std::string dest;
    std::uint8_t dest_bit = 0;
    std::string label;
    int mode = 0;
};

using Member_function = void (*)(const Member_arguments&);

// Adds a member; registering a name twice is a fault in the tables.
void register_member(std::string_view name, Member_function function);
bool member_registered(std::string_view name);
// Calls the member, or reports it as not supported yet.
void call_member(std::string_view name, const Member_arguments& arguments);

// The operator-generator call: (left, right, dest) with bit numbers 0.
void call_operator_member(std::string_view name, const std::string& left, const std::string& right,
                          const std::string& dest);
