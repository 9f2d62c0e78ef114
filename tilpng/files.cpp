// Reading the input and writing the output through a temporary file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tilpng.h"

namespace {

[[noreturn]] void FailFile(const char* what, const std::string& name, int error) {
    Fail(std::string("tilpng: cannot ") + what + " " + name + ": " + std::strerror(error));
}

mode_t CreationMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::vector<uint8_t> ReadFileStart(const std::string& name, size_t limit) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) FailFile("open", name, errno);
    std::vector<uint8_t> bytes(limit);
    size_t got = std::fread(bytes.data(), 1, limit, file);
    int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error) FailFile("read", name, error);
    bytes.resize(got);
    return bytes;
}

void CreateOutput(OutputFileRec& output, const std::string& target) {
    output = {nullptr, target, target + ".XXXXXX"};
    mode_t mode = CreationMode();
    struct stat existing{};
    if (stat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) FailFile("write", target, EISDIR);
        if (access(target.c_str(), W_OK) != 0) FailFile("write", target, errno);
        mode = existing.st_mode & 07777;
    }
    int fd = mkstemp(output.temporary.data());
    if (fd < 0) {
        int error = errno;
        output.temporary.clear();
        FailFile("write", target, error);
    }
    output.file = fdopen(fd, "wb");
    if (!output.file || fchmod(fd, mode) != 0) {
        int error = errno;
        if (!output.file) close(fd);
        AbandonOutput(output);
        FailFile("write", target, error);
    }
}

void CommitOutput(OutputFileRec& output) {
    errno = 0;
    bool ok = std::fflush(output.file) == 0 && fsync(fileno(output.file)) == 0;
    ok = std::fclose(output.file) == 0 && ok;
    output.file = nullptr;
    ok = ok && std::rename(output.temporary.c_str(), output.target.c_str()) == 0;
    if (!ok) {
        int error = errno ? errno : EIO;
        AbandonOutput(output);
        FailFile("write", output.target, error);
    }
    output.temporary.clear();
}

void AbandonOutput(OutputFileRec& output) {
    if (output.file) std::fclose(output.file);
    output.file = nullptr;
    if (!output.temporary.empty()) unlink(output.temporary.c_str());
    output.temporary.clear();
}
