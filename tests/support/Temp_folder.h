#pragma once
// A private folder under /tmp for one test, removed with everything in it afterwards.

#include <filesystem>
#include <string>
#include <vector>

class Temp_folder {
  public:
    // The folder is named "/tmp/zent_<tag>_XXXXXX"; construction throws when it cannot be made.
    explicit Temp_folder(const std::string& tag);
    ~Temp_folder();
    Temp_folder(const Temp_folder&) = delete;
    Temp_folder& operator=(const Temp_folder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A file's bytes as they are; empty when it cannot be read.
std::string file_bytes(const std::filesystem::path& path);
// Writes the bytes as they are over the file.
void write_file_bytes(const std::filesystem::path& path, const std::string& bytes);
// The names of the entries of a folder, sorted: a test sees that no temporary is left in it.
std::vector<std::string> entry_names(const std::filesystem::path& folder);

// Files of the process cannot grow past the limit for the object's lifetime: a write past it
// fails (EFBIG) as on a full disk, for root too.
class File_size_limit {
  public:
    explicit File_size_limit(unsigned long bytes);
    ~File_size_limit();
    File_size_limit(const File_size_limit&) = delete;
    File_size_limit& operator=(const File_size_limit&) = delete;

  private:
    unsigned long before_soft_;
    void (*before_handler_)(int);
};

// The process's umask set for the object's lifetime (the programs it starts take it).
class Umask_set {
  public:
    explicit Umask_set(unsigned mask);
    ~Umask_set();
    Umask_set(const Umask_set&) = delete;
    Umask_set& operator=(const Umask_set&) = delete;

  private:
    unsigned before_;
};
