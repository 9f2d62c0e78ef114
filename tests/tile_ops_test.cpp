// Whole-tile operations and tile navigation in all three geometries.
#include <functional>
#include <utility>

#include "editor/tile_ops.h"
#include "editor_fixture.h"

namespace {

using Op = void (*)();

// Each test calls the editor's functions directly and reads its global state. A test that loops
// over geometries starts the editor itself for each one, so the fixture has no SetUp and only
// closes the last editor in TearDown.
class TileOpsTest : public ::testing::Test {
protected:
    // May be called many times in one test: the previous editor is shut down before the machine is
    // replaced and the next one starts.
    void Start(int16_t mode) {
        ShutdownQuietly();
        FreshMachine();
        startEditor({mode, {}});
    }
    void TearDown() override { ShutdownQuietly(); }

    // W and H read the running editor's geometry at each call, so they hold only after Start and
    // change with the mode.
    int W() const { return EditorState.geometry.tileWidth; }
    int H() const { return EditorState.geometry.tileHeight; }
    // Copies the whole buffer, not just W() * H() bytes, so comparing two copies also covers what
    // lies past the tile.
    std::vector<uint8_t> Work() const { return {WorkTile, WorkTile + kTileBufferSize}; }
    // The value function gets the pixel number y * W() + x. Writing WorkTile directly bypasses the
    // editor's own drawing, so the views are redrawn here; otherwise a later ExpectViewsCurrent
    // would start from stale ones.
    void Fill(const std::function<uint8_t(int)>& value) {
        for (int i = 0; i < W() * H(); ++i) WorkTile[i] = value(i);
        redrawTileViews();
    }
    // What the views show must be what a fresh full repaint shows.
    void ExpectViewsCurrent(const std::string& what) {
        // Captured before the redraw; the other way round the repaint would be compared with
        // itself and could never fail.
        std::vector<uint8_t> shown = ScreenWithoutPointer();
        redrawTileViews();
        EXPECT_EQ(ScreenWithoutPointer(), shown) << what << ": views not repainted";
    }

private:
};

struct Geometry {
    int16_t mode;
    const char* name;
};
constexpr Geometry kGeometries[] = {{1, "8x8"}, {2, "32x32"}, {3, "8x16"}};

// Where the pixel at (x, y) goes, written forwards: the code reads backwards
// from the result.
struct Rule {
    const char* name;
    Op op;
    std::pair<int, int> (*to)(int x, int y, int w, int h);
};
// Adding h - 1 or w - 1 instead of subtracting 1 keeps the left side of % from going negative: row
// 0 of 8 goes to (0 + 7) % 8 = 7, while -1 % 8 is -1 in C++.
const Rule kRules[] = {
    {"scrollUp", scrollUp, [](int x, int y, int, int h) { return std::pair{x, (y + h - 1) % h}; }},
    {"scrollDown", scrollDown, [](int x, int y, int, int h) { return std::pair{x, (y + 1) % h}; }},
    {"scrollLeft", scrollLeft, [](int x, int y, int w, int) { return std::pair{(x + w - 1) % w, y}; }},
    {"scrollRight", scrollRight, [](int x, int y, int w, int) { return std::pair{(x + 1) % w, y}; }},
    {"flipX", flipX, [](int x, int y, int w, int) { return std::pair{w - 1 - x, y}; }},
    {"flipY", flipY, [](int x, int y, int, int h) { return std::pair{x, h - 1 - y}; }},
    // Clockwise: the top-left pixel of each w x w square ends at its top right.
    {"rotateTile", rotateTile,
     [](int x, int y, int w, int) {
         // Integer division gives the first row of the square holding y, so an 8x16 tile turns as
         // two separate squares. Pixel (2, 11) has top 8 and goes to (7 - 3, 8 + 2) = (4, 10).
         int top = y / w * w;
         return std::pair{w - 1 - (y - top), top + x};
     }},
};

TEST_F(TileOpsTest, EveryRuleMovesEachPixelWhereItBelongs) {
    // A 32 x 32 tile has more pixels than a byte has values: two fills, the
    // low and the high bits of the pixel number, tell every pixel apart.
    const std::function<uint8_t(int)> fills[] = {[](int i) { return uint8_t(i); },
                                                 [](int i) { return uint8_t(i >> 2); }};
    for (const Geometry& g : kGeometries) {
        for (const Rule& rule : kRules) {
            // Pixels 5 and 261 both hold 5 in the first fill but 1 and 65 in the second, so
            // swapping them fails in one of the two runs.
            for (const auto& fill : fills) {
                SCOPED_TRACE(std::string(g.name) + " " + rule.name);
                Start(g.mode);
                Fill(fill);
                // The operation works in place, so the source pixels must be copied first.
                std::vector<uint8_t> before = Work();
                rule.op();
                EXPECT_TRUE(EditorState.modified);
                int mismatches = 0;
                for (int y = 0; y < H(); ++y) {
                    for (int x = 0; x < W(); ++x) {
                        auto [tx, ty] = rule.to(x, y, W(), H());
                        // The counter rises only on a mismatch, as it stands after &&, and it
                        // limits the report to three pixels for each run.
                        if (WorkTile[ty * W() + tx] != before[y * W() + x] && mismatches++ < 3)
                            ADD_FAILURE() << "pixel (" << x << ", " << y << ") not at (" << tx << ", " << ty << ")";
                    }
                }
                EXPECT_EQ(std::count(WorkTile + W() * H(), WorkTile + kTileBufferSize, 0),
                          int(kTileBufferSize) - W() * H())
                    << "bytes past the tile stay 0";
                ExpectViewsCurrent(rule.name);
            }
        }
    }
}

TEST_F(TileOpsTest, RepeatingAnOperationGivesTheTileBack) {
    struct Case {
        const char* name;
        Op op;
        // How many applications make the identity: a scroll needs as many as the tile has rows or
        // columns, a flip two, a quarter turn four.
        int (*times)(int w, int h);
    };
    const Case cases[] = {
        {"scrollUp", scrollUp, [](int, int h) { return h; }},
        {"scrollDown", scrollDown, [](int, int h) { return h; }},
        {"scrollLeft", scrollLeft, [](int w, int) { return w; }},
        {"scrollRight", scrollRight, [](int w, int) { return w; }},
        {"flipX", flipX, [](int, int) { return 2; }},
        {"flipY", flipY, [](int, int) { return 2; }},
        {"rotateTile", rotateTile, [](int, int) { return 4; }},
    };
    for (const Geometry& g : kGeometries) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(g.name) + " " + c.name);
            Start(g.mode);
            // The low byte of i * 7 repeats every 256 pixels; adding i / 256 sets the blocks of a
            // 32x32 tile apart. Pixel 0 holds 0 and pixel 256 holds 1793 % 256 = 1.
            Fill([](int i) { return uint8_t(i * 7 + i / 256); });
            std::vector<uint8_t> before = Work();
            int n = c.times(W(), H());
            for (int i = 0; i < n; ++i) {
                c.op();
                // Without this check an operation that did nothing would pass the final
                // comparison.
                if (i == 0) {
                    EXPECT_NE(Work(), before) << "one application changes the tile";
                }
            }
            EXPECT_EQ(Work(), before);
            EXPECT_TRUE(EditorState.modified) << "set even though the tile is back";
        }
    }
}

TEST_F(TileOpsTest, ScrollingARowWrapsItsEndPixel) {
    for (const Geometry& g : kGeometries) {
        SCOPED_TRACE(g.name);
        Start(g.mode);
        // Each pixel holds its column number, so for width 8 the first row should read 1 to 7, 0
        // after a left scroll and 7, 0 to 6 after a right one.
        Fill([&](int i) { return uint8_t(i % W()); });
        std::vector<uint8_t> left, right;
        for (int x = 0; x < W(); ++x) left.push_back(uint8_t((x + 1) % W()));
        for (int x = 0; x < W(); ++x) right.push_back(uint8_t((x + W() - 1) % W()));
        scrollLeft();
        EXPECT_EQ(std::vector<uint8_t>(WorkTile, WorkTile + W()), left);
        // The first right scroll undoes the left one; the second gives the row expected in right.
        scrollRight();
        scrollRight();
        EXPECT_EQ(std::vector<uint8_t>(WorkTile, WorkTile + W()), right);
    }
}

TEST_F(TileOpsTest, CopyAndPasteCarryATileToAnotherSlot) {
    for (const Geometry& g : kGeometries) {
        SCOPED_TRACE(g.name);
        Start(g.mode);
        int bytes = W() * H();
        for (int i = 0; i < bytes; ++i) TileBank[5 * bytes + i] = uint8_t(i % 4);
        // Tile 5 starts with 0, so slot 9 differs from it until the paste is stored.
        TileBank[9 * bytes] = 2;

        Fill([](int) { return uint8_t(2); });
        pasteTile();
        EXPECT_EQ(std::count(WorkTile, WorkTile + kTileBufferSize, 0), int(kTileBufferSize))
            << "paste before any copy gives colour 0";
        EXPECT_TRUE(EditorState.modified);
        ExpectViewsCurrent("first paste");

        // The paste above set the flag; it is cleared so that the check after copyTile can tell
        // whether copying sets it.
        EditorState.modified = false;
        selectTile(5, true);
        std::vector<uint8_t> tile5 = Work();
        std::vector<uint8_t> screen = ScreenWithoutPointer();
        copyTile();
        EXPECT_FALSE(EditorState.modified) << "copy changes nothing";
        EXPECT_EQ(ScreenWithoutPointer(), screen) << "copy draws nothing";

        selectTile(9, true);
        pasteTile();
        EXPECT_EQ(Work(), tile5);
        EXPECT_TRUE(EditorState.modified);
        ExpectViewsCurrent("paste");
        selectTile(10, true);
        EXPECT_TRUE(std::equal(TileBank + 9 * bytes, TileBank + 10 * bytes, tile5.begin()))
            << "moving on stores the pasted tile in slot 9";
    }
}

TEST_F(TileOpsTest, NavigationWrapsOrStopsAtTheEnds) {
    struct Case {
        int16_t mode;
        const char* name;
        Op op;
        int from, to;  // to -1: no move at all, not even a write-back
    };
    // Single steps wrap around, while steps of ten stop at the first or last tile: 246 + 10
    // becomes 255. Forward ten from 15 in mode 2 stays on 15 yet still writes back and reloads,
    // whereas back ten from 0 does nothing.
    const Case cases[] = {
        {1, "next", nextTile, 3, 4},
        {1, "next", nextTile, 255, 0},
        {1, "previous", previousTile, 4, 3},
        {1, "previous", previousTile, 0, 255},
        {1, "forward ten", forwardTenTiles, 245, 255},
        {1, "forward ten", forwardTenTiles, 246, 255},
        {1, "back ten", backTenTiles, 10, 0},
        {2, "next", nextTile, 15, 0},
        {2, "previous", previousTile, 0, 15},
        {2, "forward ten", forwardTenTiles, 5, 15},
        {2, "forward ten", forwardTenTiles, 6, 15},
        {2, "forward ten", forwardTenTiles, 15, 15},
        {2, "back ten", backTenTiles, 12, 2},
        {2, "back ten", backTenTiles, 9, 0},
        {2, "back ten", backTenTiles, 1, 0},
        {2, "back ten", backTenTiles, 0, -1},
        {3, "next", nextTile, 127, 0},
        {3, "previous", previousTile, 0, 127},
        {3, "forward ten", forwardTenTiles, 116, 126},
        {3, "forward ten", forwardTenTiles, 117, 127},
        {3, "forward ten", forwardTenTiles, 118, 127},
        {3, "back ten", backTenTiles, 127, 117},
    };
    // No case has mode 0, so the first one always starts the editor.
    int16_t started = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(c.from) + " in mode " +
                     std::to_string(c.mode));
        // Cases of one mode share an editor, so the bank, the work tile and the flag are set anew
        // for each case below.
        if (c.mode != started) Start(started = c.mode);
        int bytes = W() * H();
        std::fill(TileBank, TileBank + kTilePixelBytes, 0);
        if (c.to >= 0) TileBank[c.to * bytes + 2] = 1;  // tells the target tile apart
        // Passes false because the bank was just set by hand; the copy test passes true and relies
        // on the tile being left getting stored.
        selectTile(static_cast<int16_t>(c.from), false);
        // Row 1, column 1, clear of the marker in row 0, so both can be checked when source and
        // target are the same tile.
        WorkTile[W() + 1] = 3;  // an edit not yet written back
        EditorState.modified = false;

        c.op();
        EXPECT_FALSE(EditorState.modified);
        if (c.to < 0) {
            EXPECT_EQ(EditorState.currentTile, c.from);
            EXPECT_EQ(TileBank[c.from * bytes + W() + 1], 0) << "nothing written back";
            EXPECT_EQ(WorkTile[W() + 1], 3) << "the edit stays in the work tile";
            continue;
        }
        EXPECT_EQ(EditorState.currentTile, c.to);
        EXPECT_EQ(TileBank[c.from * bytes + W() + 1], 3) << "the edit was written back";
        EXPECT_EQ(WorkTile[2], 1) << "the target tile was loaded";
        ExpectViewsCurrent(c.name);
    }
}

// A person looks at these: a shape with no symmetry after each operation.
TEST_F(TileOpsTest, ScreenshotsAfterEachTransform) {
    for (const Geometry& g : kGeometries) {
        // The cast to int matters: against an unsigned size, -1 would convert to a huge value and
        // the loop would never run.
        for (int r = -1; r < int(std::size(kRules)); ++r) {  // -1: before any
            Start(g.mode);
            // A thick "F" in the darkest shade over a lighter frame, and a
            // mid-shade dot in the lower right.
            int u = W() / 8;
            Fill([&](int i) {
                int x = i % W(), y = i / W();
                // Tested first, so the frame is one pixel thick at any tile size, while the other
                // shapes scale with u.
                if (x == 0 || y == 0 || x == W() - 1 || y == H() - 1) return uint8_t(1);
                int cx = x / u, cy = y / u;
                bool stem = cx == 1 && cy >= 1 && cy <= 6;
                bool top = cy == 1 && cx >= 1 && cx <= 5;
                bool middle = cy == 3 && cx >= 1 && cx <= 4;
                if (stem || top || middle) return uint8_t(3);
                // Two cells up from the bottom: cell row 6 for 8x8 and 32x32, 14 for 8x16.
                if (cx == 5 && cy == H() / u - 2) return uint8_t(2);
                return uint8_t(0);
            });
            if (r >= 0) kRules[r].op();
            std::string path = ScreenshotPath(std::string("tile_") + g.name + "_" + (r >= 0 ? kRules[r].name : "before"));
            ASSERT_TRUE(WriteScreenPng(path)) << path;
        }
    }
}

// The same operations reached through the screen's buttons and menus.
class TileOpsOnScreen : public EditorGeometryTest {
protected:
    // What edit-grid cell (x, y) shows under the pointer.
    static int Shown(int x, int y) { return ScreenWithoutPointer()[Cell(x, y).y * kScreenWidth + Cell(x, y).x]; }
    static std::string TileNumber() { return std::string(InputBoxTable[MainWindow.tileNumberBox].text.view()); }
};

TEST_P(TileOpsOnScreen, ButtonsAndMenusReachTheOperations) {
    StartInMode();
    const int w = EditorState.geometry.tileWidth, bytes = w * EditorState.geometry.tileHeight;
    for (int i = 0; i < 3; ++i) PressButton(">");
    Click(Cell(0, 0));
    ASSERT_EQ(Shown(0, 0), 3) << "drawn in the left colour";

    // Leaving tile 3 and coming back shows the pixel again only if it was stored on the way out.
    PressButton(">");
    PressButton("<");
    EXPECT_EQ(EditorState.currentTile, 3);
    EXPECT_EQ(TileNumber(), "3");
    EXPECT_EQ(Shown(0, 0), 3) << "tile 3 shows its drawing again";

    ChooseMenu("Options", "Rotate");
    EXPECT_EQ(Shown(w - 1, 0), 3) << "the top-left pixel turned to the top right";
    EXPECT_EQ(Shown(0, 0), 0);
    PressButton("\x1A");  // scroll left
    EXPECT_EQ(Shown(w - 2, 0), 3);
    EXPECT_TRUE(EditorState.modified);

    ChooseMenu("Edit", "Copy");
    // Slot 4 must show 0 here first, or the check after Paste would prove nothing.
    PressButton(">");
    EXPECT_EQ(Shown(w - 2, 0), 0);
    ChooseMenu("Edit", "Paste");
    EXPECT_EQ(Shown(w - 2, 0), 3);
    // Stepping away is what stores the pasted tile, so the bank is read only afterwards.
    PressButton("<");
    EXPECT_EQ(TileBank[4 * bytes + w - 2], 3) << "the pasted tile went into slot 4";
}

INSTANTIATE_TEST_SUITE_P(Geometries, TileOpsOnScreen, ::testing::Values(1, 2, 3), GeometryName);

}  // namespace
