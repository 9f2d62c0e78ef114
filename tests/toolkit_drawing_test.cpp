// The toolkit's primitives: glyph text and its column scan, frames, the
// stipple, the pointer sprite and the caret, and that no drawing operation
// leaves a trace of the pointer.
#include <functional>
#include <tuple>

#include "toolkit_marks.h"

namespace {

// Not 255, not a colour the glyphs, frames or stipple here draw with, and not a result of the
// 16-colour mapping, so a pixel still at 100 was not drawn on.
constexpr int kBackground = 100;

// ---- Glyph text -------------------------------------------------------------

TEST_F(ToolkitTest, TextWidthOfEmptyTextSpaceAndOk) {
    EXPECT_EQ(TextWidth(""), 0);
    EXPECT_EQ(TextWidth(" "), 3);
    // Advances simply add up, 3 for each space, and nothing is taken off after the last character.
    EXPECT_EQ(TextWidth("   "), 9);
    EXPECT_EQ(TextWidth("Ok"), 16);  // 9 + 7
}

// Glyphs that show the scan's quirks.
constexpr char kEmptyFirst = '\x8C';  // 140: first column empty, the rest full
constexpr char kFull = '\x8D';        // 141: all 16 columns set
constexpr char kGapped = '\x8E';      // 142: a 255 column inside, strokes after an empty column
constexpr char kColours = '\x8F';     // 143: the six toolkit colours in column 0
constexpr char kInvisible = '\x90';   // 144: column 0 all 255

// The base fixture has already pointed Toolkit.glyphSet at its own glyphs array, so edits made
// here take effect without installing the set again.
class GlyphText : public MarkedToolkitTest {
protected:
    void SetUp() override {
        MarkedToolkitTest::SetUp();
        // A glyph is 16 rows of 16 bytes, row k and column j at k * 16 + j. Apart from 141 and 32,
        // the glyphs below are written without clearing them first, so the expected pixels need
        // those codes to be blank in the copied set.
        uint8_t* g = GlyphOf(glyphs, 140);
        for (int k = 0; k < 16; ++k)
            for (int j = 1; j < 16; ++j) g[k * 16 + j] = 9;
        g = GlyphOf(glyphs, 141);
        std::fill(g, g + 256, 9);
        // Columns 0 to 2 count, the 255 in column 1 included, and column 3 ends the glyph. The
        // advance is three columns plus a gap of one, so 4.
        g = GlyphOf(glyphs, 142);
        g[5 * 16 + 0] = 9;
        g[5 * 16 + 1] = 255;
        g[7 * 16 + 2] = 11;
        g[5 * 16 + 4] = 13;  // after the empty column 3: never drawn
        g = GlyphOf(glyphs, 143);
        for (int k = 0; k < 6; ++k) g[k * 16] = static_cast<uint8_t>(249 + k);
        g = GlyphOf(glyphs, 144);
        for (int k = 0; k < 16; ++k) g[k * 16] = 255;
        // If the scan did look space up, it would draw a solid block and advance 17 instead of 3.
        g = GlyphOf(glyphs, 32);  // space is never looked up
        std::fill(g, g + 256, 9);
        HidePointer();
        FillArea(0, 0, 300, 200, kBackground);
    }
};

using Pixels = std::vector<std::tuple<int, int, int>>;  // dx, dy, value

// The width is the advance of the whole text, the closing kMark's 2 included.
struct ScanCase {
    const char* name;
    std::string text;
    int width;
    Pixels drawn;  // by DrawGlyphs, relative to the origin
};

// The mark lands at 17, past 16 columns and a gap of one. With the mark's own advance of 2 the
// text measures 19.
Pixels FullGlyphThenMark() {
    Pixels p;
    for (int k = 0; k < 16; ++k)
        for (int j = 0; j < 16; ++j) p.emplace_back(j, k, 9);
    p.emplace_back(17, 0, kMarkColour);
    return p;
}

// Most texts end in kMark, whose single pixel lands where the glyph before it stopped advancing.
// That checks the advance used in drawing as well as the one TextWidth reports. In the rulers case
// the advances 2, 13 and 2 put marks at 0, 2 and 15 and give a width of 17.
std::vector<ScanCase> ScanCases() {
    return {
        {"empty text", "", 0, {}},
        {"space advances 3 and is not looked up", std::string(" ") + kMark, 5, {{3, 0, kMarkColour}}},
        {"empty first column advances 1, draws nothing", std::string(1, kEmptyFirst) + kMark, 3,
         {{1, 0, kMarkColour}}},
        {"full glyph advances 17", std::string(1, kFull) + kMark, 19, FullGlyphThenMark()},
        {"255 counts but is not drawn; glyph ends at first empty column",
         std::string(1, kGapped) + kMark, 6, {{0, 5, 9}, {2, 7, 11}, {4, 0, kMarkColour}}},
        {"all-255 column counts", std::string(1, kInvisible) + kMark, 4, {{2, 0, kMarkColour}}},
        {"rulers", std::string(1, kMark) + kWide + kMark, 17,
         {{0, 0, kMarkColour}, {2, 0, kMarkColour}, {15, 0, kMarkColour}}},
        {"colours", std::string(1, kColours), 2,
         {{0, 0, 249}, {0, 1, 250}, {0, 2, 251}, {0, 3, 252}, {0, 4, 253}, {0, 5, 254}}},
    };
}

// Compares the area around the origin with the expected pixels, the rest of
// it being background.
void ExpectDrawn(int x, int y, const Pixels& drawn, int colourOverride) {
    // The window compared is 60 by 24 and starts 4 pixels left of and above the origin, so strokes
    // that stray to either side are caught too. A mark at (17, 0) is expected at index 4 * 60 + 21
    // = 261.
    std::vector<int> expected(60 * 24, kBackground);
    // A negative override keeps each pixel's own value. Zero or more replaces them all, as text
    // drawn in one colour does.
    for (auto [dx, dy, v] : drawn) expected[(dy + 4) * 60 + dx + 4] = colourOverride >= 0 ? colourOverride : v;
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 60; ++c)
            ASSERT_EQ(Pixel(x - 4 + c, y - 4 + r), expected[r * 60 + c]) << "at (+" << c - 4 << ", +" << r - 4 << ")";
}

TEST_F(GlyphText, ScanDrawsAndMeasuresAlike) {
    for (const ScanCase& c : ScanCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextWidth(c.text), c.width);

        // Both drawing calls use the same origin, so the first result has to be wiped or it would
        // hide pixels the second one misses.
        FillArea(0, 0, 300, 200, kBackground);
        DrawGlyphs(50, 40, c.text);
        ExpectDrawn(50, 40, c.drawn, -1);

        FillArea(0, 0, 300, 200, kBackground);
        // DrawText turns every drawn glyph value into 60, while the 255 pixels still leave the
        // background alone.
        DrawText(50, 40, c.text, 60);
        ExpectDrawn(50, 40, c.drawn, 60);
    }
}

TEST_F(GlyphText, SixteenColourModeMapsTheToolkitColours) {
    // The mapping is done while drawing, so the screen already holds the mapped numbers when the
    // flag is cleared again before the check.
    Toolkit.sixteenColours = true;
    DrawGlyphs(50, 40, std::string(1, kColours));
    Toolkit.sixteenColours = false;
    ExpectDrawn(50, 40, {{0, 0, 15}, {0, 1, 7}, {0, 2, 8}, {0, 3, 16}, {0, 4, 1}, {0, 5, 14}}, -1);
}

TEST_F(GlyphText, CentredTextHalvesRoundDown) {
    // The window record is filled in by hand, with no window opened. Both widths are odd so that
    // each half has to round: 51 / 2 gives 25 and the ruler's 13 / 2 gives 6, which puts the text
    // at 119.
    WindowTable[2].x = 100;
    WindowTable[2].width = 51;
    DrawCentredText(2, 60, std::string(1, kWide));  // 100 + 25 - 6
    ExpectDrawn(119, 60, {{0, 0, kMarkColour}}, -1);
}

// ---- Frames and stipple -----------------------------------------------------

class Frames : public ToolkitTest {
protected:
    // The pointer is parked outside the area the tests read and then hidden, so what they find
    // there comes from the fill or from the drawing call.
    void SetUp() override {
        ToolkitTest::SetUp();
        ParkPointer();
        HidePointer();
        FillArea(0, 0, 200, 200, kBackground);
    }
};

// Width and height are distances to the far edge, so a 10 by 5 frame at (50, 60) has its right
// side at x = 60 and its bottom at y = 65. Where two colours meet, the line drawn last owns the
// corner: the raised frame keeps white at the top left and has dark in the other three. The
// default frame leaves its corners out.
TEST_F(Frames, CornersAreInclusiveAndColouredByDrawingOrder) {
    const int white = ToolkitColours.white, dark = ToolkitColours.darkGrey, bg = kBackground;
    struct Case {
        const char* name;
        std::function<void()> draw;
        int topLeft, topRight, bottomLeft, bottomRight, top, left, right, bottom;
    };
    const Case cases[] = {
        {"DrawRect", [] { DrawRect(50, 60, 10, 5, 9); }, 9, 9, 9, 9, 9, 9, 9, 9},
        {"DrawDefaultFrame", [] { DrawDefaultFrame(50, 60, 10, 5); }, bg, bg, bg, bg, dark, dark, dark, dark},
        {"DrawRaised", [] { DrawRaised(50, 60, 10, 5); }, white, dark, dark, dark, white, white, dark, dark},
        {"DrawSunken", [] { DrawSunken(50, 60, 10, 5); }, dark, white, white, white, dark, dark, white, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillArea(0, 0, 200, 200, kBackground);
        c.draw();
        EXPECT_EQ(Pixel(50, 60), c.topLeft);
        EXPECT_EQ(Pixel(60, 60), c.topRight);
        EXPECT_EQ(Pixel(50, 65), c.bottomLeft);
        EXPECT_EQ(Pixel(60, 65), c.bottomRight);
        // The edge loops leave the corners out, because a corner can differ from the edges that
        // meet there.
        for (int x = 51; x <= 59; ++x) {
            EXPECT_EQ(Pixel(x, 60), c.top) << x;
            EXPECT_EQ(Pixel(x, 65), c.bottom) << x;
        }
        for (int y = 61; y <= 64; ++y) {
            EXPECT_EQ(Pixel(50, y), c.left) << y;
            EXPECT_EQ(Pixel(60, y), c.right) << y;
        }
        // Inside and outside stay untouched.
        for (auto [x, y] : {std::pair{51, 61}, {59, 64}, {49, 60}, {61, 60}, {50, 59}, {50, 66}, {61, 65}})
            EXPECT_EQ(Pixel(x, y), kBackground) << x << "," << y;
    }
}

TEST_F(Frames, StippleSpansFourMoreColumnsWithAFullFirstRow) {
    // Counts over the whole filled area, so a stray pixel away from the stipple also makes the
    // number wrong.
    auto count = [] {
        int n = 0;
        for (int y = 0; y <= 200; ++y)
            for (int x = 0; x <= 200; ++x) n += Pixel(x, y) == 9;
        return n;
    };
    // Even with width and height 0 there is one row of four pixels: columns run from x to x + w +
    // 3 and rows from y to y + h.
    DrawStipple(10, 10, 0, 0, 9);
    EXPECT_EQ(count(), 4);
    for (int x = 10; x <= 13; ++x) EXPECT_EQ(Pixel(x, 10), 9);

    FillArea(0, 0, 200, 200, kBackground);
    DrawStipple(5, 5, 1, 2, 9);  // rows: 5..9; 6, 8; 5, 7, 9
    EXPECT_EQ(count(), 10);
    EXPECT_EQ(Pixel(6, 6), 9);
    EXPECT_EQ(Pixel(5, 6), kBackground);
    EXPECT_EQ(Pixel(9, 7), 9);

    // The checkerboard is laid from the stipple's own corner.
    for (auto [x, y, w, h] : {std::tuple{30, 40, 6, 5}, {31, 41, 7, 4}, {0, 0, 2, 9}}) {
        FillArea(0, 0, 200, 200, kBackground);
        DrawStipple(x, y, w, h, 9);
        // The scan goes one pixel past the stipple on each side to see that nothing spills over.
        for (int py = y - 1; py <= y + h + 1; ++py)
            for (int px = x - 1; px <= x + w + 4; ++px) {
                bool inside = px >= x && px <= x + w + 3 && py >= y && py <= y + h;
                // The first row is solid; below it a pixel is set when its offsets from the corner
                // add up to an even number. With the corner at (31, 41), (32, 42) has 1 + 1 and is
                // set, (33, 42) has 2 + 1 and is not.
                bool set = inside && (py == y || (px - x + py - y) % 2 == 0);
                // For the stipple at (0, 0) the margin lies off the screen and cannot be read.
                if (px < 0 || py < 0) continue;
                EXPECT_EQ(Pixel(px, py), set ? 9 : kBackground) << px << "," << py;
            }
    }
}

// ---- Pointer ----------------------------------------------------------------

class PointerSprite : public ToolkitTest {
protected:
    // The pointer is hidden before the pattern is drawn; otherwise a later hide would put older
    // background over it. The pattern stays within 0 to 199, and neighbours differ, so a
    // background restored one pixel off shows up.
    void SetUp() override {
        ToolkitTest::SetUp();
        ParkPointer();
        HidePointer();
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) GfxPutPixel(x, y, (x * 3 + y * 5) % 200);
        before = CaptureScreen();
    }
    // Every changed pixel lies in the sprite's 16 x 16 square at (x, y) and is
    // white or black; the hot spot is white.
    void ExpectSpriteOnlyAt(int x, int y) {
        std::vector<uint8_t> now = CaptureScreen();
        int changed = 0;
        for (int i = 0; i < 640 * 480; ++i) {
            if (now[i] == before[i]) continue;
            ++changed;
            int px = i % 640, py = i / 640;
            ASSERT_TRUE(px >= x && px < x + 16 && py >= y && py < y + 16) << px << "," << py;
            ASSERT_TRUE(now[i] == ToolkitColours.white || now[i] == ToolkitColours.black);
        }
        // Without a minimum the loop above would also pass when no sprite was drawn at all.
        EXPECT_GT(changed, 20);
        EXPECT_EQ(Pixel(x, y), ToolkitColours.white);
    }
    // The patterned screen without the pointer, which each hide must bring back exactly.
    std::vector<uint8_t> before;
};

TEST_F(PointerSprite, ShowSavesTheBackgroundAndHidePutsItBack) {
    MovePointer(200, 150);  // hidden: nothing drawn
    EXPECT_TRUE(SameScreen(CaptureScreen(), before));
    EXPECT_EQ(Pointer.x, 200);
    EXPECT_EQ(Pointer.y, 150);
    ShowPointer();
    ExpectSpriteOnlyAt(200, 150);
    HidePointer();
    EXPECT_TRUE(SameScreen(CaptureScreen(), before));
}

TEST_F(PointerSprite, HideAndShowDoNotNest) {
    MovePointer(200, 150);
    ShowPointer();
    ShowPointer();  // must not save the sprite as background
    HidePointer();
    EXPECT_TRUE(SameScreen(CaptureScreen(), before));

    HidePointer();
    HidePointer();
    // Hides are not counted: one show is enough after several of them.
    ShowPointer();
    EXPECT_TRUE(Pointer.shown);
    ExpectSpriteOnlyAt(200, 150);
}

TEST_F(PointerSprite, MovingRestoresTheOldPlace) {
    MovePointer(200, 150);
    ShowPointer();
    MovePointer(400, 300);
    ExpectSpriteOnlyAt(400, 300);
    // The old square spans x 400 to 415 and y 300 to 315, the new one starts at (405, 303). The
    // old background has to be back before the new one is saved, or parts of the old sprite would
    // be saved with it and reappear on the hide below.
    MovePointer(405, 303);  // overlapping move
    ExpectSpriteOnlyAt(405, 303);
    HidePointer();
    EXPECT_TRUE(SameScreen(CaptureScreen(), before));
}

TEST_F(PointerSprite, RangeAndLimits) {
    MovePointer(639, 479);
    // x stops 16 short of the last column so that the sprite keeps its full width. y may reach the
    // last row, where just the sprite's top row is on the screen.
    EXPECT_EQ(Pointer.x, 623);
    EXPECT_EQ(Pointer.y, 479);
    // The last two numbers are the far limits, not a size: y stops at 60, not at 50 + 60.
    PointerLimit(100, 50, 120, 60);
    MovePointer(0, 479);
    EXPECT_EQ(Pointer.x, 100);
    EXPECT_EQ(Pointer.y, 60);
    PointerFullRange();
    MovePointer(0, 0);
    EXPECT_EQ(Pointer.x, 0);
    EXPECT_EQ(Pointer.y, 0);
}

// This test uses no fixture, since the variable has to be set before the toolkit starts. It
// therefore also stops the toolkit and clears the variable itself, so that later tests get their
// mouse back.
TEST(PointerWithoutMouse, StaysInTheMiddle) {
    FreshMachine();
    setenv("TESSARY_MOUSE", "none", 1);
    ToolkitStart(2, kGlyphSet, nullptr, "VESA");
    EXPECT_FALSE(Pointer.mousePresent);
    // A reported position and a pressed button must both be ignored. The pointer stays at half of
    // its range, 623 / 2 = 311 and 479 / 2 = 239, and is still drawn.
    HeadlessSetMouse({10, 10, 1});
    PollPointer();
    EXPECT_EQ(Pointer.x, 311);
    EXPECT_EQ(Pointer.y, 239);
    EXPECT_EQ(Pointer.left, 0);
    EXPECT_EQ(Pixel(311, 239), ToolkitColours.white);
    ToolkitStop();
    unsetenv("TESSARY_MOUSE");
}

// ---- Caret ------------------------------------------------------------------

TEST_F(ToolkitTest, CaretGlyphsAndParking) {
    ParkPointer();
    EXPECT_EQ(Caret.x, kCaretParkedX);
    EXPECT_EQ(Caret.y, 0);
    std::vector<uint8_t> start = ScreenWithoutPointer();

    MoveCaret(100, 50);
    EXPECT_TRUE(Caret.shown);
    for (int k = 0; k < 16; ++k) {
        // Rows 0, 1 and 15 are black. Between them the even rows 2 to 14 are blue and the odd rows
        // 3 to 13 yellow.
        int expected = k < 2 || k > 14 ? ToolkitColours.black
                       : k % 2 == 0    ? ToolkitColours.darkBlue
                                       : ToolkitColours.lightYellow;
        EXPECT_EQ(Pixel(100, 50 + k), expected) << "row " << k;
        EXPECT_EQ(Pixel(101, 50 + k), ToolkitColours.black) << "row " << k;
    }
    CaretOff();
    EXPECT_FALSE(Caret.shown);
    // Switching the caret off paints its blue rows yellow rather than bringing back what was there
    // before.
    for (int k = 2; k <= 14; ++k) EXPECT_EQ(Pixel(100, 50 + k), ToolkitColours.lightYellow);
    CaretOn();
    EXPECT_EQ(Pixel(100, 52), ToolkitColours.darkBlue);

    // Parking erases the bar and draws nothing else.
    MoveCaret(kCaretParkedX, 0);
    EXPECT_EQ(Caret.x, kCaretParkedX);
    std::vector<uint8_t> parked = ScreenWithoutPointer();
    // The expected screen is the starting one plus 13 yellow pixels in column 100, the first at
    // index 52 * 640 + 100. The caret's other pixels must match the starting screen again.
    for (int k = 2; k <= 14; ++k) start[(50 + k) * 640 + 100] = ToolkitColours.lightYellow;
    EXPECT_TRUE(SameScreen(parked, start));
}

// ---- No trace of the pointer ------------------------------------------------
// Each operation runs twice from a fresh start: once with the pointer where
// the operation draws, once with it parked. With the pointer hidden after it,
// both screens must be the same: the sprite was never drawn into the picture
// and never restored over it.

std::vector<uint8_t> RunWithPointerAt(int x, int y, const std::function<void()>& operation) {
    // Whatever ran before is stopped first, and the toolkit is left running on return, so calls
    // can follow one another.
    ToolkitStop();
    FreshMachine();
    // The position is set after the machine is reset and before the toolkit starts, so it is
    // already in place at start-up.
    HeadlessSetMouse({x, y, 0});
    ToolkitStart(2, kGlyphSet, nullptr, "VESA");
    operation();
    // Hiding takes the sprite itself out of the comparison. What can still differ is a trace left
    // in the picture.
    HidePointer();
    return CaptureScreen();
}

// The window number is not kept; the cases pass 0 for this window when they add controls.
void MainWindow() { OpenWindow(kWindowMain, 0, 0, 639, 479, "Main", 30000); }

TEST_F(ToolkitTest, DrawingLeavesNoTraceOfThePointer) {
    struct Case {
        const char* name;
        // Chosen so that the sprite's 16 x 16 square overlaps what the operation draws. At (105,
        // 105) it lies within the first push button.
        int x, y;
        std::function<void()> operation;
    };
    const Case cases[] = {
        {"plain main window", 10, 10, MainWindow},
        {"main window with title-bar button", 2, 2, [] { OpenWindow(kWindowMainWithButton, 0, 0, 639, 479, "Main", 1); }},
        {"push buttons", 105, 105,
         [] {
             MainWindow();
             AddPushButton(0, kButtonDefault, 100, 100, 75, 24, "Ok", 1);
             AddPushButton(0, kButtonPlain, 100, 130, 75, 24, "Cancel", 2);
         }},
        {"check group and boxes", 95, 95,
         [] {
             MainWindow();
             AddCheckGroup(0, 100, 100, 150, 60, "Group", 30000);
             AddCheckBox(0, 0, 5, 5, 1, "One", 1);
             AddCheckBox(0, 0, 5, 25, 0, "Two", 2);
         }},
        {"input box with spin buttons and focus", 150, 100,
         [] {
             MainWindow();
             AddInputBox(0, kCaptionLeft, kInputTextSpin, 100, 100, 31, 21, "R:", "12", 0, 63, 2, 1, 1);
         }},
        {"disable and enable", 150, 100,
         [] {
             MainWindow();
             int16_t box = AddInputBox(0, kCaptionLeft, kInputTextSpin, 100, 100, 31, 21, "R:", "12", 0, 63, 2, 0, 1);
             // Greying the box and enabling it again draws over the same place twice more, each
             // time with the pointer in the way.
             DisableControl(kKindInputBox, box);
             EnableControl(kKindInputBox, box);
         }},
        {"click box grid", 120, 120,
         [] {
             MainWindow();
             AddClickBox(0, kClickGrid, 100, 100, 0, 0, 8, 8, 10, 4, 5);
         }},
        {"menu bar, headers and an open menu", 20, 50,
         [] {
             OpenWindow(kWindowMainWithButton, 0, 0, 639, 479, "Main", 1);
             AddMenuBar(0);
             int16_t file = AddMenuHeader(0, 0, "File");
             AddMenuHeader(0, 0, "Edit");
             AddMenuItem(0, 0, file, "Open...", 1);
             AddMenuItem(0, 0, file, "Save...", 2);
             // Opening the menu draws its item list on top of the window, which is where the
             // pointer waits.
             OpenMenu(file);
         }},
        {"dialog with controls", 200, 200,
         [] {
             MainWindow();
             // Centred on 640 x 480, a 420 by 145 dialog starts near (110, 167), so the pointer at
             // (200, 200) is inside it.
             int16_t d = OpenWindow(kWindowCentredDialog, 0, 0, 420, 145, "Dialog", 30000);
             AddInputBox(d, kCaptionAbove, kInputText, 25, 40, 365, 22, "File name:", "TILES.TIL", 0, 0, 0, 1, 30000);
             AddPushButton(d, kButtonDefault, 100, 100, 75, 24, "Ok", 1);
         }},
        {"dialog closed", 200, 200,
         [] {
             MainWindow();
             OpenWindow(kWindowCentredDialog, 0, 0, 420, 145, "Dialog", 30000);
             // Closing has to bring back the window behind the dialog, and that picture must not
             // contain the sprite either.
             CloseDialog();
         }},
        {"caret", 98, 48, [] { MoveCaret(100, 50); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The squares at the two positions do not overlap, so a trace left at either one makes the
        // screens differ.
        std::vector<uint8_t> over = RunWithPointerAt(c.x, c.y, c.operation);
        std::vector<uint8_t> away = RunWithPointerAt(623, 479, c.operation);
        EXPECT_TRUE(SameScreen(over, away));
    }
}

}  // namespace
