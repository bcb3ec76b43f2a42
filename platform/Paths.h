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

// Makes the file writable and deletes it; only a regular file (not a folder, link or device)
// is deleted. A file that does not exist counts as deleted. False when something exists
// under the path and was not removed.
bool make_writable_and_delete(const std::string& path);
// True when a file (or folder) of that path exists.
bool path_exists(const std::string& path);
// True when the path leads (through links) to a regular file.
bool is_regular_file_path(const std::string& path);
// True when the path leads (through links) to a folder.
bool is_directory_path(const std::string& path);

// Windows path texts from program sources: '\' separators become '/'.
std::string native_separators(std::string_view path);
// Joins a folder and a name with one '/' between them; an empty folder leaves the name alone.
std::string join_path(std::string_view folder, std::string_view name);
// The per-user folder (the USERPROFILE folder of the Windows programs): $HOME, or empty when
// it is unset or empty.
std::string user_profile_folder();
// The folder of the running program, with its trailing '/'; empty when it cannot be read.
std::string executable_folder();
// Finds a file whose name may arrive in another letter case: each component of name is looked
// up in its folder ignoring ASCII case, the first match in directory order winning. Returns
// the path with the real names found, or empty when there is no such regular file. An empty
// folder means the current folder; an absolute name ignores the folder.
std::string find_file_nocase(std::string_view folder, std::string_view name);
