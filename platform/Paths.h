#pragma once
// Path helpers. Paths use '/'; the extension of a path is the text from the last '.' that
// follows the last '/'.

#include <string>
#include <string_view>

// The folder part of a path, with its trailing '/'; empty when the path names no folder.
std::string folder_of(std::string_view path);
// The file-name part of a path (everything after the last '/').
std::string file_name_of(std::string_view path);
// The extension with its dot (".bas"), or empty when the file name has none.
std::string extension_of(std::string_view path);
// True when the path's extension is ext (given with its dot), ignoring ASCII case.
bool has_extension(std::string_view path, std::string_view ext);
// Replaces the extension by ext (given with its dot); a name without one gets ext appended.
std::string replace_extension(std::string_view path, std::string_view ext);

// Makes the file writable and deletes it. A file that does not exist counts as deleted.
// False only when an existing file could not be removed.
bool make_writable_and_delete(const std::string& path);
// True when a file (or folder) of that path exists.
bool path_exists(const std::string& path);
