#pragma once
// The preprocessor run on the marked program text, the translation of its messages into
// loader messages that name the source file and line, and the program's Device line.

#include "platform/Text_list.h"

#include <string>
#include <vector>

namespace lodrel {

// Saves the marked lines to bin_path, lets the preprocessor rewrite the file, reads it back
// and looks for the Device line. True when the preprocessor succeeded and the device, if
// one was named, was accepted. The marked lines are emptied, except after a refused device.
bool preprocess_and_find_device(const std::string& bin_path, TextList& marked_lines);
// Runs includes_folder + "morrel" on the .bin file; true on exit status 0.
bool run_preprocessor(const std::string& bin_path);
// One loader message for each error or warning line whose file number is in the file table.
// The path of file number `file` in file_table_lines, as the user or an INCLUDE line named it;
// empty when the table has no such file.
std::string file_table_path(long file);
void translate_preprocessor_messages(const std::vector<std::string>& output_lines);
// A child's output as lines: a control character (0 to 13) ends a line, each line is trimmed
// of blanks and controls at both ends; a last line without its line end is kept.
std::vector<std::string> child_output_lines(const std::string& output);
void add_loader_message(const std::string& text);
// The device name of a Device line ("device = 24fj64ga002" after the line's prefix), lower
// case; empty for any other line.
std::string extract_device_name(const std::string& line, const std::string& word);

} // namespace lodrel
