#pragma once
// A fresh compile state set up as after a clean pass 4 on a committed device, for running the
// library generator directly.

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

class Library_fixture : public ::testing::Test {
  protected:
    using Lines = std::vector<std::string>;

    void SetUp() override;
    void TearDown() override;

    // library_lines and message_list as they stand.
    static Lines library();
    static Lines messages();

    // The index of the first line equal to the text, or -1.
    static int index_of(const Lines& lines, const std::string& line);
    static bool holds(const Lines& lines, const std::string& line);
    // The number of lines that begin with the text.
    static int count_starting(const Lines& lines, const std::string& start);
    // At most count lines from the first equal to the text; none when no line is.
    static Lines from(const Lines& lines, const std::string& line, std::size_t count);

    // Requests the labels, runs the block loop and gives library_lines.
    static Lines blocks_for(std::initializer_list<const char*> labels);
    // Sets the suppress flag of the label's block, as #DISABLE does.
    static void suppress(const char* label);
};
