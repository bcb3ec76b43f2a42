// morrel: the preprocessor the front end runs on the marked program text.
//
//   morrel <source>.bin
//
// It checks the text (every line marked with its file and line, the file markers paired, the
// main source's end marker last) and rewrites it in place, unchanged, with CR LF line ends.
// Problems go to standard output as "error,<file>,<line>,<text>", the form the front end
// translates into messages naming the source file and line; the exit status is then 1 and the
// file is left as it was.

#include "platform/Memory_pages.h"
#include "platform/Paths.h"
#include "platform/Text_list.h"
#include "tools/common/Marked_text_check.h"
#include "tools/common/Text_file.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    use_large_memory_pages();
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stdout, "error,1,0,usage: morrel <source>.bin\n");
        return 2;
    }
    const std::string path = argv[1];
    // The text is read whole and its lines seen in place: it has a line for every line of
    // the program.
    coff::File_bytes text;
    if (!path_exists(path) || !coff::read_file_bytes(path, text)) {
        std::fprintf(stdout, "error,1,0,Cannot read the marked program text %s\n", path.c_str());
        return 1;
    }
    const std::vector<std::string_view> lines = coff::split_line_views(text.text());
    const auto messages = coff::check_marked_text(std::span<const std::string_view>(lines));
    bool errors = false;
    for (const coff::Preprocessor_message& m : messages) {
        std::fprintf(stdout, "%s\n", coff::message_line(m).c_str());
        errors |= m.kind == "error";
    }
    if (errors) return 1;
    const std::string temporary = path + ".new";
    Buffered_file_writer out(temporary);
    for (std::string_view line : lines) out.write_line(line);
    if (!out.finish() || std::rename(temporary.c_str(), path.c_str()) != 0) {
        make_writable_and_delete(temporary);
        std::fprintf(stdout, "error,1,0,Cannot write the marked program text %s\n", path.c_str());
        return 1;
    }
    return 0;
}
