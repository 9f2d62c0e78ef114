// A preloaded library that makes file operations fail on cue, for tests of
// what a program leaves behind when a save goes wrong:
//
//   LD_PRELOAD=libfail_io.so FAIL_IO=write:4096 program ...
//
// FAIL_IO is OP[:N[:TIMES]], OP one of write, fsync, close, rename:
//   write:N    write() and pwrite() store N bytes in all, the write that
//              crosses N stores only what fits (a short write), and every
//              later one fails, as on a full disk.
//   fsync:N    fsync() and fdatasync() fail once N bytes have been written
//   close:N    close() fails (the descriptor is still released, as Linux
//              does) once N bytes have been written
//   rename:N   rename() fails, and renames nothing, once N bytes have
//              been written
//   stall:N    fsync() and fdatasync(), once N bytes have been written,
//              create the file FAIL_IO_MARK (when set) and then wait
//              FAIL_IO_STALL_MS milliseconds (30 seconds when not set), or
//              until a signal comes, before they work: a test sends its
//              signal once the mark is there
// N is 0 when left out. TIMES, when given, is how many calls fail; the calls
// after them work again (a fault that passes, to test what a program does
// after a failure). Only regular files count and fail, so a program's
// terminal or pipe output is untouched.
//
// FAIL_IO_ERRNO is the error the failing calls give: a number or one of
// ENOSPC (the default), EIO, EDQUOT, EFBIG, EROFS, EACCES, EPERM.
// FAIL_IO_PATH, when set, limits counting and failing to files whose path
// holds that text (for rename: either name, a relative one taken from the
// current folder).
//
// The count starts again whenever FAIL_IO changes, so a test that preloads
// the library into itself can arm it with setenv() for one call and disarm it
// with unsetenv(). Not for threads.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

enum Op { kNone, kWrite, kFsync, kClose, kRename, kStall };

// Plain data only: the calls may come before any constructor of ours runs.
struct FaultRec {
    char seen[128];  // FAIL_IO as last seen
    Op op;
    unsigned long long budget;  // N
    long long failuresLeft;     // TIMES; -1 for no end
    unsigned long long written;
};

FaultRec fault;

template <typename F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int ErrorNumber() {
    const char* text = std::getenv("FAIL_IO_ERRNO");
    if (!text || !*text) return ENOSPC;
    static const struct {
        const char* name;
        int value;
    } kNames[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO},     {"EDQUOT", EDQUOT}, {"EFBIG", EFBIG},
                  {"EROFS", EROFS},   {"EACCES", EACCES}, {"EPERM", EPERM}};
    for (const auto& n : kNames)
        if (std::strcmp(text, n.name) == 0) return n.value;
    return std::atoi(text);
}

// The fault in force, read again from the environment at every call.
const FaultRec& Current() {
    const char* text = std::getenv("FAIL_IO");
    if (!text) text = "";
    if (std::strncmp(text, fault.seen, sizeof fault.seen) != 0) {
        fault = FaultRec{};
        std::snprintf(fault.seen, sizeof fault.seen, "%s", text);
        fault.failuresLeft = -1;
        char name[16] = {};
        unsigned long long n = 0;
        long long times = -1;
        if (std::sscanf(text, "%15[a-z]:%llu:%lld", name, &n, &times) >= 1) {
            fault.op = std::strcmp(name, "write") == 0    ? kWrite
                       : std::strcmp(name, "fsync") == 0  ? kFsync
                       : std::strcmp(name, "close") == 0  ? kClose
                       : std::strcmp(name, "rename") == 0 ? kRename
                       : std::strcmp(name, "stall") == 0  ? kStall
                                                          : kNone;
            fault.budget = n;
            fault.failuresLeft = times;
        }
    }
    return fault;
}

bool PathMatches(const char* path) {
    const char* part = std::getenv("FAIL_IO_PATH");
    if (!part || !*part) return true;
    if (!path) return false;
    char full[8192];
    if (path[0] != '/' && getcwd(full, sizeof full - 1)) {
        size_t length = std::strlen(full);
        std::snprintf(full + length, sizeof full - length, "/%s", path);
        path = full;
    }
    return std::strstr(path, part) != nullptr;
}

bool Counts(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const char* part = std::getenv("FAIL_IO_PATH");
    if (!part || !*part) return true;
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < 0) return false;
    path[n] = '\0';
    return PathMatches(path);
}

// True when this call is to fail; sets errno for it.
bool Fails(Op op) {
    if (Current().op != op || fault.written < fault.budget || fault.failuresLeft == 0) return false;
    if (fault.failuresLeft > 0) --fault.failuresLeft;
    errno = ErrorNumber();
    return true;
}

// How much of a write of count bytes may go through; 0 with errno set when
// it is to fail.
size_t Allowed(int fd, size_t count) {
    if (!Counts(fd)) return count;
    Current();
    if (fault.op == kWrite && fault.written < fault.budget && fault.written + count > fault.budget)
        count = static_cast<size_t>(fault.budget - fault.written);
    else if (count > 0 && Fails(kWrite))
        return 0;
    fault.written += count;
    return count;
}

// For stall: marks that the call has begun, then waits.
void StallIfDue(int fd) {
    if (!Counts(fd) || Current().op != kStall || fault.written < fault.budget) return;
    int error = errno;
    if (const char* mark = std::getenv("FAIL_IO_MARK"); mark && *mark) {
        int made = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (made >= 0) Real<int (*)(int)>("close")(made);
    }
    const char* stall = std::getenv("FAIL_IO_STALL_MS");
    long ms = stall && *stall ? std::atol(stall) : 30000;
    struct timespec wait = {ms / 1000, ms % 1000 * 1000000};
    nanosleep(&wait, nullptr);  // a signal ends it early
    errno = error;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* bytes, size_t count) {
    static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    size_t allowed = Allowed(fd, count);
    if (allowed == 0 && count > 0) return -1;
    return real(fd, bytes, allowed);
}

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t at) {
    static auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    size_t allowed = Allowed(fd, count);
    if (allowed == 0 && count > 0) return -1;
    return real(fd, bytes, allowed, at);
}

ssize_t pwrite64(int fd, const void* bytes, size_t count, off_t at) { return pwrite(fd, bytes, count, at); }

int fsync(int fd) {
    static auto real = Real<int (*)(int)>("fsync");
    StallIfDue(fd);
    if (Counts(fd) && Fails(kFsync)) return -1;
    return real(fd);
}

int fdatasync(int fd) {
    static auto real = Real<int (*)(int)>("fdatasync");
    StallIfDue(fd);
    if (Counts(fd) && Fails(kFsync)) return -1;
    return real(fd);
}

int close(int fd) {
    static auto real = Real<int (*)(int)>("close");
    bool fails = Counts(fd) && Fails(kClose);
    int error = errno;
    int result = real(fd);
    if (!fails) return result;
    errno = error;
    return -1;
}

int rename(const char* from, const char* to) {
    static auto real = Real<int (*)(const char*, const char*)>("rename");
    if ((PathMatches(from) || PathMatches(to)) && Fails(kRename)) return -1;
    return real(from, to);
}

}  // extern "C"
