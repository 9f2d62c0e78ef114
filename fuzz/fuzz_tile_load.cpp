// Loading a tile file of any contents in each of the three geometries. The
// first input byte chooses the geometry, the name the load is given (the
// file's own, without its extension, with another extension) and whether the
// file is read-only; the next two (little-endian) how many bytes of filler
// follow the rest of the input in the file, so that short inputs make files
// longer than the bank. A load either refuses (too short, read-only, or a
// value above 63 in the colour table) and leaves the bank, the colour table
// and the file name as they were, or the colour table holds the file's
// first 768 bytes and the bank the
// file's pixels in the bank's order, every byte the file did not reach as it
// was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "check.h"
#include "device/backend.h"
#include "device/device.h"
#include "editor/editor.h"
#include "editor/tile_file.h"
#include "editor/tile_store.h"

// The checks' loops carry no coverage: they would only slow the search.
#define NO_COVERAGE __attribute__((no_sanitize("coverage")))

namespace {

uint8_t bank[kTileBankSize];
uint8_t expectedBank[kTileBankSize];
uint8_t oldContents[kTileBankSize + 256];  // old contents: a different slice every run
std::string folder;
unsigned run;

NO_COVERAGE void ReadColourTable(uint8_t* table) {
    PortOut(kDacReadIndexPort, 0);
    for (uint32_t i = 0; i < kPaletteBytes; ++i) table[i] = PortIn(kDacDataPort);
}

void WriteFile(const std::string& path, const uint8_t* bytes, size_t size, bool readOnly) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    FUZZ_CHECK(fd >= 0, "cannot create %s", path.c_str());
    FUZZ_CHECK(write(fd, bytes, size) == static_cast<ssize_t>(size), "cannot write %s", path.c_str());
    if (readOnly) fchmod(fd, 0444);
    close(fd);
}

NO_COVERAGE void CheckBank(int16_t mode) {
    if (std::memcmp(bank, expectedBank, kTileBankSize) == 0) return;
    uint32_t i = 0;
    while (bank[i] == expectedBank[i]) ++i;
    FUZZ_CHECK(false, "geometry %d, bank byte %u (tile %u) is %u, expected %u", mode, i,
               i / (kTilePixelBytes / kGeometryModes[mode - 1].tileCount), bank[i], expectedBank[i]);
}

constexpr size_t kMaxInput = 70000;

NO_COVERAGE void Fill(uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 7);
}

NO_COVERAGE void CheckColourTable(const uint8_t* table, const uint8_t* file) {
    for (uint32_t i = 0; i < kPaletteBytes; ++i)
        FUZZ_CHECK(table[i] == (file[i] & 63), "colour byte %u is %u, the file holds %u", i, table[i], file[i]);
}

// The bank a loaded file should leave: its pixels over the old bank from
// byte 0, and in 32 x 32 tiles the file's 8 x 8 blocks put in their places
// (block s of a tile holds tile rows 8 (s / 4) on and columns 8 (s % 4) on).
NO_COVERAGE void ExpectLoadedBank(const uint8_t* pixels, size_t count, int16_t mode) {
    std::memcpy(expectedBank + 0, pixels, count);
    if (mode != 2) return;
    static uint8_t disk[kTilePixelBytes];
    std::memcpy(disk, expectedBank, kTilePixelBytes);
    for (int tile = 0; tile < 16; ++tile)
        for (int s = 0; s < 16; ++s)
            for (int row = 0; row < 8; ++row)
                for (int column = 0; column < 8; ++column)
                    expectedBank[1024 * tile + 32 * (8 * (s / 4) + row) + 8 * (s % 4) + column] =
                        disk[1024 * tile + 64 * s + 8 * row + column];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    HeadlessReset();
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-tile-load-XXXXXX").string();
    FUZZ_CHECK(mkdtemp(pattern.data()), "no scratch folder");
    folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    TileBank = bank;
    for (uint32_t i = 0; i < sizeof oldContents; ++i) oldContents[i] = static_cast<uint8_t>(i * 31 + i / 251);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int16_t mode = static_cast<int16_t>(1 + data[0] % 3);
    const int naming = data[0] / 3 % 3;
    const bool readOnly = data[0] / 9 % 2 == 1;
    const size_t filler = data[1] | data[2] << 8;
    const size_t given = std::min(size - 3, kMaxInput);
    const size_t fileSize = given + filler;
    static uint8_t file[kMaxInput + 65535];
    std::memcpy(file, data + 3, given);
    Fill(file + given, filler);

    EditorState = {};
    EditorState.geometryMode = mode;
    EditorState.geometry = kGeometryModes[mode - 1];
    EditorState.fileName = "(before)";
    ++run;
    std::memcpy(bank, oldContents + run % 256, kTileBankSize);
    PortOut(kDacWriteIndexPort, 0);
    for (uint32_t i = 0; i < kPaletteBytes; ++i) PortOut(kDacDataPort, oldContents[i + run % 256]);
    uint8_t tableBefore[kPaletteBytes], table[kPaletteBytes];
    ReadColourTable(tableBefore);
    std::memcpy(expectedBank, bank, kTileBankSize);

    const std::string path = folder + "/tiles.til";
    const std::string name = naming == 0 ? path : naming == 1 ? folder + "/tiles" : folder + "/tiles.bak";
    WriteFile(path, file, fileSize, readOnly);
    bool loaded = LoadTileFile(name);
    unlink(path.c_str());
    ReadColourTable(table);

    // A colour table holds 6-bit values; a file with more is no tile file.
    bool loadable = fileSize >= kPaletteBytes && !readOnly &&
                    std::all_of(file, file + kPaletteBytes, [](uint8_t v) { return v <= 63; });
    FUZZ_CHECK(loaded == loadable, "load gave %d for %zu bytes%s", loaded, fileSize, readOnly ? ", read-only" : "");
    if (!loaded) {
        FUZZ_CHECK(!TileFileFailure().empty(), "a refused load says nothing");
        FUZZ_CHECK(std::memcmp(table, tableBefore, kPaletteBytes) == 0, "a refused load changed the colour table");
        FUZZ_CHECK(EditorState.fileName.view() == "(before)", "a refused load changed the file name");
    } else {
        CheckColourTable(table, file);
        FUZZ_CHECK(EditorState.fileName.view() == path, "file name \"%s\"", std::string(EditorState.fileName).c_str());
        size_t pixels = fileSize - kPaletteBytes;
        ExpectLoadedBank(file + kPaletteBytes, pixels < kTileBankSize ? pixels : kTileBankSize, mode);
    }
    CheckBank(mode);
    return 0;
}
