// One 8x8 block of a tile file in the Game Boy's 2-bit-per-pixel format.
#pragma once

#include <cstdint>

#include "../tilefile/tile_format.h"  // kPaletteBytes: the colour table before the pixels, never read

constexpr int kBlockSide = 8;
constexpr int kBlockBytes = 64;
constexpr int kRowBytesPerBlock = 16;

// Pixels row by row; plane 0 holds bit 0 of each pixel, plane 1 bit 1, and
// the bits above are ignored.
struct BlockRec {
    uint8_t pixels[kBlockBytes];
    uint8_t plane0[kBlockBytes];
    uint8_t plane1[kBlockBytes];
    // low byte of row 0, high byte of row 0, low byte of row 1, ...; the
    // leftmost pixel in bit 7
    uint8_t rowBytes[kRowBytesPerBlock];
};

void SplitPlanes(BlockRec& block);
void BuildRowBytes(BlockRec& block);

// A byte in decimal, as many digits as it needs.
constexpr int kMostByteDigits = 3;
struct ByteDigitsRec {
    char text[kMostByteDigits];
    uint8_t length;
};
const ByteDigitsRec& ByteDigits(uint8_t value);

// ".db " and the 16 row bytes joined by ',', without a line end, into a line
// of room for kDbLineMost + 1 characters; returns the length.
constexpr int kDbLineMost = 4 + kRowBytesPerBlock * (kMostByteDigits + 1) - 1;
int FormatDbLine(const BlockRec& block, char* line);

// Where block n begins in the file.
long BlockPosition(int block);
