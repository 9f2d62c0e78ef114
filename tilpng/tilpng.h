// tilpng: a tile file as an 8-bit indexed PNG and back, so that tiles can
// travel to and from the PNG tools of the Game Boy toolchain.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../tilefile/program_end.h"
#include "../tilefile/safe_output.h"
#include "../tilefile/tile_format.h"

// Every failure is thrown as ProgramEnd with status 1 and caught in main,
// which writes the line to standard error and returns the status. No output
// file is left behind.
[[noreturn]] void Fail(const std::string& line);

// The command line, one field per argument.
struct TilpngOptions {
    std::string input;     // 1: a tile file, or a PNG when output does not end in ".png"
    std::string output;    // 2: ending in ".png" (any case): write a PNG, else a tile file
    int geometryMode = 1;  // "/2" 32x32 tiles, "/3" 8x16 tiles, else 8x8
    bool keepIndices = false;  // --keep-indices: an indexed PNG's indices as they are
};
// Throws the usage line for anything but two names and at most one switch.
TilpngOptions ParseArguments(const std::vector<std::string>& arguments);

void Tilpng(const TilpngOptions& options);

// --help or --version as the first parameter: prints and gives the exit
// status; -1 for any other first parameter.
int AnswerInfoSwitch(const char* first);

// ---- Tile file and picture layout ------------------------------------------
struct TileShape {
    int width, height, count;
    int perRow;            // tiles side by side in the picture
    bool sixteenBlocks;    // stored in the file as 16 blocks of 8x8 each
};
extern const TileShape kTileShapes[3];  // indexed by geometry mode - 1

int PictureWidth(const TileShape& shape);
int PictureHeight(const TileShape& shape);
// Where the pixel at offset (0 .. 16383) of the file's pixel part is shown.
void PicturePosition(const TileShape& shape, size_t offset, int& x, int& y);

// ---- PNG files (libpng) -----------------------------------------------------
// An indexed picture, as written; one read may be of another colour type.
struct IndexedPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> palette;  // red, green, blue per entry, 8 bits each
    std::vector<uint8_t> pixels;   // one palette index per pixel, row by row
    // Read only: false for a PNG of another colour type, whose pixels then
    // hold red, green, blue and alpha, 8 bits each.
    bool indexed = true;
    std::vector<uint8_t> paletteAlpha;  // the first entries' alpha (tRNS); the rest are opaque
};

// Reads a PNG of the given size, with every index of an indexed one inside
// its palette; anything else fails with a line naming the problem.
IndexedPicture ReadPngPicture(const std::string& name, int width, int height);
// The picture as the bytes of an 8-bit indexed PNG; fails naming output
// when it cannot be encoded.
std::vector<uint8_t> EncodeIndexedPng(const IndexedPicture& picture, const std::string& output);

// ---- Shades of a PNG from another program (shade_mapping.cpp) ---------------
// True for the palette tilpng writes: 256 entries, every value one that a
// 6-bit colour-table value expands to, and no transparency.
bool IsTileFilePalette(const IndexedPicture& picture);

// A picture's colours mapped to the four shades by brightness.
struct ShadeMappingRec {
    std::vector<uint8_t> shades;  // one shade (0 to 3) per pixel, row by row
    bool used[4];                 // a colour went to this shade
    uint8_t colour[4][3];         // and this is it (8 bits); transparent as white
    bool transparent[4];
    std::string line;             // "shade 0 = #e0f8d0, shade 1 = ..."
};
// At most four distinct colours (fully transparent pixels counting as one,
// the lightest) or fails naming how many there are.
ShadeMappingRec MapToShades(const IndexedPicture& picture, const std::string& name);

// ---- Files -----------------------------------------------------------------
// At most limit bytes of the named file.
std::vector<uint8_t> ReadFileStart(const std::string& name, size_t limit);

// Output goes through the safe output of tilefile/ (safe_output.h): a
// temporary file beside the target, put in its place when complete, so that
// a failure leaves neither half a file nor a changed old one. What is
// written to the stream goes to the safe output; the record must stay where
// it is while the stream is open.
struct OutputFileRec {
    std::FILE* file = nullptr;
    std::string target;
    SafeOutputRec safe;
    int error = 0;  // of the first write that failed
};
void CreateOutput(OutputFileRec& output, const std::string& target);
void CommitOutput(OutputFileRec& output);
void AbandonOutput(OutputFileRec& output);  // never fails
// After a write to the stream failed: abandons the output and fails with
// the system's reason.
[[noreturn]] void FailOutput(OutputFileRec& output);
