// Scrolling, flipping and rotating the work tile, and the clipboard.
#include <cstring>

#include "editor.h"
#include "tile_ops.h"
#include "tile_store.h"

namespace {

// Rebuilds the work tile from a copy of itself: pixel (x, y) takes the copy's
// byte source(x, y), so no pixel is read after it was overwritten.
template <typename Source>
void Rebuild(Source source) {
    const TileGeometry& g = EditorState.geometry;
    EditorState.modified = true;
    std::memcpy(scratchTile, WorkTile, kTileBufferSize);
    for (int y = 0; y < g.tileHeight; ++y)
        for (int x = 0; x < g.tileWidth; ++x) WorkTile[y * g.tileWidth + x] = scratchTile[source(x, y)];
    redrawTileViews();
}

int Width() { return EditorState.geometry.tileWidth; }
int Height() { return EditorState.geometry.tileHeight; }

}  // namespace

void scrollUp() {
    int w = Width(), h = Height();
    Rebuild([=](int x, int y) { return (y + 1) % h * w + x; });
}

void scrollDown() {
    int w = Width(), h = Height();
    Rebuild([=](int x, int y) { return (y + h - 1) % h * w + x; });
}

void scrollLeft() {
    int w = Width();
    Rebuild([=](int x, int y) { return y * w + (x + 1) % w; });
}

void scrollRight() {
    int w = Width();
    Rebuild([=](int x, int y) { return y * w + (x + w - 1) % w; });
}

void flipX() {
    int w = Width();
    Rebuild([=](int x, int y) { return y * w + (w - 1 - x); });
}

void flipY() {
    int w = Width(), h = Height();
    Rebuild([=](int x, int y) { return (h - 1 - y) * w + x; });
}

// The tile is a column of w x w squares (one, or two for 8 x 16); each turns
// on its own, so a tall tile keeps every pixel and its halves keep their places.
void rotateTile() {
    int w = Width();
    Rebuild([=](int x, int y) {
        int top = y / w * w;
        return (top + w - 1 - x) * w + (y - top);
    });
}

void copyTile() { std::memcpy(clipboardTile, WorkTile, kTileBufferSize); }

void pasteTile() {
    std::memcpy(WorkTile, clipboardTile, kTileBufferSize);
    EditorState.modified = true;
    redrawTileViews();
}
