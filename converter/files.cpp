#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runstop.h"

bool FilePresent(const std::string& name) {
    if (name.empty()) return false;
    int fd = open(name.c_str(), O_RDONLY);
    if (fd < 0) return false;
    struct stat info;
    bool isFile = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    close(fd);
    return isFile;
}

void OpenInput(InputFileRec& input, const std::string& name) {
    input.file = std::fopen(name.c_str(), "rb");
    if (!input.file) RuntimeErrorStop(DosErrorFromErrno(errno), kPlaceOpenInput);
}

void PositionInput(InputFileRec& input, long position) {
    if (position < 0) RuntimeErrorStop(kErrorNegativeSeek, kPlacePositionInput);
    if (std::fseek(input.file, position, SEEK_SET) != 0)
        RuntimeErrorStop(DosErrorFromErrno(errno), kPlacePositionInput);
}

void ReadInput(InputFileRec& input, uint8_t* bytes, size_t count) {
    if (std::fread(bytes, 1, count, input.file) == count) return;
    if (std::ferror(input.file)) RuntimeErrorStop(DosErrorFromErrno(errno), kPlaceReadBlock);
    RuntimeErrorStop(kErrorShortRead, kPlaceReadBlock);
}

void CloseInput(InputFileRec& input) {
    int result = std::fclose(input.file);
    input.file = nullptr;
    if (result != 0) RuntimeErrorStop(DosErrorFromErrno(errno), kPlaceCloseInput);
}

void CreateOutput(OutputFileRec& output, const std::string& targetName) {
    output.file = nullptr;
    output.targetName = targetName;
    output.tempName.clear();
    // Overwriting used to need write access to the old file; keep it so, and
    // keep its permissions for the new one.
    struct stat existing;
    bool replacing = stat(targetName.c_str(), &existing) == 0;
    if (replacing && (S_ISDIR(existing.st_mode) || access(targetName.c_str(), W_OK) != 0))
        RuntimeErrorStop(5, kPlaceCreateOutput);
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        output.tempName = targetName + ".tmp" + std::to_string(getpid()) + "." + std::to_string(attempt);
        fd = open(output.tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && (errno != EEXIST || attempt >= 100)) {
            int error = errno;
            output.tempName.clear();
            // A missing directory is "path not found", not "file not found".
            RuntimeErrorStop(error == ENOENT ? 3 : DosErrorFromErrno(error), kPlaceCreateOutput);
        }
    }
    if (replacing) fchmod(fd, existing.st_mode & 07777);
    output.file = fdopen(fd, "wb");
    if (!output.file) {
        int error = errno;
        close(fd);
        RuntimeErrorStop(DosErrorFromErrno(error), kPlaceCreateOutput);
    }
}

void WriteOutputLine(OutputFileRec& output, std::string_view line) {
    if (std::fwrite(line.data(), 1, line.size(), output.file) != line.size() ||
        std::fwrite("\r\n", 1, 2, output.file) != 2) {
        int error = errno;
        RuntimeErrorStop(error == 0 ? kErrorShortWrite : DosErrorFromErrno(error), kPlaceWriteOutput);
    }
}

void CloseOutput(OutputFileRec& output) {
    int result = std::fclose(output.file);
    output.file = nullptr;
    if (result != 0) RuntimeErrorStop(DosErrorFromErrno(errno), kPlaceCloseOutput);
    if (std::rename(output.tempName.c_str(), output.targetName.c_str()) != 0)
        RuntimeErrorStop(DosErrorFromErrno(errno), kPlaceCloseOutput);
    output.tempName.clear();
}

void AbandonOutput(OutputFileRec& output) {
    if (output.file) std::fclose(output.file);
    output.file = nullptr;
    if (!output.tempName.empty()) std::remove(output.tempName.c_str());
    output.tempName.clear();
}
