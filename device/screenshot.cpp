// PNG screenshots of the screen through the colour table, so that a person
// can look at what a test drew: the screen's indices with the colour table
// as the palette.
#include <cstdio>

#include "backend.h"
#include "png/png_writer.h"
#include "tilefile/tile_format.h"

bool WriteScreenPng(const std::string& path) {
    uint8_t palette[256 * 3];
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) palette[3 * i + c] = ExpandIntensity(gDevice.dac[i][c]);
    PngPictureRec picture;
    picture.width = kScreenWidth;
    picture.height = kScreenHeight;
    picture.colours = PngColours::indexed;
    picture.pixels = gDevice.pixels;
    picture.palette = palette;
    picture.paletteEntries = 256;
    std::string problem;
    return WritePngFile(path, picture, problem);
}
