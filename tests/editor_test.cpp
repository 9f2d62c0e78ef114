// The editor's command line, the tile bank and the work tile.
#include "editor/editor.h"
#include "editor/main_window.h"
#include "editor/tile_store.h"
#include "harness.h"

namespace {

TEST(CommandLine, SwitchesAndFileName) {
    struct Case {
        std::vector<std::string> parameters;
        int16_t mode;
        std::string file;
    };
    // The last valid switch wins, and only the first digit after the slash counts, so "/23" gives
    // 2; an unknown or empty switch leaves mode 1. A file name is taken from the first parameter
    // alone, which is why {"/3", "tiles"} yields none. A second slash turns a would-be switch into
    // a path: "/2/x" is a file and sets no mode.
    const Case cases[] = {
        {{}, 1, ""},
        {{"/2", "/3"}, 3, ""},
        {{"/3", "/2"}, 2, ""},
        {{"/23"}, 2, ""},
        {{"/x"}, 1, ""},
        {{"/"}, 1, ""},
        {{"tiles", "/3"}, 3, "tiles"},
        {{"/3", "tiles"}, 3, ""},
        {{"/home/me/tiles.til"}, 1, "/home/me/tiles.til"},
        {{"/home/me/tiles.til", "/2"}, 2, "/home/me/tiles.til"},
        {{"/2/x"}, 1, "/2/x"},
        {{"a", "b"}, 1, "a"},
    };
    for (const Case& c : cases) {
        CommandLine line = parseCommandLine(c.parameters);
        std::string shown;
        for (const std::string& p : c.parameters) shown += p + " ";
        EXPECT_EQ(line.geometryMode, c.mode) << shown;
        EXPECT_EQ(line.fileName, c.file) << shown;
    }
}

class TileBankTest : public ::testing::Test {
protected:
    void Start(int16_t mode) {
        FreshMachine();
        startEditor({mode, {}});
    }
    void TearDown() override { ShutdownQuietly(); }
};

TEST_F(TileBankTest, SelectTileWritesBackOnlyWhenAsked) {
    Start(3);
    EXPECT_EQ(EditorState.geometry.tileCount, 128);
    // A tile takes one byte per pixel, so an 8 x 16 tile fills 128 bytes and tile 127 starts at
    // 127 * 128 = 16256.
    for (int i = 0; i < 128; ++i) TileBank[16256 + i] = static_cast<uint8_t>(i);
    selectTile(127, false);
    EXPECT_EQ(WorkTile[127], 127) << "tile 127 is bank bytes 16256..16383";
    EXPECT_EQ(WorkTile[128], 0) << "bytes past the tile stay 0";

    // Only the work tile changes here. The bank byte was filled with 0, so a 3 there would betray
    // an unwanted write-back.
    setPixel(0, 0, 3);
    selectTile(5, false);
    EXPECT_EQ(TileBank[16256], 0) << "without write-back the edit is dropped";

    selectTile(127, false);
    // Pixel (7, 15) is offset 15 * 8 + 7 = 127, the tile's last byte, bank byte 16383.
    setPixel(7, 15, 2);
    // Reselecting the current tile must store it before loading it, or the reload would wipe out
    // the edit.
    selectTile(127, true);
    EXPECT_EQ(TileBank[16383], 2);
    EXPECT_EQ(getPixel(7, 15), 2) << "reloaded unchanged";
    selectTile(0, true);
    EXPECT_EQ(TileBank[16383], 2);
    EXPECT_FALSE(EditorState.modified) << "selecting neither reads nor sets modified";
}

TEST_F(TileBankTest, SetPixelIgnoresCoordinatesOutsideTheTile) {
    Start(1);
    std::vector<uint8_t> before(WorkTile, WorkTile + kTileBufferSize);
    std::vector<uint8_t> screen = CaptureScreen();
    // Unchecked, (8, 0) would land on offset 8, which is pixel (0, 1), and (0, 8) on offset 64,
    // just past the tile; hence the whole buffer is compared.
    for (auto [x, y] : {std::pair{8, 0}, {0, 8}, {-1, 0}, {0, -1}, {100, 100}}) setPixel(x, y, 3);
    EXPECT_EQ(std::vector<uint8_t>(WorkTile, WorkTile + kTileBufferSize), before);
    EXPECT_EQ(CaptureScreen(), screen);
    setPixel(7, 7, 2);
    EXPECT_EQ(WorkTile[63], 2);
    EXPECT_EQ(getPixel(7, 7), 2);
}

TEST_F(TileBankTest, ClearTileFillsWithTheRightColourAndMarksModified) {
    Start(2);
    EditorState.rightColour = 2;
    clearTile();
    EXPECT_TRUE(EditorState.modified);
    EXPECT_EQ(std::count(WorkTile, WorkTile + 1024, 2), 1024);
    EXPECT_EQ(std::count(WorkTile + 1024, WorkTile + kTileBufferSize, 0), int(kTileBufferSize - 1024));
    EXPECT_EQ(TileBank[0], 0) << "the bank gets it at the next write-back";
}

// With the main window's areas present the views show every pixel: one
// setPixel repaints exactly what a full repaint would.
TEST_F(TileBankTest, SinglePixelRepaintMatchesAFullRepaint) {
    for (int16_t mode : {1, 2, 3}) {
        Start(mode);
        const TileGeometry& g = EditorState.geometry;
        setPixel(static_cast<int16_t>(g.tileWidth - 1), 1, 3);
        setPixel(0, static_cast<int16_t>(g.tileHeight - 1), 2);
        // The pointer is hidden before each capture so that it cannot count as a difference.
        HidePointer();
        std::vector<uint8_t> incremental = CaptureScreen();
        redrawTileViews();
        HidePointer();
        EXPECT_EQ(CaptureScreen(), incremental) << "mode " << mode;
        int c = g.cellSize, x = g.tileWidth - 1;
        EXPECT_EQ(Pixel(12 + c * x + 3, 49 + c + 2), 3) << "edit-grid cell";
        EXPECT_EQ(Pixel(12 + c * x + c + 1, 49 + c + c), 3);
        EXPECT_EQ(Pixel(350 + 2 * x + 3, 145 + 2 + 3), 3) << "2x preview";
        // Each copy is 2 * tileWidth pixels wide, so skipping two copies both ways reaches the
        // bottom-right one. For an 8 x 8 tile the point is (477, 85).
        EXPECT_EQ(Pixel(430 + 2 * g.tileWidth * 2 + 2 * x + 1, 50 + 2 * g.tileHeight * 2 + 3), 3) << "3x3 copy";
        // Each round needs its own shutdown before the next Start. The fixture calls TearDown once
        // more after the last round, so shutting down twice must work.
        TearDown();
    }
}

}  // namespace

namespace {

TEST_F(TileBankTest, TileNumberBoxFollowsTheSelection) {
    Start(1);
    int16_t tileNumberBox = MainWindow.tileNumberBox;
    // 12 comes last because the screen comparison below sets that same text.
    for (int16_t index : {0, 7, 255, 12}) {
        selectTile(index, true);
        EXPECT_EQ(InputBoxTable[tileNumberBox].text.view(), std::to_string(index));
    }
    // What the box shows is what a fresh box with that text shows.
    HidePointer();
    std::vector<uint8_t> shown = CaptureScreen();
    SetInputText(tileNumberBox, "12");
    HidePointer();
    EXPECT_EQ(CaptureScreen(), shown);
}

}  // namespace
