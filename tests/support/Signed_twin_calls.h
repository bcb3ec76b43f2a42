#pragma once
// Signed members held to the text of their unsigned twins, over a table of calls.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A call of an unsigned member; its signed twin is the name with an S before it.
struct Twin_call {
    const char* member;
    const char* left;
    std::uint8_t left_bit;
    const char* right;
    std::uint8_t right_bit;
    const char* dest;
};

// The text the named member writes with the call's operands and destination (a destination
// whose name starts with B at bit 5).
std::vector<std::string> twin_call_text(const std::string& member, const Twin_call& call);

// Each call's signed member writes what its unsigned member writes.
void expect_signed_twins_write_the_unsigned_text(std::span<const Twin_call> calls);
