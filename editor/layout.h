// Where the main window puts the areas the editor paints itself and the
// user clicks in, in screen pixels (the main window fills the screen from
// 0, 0). The builder, the views, the tools and the test fixture read them
// here.
#pragma once

#include <cstdint>

struct EditorLayoutRec {
    int16_t gridX, gridY;          // the edit grid's click box
    int16_t previewX, previewY;    // the 2x preview's
    int16_t tiledX, tiledY;        // the 3x3 preview's
    int16_t paletteX, paletteY;    // the palette grid's
    int16_t paletteCell;           // its square cells, in pixels
    int16_t paletteColours;        // one row of them
};

inline constexpr EditorLayoutRec kLayout = {
    .gridX = 12, .gridY = 49,
    .previewX = 350, .previewY = 145,
    .tiledX = 428, .tiledY = 48,
    .paletteX = 12, .paletteY = 386,
    .paletteCell = 40,
    .paletteColours = 4,
};
