// The drawing tools (Dot, xFill, yFill, Pick), the marker of the selected
// tool in its menu, and choosing a colour from the four palette cells.
#include <cstdio>
#include <string>

#include "../device/device.h"
#include "../toolkit/toolkit.h"
#include "commands.h"
#include "editor.h"
#include "layout.h"
#include "main_window.h"
#include "tile_store.h"

namespace {

struct SwatchPlace {
    int16_t top, numberY;
};
constexpr SwatchPlace kSwatches[2] = {{264, 271}, {326, 333}};

PString<50>& ToolCaption(int16_t tool) { return MenuItemTable[MainWindow.toolItems[tool - kCmdToolDot]].caption; }

// The run of pixels of one colour through (col, row), along x or y, painted
// from its first pixel to its last.
void FillRun(int16_t col, int16_t row, int16_t colour, bool alongX) {
    const TileGeometry& g = EditorState.geometry;
    int16_t c0 = getPixel(col, row);
    if (c0 == colour) return;
    EditorState.modified = true;
    int16_t x = col, y = row;
    int16_t& walk = alongX ? x : y;
    int16_t end = alongX ? g.tileWidth : g.tileHeight;
    while (walk > 0 && getPixel(alongX ? x - 1 : x, alongX ? y : y - 1) == c0) --walk;
    do {
        setPixel(x, y, colour);
        ++walk;
    } while (walk < end && getPixel(x, y) == c0);
}

// The cell the last step of a drag reached, so that the next step covers
// every cell between (the pointer can cross several between two polls).
struct StrokeRec {
    bool going;
    Side side;
    int16_t col, row;
};
StrokeRec stroke;

// Dot, xFill or yFill at one cell.
void ApplyAt(int16_t col, int16_t row, int16_t colour) {
    switch (EditorState.currentTool) {
    case kCmdToolDot:
        if (getPixel(col, row) == colour) return;
        EditorState.modified = true;
        setPixel(col, row, colour);
        break;
    case kCmdToolXFill: FillRun(col, row, colour, true); break;
    case kCmdToolYFill: FillRun(col, row, colour, false); break;
    default: break;
    }
}

// Every cell of the straight line from (col0, row0), not included, to
// (col1, row1), in order (Bresenham over the grid's cells).
void ApplyAlong(int16_t col0, int16_t row0, int16_t col1, int16_t row1, int16_t colour) {
    int dx = col1 > col0 ? col1 - col0 : col0 - col1, sx = col0 < col1 ? 1 : -1;
    int dy = row1 > row0 ? row0 - row1 : row1 - row0, sy = row0 < row1 ? 1 : -1;
    int error = dx + dy;
    int x = col0, y = row0;
    while (x != col1 || y != row1) {
        int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
        ApplyAt(static_cast<int16_t>(x), static_cast<int16_t>(y), colour);
    }
}

}  // namespace

void endStroke() { stroke.going = false; }

bool strokeContinues(Side side) {
    bool held = side == kLeftSide ? leftHeld : rightHeld;
    return held && stroke.going && stroke.side == side;
}

int16_t& sideColour(Side side) { return side == kLeftSide ? EditorState.leftColour : EditorState.rightColour; }

void drawSwatch(Side side) {
    const SwatchPlace& p = kSwatches[side];
    char number[8];
    std::snprintf(number, sizeof number, "%3d", sideColour(side));
    int16_t t = TextWidth(number);
    HidePointer();
    GfxSetFill(1, sideColour(side));
    GfxBar(358, p.top, 421, p.top + 25);
    DrawText(static_cast<int16_t>(390 - t), p.numberY, number, ToolkitColours.black);
    DrawText(static_cast<int16_t>(389 - t), static_cast<int16_t>(p.numberY - 1), number, ToolkitColours.white);
    ShowPointer();
}

void selectTool(int16_t code) {
    if (code == EditorState.currentTool) return;
    PString<50>& old = ToolCaption(EditorState.currentTool);
    old = std::string(old.view().substr(1));
    EditorState.currentTool = code;
    PString<50>& chosen = ToolCaption(code);
    chosen = "*" + std::string(chosen.view());
}

void applyTool(Side side) {
    const ClickBoxRec& grid = ClickBoxTable[MainWindow.editGrid];
    int16_t cell = EditorState.geometry.cellSize;
    int16_t col = static_cast<int16_t>(grid.clickX / cell), row = static_cast<int16_t>(grid.clickY / cell);
    int16_t colour = sideColour(side);
    StrokeRec previous = stroke;
    bool continues = strokeContinues(side);
    stroke = {true, side, col, row};
    if (EditorState.currentTool == kCmdToolPick) {
        int16_t picked = getPixel(col, row);
        if (picked == colour) return;
        sideColour(side) = picked;
        drawSwatch(side);
        RefreshColourBoxes(side);
        return;
    }
    if (!continues) return ApplyAt(col, row, colour);
    ApplyAlong(previous.col, previous.row, col, row, colour);
}

void choosePaletteColour(Side side) {
    const ClickBoxRec& palette = ClickBoxTable[MainWindow.paletteGrid];
    int16_t cell = kLayout.paletteCell;
    int16_t colour = static_cast<int16_t>(kLayout.paletteColours * (palette.clickY / cell) + palette.clickX / cell);
    if (colour == sideColour(side)) return;
    sideColour(side) = colour;
    drawSwatch(side);
    RefreshColourBoxes(side);
}
