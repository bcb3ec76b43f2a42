/*
 * Gives tests a throwaway folder, whole-file byte access, and scoped changes to the process's file
 * size limit and umask. Each class saves or makes its state in the constructor and undoes it in
 * the destructor. The limit and the umask belong to the whole process, so overlapping objects of
 * one class must end in reverse order of creation to restore the right values.
 */
#include "support/Temp_folder.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

Temp_folder::Temp_folder(const std::string& tag) {
    std::string pattern = "/tmp/zent_" + tag + "_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp overwrites the X's in place and needs a terminated, writable buffer.
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
    path_ = name.data();
}

Temp_folder::~Temp_folder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

void write_file_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> entry_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

File_size_limit::File_size_limit(unsigned long bytes) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    before_soft_ = limit.rlim_cur;
    // The hard limit stays as it was, so the destructor may raise the soft limit again without
    // privileges.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The write then fails rather than the signal ending the test.
    before_handler_ = std::signal(SIGXFSZ, SIG_IGN);
}

File_size_limit::~File_size_limit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = before_soft_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, before_handler_);
}

Umask_set::Umask_set(unsigned mask) : before_(::umask(mask)) {}

Umask_set::~Umask_set() {
    ::umask(before_);
}
