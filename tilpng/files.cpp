// Reading the input and writing the output through a temporary file.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tilpng.h"

namespace {

// Reads the start of an input file and gives the output as a stdio stream whose bytes pass through
// WriteToOutput into the safe output. CreateOutput comes first, then CommitOutput puts the file in
// place or AbandonOutput drops it. Errors end in Fail, which does not return.
[[noreturn]] void FailFile(const char* what, const std::string& name, const char* reason) {
    Fail(std::string("tilpng: cannot ") + what + " " + name + ": " + reason);
}

// The stream's writes, into the safe output; a failure is kept for the
// message.
ssize_t WriteToOutput(void* cookie, const char* bytes, size_t count) {
    auto* output = static_cast<OutputFileRec*>(cookie);
    OutputResult result = WriteSafeOutput(output->safe, bytes, count);
    if (result.ok()) return static_cast<ssize_t>(count);
    // Only the first error is kept, as errno may have changed by the time FailOutput runs.
    if (output->error == 0) output->error = result.error;
    errno = result.error;
    // A cookie write function reports failure as 0, never as a negative number.
    return 0;
}

}  // namespace

std::vector<uint8_t> ReadFileStart(const std::string& name, size_t limit) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) FailFile("open", name, std::strerror(errno));
    std::vector<uint8_t> bytes(limit);
    size_t got = std::fread(bytes.data(), 1, limit, file);
    // Taken before fclose, which may change errno.
    int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error) FailFile("read", name, std::strerror(error));
    // A shorter file gives fewer bytes; a full result does not tell whether more follow.
    bytes.resize(got);
    return bytes;
}

void CreateOutput(OutputFileRec& output, const std::string& target) {
    output.file = nullptr;
    output.target = target;
    output.error = 0;
    OutputResult result = BeginSafeOutput(output.safe, target.c_str());
    if (!result.ok()) FailFile("write", target, result.reason);
    cookie_io_functions_t calls = {nullptr, WriteToOutput, nullptr, nullptr};
    // The stream keeps this pointer, so output must not move or go away before the stream is
    // closed.
    output.file = fopencookie(&output, "wb", calls);
    if (!output.file) FailOutput(output);
}

void CommitOutput(OutputFileRec& output) {
    bool ok = std::fflush(output.file) == 0 && std::ferror(output.file) == 0;
    // fclose stands first so that it runs even after a failed flush.
    ok = std::fclose(output.file) == 0 && ok;
    output.file = nullptr;
    if (!ok || output.error != 0) FailOutput(output);
    OutputResult result = FinishSafeOutput(output.safe);
    if (!result.ok()) FailFile("write", output.target, result.reason);
}

void AbandonOutput(OutputFileRec& output) {
    // Closing flushes buffered bytes through WriteToOutput, so it must come before the safe output
    // is closed.
    if (output.file) std::fclose(output.file);
    output.file = nullptr;
    AbandonSafeOutput(output.safe);
}

void FailOutput(OutputFileRec& output) {
    // Chosen before AbandonOutput, whose calls may overwrite errno.
    int error = output.error != 0 ? output.error : errno != 0 ? errno : EIO;
    AbandonOutput(output);
    FailFile("write", output.target, std::strerror(error));
}
