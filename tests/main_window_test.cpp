// The editor's screen after start-up, its controls where a user finds them,
// and the dispatch of every command code of the screen.
#include <algorithm>
#include <array>
#include <functional>

#include "editor_fixture.h"

namespace {

using MainWindowScreen = EditorGeometryTest;

// A frame of a control: its outer corner and the colour drawn there.
TEST_P(MainWindowScreen, ControlsAndPaintedAreasAfterStartUp) {
    StartInMode();
    const TileGeometry& g = EditorState.geometry;
    ParkPointer();
    HidePointer();
    WriteScreenPng(ScreenshotPath("main_window_" + GeometryName({GetParam(), 0})));

    const int white = 249, lightGrey = 250, darkGrey = 251, darkBlue = 253, yellow = 254;
    int gridRight = 12 + g.tileWidth * g.cellSize + 4, gridBottom = 49 + g.tileHeight * g.cellSize + 2;
    ExpectPixels({
        {0, 0, white},                         // raised main window
        {30, 10, darkBlue},                    // title bar
        {12, 49, darkGrey},                    // edit grid frame
        {gridRight, gridBottom, darkGrey},     // its far corner, from columns, rows and cell size
        {12 + g.cellSize + 2, 49 + 2, 252},    // first grid line, black
        {350, 145, darkGrey},                  // 2x preview frame
        {350 + 2 * g.tileWidth + 3, 145 + 2 * g.tileHeight + 3, darkGrey},
        {428, 48, darkGrey},                   // 3x3 preview frame
        {428 + 6 * g.tileWidth + 3, 48 + 6 * g.tileHeight + 3, darkGrey},
        {12, 386, darkGrey},                   // palette grid
        {12 + 4 * 40 + 4, 386 + 40 + 2, darkGrey},
        {511, 405, darkGrey},                  // up-arrow button, default frame
        {528, 424, darkGrey},                  // its bottom edge, 19 x 19
        {351, 405, darkGrey},                  // back-ten button, 18 x 20
        {367, 425, darkGrey},
        {438 + 1, 405, darkGrey},              // ">" button
    });
    // The four shades and the palette cells that show them.
    const int shades[4][3] = {{47, 47, 7}, {31, 42, 5}, {16, 36, 2}, {0, 31, 0}};
    for (int i = 0; i < 4; ++i) {
        int r, gr, b;
        DacRead(i, r, gr, b);
        EXPECT_EQ((std::array{r, gr, b}), (std::array{shades[i][0], shades[i][1], shades[i][2]})) << "entry " << i;
        ExpectPixels({{15 + 40 * i, 388, i}, {53 + 40 * i, 426, i}, {34 + 40 * i, 407, i}});
    }
    ExpectPixels({{54, 407, 252}});  // the grid line between cells 0 and 1
    // Swatches: left colour 3, right colour 0, each with its number drawn
    // right-aligned in white over a black shadow one pixel down and right.
    for (auto [top, colour] : {std::pair{264, 3}, {326, 0}}) {
        ExpectPixels({{358, top, colour}, {421, top + 25, colour}, {360, top + 20, colour}});
        int rightmostWhite = 0, shadowed = 0, whites = 0;
        for (int y = top; y <= top + 25; ++y)
            for (int x = 358; x <= 421; ++x)
                if (Pixel(x, y) == white) {
                    ++whites;
                    rightmostWhite = std::max(rightmostWhite, x);
                    shadowed += Pixel(x + 1, y + 1) == 252 || Pixel(x + 1, y + 1) == white;
                }
        EXPECT_GT(whites, 8) << "a digit in the swatch at " << top;
        EXPECT_EQ(shadowed, whites);
        EXPECT_GE(rightmostWhite, 384) << "right-aligned against x = 389";
        EXPECT_LE(rightmostWhite, 388);
        EXPECT_LT(std::count_if(&gDevice.pixels[top * 640 + 358], &gDevice.pixels[top * 640 + 380],
                                [](uint8_t p) { return p == white; }),
                  1)
            << "two leading spaces keep the left part clear";
    }
    // All six colour boxes disabled, showing "63"; tile 0; no file.
    for (auto& side : MainWindow.colourBoxes)
        for (int16_t box : side) {
            EXPECT_EQ(InputBoxTable[box].enabled, 0);
            EXPECT_EQ(InputBoxTable[box].text.view(), "63");
            EXPECT_EQ(PushButtonTable[InputBoxTable[box].upButton].enabled, 0);
        }
    EXPECT_EQ(Pixel(434 + InputBoxTable[MainWindow.colourBoxes[0][0]].captionWidth + 3, 263), lightGrey)
        << "the stipple over a disabled box";
    EXPECT_EQ(InputBoxTable[MainWindow.tileNumberBox].text.view(), "0");
    EXPECT_EQ(InputBoxTable[MainWindow.fileNameBox].text.view(), "(untitled)");
    EXPECT_EQ(Pixel(15 + InputBoxTable[MainWindow.fileNameBox].captionWidth + 3, 445), yellow);
    EXPECT_EQ(MenuItemTable[MainWindow.toolItems[0]].caption.view(), "*Dot");
    EXPECT_EQ(CheckBoxTable[MainWindow.lockBox].checked, 1);
    EXPECT_EQ(CheckBoxTable[MainWindow.lockBox].enabled, 0);
    EXPECT_EQ(HeadlessTitle(), "Tessary - (untitled)");
}

INSTANTIATE_TEST_SUITE_P(Geometries, MainWindowScreen, ::testing::Values(1, 2, 3), GeometryName);

// The menus in their order, each item with its code, read back from the
// table as a user finds them by caption.
TEST(MainWindowMenus, EveryItemReportsItsCode) {
    struct Item {
        const char* header;
        const char* caption;
        int16_t code;
    };
    const Item items[] = {
        {"File", "Clear tile", kCmdClearTile}, {"File", "Open...", kCmdOpenDialog},
        {"File", "Save...", kCmdSaveDialog},   {"File", "Quit", kCmdQuit},
        {"Edit", "Copy", kCmdCopy},            {"Edit", "Paste", kCmdPaste},
        {"Options", "Flip X", kCmdFlipX},      {"Options", "Flip Y", kCmdFlipY},
        {"Options", "Rotate", kCmdRotate},     {"Drawing Mode", "*Dot", kCmdToolDot},
        {"Drawing Mode", "xFill", kCmdToolXFill}, {"Drawing Mode", "yFill", kCmdToolYFill},
        {"Drawing Mode", "Pick", kCmdToolPick},   {"Help", "About...", kCmdAbout},
    };
    FreshMachine();
    startEditor({1, {}});
    for (const Item& item : items) {
        SCOPED_TRACE(item.caption);
        int16_t h = -1, found = -1;
        for (int i = 0; i <= MenuHeaderTable.lastIndex; ++i)
            if (MenuHeaderTable[i].caption.view() == item.header) h = static_cast<int16_t>(i);
        for (int i = 0; i <= MenuItemTable.lastIndex; ++i)
            if (MenuItemTable[i].header == h && MenuItemTable[i].caption.view() == item.caption)
                found = static_cast<int16_t>(i);
        ASSERT_GE(found, 0);
        Spot top = CentreOf(MenuHeaderTable[h]), at = CentreOf(MenuItemTable[found]);
        ScriptPress(top, {top, at, at}, at);
        PollEvent();
        EXPECT_EQ(EventCode, item.code);
    }
    EXPECT_EQ(MenuHeaderTable.lastIndex, 4);
    ShutdownQuietly();
}

class Dispatch : public EditorTest {};

// The controls of the screen, pressed as a user presses them.
TEST_F(Dispatch, ButtonsAndGreyedControlsReportWhatTheyShould) {
    Start(1);
    struct Press {
        Spot at;
        int16_t code;
    };
    const Press presses[] = {
        {{519, 414}, kCmdScrollUp},     {{548, 414}, kCmdScrollDown}, {{576, 414}, kCmdScrollLeft},
        {{605, 414}, kCmdScrollRight},  {{447, 415}, kCmdNextTile},   {{384, 415}, kCmdPreviousTile},
        {{472, 415}, kCmdForwardTen},   {{359, 415}, kCmdBackTen},    {{11, 11}, kCmdQuit},
        {{362, 72}, kNoEvent},  // "Back", greyed
        {{362, 92}, kNoEvent},  // "Lock", greyed
        {{410, 415}, kNoEvent},  // the tile number box takes no focus
        {{300, 450}, kNoEvent},  // nor does the file name box
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.code);
        ScriptPress(p.at, {p.at}, p.at);
        PollEvent();
        EXPECT_EQ(EventCode, p.code) << "at (" << p.at.x << ", " << p.at.y << ")";
        EXPECT_FALSE(Events.editing);
    }
    EXPECT_EQ(CheckBoxTable[MainWindow.lockBox].checked, 1);
}

TEST_F(Dispatch, NothingAndUnknownCodesChangeNothing) {
    Start(1);
    setPixel(1, 1, 2);
    std::vector<uint8_t> screen = ScreenWithoutPointer();
    EditorStateRec before = EditorState;
    for (int16_t code : {int16_t(kNoEvent), int16_t(22), int16_t(99), int16_t(400), int16_t(29999)}) {
        EventCode = code;
        dispatchCommand();
        EXPECT_EQ(EditorState.currentTool, before.currentTool);
        EXPECT_EQ(EditorState.modified, before.modified);
        EXPECT_FALSE(quitRequested);
        EXPECT_TRUE(SameScreen(ScreenWithoutPointer(), screen)) << "code " << code;
    }
}

// Each code of this screen reaches its operation.
TEST_F(Dispatch, CodesReachTheirOperations) {
    Start(1);
    struct Row {
        int16_t code;
        std::function<void()> before;
        std::function<bool()> reached;
    };
    auto gridAt = [](int16_t box, int x, int y) {
        ClickBoxTable[box].clickX = static_cast<int16_t>(x);
        ClickBoxTable[box].clickY = static_cast<int16_t>(y);
    };
    const Row rows[] = {
        {kCmdGridLeft, [&] { gridAt(MainWindow.editGrid, 36 * 2 + 5, 36 * 1 + 5); },
         [] { return getPixel(2, 1) == 3; }},
        {kCmdGridRight, [&] { setPixel(4, 4, 1); gridAt(MainWindow.editGrid, 36 * 4, 36 * 4); },
         [] { return getPixel(4, 4) == 0; }},
        {kCmdPaletteLeft, [&] { gridAt(MainWindow.paletteGrid, 41, 3); }, [] { return EditorState.leftColour == 1; }},
        {kCmdPaletteRight, [&] { gridAt(MainWindow.paletteGrid, 125, 3); },
         [] { return EditorState.rightColour == 3; }},
        {kCmdClearTile, [] {}, [] { return std::count(WorkTile, WorkTile + 64, 3) == 64; }},
        {kCmdToolPick, [] {}, [] { return EditorState.currentTool == kCmdToolPick; }},
        {kCmdToolYFill, [] {}, [] { return EditorState.currentTool == kCmdToolYFill; }},
        {kCmdToolXFill, [] {}, [] { return EditorState.currentTool == kCmdToolXFill; }},
        {kCmdToolDot, [] {}, [] { return EditorState.currentTool == kCmdToolDot; }},
        {kCmdSaveDialog, [] {}, [] { return DialogOpen() && DialogCaption() == "Save..."; }},
        {kCmdSaveCancel, [] {}, [] { return !DialogOpen(); }},
        // Over unsaved work it asks first (see the file dialogs' tests).
        {kCmdOpenDialog, [] { EditorState.modified = false; },
         [] { return DialogOpen() && DialogCaption() == "Open..."; }},
        {kCmdOpenCancel, [] {}, [] { return !DialogOpen(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        row.before();
        EventCode = row.code;
        dispatchCommand();
        EXPECT_TRUE(row.reached());
    }
    // Enter in each colour box writes its component of its side's colour.
    EditorState.leftColour = 40;
    EditorState.rightColour = 41;
    RefreshColourBoxes(kLeftSide);
    RefreshColourBoxes(kRightSide);
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 3; ++k) {
            SetInputText(MainWindow.colourBoxes[side][k], std::to_string(10 * side + k + 1));
            EventCode = static_cast<int16_t>((side == 0 ? kCmdLeftRed : kCmdRightRed) + k);
            dispatchCommand();
        }
    int rgb[2][3];
    DacRead(40, rgb[0][0], rgb[0][1], rgb[0][2]);
    DacRead(41, rgb[1][0], rgb[1][1], rgb[1][2]);
    EXPECT_EQ((std::array{rgb[0][0], rgb[0][1], rgb[0][2]}), (std::array{1, 2, 3}));
    EXPECT_EQ((std::array{rgb[1][0], rgb[1][1], rgb[1][2]}), (std::array{11, 12, 13}));
}

}  // namespace
