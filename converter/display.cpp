#include "display.h"

#include <cstring>

#include "console.h"

namespace {

// Screen places of the block display.
constexpr int kPixelColumn = 1, kPlane0Column = 21, kPlane1Column = 41, kPixelRow = 5;
constexpr int kLowByteColumn = 28, kHighByteColumn = 48, kRowByteRow = 15;

// value written `lead` cells left of the tail's first cell
void Stamp(char* tail, int lead, uint8_t value) {
    const ByteDigitsRec& d = ByteDigits(value);
    for (int k = lead; k < d.length; ++k) tail[k - lead] = d.text[k];
}

void WriteTail(int column, int row, const char* tail) {
    for (int k = 0; k < kTailCells; ++k)
        if (tail[k]) ConsoleWriteAt(column + k, row, std::string_view(&tail[k], 1));
}

}  // namespace

void DisplayStart(BlockDisplayRec& display) { std::memset(&display, 0, sizeof display); }

void DisplayNote(BlockDisplayRec& display, const BlockRec& block) {
    display.any = true;
    display.latest = block;
    // Only the last pixels of a row reach past its eighth column.
    for (int r = 0; r < kBlockSide; ++r)
        for (int c = kBlockSide - kTailCells; c < kBlockSide; ++c)
            Stamp(display.pixelTail[r], kBlockSide - c, block.pixels[r * kBlockSide + c]);
    for (int i = 0; i < kRowBytesPerBlock; ++i) Stamp(display.rowByteTail[i], 1, block.rowBytes[i]);
}

void DisplayShow(const BlockDisplayRec& display) {
    if (!display.any) return;
    const BlockRec& block = display.latest;
    for (int r = 0; r < kBlockSide; ++r) {
        WriteTail(kPixelColumn + kBlockSide, kPixelRow + r, display.pixelTail[r]);
        WriteTail(kLowByteColumn + 1, kRowByteRow + r, display.rowByteTail[2 * r]);
        WriteTail(kHighByteColumn + 1, kRowByteRow + r, display.rowByteTail[2 * r + 1]);
    }
    // The latest block over them, in the order the conversion shows it; its
    // own long values end in the cells just written, with the same digits.
    for (int r = 0; r < kBlockSide; ++r) {
        for (int c = 0; c < kBlockSide; ++c) {
            int i = r * kBlockSide + c;
            ConsoleWriteNumberAt(kPixelColumn + c, kPixelRow + r, block.pixels[i]);
            ConsoleWriteNumberAt(kPlane0Column + c, kPixelRow + r, block.plane0[i]);
            ConsoleWriteNumberAt(kPlane1Column + c, kPixelRow + r, block.plane1[i]);
        }
    }
    for (int r = 0; r < kBlockSide; ++r) {
        ConsoleWriteNumberAt(kLowByteColumn, kRowByteRow + r, block.rowBytes[2 * r]);
        ConsoleWriteNumberAt(kHighByteColumn, kRowByteRow + r, block.rowBytes[2 * r + 1]);
    }
}
