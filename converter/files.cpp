/*
 * Buffers the reading of the input and the writing of the output, and reports their failures
 * through RuntimeErrorStop with an error number and the place. The code after such a call counts
 * on it not returning. In the input buffer the bytes from next to end are read but not yet handed
 * out; output collects in its own buffer until the next piece does not fit, and CloseOutput sends
 * the rest.
 */
#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runstop.h"

namespace {

void FlushOutput(OutputFileRec& output) {
    OutputResult result = WriteSafeOutput(output.safe, output.buffer, output.used);
    if (!result.ok()) RuntimeErrorStop(DosErrorFromErrno(result.error), kPlaceWriteOutput);
    output.used = 0;
}

}  // namespace

// Opens the file rather than just looking it up, so one that cannot be read counts as absent, as
// does a directory.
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
    // The buffered bytes belong to the old position; kept, they would be handed out by the next
    // ReadInput.
    input.next = input.end = 0;
    if (lseek(input.fd, position, SEEK_SET) < 0) RuntimeErrorStop(DosErrorFromErrno(errno), kPlacePositionInput);
}

// The count must not exceed the buffer: once that is full, read would be asked for 0 bytes and its
// 0 taken for the end of the file.
void ReadInput(InputFileRec& input, uint8_t* bytes, size_t count) {
    if (input.end - input.next < count) {
        // The unread rest moves to the front to make room behind it. With 10 bytes left and 64
        // wanted, at least 54 more are read, and as many as fit are asked for, so later calls
        // often need no read.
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
    // Cleared before the result is checked, so that a later ReleaseInput does not close the same
    // number again.
    input.fd = -1;
    if (result != 0) RuntimeErrorStop(DosErrorFromErrno(errno), kPlaceCloseInput);
}

// May be called again or after CloseInput; a failed close is ignored here.
void ReleaseInput(InputFileRec& input) {
    if (input.fd >= 0) close(input.fd);
    input.fd = -1;
}

void CreateOutput(OutputFileRec& output, const std::string& targetName) {
    output.used = 0;
    OutputResult result = BeginSafeOutput(output.safe, targetName.c_str());
    output.fd = output.safe.fd;
    // A missing directory is "path not found", not "file not found"; a file
    // that may not be written, or is not a file, is "access denied".
    if (!result.ok())
        RuntimeErrorStop(result.error == ENOENT ? 3 : DosErrorFromErrno(result.error), kPlaceCreateOutput);
}

void WriteOutputLine(OutputFileRec& output, std::string_view line) {
    if (output.used + line.size() + 2 > sizeof output.buffer) {
        FlushOutput(output);
        // Too long even for the empty buffer, so the line is written directly. The flush before it
        // keeps the order, and emptying line leaves just the line end to be buffered.
        if (line.size() + 2 > sizeof output.buffer) {
            OutputResult result = WriteSafeOutput(output.safe, line.data(), line.size());
            if (!result.ok()) RuntimeErrorStop(DosErrorFromErrno(result.error), kPlaceWriteOutput);
            line = {};
        }
    }
    std::memcpy(output.buffer + output.used, line.data(), line.size());
    output.used += line.size();
    output.buffer[output.used++] = '\r';
    output.buffer[output.used++] = '\n';
}

// Adds no line end; otherwise buffered like a line, and a count equal to the buffer's size still
// fits once it is empty.
void WriteOutputBytes(OutputFileRec& output, const void* bytes, size_t count) {
    if (output.used + count > sizeof output.buffer) {
        FlushOutput(output);
        if (count > sizeof output.buffer) {
            OutputResult result = WriteSafeOutput(output.safe, bytes, count);
            if (!result.ok()) RuntimeErrorStop(DosErrorFromErrno(result.error), kPlaceWriteOutput);
            return;
        }
    }
    std::memcpy(output.buffer + output.used, bytes, count);
    output.used += count;
}

void CloseOutput(OutputFileRec& output) {
    // The buffered rest has to be written before the output is finished; if that fails,
    // FinishSafeOutput is not reached.
    FlushOutput(output);
    OutputResult result = FinishSafeOutput(output.safe);
    output.fd = -1;
    if (!result.ok()) RuntimeErrorStop(DosErrorFromErrno(result.error), kPlaceCloseOutput);
}

// Bytes still in the buffer are dropped, not flushed.
void AbandonOutput(OutputFileRec& output) {
    AbandonSafeOutput(output.safe);
    output.fd = -1;
}
