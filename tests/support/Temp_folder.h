#pragma once
// A private folder under /tmp for one test, removed with everything in it afterwards.

#include <filesystem>
#include <string>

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
