// A user macro whose body holds a RETURN block, as the macro-interface emitters write it,
// called with the parameter description a macro call writes, assembles with the register
// include file to the conversion of the caller's return type.

#include "Assembler_fixture.h"
#include "support/Compile_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/emit/Macro_interface.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"
#include "platform/Text_list.h"

#include "support/Marked_program.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// The lines RETURN_BYTE Level writes inside the definition of macro MyMac.
Lines return_byte_block() {
    scan_text("RETURN_BYTE Level", 4);
    current_macro_name = "MYMAC";
    scan_pos = static_cast<int>(std::string("RETURN_BYTE").size());
    emit_macro_interface_word("RETURN_BYTE");
    return {asm_lines.begin(), asm_lines.end()};
}

TEST(MacroReturnBlock, TheCallersReturnTypeSelectsTheConversion) {
    const Lines block = return_byte_block();
    ASSERT_FALSE(block.empty());
    TextList include;
    ASSERT_TRUE(include.load_from_file(Compile_fixture::runtime_includes() + "sources/reg_ld24.inc"));

    // The words of a call of MyMac with the description a macro call writes before it.
    const auto words_of_call = [&](const Lines& description) {
        Lines text(include.begin(), include.end());
        text.insert(text.end(), {".equ level, 0x0850", ".equ dest, 0x0852", ".macro mymac"});
        text.insert(text.end(), block.begin(), block.end());
        text.insert(text.end(), {".endm", ".text"});
        text.insert(text.end(), description.begin(), description.end());
        text.push_back("    mymac");
        const coff::Assembly a = assemble_lines(text);
        EXPECT_TRUE(a.ok()) << ::testing::PrintToString(error_lines(a));
        return a.ok() ? program_words(section_named(a, ".text")).size() : 0;
    };
    // A call used as a statement (no return wanted) keeps none of the block.
    EXPECT_EQ(words_of_call({"mymac_return=0"}), 0u);
    const std::size_t to_byte =
        words_of_call({"return_type=2", "return_var=dest", "mymac_return=1"});
    const std::size_t to_word =
        words_of_call({"return_type=3", "return_var=dest", "mymac_return=1"});
    const std::size_t to_bit = words_of_call(
        {"return_type=1", "return_var=dest", "return_bitnum=3", "mymac_return=1"});
    EXPECT_GT(to_byte, 0u);
    EXPECT_GT(to_word, 0u);
    EXPECT_GT(to_bit, 0u);
    EXPECT_NE(to_byte, to_bit) << "the bit case is its own conversion";
}

} // namespace
