#include "platform/Paths.h"

#include "platform/Letter_case.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::size_t extension_start(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return std::string_view::npos;
    if (slash != std::string_view::npos && dot < slash) return std::string_view::npos;
    return dot;
}

bool is_directory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool is_regular_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<std::string> split_components(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

// The entry of folder named like component that is a folder (want_folder) or a regular file:
// the component itself when it is such an entry, else the first in directory order; empty when
// there is none.
std::string matching_entry(const std::string& folder, const std::string& component,
                           bool want_folder) {
    // "." and ".." are no names to match: they are the same in every letter case.
    if (component == "." || component == "..") {
        const std::string path = join_path(folder, component);
        return is_directory(path) == want_folder ? component : std::string();
    }
    // The name as written is taken when it is there with the wanted type: one stat instead of
    // reading the whole folder. Where names differ only in letter case the folder's order is
    // arbitrary anyway, so the exact one is the deterministic choice.
    {
        const std::string exact = join_path(folder, component);
        if (want_folder ? is_directory(exact) : is_regular_file(exact)) return component;
    }
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return std::string();
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entry_name(entry->d_name);
        if (!equal_ascii_nocase(entry_name, component)) continue;
        const std::string path = join_path(folder, entry_name);
        if (want_folder ? is_directory(path) : is_regular_file(path)) {
            found = entry_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace

std::string folder_of(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string file_name_of(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string extension_of(std::string_view path) {
    const std::size_t dot = extension_start(path);
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

bool has_extension(std::string_view path, std::string_view ext) {
    return equal_ascii_nocase(extension_of(path), ext);
}

std::string replace_extension(std::string_view path, std::string_view ext) {
    const std::size_t dot = extension_start(path);
    std::string out(dot == std::string_view::npos ? path : path.substr(0, dot));
    out += ext;
    return out;
}

bool path_exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool make_writable_and_delete(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    // A folder, link or device under an output's name is not ours to remove.
    if (!S_ISREG(info.st_mode)) return false;
    // A file with other names keeps its mode: it is theirs too, and the removal of one name
    // needs no write permission on the file.
    if ((info.st_mode & S_IWUSR) == 0 && info.st_nlink <= 1)
        ::chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR);
    return std::remove(path.c_str()) == 0 || errno == ENOENT;
}

bool is_regular_file_path(const std::string& path) {
    return is_regular_file(path);
}

bool is_directory_path(const std::string& path) {
    return is_directory(path);
}

std::string native_separators(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string join_path(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    std::string out(folder);
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string user_profile_folder() {
    const char* home = std::getenv("HOME");
    return home == nullptr ? std::string() : std::string(home);
}

std::string executable_folder() {
    std::string buffer(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return std::string();
    buffer.resize(static_cast<std::size_t>(length));
    return folder_of(buffer);
}

std::string find_file_nocase(std::string_view folder, std::string_view name) {
    const std::vector<std::string> parts = split_components(name);
    if (parts.empty()) return std::string();
    std::string path =
        !name.empty() && name.front() == '/' ? std::string("/") : std::string(folder);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        const std::string real = matching_entry(path, parts[i], !last);
        if (real.empty()) return std::string();
        path = join_path(path, real);
    }
    return path;
}
