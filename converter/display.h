// The block display: what the console shows of the blocks converted so far.
//
// Each block is written over the one before and nothing is cleared, so the
// screen is the last block plus the digits that longer values of earlier
// blocks left in the cells that shorter ones do not reach. Rendering every
// block would cost far more than converting it; instead the display keeps the
// last block and those few cells, and puts them on the console only when a
// screen is due and at the end.
#pragma once

#include "blocks.h"

// Cells right of a number's first one that only a longer value reaches.
constexpr int kTailCells = kMostByteDigits - 1;

struct BlockDisplayRec {
    bool any;         // a block has been noted
    BlockRec latest;  // the last block noted
    // What the earlier blocks and the latest one left right of the pixel
    // rows and of the row bytes; '\0' for a cell never written.
    char pixelTail[kBlockSide][kTailCells];
    char rowByteTail[kRowBytesPerBlock][kTailCells];
};

void DisplayStart(BlockDisplayRec& display);
// The block converted next: kept, and its leftover digits noted.
void DisplayNote(BlockDisplayRec& display, const BlockRec& block);
// Writes the screen of the latest block to the console, as writing every
// block noted since DisplayStart would have left it.
void DisplayShow(const BlockDisplayRec& display);
