// Reading the input and writing the output through a temporary file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tilpng.h"

namespace {

[[noreturn]] void FailFile(const char* what, const std::string& name, const char* reason) {
    Fail(std::string("tilpng: cannot ") + what + " " + name + ": " + reason);
}

}  // namespace

std::vector<uint8_t> ReadFileStart(const std::string& name, size_t limit) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) FailFile("open", name, std::strerror(errno));
    std::vector<uint8_t> bytes(limit);
    size_t got = std::fread(bytes.data(), 1, limit, file);
    int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error) FailFile("read", name, std::strerror(error));
    bytes.resize(got);
    return bytes;
}

void CreateOutput(OutputFileRec& output, const std::string& target) {
    output.file = nullptr;
    output.target = target;
    OutputResult result = BeginSafeOutput(output.safe, target.c_str());
    if (!result.ok()) FailFile("write", target, result.reason);
    // The stream has a descriptor of its own, so that closing it leaves
    // the safe output's for the fsync.
    int fd = fcntl(output.safe.fd, F_DUPFD_CLOEXEC, 0);
    output.file = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (!output.file) {
        if (fd >= 0) close(fd);
        FailOutput(output);
    }
}

void CommitOutput(OutputFileRec& output) {
    errno = 0;
    bool ok = std::fflush(output.file) == 0 && std::ferror(output.file) == 0;
    int error = ok ? 0 : errno != 0 ? errno : EIO;
    ok = std::fclose(output.file) == 0 && ok;
    output.file = nullptr;
    if (!ok) {
        if (error == 0) error = errno != 0 ? errno : EIO;
        AbandonOutput(output);
        FailFile("write", output.target, std::strerror(error));
    }
    OutputResult result = FinishSafeOutput(output.safe);
    if (!result.ok()) FailFile("write", output.target, result.reason);
}

void AbandonOutput(OutputFileRec& output) {
    if (output.file) std::fclose(output.file);
    output.file = nullptr;
    AbandonSafeOutput(output.safe);
}

void FailOutput(OutputFileRec& output) {
    int error = errno != 0 ? errno : EIO;
    AbandonOutput(output);
    FailFile("write", output.target, std::strerror(error));
}
