// Reading and writing tile files, and the file order of 32 x 32 tiles: each
// tile is stored as sixteen 8 x 8 blocks, left to right, then top to bottom.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "../device/device.h"
#include "../tilefile/safe_output.h"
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
        for (int disk = 0; disk < 1024; disk += 8) {
            int memory = BlockOrderToRowOrder(disk);
            std::memcpy(tile + (toDisk ? disk : memory), scratchTile + (toDisk ? memory : disk), 8);
        }
    }
}

// A whole read at a file offset, whatever the system hands back at a time.
bool ReadAllAt(int fd, uint8_t* buffer, size_t length, off_t offset = 0) {
    for (size_t done = 0; done < length;) {
        ssize_t n = pread(fd, buffer + done, length - done, offset + static_cast<off_t>(done));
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

// The colour table and the tiles, written safely under target; false, with
// the failure noted, when that did not work.
bool WriteTileImage(const std::string& target) {
    if (target.empty()) return FailSave(target, ENOENT);
    size_t length = BuildFileImage();
    OutputResult result = WriteFileSafely(target.c_str(), staging, length);
    if (!result.ok()) return Fail("Cannot save \"" + target + "\": " + result.reason);
    return true;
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
    if (!WriteTileImage(std::string(name))) return false;
    EditorState.modified = false;
    EditorState.fileName = name;
    return true;
}

bool WriteTileFileCopy(std::string_view path) { return WriteTileImage(std::string(path)); }
