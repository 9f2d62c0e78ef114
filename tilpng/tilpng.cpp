// The two directions: tile file to PNG, PNG to tile file.
#include "tilpng.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "../data/data.h"
#include "png/png_writer.h"
#include "../tilefile/tile_format.h"

namespace {

// Lower-cases a copy of the last four characters, so "A.PNG" matches, and so does a name that is
// just ".png".
bool EndsWithPng(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 0x7F can be.
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

// Pads or cuts the input to one full colour table and pixel part, then moves each pixel from its
// file offset to its place in the picture.
void TileFileToPng(const std::string& input, const std::string& output, const TileShape& shape) {
    std::vector<uint8_t> bytes = ReadFileStart(input, kPaletteBytes + kTilePixelBytes);
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0)
        Fail("tilpng: " + input + ": a PNG file, not a tile file");
    // Tested after the PNG signature, so that a very short PNG is still reported as a PNG. A file
    // of just the colour table passes and gives a picture of zeros.
    if (bytes.size() < kPaletteBytes) Fail("tilpng: " + input + ": not a tile file (shorter than 768 bytes)");
    bytes.resize(kPaletteBytes + kTilePixelBytes, 0);  // missing tiles are empty, as in the editor

    IndexedPicture picture;
    picture.width = PictureWidth(shape);
    picture.height = PictureHeight(shape);
    // The whole table is written, used or not, since IsTileFilePalette wants exactly 256 entries
    // when the PNG comes back.
    for (size_t i = 0; i < kPaletteBytes; ++i) picture.palette.push_back(ExpandIntensity(bytes[i]));
    picture.pixels.resize(kTilePixelBytes);
    for (size_t i = 0; i < kTilePixelBytes; ++i) {
        int x, y;
        PicturePosition(shape, i, x, y);
        // For 8x8 tiles, offset 72 is tile 1, second row, first column: x = 8, y = 1, so it lands
        // at 1 * 128 + 8 = 136.
        picture.pixels[static_cast<size_t>(y * picture.width + x)] = bytes[kPaletteBytes + i];
    }

    // Encoded before the output is created, so an encoding failure ends the run with the target
    // untouched.
    std::vector<uint8_t> png = EncodeIndexedPng(picture, output);
    OutputFileRec out;
    CreateOutput(out, output);
    // Cleared so that a stale value from an earlier call cannot pass for the reason of a failed
    // write.
    errno = 0;
    if (std::fwrite(png.data(), 1, png.size(), out.file) != png.size()) FailOutput(out);
    CommitOutput(out);
}

// A PNG that tilpng wrote, or any indexed one with --keep-indices: its
// indices are the pixels and its palette the colour table. Any other is
// mapped to the shades; the colours mapped give entries 0 to 3.
void PngToTileFile(const std::string& input, const std::string& output, const TileShape& shape, bool keepIndices) {
    // The size must match the shape exactly; the loop below relies on it, as it indexes the pixels
    // without checking.
    IndexedPicture picture = ReadPngPicture(input, PictureWidth(shape), PictureHeight(shape));
    if (keepIndices && !picture.indexed)
        Fail("tilpng: " + input + ": --keep-indices needs an indexed-colour PNG, and this one has none");
    // Starting from the default table gives a value to entries the PNG does not set: those past a
    // short palette, unused shades and a transparent shade.
    std::vector<uint8_t> bytes(kDefaultColourTable, kDefaultColourTable + kPaletteBytes);
    const std::vector<uint8_t>* pixels = &picture.pixels;
    ShadeMappingRec mapping{};
    if (keepIndices || IsTileFilePalette(picture)) {
        // Dropping the low two bits undoes the expansion: 42 is stored as 42 << 2 | 42 >> 4 = 170,
        // and 170 >> 2 is 42 again.
        for (size_t i = 0; i < picture.palette.size(); ++i) bytes[i] = picture.palette[i] >> 2;
    } else {
        mapping = MapToShades(picture, input);
        for (int shade = 0; shade < 4; ++shade)
            if (mapping.used[shade] && !mapping.transparent[shade])
                for (int c = 0; c < 3; ++c) bytes[3 * shade + c] = mapping.colour[shade][c] >> 2;
        // Points into mapping, which is therefore declared outside this branch and must outlive
        // the loop below.
        pixels = &mapping.shades;
    }
    bytes.resize(kPaletteBytes + kTilePixelBytes);
    // The same PicturePosition call as in TileFileToPng with source and destination swapped, which
    // is what makes the two directions inverse.
    for (size_t i = 0; i < kTilePixelBytes; ++i) {
        int x, y;
        PicturePosition(shape, i, x, y);
        bytes[kPaletteBytes + i] = (*pixels)[static_cast<size_t>(y * picture.width + x)];
    }

    OutputFileRec out;
    CreateOutput(out, output);
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.file) != bytes.size()) FailOutput(out);
    CommitOutput(out);
    // Printed after the commit, so a failed write reports no mapping. The line stays empty when
    // the indices were taken as they are.
    if (!mapping.line.empty()) std::printf("%s\n", mapping.line.c_str());
}

}  // namespace

void Fail(const std::string& line) { throw ProgramEnd{line, 1}; }

// The output name alone picks the direction. geometryMode must be 1 to 3, as it indexes the table
// unchecked.
void Tilpng(const TilpngOptions& options) {
    const TileShape& shape = kTileShapes[options.geometryMode - 1];
    if (EndsWithPng(options.output))
        TileFileToPng(options.input, options.output, shape);
    else
        PngToTileFile(options.input, options.output, shape, options.keepIndices);
}
