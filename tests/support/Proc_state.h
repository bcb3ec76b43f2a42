#pragma once
// Reading /proc about the processes a test started.

#include <filesystem>
#include <string>

namespace proc_state {

// A file of /proc, "" when it cannot be read. The process may end between the open and the
// read, which then fails with ESRCH: a stream would throw there, so the file is read directly.
std::string file_text(const std::filesystem::path& path);

// The process's state letter ('Z' once it has ended and waits for its parent), 0 when it is
// gone.
char state_of(int pid);

// True when the process has ended: gone, or a zombie.
bool has_ended(int pid);

} // namespace proc_state
