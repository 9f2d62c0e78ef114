// Tiles in the picture as the editor shows them: rows of 16 tiles (4 for
// 32x32), each tile whole, although a 32x32 tile lies in the file as sixteen
// 8x8 blocks, left to right and then top to bottom.
#include "tilpng.h"

const TileShape kTileShapes[3] = {
    {8, 8, 256, 16, false},
    {32, 32, 16, 4, true},
    {8, 16, 128, 16, false},
};

int PictureWidth(const TileShape& shape) { return shape.perRow * shape.width; }
int PictureHeight(const TileShape& shape) { return shape.count / shape.perRow * shape.height; }

void PicturePosition(const TileShape& shape, size_t offset, int& x, int& y) {
    int tileBytes = shape.width * shape.height;
    int tile = static_cast<int>(offset) / tileBytes;
    int within = static_cast<int>(offset) % tileBytes;
    int column = within % shape.width, row = within / shape.width;
    if (shape.sixteenBlocks) {
        int block = within / 64;
        column = 8 * (block % 4) + within % 8;
        row = 8 * (block / 4) + within % 64 / 8;
    }
    x = tile % shape.perRow * shape.width + column;
    y = tile / shape.perRow * shape.height + row;
}
