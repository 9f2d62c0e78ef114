// The tile file that the editor writes and pixdump and tilpng read: the
// 768-byte colour table (256 entries of red, green, blue, 6 bits each), then
// one byte per pixel, tile after tile. The geometry is not stored in the file.
#pragma once

#include <cstdint>

constexpr uint32_t kPaletteBytes = 768;
constexpr uint32_t kTilePixelBytes = 16384;  // the tiles of every geometry
constexpr uint32_t kTileFileBytes = kPaletteBytes + kTilePixelBytes;

// A 6-bit colour-table intensity as 8 bits, 0 -> 0 and 63 -> 255, the way
// the window shows it; only the low six bits count. Shifting the 8 bits
// right by two gives the 6 bits back.
constexpr uint8_t ExpandIntensity(uint8_t v) {
    v &= 0x3F;
    return static_cast<uint8_t>(v << 2 | v >> 4);
}

struct TileGeometryRec {
    int16_t width, height, count;
};

// Indexed by geometry mode - 1: 8x8, 32x32, 8x16 tiles.
constexpr TileGeometryRec kTileGeometryTable[3] = {
    {8, 8, 256},
    {32, 32, 16},
    {8, 16, 128},
};

// A 32x32 tile lies in the file as sixteen 8x8 blocks of 64 bytes, left to
// right along a band of eight rows, the bands from top to bottom; every
// other tile lies row by row. Returns where the byte at offset (0 .. 1023)
// within a 32x32 tile of the file lies within the tile row by row.
constexpr int BlockOrderToRowOrder(int offset) {
    int block = offset / 64, row = offset % 64 / 8, column = offset % 8;
    return 256 * (block / 4) + 32 * row + 8 * (block % 4) + column;
}
