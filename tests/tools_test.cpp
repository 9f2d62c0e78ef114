// Drawing with the tools, choosing colours and changing colour values, as
// a user does it with clicks, drags and typed keys.
#include <algorithm>
#include <array>

#include "editor_fixture.h"

namespace {

using Tools = EditorGeometryTest;

// A full repaint shows exactly what the single-pixel repaints left.
::testing::AssertionResult ViewsAreCurrent() {
    std::vector<uint8_t> shown = ScreenWithoutPointer();
    redrawTileViews();
    return SameScreen(ScreenWithoutPointer(), shown);
}

void SetRow(int y, std::initializer_list<uint8_t> values) {
    int x = 0;
    for (uint8_t v : values) WorkTile[y * EditorState.geometry.tileWidth + x++] = v;
    redrawTileViews();
}

std::vector<uint8_t> Row(int y) {
    int w = EditorState.geometry.tileWidth;
    return {WorkTile + y * w, WorkTile + y * w + 8};
}

TEST_P(Tools, DotPaintsWithEitherButtonAndOnlyWhenTheColourDiffers) {
    StartInMode();
    int w = EditorState.geometry.tileWidth;
    Click(Cell(1, 2));
    EXPECT_EQ(WorkTile[2 * w + 1], 3) << "left colour";
    EXPECT_TRUE(EditorState.modified);
    EditorState.modified = false;
    Click(Cell(1, 2));
    EXPECT_FALSE(EditorState.modified) << "the pixel already had the colour";
    Click(Cell(1, 2), kRightButton);
    EXPECT_EQ(WorkTile[2 * w + 1], 0) << "right colour";
    EXPECT_TRUE(EditorState.modified);

    // A drag paints each cell the pointer is over at a pass, and the pointer
    // stays inside the grid while the button is held: pulled far up and
    // right it paints the top-right cell.
    Drag(Cell(0, 0), {Cell(1, 0), Cell(2, 0), Cell(3, 1), {700, 10}});
    for (int x : {0, 1, 2, w - 1}) EXPECT_EQ(WorkTile[x], 3) << x;
    EXPECT_EQ(WorkTile[w + 3], 3);
    EXPECT_EQ(WorkTile[w + 2], 0) << "a diagonal step paints no corner cell";
    EXPECT_TRUE(ViewsAreCurrent());
}

TEST_P(Tools, FillsTakeTheRunOfTheClickedColourAndNothingElse) {
    StartInMode();
    int h = EditorState.geometry.tileHeight;
    ChooseMenu("Drawing Mode", "xFill");
    SetRow(3, {1, 1, 2, 2, 2, 2, 1, 1});
    Click(Cell(2, 3));
    EXPECT_EQ(Row(3), (std::vector<uint8_t>{1, 1, 3, 3, 3, 3, 1, 1}));
    EXPECT_EQ(Row(2), std::vector<uint8_t>(8, 0)) << "the fill never leaves its row";
    Click(Cell(7, 4));  // an all-zero row
    EXPECT_EQ(std::count(WorkTile + 4 * EditorState.geometry.tileWidth,
                         WorkTile + 5 * EditorState.geometry.tileWidth, 3),
              EditorState.geometry.tileWidth);
    EXPECT_EQ(Row(5), std::vector<uint8_t>(8, 0));

    ChooseMenu("Drawing Mode", "yFill");
    std::fill(WorkTile, WorkTile + kTileBufferSize, 0);
    redrawTileViews();
    EditorState.modified = false;
    Click(Cell(6, h - 1), kRightButton);  // colour 0 on a column of 0
    EXPECT_FALSE(EditorState.modified);
    Click(Cell(6, h - 1));
    int painted = 0;
    for (int y = 0; y < h; ++y) painted += getPixel(6, static_cast<int16_t>(y)) == 3;
    EXPECT_EQ(painted, h) << "the whole column, from the bottom row";
    EXPECT_EQ(getPixel(5, static_cast<int16_t>(h - 1)), 0);
    EXPECT_TRUE(EditorState.modified);
    EXPECT_TRUE(ViewsAreCurrent());
}

// A fast drag reports cells far apart; every cell on the straight line
// between two steps is painted, with each tool, and the views repaint those
// cells (and nothing else) as a full repaint would.
TEST_P(Tools, AFastDragPaintsEveryCellOnTheLine) {
    const TileGeometry& g = kGeometryModes[GetParam() - 1];
    int last = g.tileWidth - 1, bottom = g.tileHeight - 1;
    struct Case {
        const char* tool;
        std::vector<Spot> path;  // cells: the press, then each step
        std::vector<Spot> painted;
    };
    const Case cases[] = {
        {"Dot", {{0, 0}, {3, 0}, {5, 0}, {7, 0}}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}},
        {"Dot", {{0, 1}, {3, 4}}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
        {"Dot", {{7, 2}, {1, 5}}, {{7, 2}, {6, 3}, {5, 3}, {4, 4}, {3, 4}, {2, 5}, {1, 5}}},
        {"Dot", {{2, 0}, {2, bottom}}, {}},
        // Each cell on the line fills its run; after the first the runs are
        // already painted, so a column of cells makes whole rows.
        {"xFill", {{0, 0}, {4, 3}}, {}},
        {"yFill", {{0, 0}, {last, 0}}, {}},
    };
    for (const Case& c : cases) {
        StartInMode();
        if (std::string(c.tool) != "Dot") ChooseMenu("Drawing Mode", c.tool);
        std::vector<Spot> steps;
        for (size_t i = 1; i < c.path.size(); ++i) steps.push_back(Cell(c.path[i].x, c.path[i].y));
        Drag(Cell(c.path[0].x, c.path[0].y), steps);
        std::vector<uint8_t> expected(static_cast<size_t>(g.tileWidth * g.tileHeight), 0);
        std::vector<Spot> painted = c.painted;
        if (std::string(c.tool) == "Dot" && painted.empty())
            for (int y = 0; y <= bottom; ++y) painted.push_back({2, y});
        for (Spot p : painted) expected[p.y * g.tileWidth + p.x] = 3;
        if (std::string(c.tool) == "xFill")
            for (int y = 0; y <= 3; ++y) std::fill_n(expected.begin() + y * g.tileWidth, g.tileWidth, 3);
        if (std::string(c.tool) == "yFill")
            for (int y = 0; y <= bottom; ++y) std::fill_n(expected.begin() + y * g.tileWidth, g.tileWidth, 3);
        EXPECT_EQ(std::vector<uint8_t>(WorkTile, WorkTile + expected.size()), expected)
            << c.tool << " from (" << c.path[0].x << ", " << c.path[0].y << ")";
        EXPECT_TRUE(ViewsAreCurrent()) << c.tool;
    }

    // Two separate presses are two strokes: nothing is drawn between them.
    StartInMode();
    Click(Cell(0, 6));
    Drag(Cell(6, 6), {Cell(7, 6)});
    for (int x = 1; x < 6; ++x) EXPECT_EQ(getPixel(x, 6), 0) << x;
    EXPECT_EQ(getPixel(0, 6), 3);
    EXPECT_EQ(getPixel(7, 6), 3);
}

TEST_P(Tools, PickMakesAnyIndexADrawingColourAndOpensItsBoxes) {
    StartInMode();
    WorkTile[0] = 200;
    redrawTileViews();
    DacWrite(200, 10, 20, 30);
    ChooseMenu("Drawing Mode", "Pick");
    Click(Cell(0, 0), kRightButton);
    EXPECT_EQ(EditorState.rightColour, 200);
    EXPECT_FALSE(EditorState.modified);
    ExpectPixels({{358, 326, 200}, {421, 351, 200}});
    for (int k = 0; k < 3; ++k) {
        const InputBoxRec& b = InputBoxTable[MainWindow.colourBoxes[kRightSide][k]];
        EXPECT_EQ(b.enabled, 1);
        EXPECT_EQ(b.text.view(), std::to_string(10 * (k + 1)));
        EXPECT_EQ(InputBoxTable[MainWindow.colourBoxes[kLeftSide][k]].enabled, 0) << "left colour 3 stays locked";
    }
    // The swatch shows "200": what drawing that number there shows.
    std::vector<uint8_t> shown = ScreenWithoutPointer();
    EditorState.rightColour = 7;
    drawSwatch(kRightSide);
    EditorState.rightColour = 200;
    drawSwatch(kRightSide);
    EXPECT_TRUE(SameScreen(ScreenWithoutPointer(), shown));

    ChooseMenu("Drawing Mode", "Dot");
    Drag(Cell(1, 1), {Cell(2, 2), Cell(3, 3), Cell(4, 4)}, kRightButton);
    Drag(Cell(4, 1), {Cell(5, 1), Cell(6, 1)});
    EXPECT_EQ(getPixel(3, 3), 200);
    ParkPointer();
    WriteScreenPng(ScreenshotPath("drawn_with_picked_colour_" + GeometryName({GetParam(), 0})));

    // Back to a colour below 16: the boxes close again, showing its values.
    Click(PaletteCell(2), kRightButton);
    EXPECT_EQ(EditorState.rightColour, 2);
    EXPECT_EQ(InputBoxTable[MainWindow.colourBoxes[kRightSide][0]].enabled, 0);
    EXPECT_EQ(InputBoxTable[MainWindow.colourBoxes[kRightSide][0]].text.view(), "16");
}

INSTANTIATE_TEST_SUITE_P(Geometries, Tools, ::testing::Values(1, 2, 3), GeometryName);

class ToolChoice : public EditorTest {};

TEST_F(ToolChoice, TheStarFollowsTheSelectedTool) {
    Start(1);
    auto captions = [] {
        std::vector<std::string> c;
        for (int16_t item : MainWindow.toolItems) c.emplace_back(MenuItemTable[item].caption.view());
        return c;
    };
    ChooseMenu("Drawing Mode", "yFill");
    EXPECT_EQ(captions(), (std::vector<std::string>{"Dot", "xFill", "*yFill", "Pick"}));
    EXPECT_EQ(EditorState.currentTool, kCmdToolYFill);
    ChooseMenu("Drawing Mode", "*yFill");
    EXPECT_EQ(captions(), (std::vector<std::string>{"Dot", "xFill", "*yFill", "Pick"}));
    ChooseMenu("Drawing Mode", "Dot");
    EXPECT_EQ(captions(), (std::vector<std::string>{"*Dot", "xFill", "yFill", "Pick"}));
}

TEST_F(ToolChoice, PaletteCellsChooseTheFourShades) {
    Start(1);
    Click(PaletteCell(2), kRightButton);
    EXPECT_EQ(EditorState.rightColour, 2);
    ExpectPixels({{358, 326, 2}, {421, 351, 2}});
    std::vector<uint8_t> screen = ScreenWithoutPointer();
    Click(PaletteCell(3));  // already the left colour
    EXPECT_EQ(EditorState.leftColour, 3);
    EXPECT_TRUE(SameScreen(ScreenWithoutPointer(), screen));
    Click(PaletteCell(1));
    EXPECT_EQ(EditorState.leftColour, 1);
    EXPECT_FALSE(EditorState.modified);
}

// Colour values: the left colour made 200 through Pick, then its boxes used.
class ColourBoxes : public EditorTest {
protected:
    void SetUp() override {
        Start(1);
        WorkTile[0] = 200;
        redrawTileViews();
        DacWrite(200, 10, 20, 30);
        ChooseMenu("Drawing Mode", "Pick");
        Click(Cell(0, 0));
        ASSERT_EQ(EditorState.leftColour, 200);
        EditorState.modified = false;
    }
    static std::array<int, 3> Entry(int index) {
        int r, g, b;
        DacRead(index, r, g, b);
        return {r, g, b};
    }
    // The box holds the text (the field is narrow: two digits can be typed
    // into it), then Enter is pressed in it.
    void Enter(int component, const std::string& text) {
        int16_t box = MainWindow.colourBoxes[kLeftSide][component];
        SetInputText(box, text);
        Click(FieldOf(box));
        Type("\r");
    }
};

TEST_F(ColourBoxes, EnterWritesTheValueClampedAndRewritesTheBox) {
    struct Case {
        int component;
        std::string typed;
        int value;
        std::string shown;
    };
    const Case cases[] = {
        {0, "70", 63, "63"}, {1, "-5", 0, "0"}, {2, "-", 0, "-"},  {0, "$1F", 31, "$1F"},
        {1, " +7", 7, " +7"}, {2, "12x", 0, "12x"}, {0, "63", 63, "63"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EditorState.modified = false;
        std::array<int, 3> expected = Entry(200);
        expected[c.component] = c.value;
        Enter(c.component, c.typed);
        EXPECT_EQ(Entry(200), expected);
        EXPECT_EQ(InputBoxTable[MainWindow.colourBoxes[kLeftSide][c.component]].text.view(), c.shown);
        EXPECT_TRUE(EditorState.modified) << "every applied value counts as a change";
    }
    EXPECT_EQ(HeadlessTitle(), "*Tessary - (untitled)");
}

TEST_F(ColourBoxes, TypingWithoutEnterChangesNothingAndSpinsApplyAtOnce) {
    int16_t green = MainWindow.colourBoxes[kLeftSide][1];
    Click(FieldOf(green));
    Type("\b\b44");
    EXPECT_EQ(Entry(200), (std::array{10, 20, 30}));
    EXPECT_FALSE(EditorState.modified);

    Click(SpinAddOf(green));  // 44 and 2
    EXPECT_EQ(InputBoxTable[green].text.view(), "46");
    EXPECT_EQ(Entry(200), (std::array{10, 46, 30}));
    EXPECT_TRUE(EditorState.modified);
    Click(SpinTakeOf(MainWindow.colourBoxes[kLeftSide][2]));
    EXPECT_EQ(Entry(200), (std::array{10, 46, 28}));
    EXPECT_EQ(Entry(EditorState.rightColour), (std::array{47, 47, 7})) << "the right colour is untouched";

    // A changed entry recolours every pixel of its index at once.
    EXPECT_EQ(gDevice.dac[200][1], 46);
    EXPECT_EQ(Pixel(12 + 3, 49 + 2), 200);
}

TEST_F(ColourBoxes, LockedColoursCannotBeChanged) {
    Click(PaletteCell(3));
    EXPECT_EQ(EditorState.leftColour, 3);
    Click(FieldOf(MainWindow.colourBoxes[kLeftSide][0]));
    EXPECT_FALSE(Events.editing);
    Type("\b\b\b9\r");
    Click(SpinAddOf(MainWindow.colourBoxes[kLeftSide][0]));
    EXPECT_EQ(Entry(3), (std::array{0, 31, 0}));
    EXPECT_FALSE(EditorState.modified);
}

// The locked colours' boxes stay disabled but show that colour's values:
// each looks as a fresh box with those values, greyed out, does.
TEST_F(ColourBoxes, LockedColoursShowTheirValuesGreyed) {
    // Boxes of the same make, out in the open, to draw the expected look.
    int16_t reference[3];
    const char* captions[3] = {"R:", "G:", "B:"};
    for (int k = 0; k < 3; ++k)
        reference[k] = AddInputBox(MainWindow.mainWindow, kCaptionLeft, kInputTextSpin, 434 + 65 * k, 150, 31, 21,
                                   captions[k], "", 0, 63, 2, 0, 30000);
    auto looks = [](int16_t box) {
        const InputBoxRec& b = InputBoxTable[box];
        std::vector<uint8_t> pixels;
        for (int y = b.y - 1; y <= b.y + b.height + 1; ++y)
            for (int x = b.x; x <= b.x + b.captionWidth + b.width + 16; ++x) pixels.push_back(Pixel(x, y));
        return pixels;
    };
    for (int colour : {1, 0, 3, 2}) {
        SCOPED_TRACE(colour);
        Click(PaletteCell(colour));  // from colour 200, then from each locked one
        ASSERT_EQ(EditorState.leftColour, colour);
        ParkPointer();
        std::array<int, 3> value = Entry(colour);
        // In the order the editor greys its three, whose stipples overlap.
        for (int16_t r : reference) EnableControl(kKindInputBox, r);
        for (int k = 0; k < 3; ++k) SetInputText(reference[k], std::to_string(value[k]));
        for (int16_t r : reference) DisableControl(kKindInputBox, r);
        for (int k = 0; k < 3; ++k) {
            int16_t box = MainWindow.colourBoxes[kLeftSide][k];
            EXPECT_EQ(InputBoxTable[box].text.view(), std::to_string(value[k]));
            EXPECT_EQ(InputBoxTable[box].enabled, 0);
            EXPECT_TRUE(looks(box) == looks(reference[k])) << "component " << k;
        }
    }
    EXPECT_EQ(InputBoxTable[MainWindow.colourBoxes[kLeftSide][1]].text.view(), "36") << "colour 2 is (16, 36, 2)";
    EXPECT_FALSE(EditorState.modified);
}

}  // namespace
