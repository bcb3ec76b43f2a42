/*
 * Reads the state letter of a process from its stat file under /proc and judges from it whether
 * the process is still running.
 */
#include "support/Proc_state.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace proc_state {

std::string file_text(const std::filesystem::path& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[512];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

char state_of(int pid) {
    const std::string text = file_text("/proc/" + std::to_string(pid) + "/stat");
    // The name in parentheses may itself hold ')', so the last one counts: in "7 (a) b) S 1" the
    // letter stands two past it.
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

bool has_ended(int pid) {
    if (::kill(pid, 0) != 0) return true;
    const char state = state_of(pid);
    return state == 0 || state == 'Z';
}

} // namespace proc_state
