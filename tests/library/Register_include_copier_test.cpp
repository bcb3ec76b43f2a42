#include "compiler/core/Compile_state.h"
#include "compiler/library/Register_include_copier.h"
#include "compiler/shell/State_creation.h"
#include "support/Temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

class RegisterIncludeCopier : public ::testing::Test {
  protected:
    void SetUp() override { create_compile_state(); }

    std::string write_file(const std::string& bytes, const std::string& name = "reg_ld24.inc") {
        const std::string path = (folder_.path() / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::vector<std::string> written() const {
        return {library_lines.begin(), library_lines.end()};
    }

    Temp_folder folder_{"copier"};
};

} // namespace

TEST_F(RegisterIncludeCopier, CopiesMeaningfulLinesLowerCased) {
    const std::string path = write_file(";comment at the start\r\n"
                                        " ; one blank, then a comment\r\n"
                                        "  ; two blanks: copied\r\n"
                                        "\r\n"
                                        "   \t \r\n"
                                        "\t.equ PORTA, 0x02C2 ; port\r\n"
                                        ".IFDEF __SYSCOM_X_REQ_   \r\n"
                                        ".macro Show Value\n"
                                        "    .print \"Keep Case\"\n"
                                        ".ENDM\n"
                                        ".ENDIF");
    EXPECT_TRUE(copy_include_file(path));
    EXPECT_EQ(written(), (std::vector<std::string>{
                             "  ; two blanks: copied",
                             "\t.equ porta, 0x02c2 ; port",
                             ".ifdef __syscom_x_req_",
                             ".macro show value",
                             "    .print \"Keep Case\"",
                             ".endm",
                             ".endif",
                             ".list",
                         }));
}

TEST_F(RegisterIncludeCopier, EmptyFileGivesOnlyTheListLine) {
    EXPECT_TRUE(copy_include_file(write_file("")));
    EXPECT_EQ(written(), std::vector<std::string>{".list"});
}

TEST_F(RegisterIncludeCopier, MissingFileWritesNothing) {
    EXPECT_FALSE(copy_include_file((folder_.path() / "reg_ld24.inc").string()));
    EXPECT_TRUE(library_lines.empty());
}

TEST_F(RegisterIncludeCopier, NameInAnotherLetterCaseIsFound) {
    write_file("nop\n", "REG_LD24.INC");
    EXPECT_TRUE(copy_include_file((folder_.path() / "reg_ld24.inc").string()));
    EXPECT_EQ(written(), (std::vector<std::string>{"nop", ".list"}));
}

TEST_F(RegisterIncludeCopier, LongLinesAreCopiedWhole) {
    const std::string long_line = ".set " + std::string(1500, 'a') + ", 1";
    EXPECT_TRUE(copy_include_file(write_file(long_line + "\n")));
    EXPECT_EQ(written(), (std::vector<std::string>{long_line, ".list"}));
}
