// Reading and writing tile files, and the file order of 32 x 32 tiles: each
// tile is stored as sixteen 8 x 8 blocks, left to right, then top to bottom.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../device/device.h"
#include "../toolkit/toolkit.h"
#include "editor.h"
#include "tile_file.h"
#include "tile_store.h"

namespace {

// The pixel part is read here first, so that a file that fails half way
// leaves the bank as it was.
uint8_t staging[kTileBankSize];

std::string failure;

bool Fail(std::string line) {
    failure = std::move(line);
    return false;
}

bool FailSave(std::string_view name, int error) {
    return Fail("Cannot save \"" + std::string(name) + "\": " + std::strerror(error));
}

// Copies 8-byte rows of every 32 x 32 tile from one order to the other.
void Reorder(bool toDisk) {
    for (int n = 0; n < 16; ++n) {
        uint8_t* tile = TileBank + 1024 * n;
        std::memcpy(scratchTile, tile, 1024);
        for (int s = 0; s < 16; ++s) {
            for (int k = 0; k < 8; ++k) {
                int memory = 256 * (s / 4) + 32 * k + 8 * (s % 4);
                int disk = 64 * s + 8 * k;
                std::memcpy(tile + (toDisk ? disk : memory), scratchTile + (toDisk ? memory : disk), 8);
            }
        }
    }
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

constexpr size_t kSavedBytes = kPaletteBytes + kTilePixelBytes;

// The old bytes that a save in place writes over, put back when it fails.
uint8_t overwritten[kSavedBytes];

// Whole reads and writes at a file offset, whatever the system hands back
// at a time.
bool ReadAllAt(int fd, uint8_t* buffer, size_t length, off_t offset = 0) {
    for (size_t done = 0; done < length;) {
        ssize_t n = pread(fd, buffer + done, length - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool WriteAllAt(int fd, const uint8_t* buffer, size_t length, off_t offset = 0) {
    for (size_t done = 0; done < length;) {
        ssize_t n = pwrite(fd, buffer + done, length - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The colour table and the tiles in file order, in `staging`; returns the
// number of bytes.
size_t BuildFileImage() {
    PortOut(kDacReadIndexPort, 0);
    for (uint32_t i = 0; i < kPaletteBytes; ++i) staging[i] = PortIn(kDacDataPort);
    const TileGeometry& g = EditorState.geometry;
    size_t pixels = static_cast<size_t>(g.tileWidth) * g.tileHeight * g.tileCount;
    if (EditorState.geometryMode == 2) ToDiskOrder();
    std::memcpy(staging + kPaletteBytes, TileBank, pixels);
    if (EditorState.geometryMode == 2) FromDiskOrder();
    return kPaletteBytes + pixels;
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

// Writes the file image over the old file's bytes, keeping the file itself
// with its owner, bits and every name it has. The space is claimed first,
// and a write that fails after that puts the old bytes back. Returns 0 or
// the error.
int WriteInPlace(const std::string& target, size_t length) {
    int fd = open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st{};
    errno = 0;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int error = errno ? errno : EINVAL;
        close(fd);
        return error;
    }
    size_t oldLength = static_cast<size_t>(st.st_size);
    size_t kept = oldLength < length ? oldLength : length;
    int error = 0;
    if (!ReadAllAt(fd, overwritten, kept)) error = errno ? errno : EIO;
    if (error == 0 && oldLength < length && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length)) != 0 &&
        errno != EOPNOTSUPP)
        error = errno;
    if (error == 0) {
        errno = 0;
        bool ok = WriteAllAt(fd, staging, length) &&
                  (oldLength <= length || ftruncate(fd, static_cast<off_t>(length)) == 0) && fsync(fd) == 0;
        if (!ok) {
            error = errno ? errno : EIO;
            // Nothing more can be done when putting them back fails too.
            if (WriteAllAt(fd, overwritten, kept) && ftruncate(fd, static_cast<off_t>(oldLength)) == 0) fsync(fd);
        }
    }
    if (close(fd) != 0 && error == 0) error = errno;
    return error;
}

bool missing;

// Only a plain file can hold tiles; a folder, a pipe or a device would hang
// the read or give bytes that are no tile file. "" when path may be one.
std::string KindRefusal(const std::string& path) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
    const char* kind = S_ISDIR(st.st_mode)                          ? "a folder"
                       : S_ISFIFO(st.st_mode)                       ? "a pipe"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                    : "not a plain file";
    return "Not a tile file (" + std::string(kind) + "): " + path;
}

// A tile file's colour table holds 6-bit values; anything else (a PNG, a
// text) would turn the interface's own colours into its bytes.
bool IsColourTable(const uint8_t* palette) {
    for (uint32_t i = 0; i < kPaletteBytes; ++i)
        if (palette[i] > 63) return false;
    return true;
}

mode_t CreationMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string StripTileExtension(std::string_view name) {
    size_t stop = name.size() >= 4 ? name.size() - 4 : 0;
    for (size_t i = name.size(); i > stop; --i)
        if (name[i - 1] == '.') return std::string(name.substr(0, i - 1));
    return std::string(name);
}

const std::string& TileFileFailure() { return failure; }

void ToDiskOrder() { Reorder(true); }
void FromDiskOrder() { Reorder(false); }

bool TileFileMissing() { return missing; }

bool LoadTileFile(std::string_view name) {
    missing = false;
    std::string path(name);
    if (std::string refused = KindRefusal(path); !refused.empty()) return Fail(refused);
    if (!FileExists(path)) {
        path = StripTileExtension(name) + ".til";
        if (std::string refused = KindRefusal(path); !refused.empty()) return Fail(refused);
        if (!FileExists(path)) {
            missing = true;
            return Fail("Not found: " + std::string(name));
        }
    }
    // Not held up should the name have become a pipe since it was looked at.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Fail("Cannot open \"" + path + "\": " + std::strerror(errno));
    uint8_t palette[kPaletteBytes];
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return Fail("Not a tile file (not a plain file): " + path);
    }
    if (st.st_size < static_cast<off_t>(kPaletteBytes)) {
        close(fd);
        return Fail("Not a tile file (shorter than 768 bytes): " + path);
    }
    size_t pixels = static_cast<size_t>(st.st_size) - kPaletteBytes;
    if (pixels > kTileBankSize) pixels = kTileBankSize;  // only what fits
    errno = 0;
    bool ok = ReadAllAt(fd, palette, kPaletteBytes) && ReadAllAt(fd, staging, pixels, kPaletteBytes);
    int error = errno ? errno : EIO;
    close(fd);
    if (!ok) return Fail("Cannot read \"" + path + "\": " + std::strerror(error));
    if (!IsColourTable(palette)) return Fail("Not a tile file (colour values above 63): " + path);

    std::memcpy(TileBank, staging, pixels);
    if (EditorState.geometryMode == 2) FromDiskOrder();
    PortOut(kDacWriteIndexPort, 0);
    for (uint8_t v : palette) PortOut(kDacDataPort, v);
    EditorState.fileName = path;
    return true;
}

bool SaveTileFile(std::string_view name) {
    std::string target(name);
    if (target.empty()) return FailSave(name, ENOENT);
    size_t length = BuildFileImage();

    // Write beside the real file (through a symbolic link, if any) and
    // rename over it, so that a failed save leaves the old file whole.
    struct stat st{};
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) return FailSave(name, EISDIR);
        if (!S_ISREG(st.st_mode)) return Fail("Cannot save \"" + target + "\": Not a regular file");
        // A file that may not be written is refused, as DOS refused it.
        if (access(target.c_str(), W_OK) != 0) return FailSave(name, errno);
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return FailSave(name, EACCES);
        char resolved[PATH_MAX];
        if (realpath(target.c_str(), resolved)) target = resolved;
    }
    std::string temporary = DirectoryOf(target) + "/.tessary-save-XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) return FailSave(name, errno);

    errno = 0;
    int error = WriteAllAt(fd, staging, length) ? 0 : errno ? errno : EIO;
    // The new file takes the old one's owner, group and bits. Where the
    // system will not give them (another user's file, a group we are not
    // in), or where other names share the old file, the old file is
    // rewritten in place instead.
    bool replace = !exists || (st.st_nlink == 1 && TakeOwnerAndMode(fd, st));
    if (error == 0 && !exists && fchmod(fd, CreationMode()) != 0) error = errno;
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && replace && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    // Until the old file holds all of the new bytes, the temporary keeps a
    // complete copy of them.
    if (error == 0 && !replace) error = WriteInPlace(target, length);
    if (error != 0 || !replace) unlink(temporary.c_str());
    if (error != 0) return FailSave(name, error);
    EditorState.modified = false;
    EditorState.fileName = name;
    return true;
}

bool WriteTileFileCopy(std::string_view path) {
    bool modified = EditorState.modified;
    PString<255> fileName = EditorState.fileName;
    bool saved = SaveTileFile(path);
    EditorState.modified = modified;
    EditorState.fileName = fileName;
    return saved;
}
