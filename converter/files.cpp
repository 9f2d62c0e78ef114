#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

void FlushOutput(OutputFileRec& output) {
    if (!WriteAll(output.fd, output.buffer, output.used)) RuntimeErrorStop(WriteError(), kPlaceWriteOutput);
    output.used = 0;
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
    output.targetName = targetName;
    output.tempName.clear();
    // Overwriting used to need write access to the old file; keep it so, and
    // keep its permissions for the new one.
    struct stat existing;
    bool replacing = stat(targetName.c_str(), &existing) == 0;
    if (replacing && (S_ISDIR(existing.st_mode) || access(targetName.c_str(), W_OK) != 0))
        RuntimeErrorStop(5, kPlaceCreateOutput);
    for (int attempt = 0; output.fd < 0; ++attempt) {
        output.tempName = targetName + ".tmp" + std::to_string(getpid()) + "." + std::to_string(attempt);
        output.fd = open(output.tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (output.fd < 0 && (errno != EEXIST || attempt >= 100)) {
            int error = errno;
            output.tempName.clear();
            // A missing directory is "path not found", not "file not found".
            RuntimeErrorStop(error == ENOENT ? 3 : DosErrorFromErrno(error), kPlaceCreateOutput);
        }
    }
    if (replacing) fchmod(output.fd, existing.st_mode & 07777);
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

void CloseOutput(OutputFileRec& output) {
    FlushOutput(output);
    int result = close(output.fd);
    output.fd = -1;
    if (result != 0) RuntimeErrorStop(DosErrorFromErrno(errno), kPlaceCloseOutput);
    if (std::rename(output.tempName.c_str(), output.targetName.c_str()) != 0)
        RuntimeErrorStop(DosErrorFromErrno(errno), kPlaceCloseOutput);
    output.tempName.clear();
}

void AbandonOutput(OutputFileRec& output) {
    if (output.fd >= 0) close(output.fd);
    output.fd = -1;
    if (!output.tempName.empty()) unlink(output.tempName.c_str());
    output.tempName.clear();
}
