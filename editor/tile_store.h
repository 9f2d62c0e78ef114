// The tile bank, the work tile and the editor's other tile buffers.
#pragma once

#include <cstdint>

#include "../tilefile/tile_format.h"

constexpr uint32_t kTileBankSize = 64513;
constexpr uint32_t kTileBufferSize = 4096;

extern uint8_t* TileBank;      // kTileBankSize bytes from the heap
extern uint8_t* previewImage;  // a ScreenImage of the 2x preview (at most 64 x 64)
extern uint8_t WorkTile[kTileBufferSize];
extern uint8_t scratchTile[kTileBufferSize];
extern uint8_t clipboardTile[kTileBufferSize];

void selectTile(int16_t index, bool writeBack);
// The work tile into the bank at the current tile.
void writeBackWorkTile();
void setPixel(int16_t x, int16_t y, int16_t colour);
int16_t getPixel(int16_t x, int16_t y);
void clearTile();

// Tile views: the edit grid, the 2x preview and the 3x3 preview, areas of
// the main window.
void redrawTileViews();
void refreshTiledPreview();
void showPixel(int16_t x, int16_t y, uint8_t colour);
void showTileNumber(int16_t index);
