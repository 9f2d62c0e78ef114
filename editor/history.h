// Undo and redo: every change to the tiles or the colour table is one step
// in a history kept in a buffer reserved once for the whole run. When it is
// full the oldest steps go.
#pragma once

#include <cstdint>

// Empties the history; the state now shown is the saved one.
void resetHistory();
// Around each dispatched command: a stroke lasts from the press on the edit
// grid to the first pass that is not its continuation; the whole-tile
// operations and an applied colour value are a step each.
void historyBeforeCommand(int16_t code);
void historyAfterCommand(int16_t code);
// Undo of a step made on another tile first moves there, with write-back.
void undoStep();
void redoStep();

struct HistoryCountsRec {
    int32_t undoable, redoable;
    int32_t capacity;  // steps the buffer holds in this geometry
    int64_t dropped;   // oldest steps given up since the last reset
};
HistoryCountsRec historyCounts();
