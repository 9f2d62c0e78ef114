// Runs the real tilpng binary in scratch folders, and reads and writes the
// PNG files of the tests with libpng directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../scratch_files.h"

struct RunResult {
    int status;  // exit status, or -1 when it did not exit normally
    std::string out, err;
};

// Runs argv[0] (a path, or a program found on PATH) in dir.
RunResult RunProgram(const std::string& dir, const std::vector<std::string>& argv);
RunResult RunTilpng(const std::string& dir, const std::vector<std::string>& args);

std::vector<std::string> ListDir(const std::string& dir);  // names, sorted

struct TileShapeRec {
    const char* name;
    const char* geometrySwitch;  // "" for 8x8
    int width, height, count, perRow;
};
extern const TileShapeRec kShapes[3];

// A tile file of 768 colour-table bytes and 16384 pixel bytes: 256 distinct
// colours and pseudo-random pixels.
std::vector<uint8_t> VariedTileFile(unsigned seed);
// The colour index shown at picture position (x, y), read from a tile file.
uint8_t ShownIndex(const std::vector<uint8_t>& tileFile, const TileShapeRec& shape, int x, int y);

// A PNG of any colour type written by libpng: pixels holds one sample per
// channel (indices for a palette image, packed to bitDepth by libpng).
struct PngPicture {
    int width = 128, height = 128;
    int colourType;  // PNG_COLOR_TYPE_...
    int bitDepth = 8;
    std::vector<uint8_t> palette;  // red, green, blue per entry
    std::vector<uint8_t> paletteAlpha;  // tRNS alpha of the first entries
    std::vector<uint8_t> samples;  // row by row, channels interleaved; 16-bit ones high byte first
};
bool WritePngFile(const std::string& path, const PngPicture& picture);
