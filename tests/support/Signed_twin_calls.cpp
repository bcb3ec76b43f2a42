/*
 * Emits each call under the member's own name and under that name with S in front, and expects
 * equal text, naming the member when the two differ.
 */
#include "support/Signed_twin_calls.h"

#include "support/Emission_fixture.h"

#include <gtest/gtest.h>

std::vector<std::string> twin_call_text(const std::string& member, const Twin_call& call) {
    return emitted(member_call(member, call.left, call.left_bit, call.right, call.right_bit,
                               call.dest, std::string(call.dest).starts_with("B") ? 5 : 0));
}

void expect_signed_twins_write_the_unsigned_text(std::span<const Twin_call> calls) {
    for (const Twin_call& c : calls)
        EXPECT_EQ(twin_call_text("S" + std::string(c.member), c), twin_call_text(c.member, c))
            << c.member;
}
