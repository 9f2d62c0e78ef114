// The three views of the work tile: the edit grid, the 2x preview and the
// 3x3 preview, which repeats what the 2x preview shows on the screen.
#include "../device/device.h"
#include "../toolkit/toolkit.h"
#include "editor.h"
#include "layout.h"
#include "tile_store.h"

namespace {

// Pixel values reach the screen in two ways: a full redraw paints the grid and the 2x preview from
// WorkTile, then copies that preview's screen area nine times, while a single-pixel update paints
// its points in each view directly.
constexpr int kGridX = kLayout.gridX, kGridY = kLayout.gridY;
constexpr int kPreviewX = kLayout.previewX, kPreviewY = kLayout.previewY;
constexpr int kTiledX = kLayout.tiledX + 2, kTiledY = kLayout.tiledY + 2;  // inside its box's frame

// Uses the fill colour the caller has set. The bar is c - 1 pixels each way, leaving a one-pixel
// line between cells: with c = 8, cell 0 covers x offsets 3 to 9 and cell 1 starts at 11.
void FillCell(int x, int y) {
    int c = EditorState.geometry.cellSize;
    GfxBar(kGridX + c * x + 3, kGridY + c * y + 2, kGridX + c * x + c + 1, kGridY + c * y + c);
}

void PreviewPoints(int x, int y, uint8_t v) {
    int px = kPreviewX + 2 * x, py = kPreviewY + 2 * y;
    GfxPutPixel(px + 3, py + 3, v);
    GfxPutPixel(px + 3, py + 2, v);
    GfxPutPixel(px + 2, py + 3, v);
    GfxPutPixel(px + 2, py + 2, v);
}

}  // namespace

void redrawTileViews() {
    const TileGeometry& g = EditorState.geometry;
    HidePointer();
    for (int x = 0; x < g.tileWidth; ++x) {
        for (int y = 0; y < g.tileHeight; ++y) {
            uint8_t v = WorkTile[y * g.tileWidth + x];
            GfxSetFill(1, v);
            FillCell(x, y);
            PreviewPoints(x, y, v);
        }
    }
    // Reads the screen back, so the preview must be painted and the pointer still hidden.
    refreshTiledPreview();
    ShowPointer();
}

void refreshTiledPreview() {
    int w = EditorState.geometry.tileWidth, h = EditorState.geometry.tileHeight;
    // For a 32 x 32 tile this is 64 x 64 pixels, the most previewImage holds.
    GfxGetImage(kPreviewX + 2, kPreviewY + 2, kPreviewX + 2 * w + 1, kPreviewY + 2 * h + 1, previewImage);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) GfxPutImage(kTiledX + 2 * w * i, kTiledY + 2 * h * j, previewImage, 0);
}

// Leaves WorkTile alone; the value shown is the caller's.
void showPixel(int16_t x, int16_t y, uint8_t v) {
    int w = EditorState.geometry.tileWidth, h = EditorState.geometry.tileHeight;
    GfxSetFill(1, v);
    HidePointer();
    FillCell(x, y);
    PreviewPoints(x, y, v);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // With w = 8, x = 3 in the middle copy (i = 1) lands 16 + 6 = 22 pixels right of
            // kTiledX.
            int bx = kTiledX + 2 * w * i + 2 * x, by = kTiledY + 2 * h * j + 2 * y;
            GfxPutPixel(bx + 1, by + 1, v);
            GfxPutPixel(bx + 1, by, v);
            GfxPutPixel(bx, by + 1, v);
            GfxPutPixel(bx, by, v);
        }
    }
    ShowPointer();
}
