#include "platform/Paths.h"

#include "platform/Letter_case.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

std::size_t extension_start(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return std::string_view::npos;
    if (slash != std::string_view::npos && dot < slash) return std::string_view::npos;
    return dot;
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
    if (!S_ISLNK(info.st_mode)) ::chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR);
    return std::remove(path.c_str()) == 0 || errno == ENOENT;
}
