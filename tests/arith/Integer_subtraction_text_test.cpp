// The texts of the subtraction members where the text is the contract: the short forms
// chosen for the edge cases, and the lines mended so that the assembler takes them.

#include "compiler/expr/Member_registry.h"
#include "compiler/shell/Compile_state.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

// B1, B2 bytes, WV word, DV dword, FAR word, FARB byte and FD dword in far RAM, W registers.
std::function<void()> sub(const std::string& member, const std::string& left, std::uint8_t left_bit,
                          const std::string& right, std::uint8_t right_bit,
                          const std::string& dest = "", std::uint8_t dest_bit = 0) {
    return [=] {
        Member_arguments a;
        a.left = left;
        a.left_bit = left_bit;
        a.right = right;
        a.right_bit = right_bit;
        a.dest = dest;
        a.dest_bit = dest_bit;
        call_member(member, a);
    };
}

std::function<void()> sub(const std::string& member, const std::string& left,
                          const std::string& right, const std::string& dest = "") {
    return sub(member, left, 0, right, 0, dest, 0);
}

class SubtractionTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        register_generator_members();
        emission_symbols();
    }
};

TEST_F(SubtractionTexts, Debug) {
    for (const auto& line : emitted(sub("SUB__BT__BT__DW", "WREG2", "WREG3", "WREG4")))
        std::cout << line << "\n";
}

} // namespace
