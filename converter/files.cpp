#include "files.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "names.h"
#include "runstop.h"

namespace {

// The error of a write that stored nothing and set no errno.
int WriteError() { return errno == 0 ? kErrorShortWrite : DosErrorFromErrno(errno); }

bool WriteAll(int fd, const char* bytes, size_t count) {
    errno = 0;
    while (count > 0) {
        ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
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

void FlushOutput(OutputFileRec& output) {
    if (!WriteAll(output.fd, output.buffer, output.used)) RuntimeErrorStop(WriteError(), kPlaceWriteOutput);
    output.used = 0;
}

mode_t CreationMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Gives the open temporary the owner, group and permission bits of the old
// file; false when the system refuses any of them.
bool TakeOwnerAndMode(int fd, const struct stat& old) {
    struct stat now{};
    if (fstat(fd, &now) != 0) return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    // After the owner, which clears the set-id bits.
    if (fchmod(fd, old.st_mode & 07777) != 0 || fstat(fd, &now) != 0) return false;
    return now.st_uid == old.st_uid && now.st_gid == old.st_gid && (now.st_mode & 07777) == (old.st_mode & 07777);
}

// Copies the complete temporary over the target's own bytes, the space
// claimed first; a write that fails after that puts the old bytes back.
// Returns 0 or the error. The output buffer serves for the copy.
int RewriteInPlace(OutputFileRec& output) {
    struct stat temp{}, old{};
    if (fstat(output.fd, &temp) != 0) return errno;
    int fd = open(output.targetName.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return errno;
    errno = 0;
    if (fstat(fd, &old) != 0 || !S_ISREG(old.st_mode)) {
        int error = errno ? errno : EACCES;
        close(fd);
        return error;
    }
    off_t length = temp.st_size, oldLength = old.st_size;
    std::vector<char> overwritten(static_cast<size_t>(std::min(length, oldLength)));
    int error = 0;
    if (!TransferAllAt(pread, fd, overwritten.data(), overwritten.size(), 0)) error = errno ? errno : EIO;
    if (error == 0 && oldLength < length && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) != 0 &&
        errno != EOPNOTSUPP)
        error = errno;
    if (error == 0) {
        errno = 0;
        bool ok = true;
        for (off_t at = 0; ok && at < length;) {
            size_t piece = static_cast<size_t>(std::min<off_t>(length - at, sizeof output.buffer));
            ok = TransferAllAt(pread, output.fd, output.buffer, piece, at) &&
                 TransferAllAt(pwrite, fd, static_cast<const char*>(output.buffer), piece, at);
            at += static_cast<off_t>(piece);
        }
        ok = ok && (oldLength <= length || ftruncate(fd, length) == 0) && fsync(fd) == 0;
        if (!ok) {
            error = errno ? errno : EIO;
            // Nothing more can be done when putting them back fails too.
            if (TransferAllAt(pwrite, fd, static_cast<const char*>(overwritten.data()), overwritten.size(), 0) &&
                ftruncate(fd, oldLength) == 0)
                fsync(fd);
        }
    }
    if (close(fd) != 0 && error == 0) error = errno;
    return error;
}

}  // namespace

bool FilePresent(const std::string& name) {
    if (name.empty()) return false;
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    bool isFile = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    close(fd);
    return isFile;
}

void OpenInput(InputFileRec& input, const std::string& name) {
    input.next = input.end = 0;
    input.fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (input.fd < 0) RuntimeErrorStop(DosErrorFromErrno(errno), kPlaceOpenInput);
}

void PositionInput(InputFileRec& input, long position) {
    if (position < 0) RuntimeErrorStop(kErrorNegativeSeek, kPlacePositionInput);
    input.next = input.end = 0;
    if (lseek(input.fd, position, SEEK_SET) < 0) RuntimeErrorStop(DosErrorFromErrno(errno), kPlacePositionInput);
}

void ReadInput(InputFileRec& input, uint8_t* bytes, size_t count) {
    if (input.end - input.next < count) {
        std::memmove(input.buffer, input.buffer + input.next, input.end - input.next);
        input.end -= input.next;
        input.next = 0;
        while (input.end < count) {
            ssize_t n = read(input.fd, input.buffer + input.end, sizeof input.buffer - input.end);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) RuntimeErrorStop(DosErrorFromErrno(errno), kPlaceReadBlock);
            if (n == 0) RuntimeErrorStop(kErrorShortRead, kPlaceReadBlock);
            input.end += static_cast<size_t>(n);
        }
    }
    std::memcpy(bytes, input.buffer + input.next, count);
    input.next += count;
}

void CloseInput(InputFileRec& input) {
    int result = close(input.fd);
    input.fd = -1;
    if (result != 0) RuntimeErrorStop(DosErrorFromErrno(errno), kPlaceCloseInput);
}

void ReleaseInput(InputFileRec& input) {
    if (input.fd >= 0) close(input.fd);
    input.fd = -1;
}

void CreateOutput(OutputFileRec& output, const std::string& targetName) {
    output.fd = -1;
    output.used = 0;
    output.inPlace = false;
    output.targetName = targetName;
    output.tempName.clear();
    struct stat existing;
    bool replacing = stat(targetName.c_str(), &existing) == 0;
    if (replacing) {
        // A file without write bits was read-only under DOS, whoever runs
        // the program; and only a regular file is replaced.
        if (!S_ISREG(existing.st_mode) || (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            access(targetName.c_str(), W_OK) != 0)
            RuntimeErrorStop(5, kPlaceCreateOutput);
        char resolved[PATH_MAX];
        if (realpath(targetName.c_str(), resolved)) output.targetName = resolved;
    }
    // A short name of its own, so that any valid target name leaves room.
    output.tempName = std::string(DirectoryPart(output.targetName)) + ".pixdump-XXXXXX";
    output.fd = mkostemp(output.tempName.data(), O_CLOEXEC);
    if (output.fd < 0) {
        int error = errno;
        output.tempName.clear();
        // A missing directory is "path not found", not "file not found".
        RuntimeErrorStop(error == ENOENT ? 3 : DosErrorFromErrno(error), kPlaceCreateOutput);
    }
    if (replacing) output.inPlace = existing.st_nlink > 1 || !TakeOwnerAndMode(output.fd, existing);
    else fchmod(output.fd, CreationMode());
}

void WriteOutputLine(OutputFileRec& output, std::string_view line) {
    if (output.used + line.size() + 2 > sizeof output.buffer) {
        FlushOutput(output);
        if (line.size() + 2 > sizeof output.buffer) {
            if (!WriteAll(output.fd, line.data(), line.size())) RuntimeErrorStop(WriteError(), kPlaceWriteOutput);
            line = {};
        }
    }
    std::memcpy(output.buffer + output.used, line.data(), line.size());
    output.used += line.size();
    output.buffer[output.used++] = '\r';
    output.buffer[output.used++] = '\n';
}

void WriteOutputBytes(OutputFileRec& output, const void* bytes, size_t count) {
    if (output.used + count > sizeof output.buffer) {
        FlushOutput(output);
        if (count > sizeof output.buffer) {
            if (!WriteAll(output.fd, static_cast<const char*>(bytes), count))
                RuntimeErrorStop(WriteError(), kPlaceWriteOutput);
            return;
        }
    }
    std::memcpy(output.buffer + output.used, bytes, count);
    output.used += count;
}

void CloseOutput(OutputFileRec& output) {
    FlushOutput(output);
    if (fsync(output.fd) != 0) RuntimeErrorStop(DosErrorFromErrno(errno), kPlaceCloseOutput);
    int error = output.inPlace ? RewriteInPlace(output) : 0;
    int result = close(output.fd);
    output.fd = -1;
    if (error == 0 && result != 0) error = errno;
    if (error == 0 && !output.inPlace && rename(output.tempName.c_str(), output.targetName.c_str()) != 0) error = errno;
    if (error != 0) RuntimeErrorStop(DosErrorFromErrno(error), kPlaceCloseOutput);
    if (output.inPlace) unlink(output.tempName.c_str());
    output.tempName.clear();
}

void AbandonOutput(OutputFileRec& output) {
    if (output.fd >= 0) close(output.fd);
    output.fd = -1;
    if (!output.tempName.empty()) unlink(output.tempName.c_str());
    output.tempName.clear();
}
