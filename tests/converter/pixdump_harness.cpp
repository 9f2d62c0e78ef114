/*
 * Starts pixdump or another tool as a child process, collects what it writes and turns its end
 * into a status. The usual order is to build the argument list, create the pipe or terminal, fork,
 * let the child change folder and exec, drain the output, then wait. Waiting before draining could
 * hang, as a child blocked on a full pipe does not end. Exit codes 125 to 127 come from the child
 * when changing user, changing folder or the exec fails.
 */
#include "pixdump_harness.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// The array borrows the characters of program and args and copies nothing. The null pointer at the
// end is how exec finds where the list stops.
std::vector<char*> ArgVector(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

int WaitStatus(pid_t pid) {
    int status = 0;
    // A child killed by a signal has no exit code and gives -1, as a failed wait does; real codes
    // are 0 to 255.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// On a pipe the loop ends once every copy of the write end is closed, so callers close their own
// copy first; otherwise the read would wait forever.
std::string DrainFd(int fd) {
    std::string out;
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) out.append(buffer, static_cast<size_t>(n));
        else if (n < 0 && errno == EINTR) continue;
        else break;  // end of file, or EIO once the terminal's other side is closed
    }
    return out;
}

// pixdump started in dir on a new pseudo-terminal of 80x25, whose other
// side is master.
pid_t StartOnTerminal(const std::string& dir, const std::vector<std::string>& args, int& master) {
    std::string program = PIXDUMP_BINARY;
    std::vector<char*> argv = ArgVector(program, args);
    struct winsize size = {};
    size.ws_col = 80;
    size.ws_row = 25;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) throw std::runtime_error("forkpty failed");
    if (pid == 0) {
        // _exit leaves the parent's exit handlers and copied buffers alone. The exec comes after
        // chdir, so a relative program path would be looked up from dir.
        if (chdir(dir.c_str()) != 0) _exit(126);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

}  // namespace

std::string ReadText(const std::string& path) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

bool Exists(const std::string& path) { return fs::exists(path); }

// Sorted because directory order is unspecified and callers compare whole lists. fs::relative
// resolves symbolic links, so a link is listed under its target's path: with tiles.asm pointing to
// gfx/real.asm, the latter appears twice.
std::vector<std::string> ListTree(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.push_back(fs::relative(entry.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Block n starts at byte 768 + 64 * n as long as the blocks before it hold 64 bytes each.
std::vector<uint8_t> TileFile(const std::vector<std::vector<uint8_t>>& blocks) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 768; ++i) bytes.push_back(static_cast<uint8_t>(i % 64));
    for (const auto& block : blocks) bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

RunResult RunPixdump(const std::string& dir, const std::vector<std::string>& args, const RunSetting& setting) {
    int pipeFds[2], errorFds[2];
    if (pipe(pipeFds) != 0 || pipe(errorFds) != 0) throw std::runtime_error("pipe failed");
    std::string program = PIXDUMP_BINARY;
    std::vector<char*> argv = ArgVector(program, args);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(errorFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        close(errorFds[0]);
        close(errorFds[1]);
        if (chdir(dir.c_str()) != 0) _exit(126);
        // putenv keeps the pointer it is given, so each string is duplicated first. This runs in
        // the child and leaves the tests' own environment unchanged.
        for (const std::string& e : setting.environment) putenv(strdup(e.c_str()));
        if (setting.failIo) {
            setenv("LD_PRELOAD", FAIL_IO_LIBRARY, 1);
            // A sanitizer's run time would refuse a library loaded before it.
            const char* asan = std::getenv("ASAN_OPTIONS");
            setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
        }
        // The groups go first: once the user is no longer root, setgroups and setgid are refused.
        // -1 leaves the user or group as it is.
        if (setting.gid >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(setting.gid)) != 0)) _exit(125);
        if (setting.uid >= 0 && setuid(static_cast<uid_t>(setting.uid)) != 0) _exit(125);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    close(errorFds[1]);
    RunResult result;
    result.output = DrainFd(pipeFds[0]);
    result.errors = DrainFd(errorFds[0]);  // a few lines at most, within the pipe's room
    close(pipeFds[0]);
    close(errorFds[0]);
    result.status = WaitStatus(pid);
    return result;
}

RunResult RunPixdumpOnTerminal(const std::string& dir, const std::vector<std::string>& args) {
    int master = -1;
    pid_t pid = StartOnTerminal(dir, args, master);
    RunResult result;
    result.output = DrainFd(master);
    // Closing master earlier would hang up the terminal under the running program.
    close(master);
    result.status = WaitStatus(pid);
    return result;
}

StoppedRunResult RunPixdumpOnTerminalStopped(const std::string& dir, const std::vector<std::string>& args,
                                             const std::string& outputFile) {
    int master = -1;
    pid_t pid = StartOnTerminal(dir, args, master);
    StoppedRunResult result{};
    char buffer[65536];
    ssize_t n;
    while ((n = read(master, buffer, sizeof buffer)) < 0 && errno == EINTR) {
    }
    kill(pid, SIGSTOP);
    int status = 0;
    // WUNTRACED makes waitpid return for a stop as well as for an end. If the program had already
    // ended, it is reaped here, so the last branch decodes this status and does not wait again.
    waitpid(pid, &status, WUNTRACED);
    result.midRun = WIFSTOPPED(status) && !Exists(dir + "/" + outputFile);
    if (n > 0) result.atStop.append(buffer, static_cast<size_t>(n));
    // A write to the terminal is whole by the time the stop takes effect; let
    // the terminal hand over the rest of it.
    struct pollfd ready = {master, POLLIN, 0};
    while (poll(&ready, 1, 200) > 0 && (n = read(master, buffer, sizeof buffer)) > 0)
        result.atStop.append(buffer, static_cast<size_t>(n));
    result.run.output = result.atStop;
    if (WIFSTOPPED(status)) {
        kill(pid, SIGCONT);
        result.run.output += DrainFd(master);
        result.run.status = WaitStatus(pid);
    } else {
        result.run.output += DrainFd(master);
        result.run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    close(master);
    return result;
}

// Empty entries are skipped. For "/bin::/usr/bin" begin takes 0, 5 and 6; the piece at 5 has no
// length, and after the last one begin is 15, past the size of 14. An unset PATH finds nothing.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    size_t begin = 0;
    while (begin <= rest.size()) {
        size_t end = rest.find(':', begin);
        if (end == std::string::npos) end = rest.size();
        std::string candidate = rest.substr(begin, end - begin) + "/" + program;
        if (end > begin && access(candidate.c_str(), X_OK) == 0) return true;
        begin = end + 1;
    }
    return false;
}

// A missing tool gives 127 before anything is forked, the same code as a failed exec. Any nonzero
// status, -1 included, appends the output to errors and keeps the text already there.
int RunTool(const std::string& dir, const std::vector<std::string>& argv, std::string& errors) {
    // A program with a "/" in its name is run as named, relative to dir.
    if (argv.empty() || (argv[0].find('/') == std::string::npos && !OnPath(argv[0]))) return 127;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    std::vector<char*> args = ArgVector(argv[0], {argv.begin() + 1, argv.end()});
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (chdir(dir.c_str()) != 0) _exit(126);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(pipeFds[1]);
    std::string output = DrainFd(pipeFds[0]);
    close(pipeFds[0]);
    int status = WaitStatus(pid);
    if (status != 0) errors += output;
    return status;
}
