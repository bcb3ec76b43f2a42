#include "platform/Process_runner.h"

#include "platform/Stop_backstop.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A posix_spawn object with its init and destroy calls; a failed set-up call marks it unusable.
template <typename T, int (*init)(T*), int (*destroy)(T*)> class Spawn_object {
  public:
    Spawn_object() { ok_ = init(&object_) == 0; }
    ~Spawn_object() {
        if (ok_) destroy(&object_);
    }
    Spawn_object(const Spawn_object&) = delete;
    Spawn_object& operator=(const Spawn_object&) = delete;
    T* get() { return &object_; }
    bool ok() const { return ok_; }
    void check(int result) { ok_ = ok_ && result == 0; }

  private:
    T object_{};
    bool ok_ = false;
};

using File_actions = Spawn_object<posix_spawn_file_actions_t, posix_spawn_file_actions_init,
                                  posix_spawn_file_actions_destroy>;
using Spawn_attributes =
    Spawn_object<posix_spawnattr_t, posix_spawnattr_init, posix_spawnattr_destroy>;

// Moves whatever the pipe holds now into output; false once the pipe is closed at the far end.
bool drain(int fd, std::string& output) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

void record_status(int status, Process_result& result) {
    if (WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signalled = true;
    }
}

// A descriptor that becomes readable when the process ends, or -1 where the kernel has none.
int open_process_descriptor(pid_t pid) {
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd < 0) return -1;
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
#else
    (void)pid;
    return -1;
#endif
}

// Kills the program and the process group it leads, and reaps it.
void kill_group(pid_t pid, int& status) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

Process_result run_process(const std::string& program, const std::vector<std::string>& arguments,
                           const Process_options& options) {
    Process_result result;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        result.pipe_failed = true;
        result.start_error = std::strerror(errno);
        return result;
    }
    const int read_end = fds[0];
    const int write_end = fds[1];

    File_actions actions;
    actions.check(posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0));
    actions.check(posix_spawn_file_actions_adddup2(actions.get(), write_end, 1));
    actions.check(posix_spawn_file_actions_adddup2(actions.get(), write_end, 2));
    if (!options.working_folder.empty())
        actions.check(
            posix_spawn_file_actions_addchdir_np(actions.get(), options.working_folder.c_str()));
    // Its own process group, so that a kill at the time limit reaches what it started, and
    // the default signal dispositions and mask whatever this process has set.
    Spawn_attributes attributes;
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    attributes.check(posix_spawnattr_setflags(
        attributes.get(), POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
    attributes.check(posix_spawnattr_setpgroup(attributes.get(), 0));
    attributes.check(posix_spawnattr_setsigmask(attributes.get(), &none));
    attributes.check(posix_spawnattr_setsigdefault(attributes.get(), &all));

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    int spawned = EINVAL;
    if (actions.ok() && attributes.ok())
        spawned = posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), argv.data(),
                              environ);
    ::close(write_end);
    if (spawned != 0) {
        ::close(read_end);
        result.start_error = std::strerror(spawned);
        return result;
    }
    result.started = true;
    set_stop_child(static_cast<int>(pid));
    if (options.started) options.started(static_cast<int>(pid));
    ::fcntl(read_end, F_SETFL, ::fcntl(read_end, F_GETFL) | O_NONBLOCK);
    const int process_end = open_process_descriptor(pid);

    const Clock::time_point start = Clock::now();
    Clock::time_point last_pump = start;
    bool pipe_open = true;
    bool ended = false;
    int status = 0;
    while (!ended) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        if (options.time_limit_ms > 0 && elapsed >= options.time_limit_ms) {
            kill_group(pid, status);
            result.timed_out = true;
            break;
        }
        // The wait is on the pipe while it is open (the tool's output or its end) and on the
        // process's own end; without a descriptor for that, short sleeps once the pipe is
        // closed until the process has been reaped.
        int wait_ms = pipe_open || process_end >= 0 ? 100 : 2;
        if (options.time_limit_ms > 0)
            wait_ms = std::min<long long>(wait_ms, options.time_limit_ms - elapsed);
        pollfd waits[2];
        nfds_t count = 0;
        if (pipe_open) waits[count++] = pollfd{read_end, POLLIN, 0};
        if (process_end >= 0) waits[count++] = pollfd{process_end, POLLIN, 0};
        const int ready = ::poll(count > 0 ? waits : nullptr, count, wait_ms);
        if (ready > 0 && pipe_open && waits[0].revents != 0)
            pipe_open = drain(read_end, result.output);
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) ended = true;
        if (Clock::now() - last_pump >= std::chrono::milliseconds(100)) {
            if (options.pump) options.pump();
            last_pump = Clock::now();
            if (!ended && options.should_stop && options.should_stop()) {
                kill_group(pid, status);
                result.stopped = true;
                break;
            }
        }
    }
    // What is left in the pipe; a process it started may still hold the pipe open, so only
    // what is there now.
    drain(read_end, result.output);
    ::close(read_end);
    if (process_end >= 0) ::close(process_end);
    set_stop_child(0);
    record_status(status, result);
    if (result.timed_out || result.stopped) result.exit_status = -1;
    return result;
}
