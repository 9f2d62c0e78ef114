#include "safe_output.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Short and of fixed length, so that a name of 255 characters still leaves
// room for it.
constexpr char kTemporaryName[] = ".tessary-XXXXXX";
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = 3;

// The open output's temporary file, "" when none; the signal handler reads
// it, so it is a plain array filled before the handlers can see it.
char temporary[PATH_MAX];
// A signal came while the output was open and the program's own handler
// took it: the output fails.
volatile sig_atomic_t interrupted;
bool active;  // an output is open; the handlers are ours
struct sigaction previous[kSignalCount];
bool handled[kSignalCount];
sigset_t callerMask;

uint8_t copyBuffer[65536];  // the temporary's bytes on their way into the old file
uint8_t keptBuffer[65536];  // the old file's bytes while it is rewritten, when they fit

OutputResult Result(int error) { return {error, error == 0 ? "" : std::strerror(error)}; }

void OnSignal(int signal, siginfo_t* info, void* context) {
    int savedErrno = errno;
    if (temporary[0] != '\0') unlink(temporary);
    temporary[0] = '\0';
    int i = 0;
    while (i < kSignalCount - 1 && kSignals[i] != signal) ++i;
    const struct sigaction& old = previous[i];
    if (old.sa_flags & SA_SIGINFO) {
        interrupted = 1;
        old.sa_sigaction(signal, info, context);
    } else if (old.sa_handler == SIG_DFL) {
        // Ends the program as the signal would have.
        sigaction(signal, &old, nullptr);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        raise(signal);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
    } else if (old.sa_handler != SIG_IGN) {
        interrupted = 1;
        old.sa_handler(signal);
    }
    errno = savedErrno;
}

// Holds back the three signals while the output's state changes; they
// arrive, if any came, at Release.
void Hold() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals) sigaddset(&set, s);
    sigprocmask(SIG_BLOCK, &set, &callerMask);
}

void Release() { sigprocmask(SIG_SETMASK, &callerMask, nullptr); }

void InstallHandlers() {
    struct sigaction ours{};
    ours.sa_sigaction = OnSignal;
    ours.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&ours.sa_mask);
    for (int s : kSignals) sigaddset(&ours.sa_mask, s);
    for (int i = 0; i < kSignalCount; ++i) {
        handled[i] = sigaction(kSignals[i], nullptr, &previous[i]) == 0 &&
                     ((previous[i].sa_flags & SA_SIGINFO) || previous[i].sa_handler != SIG_IGN);
        if (handled[i]) sigaction(kSignals[i], &ours, nullptr);
    }
}

void RestoreHandlers() {
    for (int i = 0; i < kSignalCount; ++i)
        if (handled[i]) sigaction(kSignals[i], &previous[i], nullptr);
    std::memset(handled, 0, sizeof handled);
}

// Copies text into a buffer of PATH_MAX; false when it does not fit.
bool CopyPath(char* into, const char* text, size_t length) {
    if (length >= PATH_MAX) return false;
    std::memcpy(into, text, length);
    into[length] = '\0';
    return true;
}

// The length of the folder part of path, with its '/'; 0 for none.
size_t FolderLength(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? static_cast<size_t>(slash - path) + 1 : 0;
}

// The file that name stands for once every symbolic link is followed; a
// name that does not exist (a dangling link's target) is the file to make.
int FollowLinks(const char* name, char* file) {
    char path[PATH_MAX], link[PATH_MAX];
    if (!CopyPath(path, name, std::strlen(name))) return ENAMETOOLONG;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st{};
        bool missing = lstat(path, &st) != 0;
        if (missing && errno != ENOENT) return errno;
        if (missing || !S_ISLNK(st.st_mode)) {
            std::strcpy(file, path);
            return 0;
        }
        ssize_t n = readlink(path, link, sizeof link - 1);
        if (n < 0) return errno;
        link[n] = '\0';
        size_t folder = link[0] == '/' ? 0 : FolderLength(path);
        if (folder + static_cast<size_t>(n) >= PATH_MAX) return ENAMETOOLONG;
        std::memcpy(path + folder, link, static_cast<size_t>(n) + 1);
    }
    return ELOOP;
}

mode_t CreationMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Gives the open temporary the owner, group and permission bits of the old
// file; false when the system refuses any of them.
bool TakeOwnerAndMode(int fd, const SafeOutputRec& output) {
    struct stat now{};
    if (fstat(fd, &now) != 0) return false;
    if ((now.st_uid != output.uid || now.st_gid != output.gid) && fchown(fd, output.uid, output.gid) != 0)
        return false;
    // After the owner, which clears the set-id bits.
    if (fchmod(fd, output.mode) != 0 || fstat(fd, &now) != 0) return false;
    return now.st_uid == output.uid && now.st_gid == output.gid && (now.st_mode & 07777) == output.mode;
}

// pread or pwrite, repeated until all of count bytes are done.
template <typename Transfer, typename Byte>
bool TransferAllAt(Transfer transfer, int fd, Byte* bytes, size_t count, off_t at) {
    errno = 0;
    while (count > 0) {
        ssize_t n = transfer(fd, bytes, count, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        at += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

int ErrorOr(int fallback) { return errno != 0 ? errno : fallback; }

// Copies the complete temporary over the target's own bytes, the space
// claimed first; a write that fails after that puts the old bytes back.
// Returns 0 or the error.
int RewriteInPlace(int from, const char* target) {
    struct stat temp{}, old{};
    if (fstat(from, &temp) != 0) return errno;
    int fd = open(target, O_RDWR | O_CLOEXEC);
    if (fd < 0) return errno;
    errno = 0;
    if (fstat(fd, &old) != 0 || !S_ISREG(old.st_mode)) {
        int error = ErrorOr(EINVAL);
        close(fd);
        return error;
    }
    off_t length = temp.st_size, oldLength = old.st_size;
    size_t keptLength = static_cast<size_t>(std::min(length, oldLength));
    std::vector<uint8_t> more;
    uint8_t* kept = keptBuffer;
    if (keptLength > sizeof keptBuffer) {
        try {
            more.resize(keptLength);
        } catch (const std::bad_alloc&) {
            close(fd);
            return ENOMEM;
        }
        kept = more.data();
    }
    int error = 0;
    if (!TransferAllAt(pread, fd, kept, keptLength, 0)) error = ErrorOr(EIO);
    if (error == 0 && oldLength < length && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) != 0 &&
        errno != EOPNOTSUPP)
        error = errno;
    if (error == 0) {
        errno = 0;
        bool ok = true;
        for (off_t at = 0; ok && at < length;) {
            size_t piece = static_cast<size_t>(std::min<off_t>(length - at, sizeof copyBuffer));
            ok = TransferAllAt(pread, from, copyBuffer, piece, at) &&
                 TransferAllAt(pwrite, fd, static_cast<const uint8_t*>(copyBuffer), piece, at);
            at += static_cast<off_t>(piece);
        }
        ok = ok && (oldLength <= length || ftruncate(fd, length) == 0) && fsync(fd) == 0;
        if (!ok) {
            error = ErrorOr(EIO);
            // Nothing more can be done when putting them back fails too.
            if (TransferAllAt(pwrite, fd, static_cast<const uint8_t*>(kept), keptLength, 0) &&
                ftruncate(fd, oldLength) == 0)
                fsync(fd);
        }
    }
    if (close(fd) != 0 && error == 0) error = errno;
    return error;
}

// So that the new name survives a crash as well as the new bytes.
int SyncFolder(const char* file) {
    char folder[PATH_MAX];
    size_t length = FolderLength(file);
    if (length == 0) CopyPath(folder, ".", 1);
    else CopyPath(folder, file, length);
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    close(fd);
    return error;
}

}  // namespace

OutputResult BeginSafeOutput(SafeOutputRec& output, const char* target) {
    if (active) return Result(EBUSY);
    output = SafeOutputRec{};
    if (*target == '\0') return Result(ENOENT);
    if (int error = FollowLinks(target, output.target)) return Result(error);
    struct stat st{};
    if (stat(output.target, &st) == 0) {
        if (S_ISDIR(st.st_mode)) return Result(EISDIR);
        if (!S_ISREG(st.st_mode)) return {EINVAL, "Not a regular file"};
        // A file without write bits may not be written, whoever runs the
        // program.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Result(EACCES);
        if (faccessat(AT_FDCWD, output.target, W_OK, AT_EACCESS) != 0) return Result(errno);
        output.exists = true;
        output.inPlace = st.st_nlink > 1;
        output.uid = st.st_uid;
        output.gid = st.st_gid;
        output.mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return Result(errno);
    }

    char name[PATH_MAX];
    size_t folder = FolderLength(output.target);
    if (folder + sizeof kTemporaryName > PATH_MAX) return Result(ENAMETOOLONG);
    std::memcpy(name, output.target, folder);
    std::memcpy(name + folder, kTemporaryName, sizeof kTemporaryName);
    Hold();
    InstallHandlers();
    interrupted = 0;
    std::memcpy(temporary, name, sizeof name);
    output.fd = mkostemp(temporary, O_CLOEXEC);
    int error = output.fd < 0 ? errno : 0;
    if (error != 0) {
        temporary[0] = '\0';
        RestoreHandlers();
    }
    active = error == 0;
    Release();
    if (error != 0) return Result(error);

    // The new file takes the old one's owner, group and bits; where the
    // system will not give them, the old file is rewritten in place.
    if (output.exists && !output.inPlace) output.inPlace = !TakeOwnerAndMode(output.fd, output);
    if (!output.exists && fchmod(output.fd, CreationMode()) != 0) {
        error = errno;
        AbandonSafeOutput(output);
        return Result(error);
    }
    return Result(0);
}

OutputResult WriteSafeOutput(SafeOutputRec& output, const void* bytes, size_t count) {
    const uint8_t* next = static_cast<const uint8_t*>(bytes);
    while (count > 0 && !interrupted) {
        ssize_t n = write(output.fd, next, count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Result(errno);
        if (n == 0) return Result(ENOSPC);
        next += n;
        count -= static_cast<size_t>(n);
    }
    return Result(interrupted ? EINTR : 0);
}

OutputResult FinishSafeOutput(SafeOutputRec& output) {
    if (output.fd < 0) return Result(EBADF);
    int error = fsync(output.fd) != 0 ? errno : 0;
    // From here the file is either put in place whole or not at all.
    Hold();
    if (error == 0 && interrupted) error = EINTR;
    if (error == 0 && output.inPlace) error = RewriteInPlace(output.fd, output.target);
    if (close(output.fd) != 0 && error == 0 && !output.inPlace) error = errno;
    output.fd = -1;
    if (error == 0 && !output.inPlace) {
        if (rename(temporary, output.target) != 0) error = errno;
        else temporary[0] = '\0';
    }
    if (temporary[0] != '\0') unlink(temporary);
    temporary[0] = '\0';
    if (error == 0 && !output.inPlace) error = SyncFolder(output.target);
    RestoreHandlers();
    active = false;
    Release();
    return Result(error);
}

void AbandonSafeOutput(SafeOutputRec& output) {
    if (output.fd < 0) return;
    Hold();
    close(output.fd);
    output.fd = -1;
    if (temporary[0] != '\0') unlink(temporary);
    temporary[0] = '\0';
    RestoreHandlers();
    active = false;
    Release();
}

OutputResult WriteFileSafely(const char* target, const void* bytes, size_t count) {
    SafeOutputRec output;
    OutputResult result = BeginSafeOutput(output, target);
    if (!result.ok()) return result;
    result = WriteSafeOutput(output, bytes, count);
    if (!result.ok()) {
        AbandonSafeOutput(output);
        return result;
    }
    return FinishSafeOutput(output);
}
