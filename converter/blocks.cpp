#include "blocks.h"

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

std::string DbLine(const BlockRec& block) {
    std::string line = ".db ";
    for (int i = 0; i < kRowBytesPerBlock; ++i) {
        if (i > 0) line += ',';
        line += std::to_string(block.rowBytes[i]);
    }
    return line;
}

long BlockPosition(int block) { return kPaletteBytes + static_cast<long>(kBlockBytes) * block; }
