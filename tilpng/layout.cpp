// Tiles in the picture as the editor shows them: rows of 16 tiles (4 for
// 32x32), each tile whole, although a 32x32 tile lies in the file as sixteen
// 8x8 blocks, left to right and then top to bottom.
#include "tilpng.h"

namespace {

constexpr TileShape Shape(int mode, int perRow) {
    const TileGeometryRec& g = kTileGeometryTable[mode - 1];
    return {g.width, g.height, g.count, perRow, g.width == 32};
}

}  // namespace

const TileShape kTileShapes[3] = {Shape(1, 16), Shape(2, 4), Shape(3, 16)};

int PictureWidth(const TileShape& shape) { return shape.perRow * shape.width; }
int PictureHeight(const TileShape& shape) { return shape.count / shape.perRow * shape.height; }

void PicturePosition(const TileShape& shape, size_t offset, int& x, int& y) {
    int tileBytes = shape.width * shape.height;
    int tile = static_cast<int>(offset) / tileBytes;
    int within = static_cast<int>(offset) % tileBytes;
    int column = within % shape.width, row = within / shape.width;
    if (shape.sixteenBlocks) {
        int rowOrder = BlockOrderToRowOrder(within);
        column = rowOrder % shape.width;
        row = rowOrder / shape.width;
    }
    x = tile % shape.perRow * shape.width + column;
    y = tile / shape.perRow * shape.height + row;
}
