// The undo history: a ring of fixed-size slots in one buffer reserved with
// the program, each holding one step. A tile step keeps the tile's pixels
// before and after; a colour step one colour-table entry before and after.
// Steps are numbered; the number of the state last opened or saved decides
// `modified` after an undo or a redo.
#include "history.h"

#include <cstring>

#include "../device/device.h"
#include "../toolkit/toolkit.h"
#include "commands.h"
#include "editor.h"
#include "main_window.h"
#include "tile_store.h"

namespace {

constexpr uint32_t kHistoryBytes = 4u << 20;

enum StepKind : uint8_t { kStepStroke, kStepWholeTile, kStepColour };

struct SlotHeader {
    StepKind kind;
    int16_t tile;    // tile steps
    int16_t colour;  // colour steps
};

// The buffer takes no heap: it is reserved with the program, and its pages
// are touched only as steps fill them.
alignas(16) uint8_t buffer[kHistoryBytes];

struct HistoryRec {
    uint32_t slotSize, slots;
    uint32_t first, count, applied;
    int64_t dropped;  // the number of the oldest slot's step, less one
    int64_t saved;    // the step number of the saved state; -1 when no step leads back to it
    // What the current command began with.
    bool strokeOpen;
    bool wholePending, colourPending;
    int16_t pendingColour;
    uint8_t colourBefore[3];
} history;

uint8_t tileBefore[kTileBufferSize];

int TileBytes() { return EditorState.geometry.tileWidth * EditorState.geometry.tileHeight; }
int64_t Position() { return history.dropped + history.applied; }

SlotHeader& Header(uint32_t n) {
    return *reinterpret_cast<SlotHeader*>(buffer + (history.first + n) % history.slots * history.slotSize);
}
uint8_t* Before(uint32_t n) { return reinterpret_cast<uint8_t*>(&Header(n)) + sizeof(SlotHeader); }
uint8_t* After(uint32_t n) { return Before(n) + TileBytes(); }

// A new step: the steps that could have been redone go, and the oldest when
// the ring is full.
uint32_t Push(StepKind kind) {
    if (history.slots == 0) resetHistory();
    if (history.saved > Position()) history.saved = -1;
    history.count = history.applied;
    if (history.count == history.slots) {
        history.first = (history.first + 1) % history.slots;
        --history.count;
        --history.applied;
        ++history.dropped;
    }
    uint32_t n = history.count++;
    ++history.applied;
    Header(n) = {kind, EditorState.currentTile, -1};
    EditorState.modified = true;
    return n;
}

void PushTileStep(StepKind kind) {
    int bytes = TileBytes();
    if (std::memcmp(tileBefore, WorkTile, bytes) == 0) return;
    uint32_t n = Push(kind);
    std::memcpy(Before(n), tileBefore, bytes);
    std::memcpy(After(n), WorkTile, bytes);
}

void CloseStroke() {
    if (!history.strokeOpen) return;
    history.strokeOpen = false;
    PushTileStep(kStepStroke);
}

bool IsWholeTileCommand(int16_t code) {
    switch (code) {
    case kCmdClearTile:
    case kCmdScrollUp:
    case kCmdScrollDown:
    case kCmdScrollLeft:
    case kCmdScrollRight:
    case kCmdFlipX:
    case kCmdFlipY:
    case kCmdRotate:
    case kCmdPaste: return true;
    default: return false;
    }
}

// The colour a command is about to change, or -1.
int16_t ColourOf(int16_t code) {
    Side side;
    int16_t component;
    if (code >= kCmdLeftRed && code <= kCmdRightBlue) return sideColour(code < kCmdRightRed ? kLeftSide : kRightSide);
    if (code >= kFirstAutoCode && code <= kLastAutoCode &&
        colourBoxOf(EventOwnerTable[code - kFirstAutoCode], side, component))
        return sideColour(side);
    return -1;
}

void ReadColour(int16_t colour, uint8_t rgb[3]) {
    int r, g, b;
    DacRead(colour, r, g, b);
    rgb[0] = static_cast<uint8_t>(r);
    rgb[1] = static_cast<uint8_t>(g);
    rgb[2] = static_cast<uint8_t>(b);
}

// Puts one side of step n on the screen the way the step's own operation
// drew it: a stroke cell by cell, a whole-tile step as a full repaint.
void Show(uint32_t n, bool before) {
    SlotHeader& h = Header(n);
    const uint8_t* image = before ? Before(n) : After(n);
    if (h.kind == kStepColour) {
        DacWrite(h.colour, image[0], image[1], image[2]);
        for (Side side : {kLeftSide, kRightSide})
            if (sideColour(side) == h.colour) RefreshColourBoxes(side);
        return;
    }
    if (h.tile != EditorState.currentTile) selectTile(h.tile, true);
    const TileGeometry& g = EditorState.geometry;
    if (h.kind == kStepWholeTile) {
        std::memcpy(WorkTile, image, TileBytes());
        redrawTileViews();
        return;
    }
    for (int16_t y = 0; y < g.tileHeight; ++y)
        for (int16_t x = 0; x < g.tileWidth; ++x) {
            uint8_t v = image[y * g.tileWidth + x];
            if (WorkTile[y * g.tileWidth + x] != v) setPixel(x, y, v);
        }
}

}  // namespace

void resetHistory() {
    // Room for a whole tile twice, rounded to keep the headers aligned.
    uint32_t slotSize = (sizeof(SlotHeader) + 2 * TileBytes() + 15) / 16 * 16;
    history = {};
    history.slotSize = slotSize;
    history.slots = kHistoryBytes / slotSize;
    history.saved = 0;
}

void historyBeforeCommand(int16_t code) {
    bool stroke = code == kCmdGridLeft || code == kCmdGridRight;
    Side side = code == kCmdGridLeft ? kLeftSide : kRightSide;
    if (!(stroke && history.strokeOpen && strokeContinues(side))) CloseStroke();
    if ((stroke && !history.strokeOpen) || IsWholeTileCommand(code)) {
        std::memcpy(tileBefore, WorkTile, TileBytes());
        history.strokeOpen = stroke;
        history.wholePending = !stroke;
    }
    history.pendingColour = ColourOf(code);
    history.colourPending = history.pendingColour >= 0;
    if (history.colourPending) ReadColour(history.pendingColour, history.colourBefore);
}

void historyAfterCommand(int16_t) {
    if (history.wholePending) {
        history.wholePending = false;
        PushTileStep(kStepWholeTile);
    }
    if (history.colourPending) {
        history.colourPending = false;
        uint8_t after[3];
        ReadColour(history.pendingColour, after);
        if (std::memcmp(after, history.colourBefore, 3) != 0) {
            uint32_t n = Push(kStepColour);
            Header(n).colour = history.pendingColour;
            std::memcpy(Before(n), history.colourBefore, 3);
            std::memcpy(After(n), after, 3);
        }
    }
    // What the user sees without unsaved changes is the saved state, however
    // it was reached: a save, or undoing back to it.
    if (!EditorState.modified && !history.strokeOpen) history.saved = Position();
}

void undoStep() {
    if (history.applied == 0) return;
    Show(history.applied - 1, true);
    --history.applied;
    EditorState.modified = Position() != history.saved;
}

void redoStep() {
    if (history.applied == history.count) return;
    Show(history.applied, false);
    ++history.applied;
    EditorState.modified = Position() != history.saved;
}

HistoryCountsRec historyCounts() {
    return {static_cast<int32_t>(history.applied), static_cast<int32_t>(history.count - history.applied),
            static_cast<int32_t>(history.slots), history.dropped};
}
