/*
 * Ends the process by force when it has not stopped by itself within a grace period after a stop
 * signal. Ordinary code arms the timer once and keeps fixed slots up to date with the child,
 * files, folder and report concerned. note_stop_signal starts the countdown, and on expiry SIGALRM
 * runs on_backstop, which kills, deletes, reports and exits. The handler may interrupt the program
 * anywhere, even inside the allocator, so it works from static storage and direct system calls
 * without using the heap.
 */
#include "platform/Stop_backstop.h"

#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr std::size_t path_room = 4096;
constexpr std::size_t report_room = 256;

// A registered text; the handler uses it only while ready is set, so that a text being
// changed is never half read.
template <std::size_t N> struct Slot {
    volatile std::sig_atomic_t ready = 0;
    char text[N] = {};

    void set(const std::string& value) {
        ready = 0;
        // One byte is kept for the terminating zero: a path slot of 4096 takes up to 4095
        // characters. An empty text also leaves ready at 0, which is how a slot is released.
        const std::size_t n = value.size() < N ? value.size() : 0; // too long: none
        std::memcpy(text, value.data(), n);
        text[n] = '\0';
        ready = n > 0 ? 1 : 0;
    }
};

Slot<path_room> files[stop_file_slots];
Slot<path_room> temporaries[stop_temporary_slots];
Slot<path_room> folder;
Slot<path_room> report_path;
Slot<report_room> report_text;
volatile std::sig_atomic_t child_pid = 0;
volatile std::sig_atomic_t armed = 0;
volatile std::sig_atomic_t counting = 0;
int backstop_status = 1;
long grace_ns = 0;
timer_t timer{};

// The files in the folder (one level: the tool folders hold files only), then the folder.
void remove_folder(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        alignas(8) char buffer[4096];
        for (;;) {
            // Reads the entries straight into the stack buffer, as opendir would allocate memory.
            // Zero means the end of the folder and a negative result an error; both end the loop.
            const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (long at = 0; at < n;) {
                // struct linux_dirent64: inode (8), offset (8), record length (2), type (1),
                // then the name.
                unsigned short length = 0;
                std::memcpy(&length, buffer + at + 16, sizeof length);
                const char* name = buffer + at + 19;
                // An entry that cannot be unlinked as a file is tried as an empty folder. If
                // anything remains, the final rmdir fails and the folder stays.
                if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 &&
                    ::unlinkat(fd, name, 0) != 0)
                    ::unlinkat(fd, name, AT_REMOVEDIR);
                at += length;
            }
        }
        ::close(fd);
    }
    ::rmdir(path);
}

bool write_report() {
    // Having no report registered counts as success, so the exit status stays the one given when
    // arming.
    if (!report_path.ready || !report_text.ready) return true;
    const int fd = ::open(report_path.text, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const std::size_t size = std::strlen(report_text.text);
    const bool written = ::write(fd, report_text.text, size) == static_cast<ssize_t>(size);
    return ::close(fd) == 0 && written;
}

extern "C" void on_backstop(int) {
    // The child goes first, so that it is not still writing while its files are deleted. The test
    // for a positive id matters: kill with 0 would signal this process's own group.
    const pid_t child = static_cast<pid_t>(child_pid);
    if (child > 0) {
        ::kill(-child, SIGKILL);
        ::kill(child, SIGKILL);
    }
    for (const Slot<path_room>& file : files)
        if (file.ready) ::unlink(file.text);
    for (const Slot<path_room>& file : temporaries)
        if (file.ready) ::unlink(file.text);
    if (folder.ready) remove_folder(folder.text);
    const bool reported = write_report();
    ::_exit(reported ? backstop_status : 1);
}

} // namespace

void arm_stop_backstop(int grace_ms, int exit_status) {
    if (armed) return;
    backstop_status = exit_status;
    grace_ns = static_cast<long>(grace_ms) * 1000000L;
    struct sigaction action = {};
    action.sa_handler = on_backstop;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGALRM, &action, nullptr) != 0) return;
    sigevent event = {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) return;
    // Set last, once both the handler and the timer exist; if either fails, note_stop_signal does
    // nothing.
    armed = 1;
}

void note_stop_signal() {
    // A second signal does not restart the countdown, so repeated Ctrl-C cannot postpone the end.
    if (!armed || counting) return;
    counting = 1;
    // The interval stays zero, so the timer fires once. A grace of 2500 ms becomes 2 s and
    // 500000000 ns.
    itimerspec when = {};
    when.it_value.tv_sec = grace_ns / 1000000000L;
    when.it_value.tv_nsec = grace_ns % 1000000000L;
    ::timer_settime(timer, 0, &when, nullptr);
}

void set_stop_child(int pid) {
    child_pid = pid;
}

void set_stop_file(int slot, const std::string& path) {
    if (slot >= 0 && slot < stop_file_slots) files[slot].set(path);
}

int add_stop_temporary(const std::string& path) {
    for (int slot = 0; slot < stop_temporary_slots; ++slot)
        if (!temporaries[slot].ready) {
            temporaries[slot].set(path);
            // set refuses an empty or overlong path, so ready tells whether the slot was really
            // taken. The -1 returned otherwise can be passed to drop_stop_temporary, which ignores
            // it.
            return temporaries[slot].ready ? slot : -1;
        }
    return -1;
}

void drop_stop_temporary(int slot) {
    if (slot >= 0 && slot < stop_temporary_slots) temporaries[slot].set("");
}

// While a hold exists, an expiring timer leaves SIGALRM pending, and the backstop runs once the
// signal is unblocked. Restoring the earlier mask instead of just unblocking lets holds nest.
Stop_hold::Stop_hold() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGALRM);
    ::sigprocmask(SIG_BLOCK, &set, &before_);
}

Stop_hold::~Stop_hold() {
    ::sigprocmask(SIG_SETMASK, &before_, nullptr);
}

void set_stop_folder(const std::string& path) {
    folder.set(path);
}

void set_stop_report(const std::string& path, const std::string& text) {
    // write_report needs both slots ready, so an empty path or text switches the report off.
    report_text.set(text);
    report_path.set(path);
}
