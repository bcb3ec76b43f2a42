#pragma once
// Files replaced whole. The new file is made under a temporary name of its own in the same
// folder and then renamed over the old one, so that a reader (an editor, a programmer, a second
// compile) finds the old file or the new one complete, never none or a part of one. A temporary
// is created for this run alone (O_EXCL), with mode 0666 for the user's umask to narrow as for
// any file the user makes; the stop backstop holds its name while it exists, and a failure
// removes it.

#include "platform/Text_list.h"

#include <optional>
#include <string>
#include <string_view>

class Whole_file_writer {
  public:
    // Creates the temporary beside path; is_open() tells whether it could (errno why).
    explicit Whole_file_writer(const std::string& path);
    // A temporary that was not committed goes.
    ~Whole_file_writer();
    Whole_file_writer(const Whole_file_writer&) = delete;
    Whole_file_writer& operator=(const Whole_file_writer&) = delete;

    bool is_open() const { return out_.has_value() && out_->is_open(); }
    Buffered_file_writer& out() { return *out_; }
    // Writes what is left, closes the temporary and renames it over the file; false when any
    // of it failed: errno tells why, the temporary is gone and the file is as it was.
    bool commit();

  private:
    std::string path_;
    std::string temporary_;
    int slot_ = -1;
    std::optional<Buffered_file_writer> out_;
};

// The lines written as TextList::save_to_file writes them, replacing the file whole.
bool save_whole(const TextList& lines, const std::string& path);
// The bytes, replacing the file whole.
bool write_whole(const std::string& path, std::string_view bytes);
// A copy of from, replacing to whole; false when from cannot be read or the copy failed.
bool copy_whole(const std::string& from, const std::string& to);
// from's file under the second name to, replacing what was there; false when no link can be
// made (errno EXDEV across file systems).
bool link_whole(const std::string& from, const std::string& to);
// from's file under the second name to where both lie on one file system, else a copy of it.
bool link_or_copy_whole(const std::string& from, const std::string& to);
// from renamed over to; where they lie on different file systems, copied whole (from stays).
bool move_whole(const std::string& from, const std::string& to);
