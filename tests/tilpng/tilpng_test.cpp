// tilpng as a user runs it: both directions in every geometry, the PNG it
// writes as libpng reads it, the PNGs it refuses, and a PNG that another
// tool made.
#include <gtest/gtest.h>
#include <png.h>

#include <random>

#include "../../data/data.h"
#include "tilpng_harness.h"

namespace {

// Gives each test a scratch folder of its own. TearDown also runs after a failed ASSERT, so the
// tests need no cleanup of their own.
class Tilpng : public ::testing::Test {
protected:
    void SetUp() override { dir = MakeScratchDir(); }
    void TearDown() override { RemoveTree(dir); }
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // args is a copy, so the switch can be appended without touching the caller's list. For 8x8
    // tiles the switch is empty and nothing is added.
    RunResult Run(std::vector<std::string> args, const TileShapeRec& shape) {
        if (*shape.geometrySwitch) args.push_back(shape.geometrySwitch);
        return RunTilpng(dir, args);
    }

    std::string dir;
};

// Widens a table component from six bits to eight by repeating its top bits, so 0 stays 0, 47
// becomes 190 and 63 becomes 255. v must be below 64; shifting the result right by 2 gives v back.
uint8_t Expand(uint8_t v) { return static_cast<uint8_t>(v << 2 | v >> 4); }

TEST_F(Tilpng, TileFileToPngAndBackGivesTheSameBytes) {
    for (const TileShapeRec& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        // The pixels use the whole range of indices and the table is in no order of brightness, so
        // the bytes can only match if the second run takes palette and indices as they are.
        std::vector<uint8_t> original = VariedTileFile(7);
        WriteBytes(Path("tiles.til"), original);
        RunResult toPng = Run({"tiles.til", "tiles.png"}, shape);
        ASSERT_EQ(toPng.status, 0) << toPng.err;
        RunResult back = Run({"tiles.png", "again.til"}, shape);
        ASSERT_EQ(back.status, 0) << back.err;
        // Joining the four outputs checks in one step that both directions run silently.
        EXPECT_EQ(toPng.out + toPng.err + back.out + back.err, "");
        std::vector<uint8_t> again = ReadBytes(Path("again.til"));
        ASSERT_EQ(again.size(), original.size());
        for (size_t i = 0; i < original.size(); ++i)
            ASSERT_EQ(again[i], original[i]) << "first difference at byte " << i;
    }
}

// libpng's own reader turns the PNG into RGB: every pixel must be the colour
// of the tile pixel the editor shows at that place.
TEST_F(Tilpng, WrittenPngShowsEveryTileThroughTheColourTable) {
    for (const TileShapeRec& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        // The 256 colours all differ, so a pixel read from the wrong tile position shows a wrong
        // colour unless it happens to hold the same index.
        std::vector<uint8_t> tiles = VariedTileFile(11);
        WriteBytes(Path("tiles.til"), tiles);
        RunResult run = Run({"tiles.til", "tiles.png"}, shape);
        ASSERT_EQ(run.status, 0) << run.err;

        png_image image{};
        // The simplified libpng reader needs the version set before the first call.
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, Path("tiles.png").c_str())) << image.message;
        // The format must be checked now, while it still describes the file; it is overwritten
        // below with the format wanted.
        EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_COLORMAP) << "not an indexed PNG";
        EXPECT_EQ(image.colormap_entries, 256u);
        // The loop below computes offsets for 128 pixels per row, so another size has to stop the
        // test here.
        ASSERT_EQ(image.width, 128u);
        ASSERT_EQ(image.height, 128u);
        // Asking for RGB makes libpng look up each index in the PNG's palette, which tests indices
        // and palette together.
        image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                uint8_t index = ShownIndex(tiles, shape, x, y);
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(rgb[3 * (y * 128 + x) + c], Expand(tiles[3 * index + c]))
                        << "pixel (" << x << ", " << y << ") component " << c << ", index " << int(index);
            }
    }
}

// An indexed picture with every pixel at index 0. The palette bytes count up in fours, so entry 1
// is 12, 16, 20, and shifting byte i right by 2 gives i again as long as i is below 64. A test
// that changes the size must resize samples to match.
PngPicture Indexed(int entries, int bitDepth = 8) {
    PngPicture picture;
    picture.colourType = PNG_COLOR_TYPE_PALETTE;
    picture.bitDepth = bitDepth;
    for (int i = 0; i < entries * 3; ++i) picture.palette.push_back(static_cast<uint8_t>(i * 4));
    picture.samples.assign(128 * 128, 0);
    return picture;
}

// A picture in one colour with every sample at 200. channels must agree with colourType, because
// WritePngFile works out the row length from the type.
PngPicture Direct(int colourType, int channels) {
    PngPicture picture;
    picture.colourType = colourType;
    picture.samples.assign(static_cast<size_t>(128 * 128 * channels), 200);
    return picture;
}

TEST_F(Tilpng, RefusedPngsLeaveNoOutput) {
    PngPicture small = Indexed(16);
    small.width = small.height = 64;
    // Cut to the new size so that only the dimensions are at fault.
    small.samples.resize(64 * 64);
    PngPicture outside = Indexed(4);
    // Row 7, column 5, the (5, 7) of the message. Index 4 is the first one past a palette of four.
    outside.samples[7 * 128 + 5] = 4;
    // Two bits can hold 3 although the palette ends at 2. The bad index sits in the very last
    // pixel, so a check that stops early would miss it.
    PngPicture packedOutside = Indexed(3, 2);
    packedOutside.samples[127 * 128 + 127] = 3;
    PngPicture fiveGreys = Direct(PNG_COLOR_TYPE_GRAY, 1);
    // Greys 0, 10, 20, 30 and 40 land on single pixels 300 apart; with the background of 200 that
    // makes six colours.
    for (int i = 0; i < 5; ++i) fiveGreys.samples[static_cast<size_t>(i * 300)] = static_cast<uint8_t>(i * 10);
    PngPicture sixEntries = Indexed(8);
    // Indices 1 to 6 together with the background's 0 make seven. The eighth palette entry is
    // never drawn and must not be counted.
    for (int i = 0; i < 6; ++i) sixEntries.samples[static_cast<size_t>(i * 99)] = static_cast<uint8_t>(i + 1);
    struct Case {
        const char* what;
        PngPicture picture;
        const char* message;
    } cases[] = {
        {"five greys on a sixth", fiveGreys,
         "6 colours, but tiles have four shades (reduce the picture to four colours, or give --keep-indices to "
         "take an indexed PNG's indices as they are)"},
        {"seven palette colours used", sixEntries,
         "7 colours, but tiles have four shades (reduce the picture to four colours, or give --keep-indices to "
         "take an indexed PNG's indices as they are)"},
        {"too small", small, "64x64 pixels, but these tiles need 128x128"},
        {"index past the palette", outside, "pixel (5, 7) has index 4, outside its palette of 4 colours"},
        {"2-bit index past the palette", packedOutside,
         "pixel (127, 127) has index 3, outside its palette of 3 colours"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WritePngFile(Path("in.png"), c.picture));
        RunResult run = RunTilpng(dir, {"in.png", "out.til"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string("tilpng: in.png: ") + c.message + "\n");
        // Listing the folder catches a partly written out.til as well as any temporary file left
        // behind.
        EXPECT_EQ(ListDir(dir), std::vector<std::string>{"in.png"});
    }
}

TEST_F(Tilpng, RefusedInputsKeepAnOldOutputAsItWas) {
    // Three bytes are no valid tile file, so any write to old.til would show.
    WriteBytes(Path("old.til"), {1, 2, 3});
    WriteBytes(Path("notes.png"), std::vector<uint8_t>(2000, 'x'));
    // One byte less than the colour table needs, to test the limit itself.
    WriteBytes(Path("short.til"), std::vector<uint8_t>(767, 0));
    ASSERT_TRUE(WritePngFile(Path("good.png"), Indexed(4)));
    std::vector<uint8_t> good = ReadBytes(Path("good.png"));
    // The first half of a real PNG keeps a valid signature, so the error has to come from reading
    // on and not from the check for a PNG.
    WriteBytes(Path("cut.png"), std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
    // Each row breaks one thing: the content of the input, its existence, the direction or the
    // command line. In the row with new.png the output name asks for a PNG, so good.png stands
    // where a tile file belongs. --keep must not pass as a short form of --keep-indices.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"notes.png", "old.til"}, "tilpng: notes.png: not a PNG file"},
        {{"cut.png", "old.til"}, "tilpng: cut.png: damaged PNG (Read Error)"},
        {{"missing.png", "old.til"}, "tilpng: cannot open missing.png: No such file or directory"},
        {{"short.til", "old.png"}, "tilpng: short.til: not a tile file (shorter than 768 bytes)"},
        {{"good.png", "new.png"}, "tilpng: good.png: a PNG file, not a tile file"},
        {{"good.png", "old.til", "/4"}, "tilpng: unknown switch /4 (/2 for 32x32 tiles, /3 for 8x16)"},
        {{"--keep", "good.png", "old.til"}, "tilpng: unknown option --keep (--keep-indices, --help or --version)"},
        {{"good.png"}, "usage: tilpng FILE.til OUT.png [/2|/3]  or  tilpng [--keep-indices] IN.png OUT.til [/2|/3]"},
        {{"good.png", "old.til", "third"}, "usage: tilpng FILE.til OUT.png [/2|/3]  or  tilpng [--keep-indices] IN.png OUT.til [/2|/3]"},
    };
    // Taken after all the inputs are written, so any new name later, such as old.png or new.png,
    // counts as a failure.
    std::vector<std::string> before = ListDir(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        RunResult run = RunTilpng(dir, c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.message + "\n");
        EXPECT_EQ(ListDir(dir), before);
        EXPECT_EQ(ReadBytes(Path("old.til")), (std::vector<uint8_t>{1, 2, 3}));
    }
}

// With --keep-indices, a PNG that the file's palette does not fill: its
// entries first, the rest from the editor's default colour table; indices of
// 2-bit depth unpacked.
TEST_F(Tilpng, SmallPaletteFillsTheRestFromTheDefaultTable) {
    PngPicture picture = Indexed(4, 2);
    // Runs through 0, 3, 2, 1 and so uses every index two bits can hold.
    for (size_t i = 0; i < picture.samples.size(); ++i) picture.samples[i] = static_cast<uint8_t>(i * 7 % 4);
    ASSERT_TRUE(WritePngFile(Path("four.png"), picture));
    RunResult run = RunTilpng(dir, {"--keep-indices", "four.png", "four.til"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "") << "no mapping";
    std::vector<uint8_t> tiles = ReadBytes(Path("four.til"));
    ASSERT_EQ(tiles.size(), 17152u);
    // Four entries of three bytes come from the PNG, reduced to six bits.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(tiles[i], picture.palette[i] >> 2);
    // Entry 4 begins at byte 12. The default table is compared without a shift because it holds
    // values in the tile file's own form.
    for (int i = 12; i < 768; ++i) ASSERT_EQ(tiles[i], kDefaultColourTable[i]) << "colour-table byte " << i;
    // The samples were given one per byte and packed by libpng, so equal values here show that
    // tilpng unpacked them in the right order.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(ShownIndex(tiles, kShapes[0], x, y), picture.samples[y * 128 + x]) << x << ", " << y;
}

// ImageMagick writes the palette in an order of its own and packs four
// colours into 2-bit indices: what counts is the colour each pixel shows.
TEST_F(Tilpng, ReadsAPngThatImageMagickMade) {
    ASSERT_EQ(RunProgram(dir, {"convert", "-version"}).status, 0)
        << "convert (Debian package imagemagick) is needed for this test";
    const uint8_t shades[4][3] = {{47, 47, 7}, {31, 42, 5}, {16, 36, 2}, {0, 31, 0}};
    // Uses 32x32 tiles, so the mapped pixels must also end up in the block order of that shape.
    const TileShapeRec& shape = kShapes[1];
    std::string ppm = "P6\n128 128\n255\n";
    std::vector<int> shadeAt(128 * 128);
    std::mt19937 random(5);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            int s = static_cast<int>(random() % 4);
            shadeAt[y * 128 + x] = s;
            // The picture holds the expanded colours, 47 as 190, so that the table can get back
            // exactly the six-bit values.
            for (int c = 0; c < 3; ++c) ppm += static_cast<char>(Expand(shades[s][c]));
        }
    WriteBytes(Path("art.ppm"), std::vector<uint8_t>(ppm.begin(), ppm.end()));
    // The PNG8 prefix makes convert write an indexed PNG whatever it would choose by itself.
    RunResult made = RunProgram(dir, {"convert", "art.ppm", "PNG8:art.png"});
    ASSERT_EQ(made.status, 0) << made.err;

    RunResult run = Run({"art.png", "art.til"}, shape);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<uint8_t> tiles = ReadBytes(Path("art.til"));
    ASSERT_EQ(tiles.size(), 17152u);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            uint8_t index = ShownIndex(tiles, shape, x, y);
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(tiles[3 * index + c], shades[shadeAt[y * 128 + x]][c]) << "pixel (" << x << ", " << y << ")";
        }
}

TEST_F(Tilpng, ANameThatLooksLikeAnOptionIsReachedWithItsFolder) {
    // The content is a real tile file, so the run can only fail over the name.
    WriteBytes(Path("--help"), VariedTileFile(3));
    // With the folder in front, the argument no longer starts with a dash.
    RunResult run = RunTilpng(dir, {"./--help", "help.png"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // The PNG must be there too: a run that merely printed help could also exit with 0.
    EXPECT_EQ(ListDir(dir), (std::vector<std::string>{"--help", "help.png"}));
}

}  // namespace
