// PNGs from other programs: each colour type, at most four colours mapped to
// the shades by brightness, as the tile file and the printed line show.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "tilpng_harness.h"

namespace {

// The four bytes leave no padding, so Picture can compare two colours with memcmp.
struct Rgba {
    uint8_t r, g, b, a;
};

// One row of the table in the first test. colours and shades run side by side: shades[k] is the
// index expected wherever colours[k] is painted. When palette is given, each colour must also
// occur in it, or entryOf in Picture comes out short and shifted.
struct MappingCase {
    const char* what;
    int colourType, bitDepth;
    std::vector<Rgba> colours;  // painted in turn over the picture (palette: the entries used)
    std::vector<int> shades;    // that each colour must become
    const char* line;           // printed
    std::vector<Rgba> palette = {};  // an indexed picture's whole palette, when more than the colours
};

// The colour painted at pixel i, and the palette entry holding it.
size_t ColourAt(size_t i, size_t count) { return (i * 7 + i / 128) % count; }

// Paints 128x128 pixels in the order ColourAt gives; the test calls ColourAt again with the same
// pixel number to know what was painted. As 7 shares no factor with 2, 3 or 4, each row runs
// through all the colours: with four of them, pixels 0 to 3 get colours 0, 3, 2, 1, and row 1
// starts at (128 * 7 + 1) % 4 = 1.
PngPicture Picture(const MappingCase& c) {
    PngPicture picture;
    picture.colourType = c.colourType;
    picture.bitDepth = c.bitDepth;
    // A case without a palette of its own uses its colours as the palette, so that entry k is
    // colour k.
    std::vector<Rgba> palette = c.palette.empty() ? c.colours : c.palette;
    std::vector<size_t> entryOf;
    for (const Rgba& colour : c.colours)
        for (size_t e = 0; e < palette.size(); ++e)
            if (std::memcmp(&palette[e], &colour, sizeof colour) == 0) {
                entryOf.push_back(e);
                // Only the first match may count, since entryOf must hold one entry per colour. In
                // a palette that repeats every 64 entries, the colour of entry 60 also stands at
                // 124, 188 and 252; without the break, entryOf[1] would be 124 instead of the
                // second colour's entry.
                break;
            }
    if (c.colourType == PNG_COLOR_TYPE_PALETTE)
        for (const Rgba& p : palette) {
            picture.palette.insert(picture.palette.end(), {p.r, p.g, p.b});
            // Opaque entries get an alpha byte too, because the alpha list is matched to the
            // palette by position.
            picture.paletteAlpha.push_back(p.a);
        }
    for (size_t i = 0; i < 128 * 128; ++i) {
        const Rgba& p = c.colours[ColourAt(i, c.colours.size())];
        std::vector<uint8_t> samples;
        switch (c.colourType) {
        case PNG_COLOR_TYPE_PALETTE: samples = {static_cast<uint8_t>(entryOf[ColourAt(i, c.colours.size())])}; break;
        // Two-bit samples are the numbers 0 to 3, still one per byte here: 170 / 85 gives 2.
        // WritePngFile has libpng pack them.
        case PNG_COLOR_TYPE_GRAY: samples = {c.bitDepth == 2 ? static_cast<uint8_t>(p.r / 85) : p.r}; break;
        case PNG_COLOR_TYPE_GRAY_ALPHA: samples = {p.r, p.a}; break;
        case PNG_COLOR_TYPE_RGB: samples = {p.r, p.g, p.b}; break;
        default: samples = {p.r, p.g, p.b, p.a}; break;
        }
        for (uint8_t s : samples) {
            picture.samples.push_back(s);
            // With both bytes equal, the byte order of 16-bit samples cannot affect the result.
            if (c.bitDepth == 16) picture.samples.push_back(s);  // 0xab as 0xabab
        }
    }
    return picture;
}

TEST(TilpngShades, AnyPngOfFourColoursOrFewerIsMappedByBrightness) {
    const Rgba white{255, 255, 255, 255}, black{0, 0, 0, 255}, clear{10, 20, 30, 0};
    const Rgba light{0xe0, 0xf8, 0xd0, 255}, mid1{0x88, 0xc0, 0x70, 255}, mid2{0x34, 0x68, 0x56, 255},
        dark{0x08, 0x18, 0x20, 255};
    const char* greens = "shade 0 = #e0f8d0, shade 1 = #88c070, shade 2 = #346856, shade 3 = #081820";
    std::vector<Rgba> tileLike;  // 256 entries a 6-bit colour table expands to
    for (int e = 0; e < 256; ++e) {
        // Six bits become eight by repeating the top two at the bottom: entry 60 gives 240 | 3 =
        // 243, which is the #f3f3f3 expected below, and 63 gives 255. Entries 64 apart are equal.
        auto v = static_cast<uint8_t>((e % 64) << 2 | (e % 64) >> 4);
        tileLike.push_back({v, v, v, 255});
    }
    std::vector<Rgba> almostTileLike = tileLike;
    // Entry 200 is not among the colours drawn, so this one byte changes only what the palette as
    // a whole looks like. The case then has to be mapped by brightness.
    almostTileLike[200].g = 1;  // no 6-bit value expands to 1
    // Only entries 0, 5 and 9 are painted. The grey of 50 in the others must not take a shade or
    // appear in the printed line.
    std::vector<Rgba> sixteen(16, Rgba{50, 50, 50, 255});
    sixteen[0] = clear;
    sixteen[5] = black;
    sixteen[9] = {0x90, 0x90, 0x90, 255};

    // Four colours take the shades in order of brightness. With fewer, the expected shade is the
    // nearest of the greys 255, 170, 85 and 0: 0x50 is 80, close to 85, so shade 2, and 128 is 42
    // from 170 but 43 from 85, so shade 1. Two colours near the same shade must still stay apart:
    // 0xee beside white moves to shade 1, and 0x20 beside black to shade 2. Alpha 0 gives shade 0,
    // while the grey with alpha 128 is expected as a plain colour.
    const MappingCase cases[] = {
        {"grey", PNG_COLOR_TYPE_GRAY, 8, {{0, 0, 0, 255}, {170, 170, 170, 255}, {85, 85, 85, 255}, white},
         {3, 1, 2, 0}, "shade 0 = #ffffff, shade 1 = #aaaaaa, shade 2 = #555555, shade 3 = #000000"},
        {"grey of 2 bits", PNG_COLOR_TYPE_GRAY, 2, {white, {85, 85, 85, 255}, {170, 170, 170, 255}, black},
         {0, 2, 1, 3}, "shade 0 = #ffffff, shade 1 = #aaaaaa, shade 2 = #555555, shade 3 = #000000"},
        {"grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{90, 90, 90, 255}, clear, {200, 200, 200, 128}},
         {2, 0, 1}, "shade 0 = transparent, shade 1 = #c8c8c8, shade 2 = #5a5a5a"},
        {"RGB", PNG_COLOR_TYPE_RGB, 8, {mid2, light, dark, mid1}, {2, 0, 3, 1}, greens},
        {"RGB of 16 bits", PNG_COLOR_TYPE_RGB, 16, {dark, mid1, mid2, light}, {3, 1, 2, 0}, greens},
        {"RGBA, transparent as the lightest", PNG_COLOR_TYPE_RGB_ALPHA, 8, {dark, clear, mid1, light},
         {3, 0, 2, 1}, "shade 0 = transparent, shade 1 = #e0f8d0, shade 2 = #88c070, shade 3 = #081820"},
        {"a palette in another order", PNG_COLOR_TYPE_PALETTE, 8, {dark, light, mid2, mid1}, {3, 0, 2, 1}, greens},
        {"white and black", PNG_COLOR_TYPE_RGB, 8, {black, white}, {3, 0}, "shade 0 = #ffffff, shade 3 = #000000"},
        {"white and near white spread", PNG_COLOR_TYPE_RGB, 8, {{0xee, 0xee, 0xee, 255}, white}, {1, 0},
         "shade 0 = #ffffff, shade 1 = #eeeeee"},
        {"two near black spread", PNG_COLOR_TYPE_GRAY, 8, {black, {0x20, 0x20, 0x20, 255}}, {3, 2},
         "shade 2 = #202020, shade 3 = #000000"},
        {"one mid grey", PNG_COLOR_TYPE_GRAY, 8, {{128, 128, 128, 255}}, {1}, "shade 1 = #808080"},
        {"three, the nearest shade each", PNG_COLOR_TYPE_RGB, 8, {white, black, {0x50, 0x50, 0x50, 255}},
         {0, 3, 2}, "shade 0 = #ffffff, shade 2 = #505050, shade 3 = #000000"},
        {"a palette with transparency and unused entries", PNG_COLOR_TYPE_PALETTE, 8,
         {sixteen[9], sixteen[0], sixteen[5]}, {1, 0, 3}, "shade 0 = transparent, shade 1 = #909090, shade 3 = #000000",
         sixteen},
        {"almost a tile file's palette", PNG_COLOR_TYPE_PALETTE, 8,
         {tileLike[60], tileLike[3], tileLike[40], tileLike[20]}, {0, 3, 1, 2},
         "shade 0 = #f3f3f3, shade 1 = #a2a2a2, shade 2 = #515151, shade 3 = #0c0c0c", almostTileLike},
    };
    std::string dir = MakeScratchDir();
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WritePngFile(dir + "/art.png", Picture(c)));
        RunResult run = RunTilpng(dir, {"art.png", "art.til"});
        // This must stop the test, because each case reuses the file names: after a failed run the
        // checks below would read the art.til of the case before.
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, std::string(c.line) + "\n");
        std::vector<uint8_t> tiles = ReadBytes(dir + "/art.til");
        // 768 colour-table bytes and 128 * 128 = 16384 pixel bytes.
        ASSERT_EQ(tiles.size(), 17152u);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                size_t colour = ColourAt(static_cast<size_t>(y * 128 + x), c.colours.size());
                // No geometry switch was given, so the tiles are laid out as 8x8, which is
                // kShapes[0].
                ASSERT_EQ(ShownIndex(tiles, kShapes[0], x, y), c.shades[colour]) << "pixel (" << x << ", " << y << ")";
            }
        // The colours drawn become the shades' entries; transparent keeps the default.
        for (size_t k = 0; k < c.colours.size(); ++k) {
            if (c.colours[k].a != 0) {
                // The table stores six bits per component, so 0xe0 = 224 must come back as 56. Red
                // is compared here; the full colour is checked in the printed line.
                EXPECT_EQ(tiles[3 * c.shades[k]], c.colours[k].r >> 2) << "entry " << c.shades[k];
            }
        }
    }
    RemoveTree(dir);
}

// A palette exactly of the kind tilpng writes is taken as it stands, even in
// an order no brightness gives; --keep-indices does the same for any
// indexed PNG and refuses others.
TEST(TilpngShades, ATileFilesPaletteAndKeepIndicesTakeIndicesAsTheyAre) {
    std::vector<uint8_t> palette;
    // Each byte is a six-bit value expanded to eight: entry 0 is made of 0, 1, 2 and entry 1 of 5,
    // 6, 7, giving bytes 0, 4, 8 and 20, 24, 28. Brightness would reorder them, so unchanged
    // indices show that no mapping took place.
    for (int e = 0; e < 256; ++e)
        for (int c = 0; c < 3; ++c) palette.push_back(static_cast<uint8_t>(((e * 5 + c) % 64) << 2 | ((e * 5 + c) % 64) >> 4));
    std::string dir = MakeScratchDir();
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "--keep-indices" : "tile file palette");
        PngPicture picture;
        picture.colourType = PNG_COLOR_TYPE_PALETTE;
        // The short palette is not of the tile file kind: 9 is no expanded six-bit value, as 9 >>
        // 2 is 2 and expands to 8. Only the switch makes its indices stay.
        picture.palette = keep ? std::vector<uint8_t>{0, 0, 0, 255, 255, 255, 9, 9, 9} : palette;
        // The remainder stays at 0 to 2, within the three-entry palette as well.
        for (int i = 0; i < 128 * 128; ++i) picture.samples.push_back(static_cast<uint8_t>(i % 3));
        ASSERT_TRUE(WritePngFile(dir + "/in.png", picture));
        std::vector<std::string> args = {"in.png", "out.til"};
        if (keep) args.insert(args.begin(), "--keep-indices");
        RunResult run = RunTilpng(dir, args);
        ASSERT_EQ(run.status, 0) << run.err;
        // The line of shades belongs to the mapping, so nothing may be printed when indices are
        // taken over.
        EXPECT_EQ(run.out, "");
        std::vector<uint8_t> tiles = ReadBytes(dir + "/out.til");
        ASSERT_EQ(tiles.size(), 17152u);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) ASSERT_EQ(ShownIndex(tiles, kShapes[0], x, y), (y * 128 + x) % 3);
        // With the short palette this covers just the first nine bytes of the table.
        for (size_t i = 0; i < picture.palette.size(); ++i) ASSERT_EQ(tiles[i], picture.palette[i] >> 2);
    }
    PngPicture grey;
    grey.colourType = PNG_COLOR_TYPE_GRAY;
    // One grey would be easy to map, so the refusal can only come from the picture having no
    // indices to keep.
    grey.samples.assign(128 * 128, 7);
    ASSERT_TRUE(WritePngFile(dir + "/grey.png", grey));
    RunResult refused = RunTilpng(dir, {"--keep-indices", "grey.png", "grey.til"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "tilpng: grey.png: --keep-indices needs an indexed-colour PNG, and this one has none\n");
    RemoveTree(dir);
}

}  // namespace

namespace {

// The README's ImageMagick recipes: a sheet edited there, and art of another
// size and other colours, come back in the shades that were drawn.
TEST(TilpngShades, TheReadmeImageMagickRecipesKeepTheShadesDrawn) {
    std::string dir = MakeScratchDir();
    ASSERT_EQ(RunProgram(dir, {"convert", "-version"}).status, 0)
        << "convert (Debian package imagemagick) is needed for this test";
    std::vector<uint8_t> tiles = VariedTileFile(4);
    // Starts after the colour table and leaves indices 0 to 3, so that the sheet shows only the
    // four entries set below.
    for (size_t i = 768; i < tiles.size(); ++i) tiles[i] %= 4;
    // Six-bit colours from lightest to darkest, so that mapping by brightness gives each its old
    // index, whatever palette order convert chooses. Expanded, 47, 47, 7 becomes 190, 190, 28, the
    // #bebe1c printed for shade 0.
    const uint8_t shades[4][3] = {{47, 47, 7}, {31, 42, 5}, {16, 36, 2}, {0, 31, 0}};
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c) tiles[3 * k + c] = shades[k][c];
    WriteBytes(dir + "/tiles.til", tiles);
    ASSERT_EQ(RunTilpng(dir, {"tiles.til", "tiles.png"}).status, 0);
    RunResult edited = RunProgram(dir, {"convert", "tiles.png", "-flop", "edited.png"});
    ASSERT_EQ(edited.status, 0) << edited.err;
    RunResult back = RunTilpng(dir, {"edited.png", "edited.til"});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.out, "shade 0 = #bebe1c, shade 1 = #7daa14, shade 2 = #419208, shade 3 = #007d00\n");
    std::vector<uint8_t> mirrored = ReadBytes(dir + "/edited.til");
    ASSERT_EQ(mirrored.size(), tiles.size());
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(ShownIndex(mirrored, kShapes[0], x, y), ShownIndex(tiles, kShapes[0], 127 - x, y))
                << "pixel (" << x << ", " << y << ")";

    // 64x64 art in four colours of a paint program, scaled up.
    const uint8_t colours[4][3] = {{250, 240, 200}, {200, 120, 90}, {90, 40, 120}, {20, 10, 10}};
    std::string ppm = "P6\n64 64\n255\n";
    std::vector<int> drawn;
    for (int i = 0; i < 64 * 64; ++i) {
        // Neighbours always differ, and each row starts one colour further on: i = 64 gives 321 %
        // 4 = 1. A shift by one pixel in either direction would therefore show.
        int k = (i * 5 + i / 64) % 4;
        drawn.push_back(k);
        for (uint8_t v : colours[k]) ppm += static_cast<char>(v);
    }
    WriteBytes(dir + "/art.ppm", std::vector<uint8_t>(ppm.begin(), ppm.end()));
    // The point filter copies pixels instead of blending them, which would add colours between the
    // four. The exclamation mark makes convert use exactly the size given.
    RunResult art = RunProgram(
        dir, {"convert", "art.ppm", "-filter", "point", "-resize", "128x128!", "-dither", "None", "-colors", "4", "art4.png"});
    ASSERT_EQ(art.status, 0) << art.err;
    RunResult artBack = RunTilpng(dir, {"art4.png", "art.til"});
    ASSERT_EQ(artBack.status, 0) << artBack.err;
    std::vector<uint8_t> artTiles = ReadBytes(dir + "/art.til");
    // Each pixel of the art now covers 2x2: (5, 3) comes from row 1, column 2, which is drawn[66].
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(ShownIndex(artTiles, kShapes[0], x, y), drawn[y / 2 * 64 + x / 2]) << "pixel (" << x << ", " << y << ")";
    RemoveTree(dir);
}

}  // namespace
