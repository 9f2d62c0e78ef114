/*
 * Turns a block's 64 pixels into its 16 row bytes and prints those as a decimal .db line.
 * SplitPlanes has to run before BuildRowBytes, which reads only the planes, and FormatDbLine reads
 * only the row bytes. The digits come from a table computed at compile time.
 */
#include "blocks.h"

#include <array>
#include <cstring>

namespace {

constexpr std::array<ByteDigitsRec, 256> MakeByteDigits() {
    std::array<ByteDigitsRec, 256> table{};
    for (int v = 0; v < 256; ++v) {
        ByteDigitsRec& d = table[v];
        d.length = v >= 100 ? 3 : v >= 10 ? 2 : 1;
        // Filled from the last digit back: 205 has length 3 and stores 5, 0, 2 into text[2],
        // text[1], text[0].
        for (int k = d.length - 1, rest = v; k >= 0; --k, rest /= 10) d.text[k] = static_cast<char>('0' + rest % 10);
    }
    return table;
}

constexpr std::array<ByteDigitsRec, 256> kByteDigits = MakeByteDigits();

}  // namespace

void SplitPlanes(BlockRec& block) {
    for (int i = 0; i < kBlockBytes; ++i) {
        block.plane0[i] = block.pixels[i] & 1;
        block.plane1[i] = (block.pixels[i] >> 1) & 1;
    }
}

void BuildRowBytes(BlockRec& block) {
    for (int r = 0; r < kBlockSide; ++r) {
        uint8_t low = 0, high = 0;
        for (int c = 0; c < kBlockSide; ++c) {
            low = static_cast<uint8_t>(low | block.plane0[r * kBlockSide + c] << (7 - c));
            high = static_cast<uint8_t>(high | block.plane1[r * kBlockSide + c] << (7 - c));
        }
        block.rowBytes[2 * r] = low;
        block.rowBytes[2 * r + 1] = high;
    }
}

const ByteDigitsRec& ByteDigits(uint8_t value) { return kByteDigits[value]; }

int FormatDbLine(const BlockRec& block, char* line) {
    std::memcpy(line, ".db ", 4);
    char* at = line + 4;
    for (int i = 0; i < kRowBytesPerBlock; ++i) {
        const ByteDigitsRec& d = kByteDigits[block.rowBytes[i]];
        // Three digits are copied whatever the length; the next byte's
        // digits or the caller's line end overwrite the spare ones.
        std::memcpy(at, d.text, kMostByteDigits);
        at += d.length;
        *at++ = ',';
    }
    // The comma after the sixteenth number is left out of the length but still written, hence the
    // one character of room beyond kDbLineMost.
    return static_cast<int>(at - line) - 1;
}

long BlockPosition(int block) { return kPaletteBytes + static_cast<long>(kBlockBytes) * block; }
