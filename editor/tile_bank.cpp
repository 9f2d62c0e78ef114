// The tile bank and the work tile: select, set, get and clear.
#include <cstring>
#include <string>

#include "../toolkit/toolkit.h"
#include "editor.h"
#include "main_window.h"
#include "tile_store.h"

uint8_t* TileBank;
uint8_t* previewImage;
uint8_t WorkTile[kTileBufferSize];
uint8_t scratchTile[kTileBufferSize];
uint8_t clipboardTile[kTileBufferSize];

namespace {

// One byte per pixel: 64 for an 8x8 tile, 1024 for 32x32.
int TileBytes() { return EditorState.geometry.tileWidth * EditorState.geometry.tileHeight; }

}  // namespace

// Tile 3 of an 8x8 set starts at byte 192.
void writeBackWorkTile() { std::memcpy(TileBank + EditorState.currentTile * TileBytes(), WorkTile, TileBytes()); }

void selectTile(int16_t index, bool writeBack) {
    int bytes = TileBytes();
    // Must precede the change of currentTile, or the old pixels would land in the new tile's
    // place.
    if (writeBack) writeBackWorkTile();
    EditorState.currentTile = index;
    std::memcpy(WorkTile, TileBank + index * bytes, bytes);
    redrawTileViews();
    showTileNumber(index);
}

// Replaces the text one character at a time, erasing from the end. Digits that would not fit the
// box are left out.
void showTileNumber(int16_t index) {
    int16_t numberBox = MainWindow.tileNumberBox;
    InputBoxRec& box = InputBoxTable[numberBox];
    while (!box.text.empty()) EraseInputChar(numberBox, box.text.removeLast());
    for (char c : std::to_string(index)) {
        if (TextWidth(box.text) + 9 >= box.width) continue;
        box.text.append(c);
        DrawInputChar(numberBox);
    }
}

void setPixel(int16_t x, int16_t y, int16_t colour) {
    const TileGeometry& g = EditorState.geometry;
    // Positions outside the tile are ignored.
    if (x >= g.tileWidth || y >= g.tileHeight || x < 0 || y < 0) return;
    WorkTile[y * g.tileWidth + x] = static_cast<uint8_t>(colour);
    showPixel(x, y, static_cast<uint8_t>(colour));
}

// Without setPixel's check, so x and y must lie inside the tile.
int16_t getPixel(int16_t x, int16_t y) { return WorkTile[y * EditorState.geometry.tileWidth + x]; }

void clearTile() {
    EditorState.modified = true;
    // Fills with the right button's colour, not with 0. Only the work tile changes; the bank
    // follows at the next write-back.
    std::memset(WorkTile, static_cast<uint8_t>(EditorState.rightColour), TileBytes());
    redrawTileViews();
}
