// The controls' construction and drawing: push buttons, check groups and
// boxes, input boxes with their spin buttons, disabling and enabling, click
// boxes and grids, menu bars and menus, and each full table's message.
#include <cstring>
#include <tuple>

#include "scripted_input.h"
#include "toolkit_marks.h"

namespace {

// Adds controls to a window and checks two results of each call: the entry it leaves in its table
// and the pixels it leaves on the screen. The fixtures build on each other: Controls opens the
// window, ControlStateDrawing fills it with five controls, and MenuDrawing sets up a bar with five
// menus. Many tests use one-character captions whose glyphs show a known pixel colour, so that a
// single pixel tells where the text was placed. The last part fills each table to its limit and
// expects the next call to end the program with a given line.
const std::string kMarkText(1, kMark);
const std::string kWideText(1, kWide);

// Puts a captured picture back. The copy runs between hiding and showing the pointer so that the
// pointer is drawn again on top of the restored pixels. The vector must be no larger than the
// device's pixel memory, because its own size decides how much is copied.
void SetScreen(const std::vector<uint8_t>& screen) {
    HidePointer();
    std::memcpy(gDevice.pixels, screen.data(), screen.size());
    ShowPointer();
}

// A plain main window at (10, 20): controls at window-relative (dx, dy) land
// on the screen at (10 + dx, 20 + dy); the client area is light grey.
class Controls : public MarkedToolkitTest {
protected:
    // The window opened here is the first one and has index 0, which the tests pass as the window
    // of their controls. The base fixture must be set up before a window can be opened.
    void SetUp() override {
        MarkedToolkitTest::SetUp();
        OpenWindow(kWindowMain, 10, 20, 620, 450, "Controls", 30000);
    }
};

// ---- Push buttons -----------------------------------------------------------

TEST_F(ToolkitTest, OkButtonCaptionAtPlus29Plus4) {
    // The scan below takes any black pixel for part of the caption, so the pointer has to be away
    // from the button.
    ParkPointer();
    OpenWindow(kWindowMain, 10, 20, 620, 450, "Controls", 30000);
    AddPushButton(0, kButtonDefault, 100, 100, 75, 24, "Ok", 1);  // on the screen at (110, 120)
    const int x = 110 + 29, y = 120 + 4;
    // One flag per screen column counted from 110, the button's left edge; the scan from 112 to
    // 183 sets flags 2 to 73 and so stays within the 80.
    std::vector<bool> column(80);
    int minY = 999, maxY = -1;
    for (int py = 122; py <= 142; ++py)
        for (int px = 112; px <= 183; ++px)
            if (Pixel(px, py) == ToolkitColours.black) {
                column[px - 110] = true;
                minY = std::min(minY, py), maxY = std::max(maxY, py);
            }
    for (int px = 112; px < x; ++px) EXPECT_FALSE(column[px - 110]) << px;
    EXPECT_TRUE(column[x - 110]) << "'O' starts at x + 29";
    // With x = 139 the 'O' may use columns 139 to 146, column 147 must be free of black, and 'k'
    // starts at 148. From column 155 to the end of the scan nothing black may follow.
    EXPECT_FALSE(column[x + 8 - 110]) << "the gap after 'O'";
    EXPECT_TRUE(column[x + 9 - 110]) << "'k' starts 9 columns after 'O'";
    for (int px = x + 16; px <= 183; ++px) EXPECT_FALSE(column[px - 110]) << px;
    // The caption's cell starts on row 124, so the black rows must run from 127 to 136.
    EXPECT_EQ(minY, y + 3) << "capitals start on glyph row 3";
    EXPECT_EQ(maxY, y + 12) << "and end on glyph row 12";
}

TEST_F(Controls, PushButtonFaces) {
    const ToolkitColoursRec& c = ToolkitColours;
    // The return value is the new entry's index in the table, which counts from 0; other tests use
    // it to find the entry again.
    EXPECT_EQ(AddPushButton(0, kButtonDefault, 100, 100, 75, 24, "Ok", 11), 0);
    EXPECT_EQ(AddPushButton(0, kButtonPlain, 100, 140, 75, 24, "Cancel", 12), 1);
    const PushButtonRec& b = PushButtonTable[0];
    EXPECT_EQ(std::tuple(b.x, b.y, b.width, b.height, b.style, b.eventCode, b.window, b.enabled),
              std::tuple(110, 120, 75, 24, kButtonDefault, 11, 0, 1));
    EXPECT_EQ(b.caption.view(), "Ok");
    // Each triple is x, y and the expected colour. The far edges lie at x + width and y + height,
    // here 110 + 75 = 185 and 120 + 24 = 144, so a face covers one pixel more than its width and
    // height. The second button's face runs from (110, 160) to (185, 184) in the same way.
    ExpectPixels({
        // Style 1: the outline leaves out its corners.
        {110, 120, c.lightGrey}, {185, 120, c.lightGrey}, {110, 144, c.lightGrey}, {185, 144, c.lightGrey},
        {111, 120, c.darkGrey}, {184, 120, c.darkGrey}, {110, 121, c.darkGrey}, {185, 143, c.darkGrey},
        {111, 144, c.darkGrey}, {184, 144, c.darkGrey},
        // Its bevel one pixel inside.
        {111, 121, c.white}, {150, 121, c.white}, {111, 142, c.white},
        {184, 121, c.darkGrey}, {184, 130, c.darkGrey}, {111, 143, c.darkGrey}, {184, 143, c.darkGrey},
        {112, 122, c.lightGrey},
        // Style 2: no outline.
        {111, 160, c.lightGrey}, {110, 161, c.lightGrey}, {111, 161, c.white}, {184, 183, c.darkGrey},
        {185, 170, c.lightGrey},
    });
}

TEST_F(Controls, CaptionCentringRoundsTowardZero) {
    struct Case {
        int width, height;
        std::string caption;
        int dx, dy;
    };
    // The offsets are half the space left over, for a text 16 rows high and 13 (wide) or 2 (mark)
    // columns wide. Where the text is larger than the button the space is negative, and the half
    // is cut toward zero, not down: (10 - 13) / 2 gives -1, (11 - 16) / 2 gives -2 and (15 - 16) /
    // 2 gives 0. Rounding down would move these captions one pixel further up or left.
    const Case cases[] = {
        {75, 24, kWideText, 31, 4}, {75, 24, kMarkText, 36, 4}, {11, 11, kMarkText, 4, -2},
        {10, 15, kWideText, -1, 0}, {19, 19, kWideText, 3, 1},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // Buttons stand 90 pixels apart and are at most 75 wide, so no caption is found in a
        // neighbour's face.
        int16_t b = AddPushButton(0, kButtonPlain, 20 + 90 * i++, 200, c.width, c.height, c.caption, 1);
        int x = PushButtonTable[b].x + c.dx, y = PushButtonTable[b].y + c.dy;
        // The marked pixel is the glyph's top left corner; checking that the pixels to its left
        // and above it differ makes sure the text starts exactly here.
        EXPECT_EQ(Pixel(x, y), kMarkColour);
        EXPECT_NE(Pixel(x - 1, y), kMarkColour);
        EXPECT_NE(Pixel(x, y - 1), kMarkColour);
    }
}

// ---- Check groups and check boxes -------------------------------------------

TEST_F(Controls, CheckGroupIsAnEtchedFrameWithItsCaptionAcrossTheTop) {
    const ToolkitColoursRec& c = ToolkitColours;
    EXPECT_EQ(AddCheckGroup(0, 50, 60, 200, 80, kMarkText, 30000), 0);  // at (60, 80)
    const CheckGroupRec& g = CheckGroupTable[0];
    EXPECT_EQ(std::tuple(g.x, g.y, g.width, g.height, g.window), std::tuple(60, 80, 200, 80, 0));
    // The frame is drawn twice: dark grey from (60, 80) to (260, 160), and white moved by one
    // pixel right and down. With a caption 2 wide the gap ends at 60 + 8 + 2 = 70, so column 71
    // shows the lines again. The caption itself starts at x + 8 and y - 9, which is (68, 71).
    ExpectPixels({
        {60, 80, c.darkGrey}, {260, 80, c.darkGrey}, {60, 160, c.darkGrey}, {260, 160, c.darkGrey},
        {61, 81, c.white}, {261, 81, c.white}, {61, 161, c.white}, {261, 161, c.white},
        {60, 100, c.darkGrey}, {61, 100, c.white}, {62, 100, c.lightGrey},
        // The gap from x + 5 to x + 8 + caption width, rows y - 9 to y + 6.
        {64, 80, c.darkGrey}, {65, 80, c.lightGrey}, {70, 80, c.lightGrey}, {71, 80, c.darkGrey},
        {65, 81, c.lightGrey}, {70, 81, c.lightGrey}, {71, 81, c.white}, {61, 86, c.white},
        {68, 71, c.darkBlue}, {67, 71, c.lightGrey}, {69, 71, c.lightGrey},
    });
}

TEST_F(Controls, CheckBoxShowsItsImageOnlyForAValidState) {
    int16_t g = AddCheckGroup(0, 50, 60, 200, 100, "Group", 30000);  // at (60, 80)
    struct Case {
        uint8_t checked;
        int image;
    };
    // State 2 is stored as given but has no image, so the window's light grey must still show at
    // the box's corner.
    const Case cases[] = {{1, kCheckedMark}, {0, kUncheckedMark}, {2, ToolkitColours.lightGrey}};
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.checked));
        int16_t box = AddCheckBox(0, g, 10, 20 + 20 * row++, c.checked, kMarkText, 5);
        const CheckBoxRec& r = CheckBoxTable[box];
        // The box is placed relative to its group, not to the window: 60 + 10 = 70 and 80 + 20 =
        // 100 for the first one. Its width is the caption's 2 columns plus 16. The row is taken as
        // row - 1 because the call above has already counted it up.
        EXPECT_EQ(std::tuple(r.x, r.y, r.width, r.height, r.checked, r.window, r.group, r.enabled, r.eventCode),
                  std::tuple(70, 100 + 20 * (row - 1), 2 + 16, 16, c.checked, 0, g, 1, 5));
        EXPECT_EQ(Pixel(r.x, r.y), c.image);
        EXPECT_EQ(Pixel(r.x + 20, r.y + 1), kMarkColour);
    }
}

TEST_F(Controls, GroupFrameDrawsTheCheckGroupPictureWithoutAnEntry) {
    std::vector<uint8_t> start = ScreenWithoutPointer();
    AddCheckGroup(0, 50, 60, 200, 80, "Colours", 30000);
    std::vector<uint8_t> group = ScreenWithoutPointer();
    std::vector<int> indices;
    // The last index of each table is noted, so that an entry added to any of them by the frame
    // drawing below shows as a difference.
    ForEachTable([&](auto& t) { indices.push_back(t.lastIndex); });

    // Only the picture is taken back; the group's table entry stays. The frame is then drawn on
    // the same background as the group was, which makes the two screens comparable.
    SetScreen(start);
    DrawGroupFrame(0, 50, 60, 200, 80, "Colours");
    std::vector<uint8_t> frame = ScreenWithoutPointer();
    EXPECT_TRUE(SameScreen(frame, group));
    std::vector<int> after;
    ForEachTable([&](auto& t) { after.push_back(t.lastIndex); });
    EXPECT_EQ(after, indices);
}

// ---- Input boxes ------------------------------------------------------------

TEST_F(Controls, StyleOneBoxInTheCentredDialog) {
    const ToolkitColoursRec& c = ToolkitColours;
    // The dialog is expected at (109, 167) despite the (0, 0) given here: the input box at (25,
    // 40) inside it must come out at (134, 207).
    int16_t d = OpenWindow(kWindowCentredDialog, 0, 0, 420, 145, "Save", 30000);
    int16_t box = AddInputBox(d, kCaptionAbove, kInputText, 25, 40, 365, 22, kMarkText, kMarkText, 0, 0, 0, 0, 30000);
    const InputBoxRec& b = InputBoxTable[box];
    EXPECT_EQ(std::tuple(b.x, b.y, b.width, b.height, b.captionWidth), std::tuple(134, 207, 365, 22, 7));
    // With the caption above, the field starts 19 rows below the box's y, at 207 + 19 = 226, and
    // ends 22 rows further on, at 248. The field's text starts 5 columns and 3 rows inside it, at
    // (139, 229).
    ExpectPixels({
        {135, 210, c.darkBlue}, {134, 210, c.lightGrey}, {136, 210, c.lightGrey},  // caption
        {139, 229, kMarkColour}, {138, 229, c.lightYellow}, {140, 229, c.lightYellow},  // text
        // Field frame from (134, 226): dark grey, white one pixel down and right.
        {134, 226, c.darkGrey}, {499, 226, c.darkGrey}, {134, 248, c.darkGrey}, {499, 248, c.darkGrey},
        {135, 227, c.white}, {500, 227, c.white}, {135, 249, c.white}, {500, 249, c.white},
        {135, 228, c.white}, {500, 226, c.lightGrey}, {134, 249, c.lightGrey},
        {136, 228, c.lightYellow}, {498, 247, c.lightYellow}, {499, 247, c.darkGrey}, {498, 248, c.darkGrey},
    });
}

TEST_F(Controls, StyleTwoBoxPutsItsCaptionLeftOfTheField) {
    const ToolkitColoursRec& c = ToolkitColours;
    int16_t box = AddInputBox(0, kCaptionLeft, kInputDisplay, 100, 100, 31, 21, kWideText, kMarkText, 0, 0, 0, 0, 30000);
    const InputBoxRec& b = InputBoxTable[box];
    // The height given was 21 and is stored as 22, the rule that OddHeightIsRoundedUp checks. The
    // caption width of 18 is the text's 13 columns plus 5, as 7 is 2 + 5 for the mark.
    EXPECT_EQ(std::tuple(b.x, b.y, b.width, b.height, b.captionWidth, b.kind, b.style, b.enabled),
              std::tuple(110, 120, 31, 22, 18, kInputDisplay, kCaptionLeft, 1));
    // The field starts where the caption width ends, at 110 + 18 = 128, and on the box's own row.
    // Its dark frame reaches 128 + 31 = 159 and 120 + 22 = 142, and the white one lies a pixel
    // further right and down. Caption and text share row 123.
    ExpectPixels({
        {110, 123, c.darkBlue}, {133, 123, kMarkColour}, {132, 123, c.lightYellow},
        {128, 120, c.darkGrey}, {159, 120, c.darkGrey}, {128, 142, c.darkGrey}, {159, 142, c.darkGrey},
        {129, 121, c.white}, {160, 121, c.white}, {129, 143, c.white}, {160, 143, c.white},
        {130, 122, c.lightYellow}, {158, 141, c.lightYellow}, {127, 120, c.lightGrey}, {161, 121, c.lightGrey},
    });
}

TEST_F(Controls, OddHeightIsRoundedUp) {
    // Each pair is the height given and the height stored: odd values go up by one, even ones
    // stay.
    const std::pair<int, int> cases[] = {{21, 22}, {22, 22}, {23, 24}, {1, 2}};
    int row = 0;
    for (auto [given, stored] : cases) {
        int16_t box = AddInputBox(0, kCaptionLeft, kInputText, 100, 60 + 40 * row++, 31, given, "H:", "1", 0, 0, 0, 0, 30000);
        EXPECT_EQ(InputBoxTable[box].height, stored) << given;
    }
}

TEST_F(Controls, KindsTakeSpinButtonsCodesAndFocus) {
    struct Case {
        CaptionStyle style;
        InputKind kind;
        bool spin, focus;
    };
    const Case cases[] = {
        {kCaptionLeft, kInputText, false, true},      {kCaptionLeft, kInputTextSpin, true, true},
        {kCaptionLeft, kInputSpin, true, false},      {kCaptionLeft, kInputDisplay, false, false},
        {kCaptionAbove, kInputTextSpin, true, true}, {kCaptionAbove, kInputSpin, true, false},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << static_cast<int>(c.style) << " kind "
                                        << static_cast<int>(c.kind));
        // The tables are not emptied between cases, so each case is judged by what it adds to the
        // counts noted here.
        int lastButton = PushButtonTable.lastIndex;
        // Despite its name this is the code given out last: the first spin button gets this value
        // plus 1 and the second plus 2.
        int lastCode = Events.nextAutoCode;
        int16_t caretX = Caret.x, caretY = Caret.y, edited = Events.editedBox;
        int16_t box = AddInputBox(0, c.style, c.kind, 40, 60 + 60 * row++, 31, 21, kWideText, kMarkText, 0, 63, 2,
                                  1, 30000);
        const InputBoxRec& b = InputBoxTable[box];
        EXPECT_EQ(PushButtonTable.lastIndex - lastButton, c.spin ? 2 : 0);
        EXPECT_EQ(Events.nextAutoCode - lastCode, c.spin ? 2 : 0);
        if (c.spin) {
            EXPECT_EQ(b.upButton, lastButton + 1);
            EXPECT_EQ(b.downButton, lastButton + 2);
            // In the second case, at x = 50 with a caption width of 18 and a field 31 wide, the
            // buttons start at 50 + 18 + 31 + 3 = 102. With the caption above, the caption width
            // does not count: they start at 50 + 31 - 2 = 79, two rows higher than the box.
            int spinX = c.style == kCaptionAbove ? b.x + b.width - 2 : b.x + b.captionWidth + b.width + 3;
            int upY = c.style == kCaptionAbove ? b.y - 2 : b.y;
            struct Spin {
                int16_t index;
                int y;
                const char* glyph;
                int code;
                EventHandler handler;
            };
            for (const Spin& s : {Spin{b.upButton, upY, "\x0C", lastCode + 1, SpinDown},
                                  Spin{b.downButton, upY + 12, "\x0D", lastCode + 2, SpinUp}}) {
                const PushButtonRec& p = PushButtonTable[s.index];
                EXPECT_EQ(std::tuple(p.x, p.y, p.width, p.height, p.style, p.window, p.eventCode),
                          std::tuple(spinX, s.y, 11, 11, kButtonDefault, 0, s.code));
                EXPECT_EQ(p.caption.view(), s.glyph);
                // Automatic codes serve as indexes into the handler and owner tables after the
                // first such code is subtracted. The owner entry names the input box, so the
                // handler can tell which box a button belongs to.
                EXPECT_EQ(EventHandlerTable[s.code - kFirstAutoCode], s.handler);
                EXPECT_EQ(EventOwnerTable[s.code - kFirstAutoCode], box);
            }
        }
        if (c.focus) {
            int x = b.x + (c.style == kCaptionAbove ? 0 : b.captionWidth) + 2 + 4;
            // With the caption above, the 22 rows are the 19 down to the field and the 3 down to
            // its text; beside the caption only the 3 remain.
            int y = c.style == kCaptionAbove ? b.y + 22 : b.y + 3;
            EXPECT_TRUE(Events.editing);
            EXPECT_EQ(Events.editedBox, box);
            EXPECT_EQ(std::tuple(Caret.x, Caret.y), std::tuple(x, y));
            EXPECT_EQ(Pixel(x, y + 2), ToolkitColours.darkBlue);
            EXPECT_EQ(Pixel(x, y + 3), ToolkitColours.lightYellow);
        } else {
            // A kind that takes no focus must leave the caret and the edited box as the case
            // before it left them.
            EXPECT_EQ(std::tuple(Caret.x, Caret.y), std::tuple(caretX, caretY));
            EXPECT_EQ(Events.editedBox, edited);
        }
    }
}

TEST_F(Controls, SetInputTextBlanksOnlyTheOldText) {
    int16_t box = AddInputBox(0, kCaptionLeft, kInputText, 100, 100, 60, 21, kWideText, kWideText, 0, 0, 0, 0, 30000);
    // Text at (133, 123), background rows 122 to 141; the old text is 13 wide.
    HidePointer();
    // The old text covers columns 133 to 145 and the strip to be blanked runs from 132 to 148. The
    // two dots of colour 9 lie just outside it, so they survive only if nothing beyond the strip
    // is cleared.
    GfxPutPixel(131, 125, 9);
    GfxPutPixel(149, 125, 9);
    ShowPointer();
    // The new text is 13 + 13 + 2 = 28 columns wide and passes the blanked strip. Its glyphs must
    // start at 133, 146 and 159, and the dot at 149 stays visible under the second one, because
    // drawing text leaves the background alone.
    SetInputText(box, kWideText + kWideText + kMarkText);
    EXPECT_EQ(InputBoxTable[box].text.view(), kWideText + kWideText + kMarkText);
    ExpectPixels({
        {131, 125, 9}, {132, 125, ToolkitColours.lightYellow}, {148, 125, ToolkitColours.lightYellow},
        {149, 125, 9}, {140, 122, ToolkitColours.lightYellow}, {140, 141, ToolkitColours.lightYellow},
        {140, 121, ToolkitColours.white}, {140, 142, ToolkitColours.darkGrey},
        {133, 123, kMarkColour}, {146, 123, kMarkColour}, {159, 123, kMarkColour},
    });
}

// ---- Disabling and enabling -------------------------------------------------

class ControlStateDrawing : public Controls {
protected:
    // The order decides the indexes. The Ok button, the check box and the file box become entry 0
    // of their tables, which KindCodesOutsideTheTableDoNothing relies on. The spin box comes after
    // both push buttons, so its own two buttons get entries 2 and 3.
    void SetUp() override {
        Controls::SetUp();
        okButton = AddPushButton(0, kButtonDefault, 100, 100, 75, 24, "Ok", 1);
        plainButton = AddPushButton(0, kButtonPlain, 200, 100, 75, 24, "Cancel", 2);
        int16_t g = AddCheckGroup(0, 300, 100, 150, 60, "Options", 30000);
        checkBox = AddCheckBox(0, g, 10, 15, 1, "Grid", 3);
        fileBox = AddInputBox(0, kCaptionAbove, kInputText, 20, 200, 200, 22, "File name:", "TILES.TIL", 0, 0, 0, 0, 30000);
        spinBox = AddInputBox(0, kCaptionLeft, kInputTextSpin, 300, 200, 31, 21, "R:", "12", 0, 63, 2, 0, 30000);
    }
    int16_t okButton, plainButton, checkBox, fileBox, spinBox;
};

// Gives a reference into the control's table, so the value read is the current one. Any kind other
// than push button and check box is looked up among the input boxes.
uint8_t& EnabledByte(ControlKind kind, int16_t index) {
    switch (kind) {
    case kKindPushButton: return PushButtonTable[index].enabled;
    case kKindCheckBox: return CheckBoxTable[index].enabled;
    default: return InputBoxTable[index].enabled;
    }
}

TEST_F(ControlStateDrawing, DrawOnlyWhenTheStateChangesAndEnablingRestores) {
    struct Case {
        const char* name;
        ControlKind kind;
        int16_t index;
        bool draws;
    };
    // The last field tells whether disabling changes the picture. The style 2 push button is the
    // exception: its state changes but nothing is drawn.
    const Case cases[] = {
        {"style-1 push button", kKindPushButton, okButton, true},
        {"style-2 push button", kKindPushButton, plainButton, false},
        {"check box", kKindCheckBox, checkBox, true},
        {"style-1 input box", kKindInputBox, fileBox, true},
        {"style-2 input box with spin buttons", kKindInputBox, spinBox, true},
    };
    // A redraw over the control's own picture would change nothing, so each
    // call that must draw nothing gets a square of colour 9 over the control.
    auto withSentinel = [](ControlKind kind, int16_t index, void (*call)(ControlKind, int16_t)) {
        // The control's corner is read from the table of its kind, as the square has to cover the
        // place where that control would be redrawn.
        int x = kind == kKindPushButton ? PushButtonTable[index].x
                : kind == kKindCheckBox ? CheckBoxTable[index].x
                                        : InputBoxTable[index].x;
        int y = kind == kKindPushButton ? PushButtonTable[index].y
                : kind == kKindCheckBox ? CheckBoxTable[index].y
                                        : InputBoxTable[index].y;
        HidePointer();
        // Starts one pixel up and left of the control because the stipple of a push button begins
        // on the row above it. The screen is captured after the pointer is shown again, so both
        // captures contain the pointer.
        FillArea(x - 1, y - 1, x + 30, y + 30, 9);
        ShowPointer();
        std::vector<uint8_t> marked = CaptureScreen();
        call(kind, index);
        return SameScreen(CaptureScreen(), marked);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> enabled = CaptureScreen();
        EXPECT_TRUE(withSentinel(c.kind, c.index, EnableControl)) << "enabling an enabled control draws nothing";
        EXPECT_EQ(EnabledByte(c.kind, c.index), 1);
        // Removes the square of colour 9 before the real change of state, which would otherwise be
        // drawn over it and spoil the comparison.
        SetScreen(enabled);

        DisableControl(c.kind, c.index);
        EXPECT_EQ(EnabledByte(c.kind, c.index), 0);
        std::vector<uint8_t> disabled = CaptureScreen();
        // The comparison is against the expected flag, so a style 2 button that did draw fails
        // here as surely as another control that did not.
        EXPECT_EQ(disabled != enabled, c.draws);
        EXPECT_TRUE(withSentinel(c.kind, c.index, DisableControl)) << "disabling a disabled control draws nothing";
        EXPECT_EQ(EnabledByte(c.kind, c.index), 0);
        SetScreen(disabled);

        EnableControl(c.kind, c.index);
        EXPECT_EQ(EnabledByte(c.kind, c.index), 1);
        // Dots that fall outside a control's face have the window's own light grey and cannot be
        // seen. On another background they stay, as StyleOneButtonLeavesDotsAboveAndRightOfIt
        // shows.
        EXPECT_TRUE(SameScreen(CaptureScreen(), enabled)) << "on a light grey window the stipple leaves nothing behind";
    }
}

TEST_F(ControlStateDrawing, KindCodesOutsideTheTableDoNothing) {
    std::vector<uint8_t> before = CaptureScreen();
    // Index 0 is in use in each of the three tables, so a code wrongly taken for a valid kind
    // would clear one of the bytes checked below.
    for (int16_t kind : {0, 2, 4, 6}) DisableControl(static_cast<ControlKind>(kind), 0);
    EXPECT_TRUE(SameScreen(CaptureScreen(), before));
    EXPECT_EQ(PushButtonTable[0].enabled, 1);
    EXPECT_EQ(CheckBoxTable[0].enabled, 1);
    EXPECT_EQ(InputBoxTable[0].enabled, 1);
}

TEST_F(ControlStateDrawing, StippleGreysTheControls) {
    const ToolkitColoursRec& c = ToolkitColours;
    for (auto [kind, index] : {std::pair{kKindPushButton, okButton}, {kKindCheckBox, checkBox},
                               {kKindInputBox, fileBox}})
        DisableControl(kind, index);
    const CheckBoxRec& box = CheckBoxTable[checkBox];
    // A light grey dot falls where the column and row offsets add up to an even number. For the
    // button, counted from (110, 119), pixel (111, 120) gives 1 + 1 = 2 and is a dot, while (112,
    // 120) gives 2 + 1 = 3 and keeps its dark grey. For the file box, counted from (30, 220),
    // pixel (33, 241) gives 3 + 21 = 24, a dot, and (33, 262) gives 45, which stays white.
    ExpectPixels({
        // Button at (110, 120): the stipple starts on the row above it.
        {111, 120, c.lightGrey}, {112, 120, c.darkGrey}, {112, 121, c.lightGrey}, {113, 121, c.white},
        {box.x, box.y, c.lightGrey},
        // File box at (30, 220): its field frame is on row 239, the face below;
        // the stipple ends on the white frame's bottom row 262 and column 233.
        {31, 239, c.lightGrey}, {32, 239, c.darkGrey}, {33, 241, c.lightGrey}, {32, 241, c.lightYellow},
        {32, 262, c.lightGrey}, {33, 262, c.white}, {231, 261, c.lightGrey}, {231, 262, c.white},
    });
    // Style 2: caption width + width + 4 columns, height + 2 rows.
    const InputBoxRec& b = InputBoxTable[spinBox];
    DisableControl(kKindInputBox, spinBox);
    // The bottom row is that of the white frame, one below y + height. The remainder in the checks
    // picks the dotted column for that row: with a height of 22 it is 23 rows down, an odd number,
    // so the dot is expected at fx + 3 and white at fx + 2.
    const int fx = b.x + b.captionWidth, bottom = b.y + b.height + 1;
    ExpectPixels({{fx + 1, b.y + 1, c.lightGrey}, {fx + 2, b.y + 1, c.white},
                  {fx + 2 + (bottom - b.y) % 2, bottom, c.lightGrey}, {fx + 3 - (bottom - b.y) % 2, bottom, c.white},
                 });
}

TEST_F(ControlStateDrawing, DisablingASpinBoxGreysItsButtons) {
    const InputBoxRec& b = InputBoxTable[spinBox];
    // References to the table entries, not copies, so the checks after each call see the state
    // that call has left.
    const PushButtonRec& up = PushButtonTable[b.upButton];
    const PushButtonRec& down = PushButtonTable[b.downButton];
    DisableControl(kKindInputBox, spinBox);
    EXPECT_EQ(up.enabled, 0);
    EXPECT_EQ(down.enabled, 0);
    const int grey = ToolkitColours.lightGrey, white = ToolkitColours.white;
    // Each button's bevel top row is white; the stipple greys every other pixel.
    ExpectPixels({{up.x + 2, up.y + 1, grey}, {up.x + 3, up.y + 1, white},
                  {down.x + 2, down.y + 1, grey}, {down.x + 3, down.y + 1, white},
                  {b.x + b.captionWidth + 1, b.y + 1, grey}, {b.x + b.captionWidth + 2, b.y + 1, white}});
    EnableControl(kKindInputBox, spinBox);
    EXPECT_EQ(up.enabled, 1);
    EXPECT_EQ(down.enabled, 1);
    // These are the pixels that were dots while the buttons were disabled; white again means the
    // bevels were redrawn, not just the flags set.
    ExpectPixels({{up.x + 2, up.y + 1, white}, {down.x + 2, down.y + 1, white}});
}

TEST_F(ControlStateDrawing, StyleOneButtonLeavesDotsAboveAndRightOfIt) {
    // In the dark blue title bar the dots outside the face show.
    int16_t b = AddPushButton(0, kButtonDefault, 300, 4, 11, 11, "\x0C", 9);  // face (310, 24) to (321, 35)
    std::vector<uint8_t> start = ScreenWithoutPointer();
    DisableControl(kKindPushButton, b);
    std::vector<uint8_t> disabled = ScreenWithoutPointer();
    EnableControl(kKindPushButton, b);
    std::vector<uint8_t> enabled = ScreenWithoutPointer();
    for (int y = 21; y <= 38; ++y)
        for (int x = 305; x <= 330; ++x) {
            // The stipple takes in columns 310 to 324 and rows 23 to 35, while the face covers
            // only 310 to 321 and 24 to 35. Row 23 and columns 322 to 324 are therefore stippled
            // but not part of the face.
            bool inStipple = x >= 310 && x <= 310 + 11 + 3 && y >= 23 && y <= 23 + 12;
            // The row above the face is filled without gaps; the rows below alternate. Pixel (322,
            // 25) gives 12 + 2 = 14, even, and is a dot, while (323, 25) gives 15 and is left
            // alone.
            bool dot = inStipple && (y == 23 || (x - 310 + y - 23) % 2 == 0);
            bool face = x >= 310 && x <= 321 && y >= 24 && y <= 35;
            int i = y * 640 + x;
            EXPECT_EQ(disabled[i], dot ? ToolkitColours.lightGrey : start[i]) << x << "," << y;
            // Enabling redraws the face only, so inside it the first picture is back and outside
            // it the disabled picture stays, dots included.
            EXPECT_EQ(enabled[i], face ? start[i] : disabled[i]) << x << "," << y;
        }
}

// ---- Click boxes ------------------------------------------------------------

TEST_F(Controls, PlainClickBoxFrame) {
    const ToolkitColoursRec& c = ToolkitColours;
    // A click area is stored 3 larger than given each way: 100 becomes 103 and 80 becomes 83. The
    // columns, rows and cell size of 3, 4 and 5 are kept in the entry but have no part in its
    // size.
    EXPECT_EQ(AddClickBox(0, kClickArea, 50, 60, 100, 80, 3, 4, 5, 30000, 30001), 0);
    const ClickBoxRec& r = ClickBoxTable[0];
    EXPECT_EQ(std::tuple(r.x, r.y, r.width, r.height, r.window, r.style, r.leftCode, r.rightCode, r.enabled),
              std::tuple(60, 80, 103, 83, 0, kClickArea, 30000, 30001, 1));
    EXPECT_EQ(std::tuple(r.columns, r.rows, r.cellSize), std::tuple(3, 4, 5));
    // The dark frame runs from (60, 80) to 60 + 103 = 163 and 80 + 83 = 163, the white one a pixel
    // further right and down. Column and row 165 are already the window again.
    ExpectPixels({
        {60, 80, c.darkGrey}, {163, 80, c.darkGrey}, {60, 163, c.darkGrey}, {163, 163, c.darkGrey},
        {163, 81, c.darkGrey}, {62, 163, c.darkGrey},
        {61, 81, c.white}, {164, 81, c.white}, {61, 164, c.white}, {164, 164, c.white}, {61, 82, c.white},
        {62, 82, c.lightYellow}, {162, 162, c.lightYellow}, {165, 100, c.lightGrey}, {100, 165, c.lightGrey},
    });
}

TEST_F(Controls, GridLinesAtTheirPositions) {
    struct Case {
        int columns, rows, cell, dx, dy;
    };
    const Case cases[] = {
        {4, 3, 10, 20, 30}, {1, 3, 10, 80, 30},  {3, 1, 10, 110, 30},
        {1, 1, 10, 160, 30}, {4, 1, 40, 20, 100}, {8, 8, 36, 300, 100},  // palette and edit grid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows << " of " << c.cell);
        int16_t i = AddClickBox(0, kClickGrid, c.dx, c.dy, 500, 500, c.columns, c.rows, c.cell, 4, 5);
        const ClickBoxRec& r = ClickBoxTable[i];
        // A grid takes its size from its cells and not from the 500 x 500 passed in: 4 columns and
        // 3 rows of 10 give 4 * 10 + 4 = 44 by 3 * 10 + 2 = 32.
        const int x = 10 + c.dx, y = 20 + c.dy, w = c.columns * c.cell + 4, h = c.rows * c.cell + 2;
        EXPECT_EQ(std::tuple(r.x, r.y, r.width, r.height), std::tuple(x, y, w, h));
        int wrong = 0;
        // The scan goes one pixel beyond the box at the top and left and passes the white frame on
        // the other sides, so a line that runs out of the grid is found too.
        for (int py = y - 1; py <= y + h + 2; ++py)
            for (int px = x - 1; px <= x + w + 2; ++px) {
                bool line = false;
                // Lines lie only between cells, so a single column or row has none. For the first
                // case, at (30, 50), the vertical lines are on columns 42, 52 and 62 from row 52
                // to 80, and the horizontal ones on rows 61 and 71 from column 33 to 71. The
                // offsets differ by one between the two directions.
                for (int k = 1; k < c.columns; ++k) line |= px == x + 2 + k * c.cell && py >= y + 2 && py <= y + h - 2;
                for (int k = 1; k < c.rows; ++k) line |= py == y + 1 + k * c.cell && px >= x + 3 && px <= x + w - 3;
                // The count goes up only on a mismatch, and just the first five are described; the
                // total is still checked after the loops.
                if ((Pixel(px, py) == ToolkitColours.black) != line && wrong++ < 5)
                    ADD_FAILURE() << "pixel (" << px << ", " << py << ") " << (line ? "should" : "should not")
                                  << " be a grid line";
            }
        EXPECT_EQ(wrong, 0);
    }
}

// ---- Menus ------------------------------------------------------------------

class MenuDrawing : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        ParkPointer();
        OpenWindow(kWindowMainWithButton, 0, 0, 639, 479, "Tessary", 1);
        AddMenuBar(0);
        const std::vector<std::vector<const char*>> menus = {
            {"File", "New", "Open...", "Save...", "Quit"},
            {"Edit", "Copy", "Paste"},
            {"Options", "Palette..."},
            {"Drawing Mode", "*Dot", "xFill", "yFill", "Pick"},
            {"Help"},
        };
        int code = 100;
        // The first string of each list is the header and the others are its items. A header must
        // exist before its items, which are given its index. The codes run on from 100 across the
        // menus, so item i of the whole table has code 100 + i.
        for (const auto& m : menus) {
            int16_t h = AddMenuHeader(0, 0, m[0]);
            for (size_t i = 1; i < m.size(); ++i) AddMenuItem(0, 0, h, m[i], static_cast<int16_t>(code++));
        }
    }
};

TEST_F(MenuDrawing, BarHeadersAndItemsAreLaidOutByTextWidth) {
    const MenuBarRec& bar = MenuBarTable[0];
    EXPECT_EQ(std::tuple(bar.x, bar.y, bar.width, bar.height, bar.window), std::tuple(4, 22, 631, 19, 0));
    // A header is its text width plus 14 wide, and the next one starts a pixel after its end:
    // "File" has 21 columns of text, is 35 wide at 7, and "Edit" follows at 7 + 35 + 1 = 43.
    struct Header {
        const char* caption;
        int x, width;
    };
    // Header x: 7 plus, per earlier header, its text width + 15.
    const Header headers[] = {{"File", 7, 35}, {"Edit", 43, 37}, {"Options", 81, 59},
                              {"Drawing Mode", 141, 98}, {"Help", 240, 40}};
    for (int i = 0; i < 5; ++i) {
        const MenuHeaderRec& h = MenuHeaderTable[i];
        SCOPED_TRACE(headers[i].caption);
        EXPECT_EQ(h.caption.view(), headers[i].caption);
        EXPECT_EQ(std::tuple(h.x, h.y, h.width, h.height, h.window, h.bar, h.enabled),
                  std::tuple(headers[i].x, 22, headers[i].width, 18, 0, 0, 1));
        // The underscore at x + 6 is the leftmost thing drawn for the header.
        int leftmost = 999;
        for (int y = 23; y <= 40; ++y)
            for (int x = h.x; x < h.x + h.width; ++x)
                if (Pixel(x, y) == ToolkitColours.black) leftmost = std::min(leftmost, x);
        EXPECT_EQ(leftmost, h.x + 6);
    }
    for (int i = 0; i <= MenuItemTable.lastIndex; ++i) {
        const MenuItemRec& m = MenuItemTable[i];
        int k = 0;
        // Counts the earlier items under the same header, which gives the item's row in its own
        // menu. "Paste" has one before it, so it is expected at y = 22 + 18 + 5 + 21 = 66.
        for (int j = 0; j < i; ++j) k += MenuItemTable[j].header == m.header;
        const MenuHeaderRec& h = MenuHeaderTable[m.header];
        EXPECT_EQ(std::tuple(m.x, m.y, m.width, m.height, m.eventCode, m.enabled),
                  std::tuple(h.x, 22 + 18 + 5 + 21 * k, 140, 18, 100 + i, 1))
            << i;
    }
    // The bar ends at 4 + 631 = 635 and 22 + 19 = 41. Directly below it, from row 42 to 475,
    // follows the frame of the window's remaining area.
    ExpectPixels({{4, 22, ToolkitColours.white}, {635, 22, ToolkitColours.darkGrey},
                  {4, 41, ToolkitColours.darkGrey}, {635, 41, ToolkitColours.darkGrey},
                  {4, 42, ToolkitColours.white}, {635, 42, ToolkitColours.darkGrey},
                  {4, 475, ToolkitColours.darkGrey}, {635, 475, ToolkitColours.darkGrey},
                  {5, 474, ToolkitColours.lightGrey}});
}

TEST_F(MenuDrawing, OpenMenuDrawsThePressedHeaderAndTheItems) {
    const ToolkitColoursRec& c = ToolkitColours;
    std::vector<uint8_t> before = ScreenWithoutPointer();
    OpenMenu(0);  // "File" at (7, 22), 35 wide, four items
    std::vector<uint8_t> open = ScreenWithoutPointer();
    for (int i = 0; i < 640 * 480; ++i)
        if (open[i] != before[i]) {
            int x = i % 640, y = i / 640;
            // The menu spans 129 columns from the header's x, 7 to 135, and with four items ends
            // on row 22 + 18 + 5 + 4 * 21 = 129. Row 22, the top of the header, must not change.
            ASSERT_TRUE(x >= 7 && x <= 135 && y >= 23 && y <= 129) << "changed outside the menu at " << x << "," << y;
        }
    ExpectPixels({
        {8, 23, c.darkGrey}, {8, 30, c.darkGrey}, {41, 30, c.white}, {20, 41, c.lightGrey}, {41, 41, c.lightGrey},
        {7, 42, c.white}, {135, 42, c.darkGrey}, {7, 129, c.darkGrey}, {135, 129, c.darkGrey},
        {7, 100, c.white}, {135, 100, c.darkGrey}, {134, 128, c.lightGrey}, {136, 100, c.lightGrey},
    });
    // Each item has 16 rows for its caption, from 45 + 21 k on. The threshold only shows that some
    // text was drawn in the item; where exactly is checked with marks in MarkedMenu.
    for (int k = 0; k < 4; ++k) {
        int black = 0;
        for (int y = 45 + 21 * k; y <= 60 + 21 * k; ++y)
            for (int x = 14; x <= 134; ++x) black += Pixel(x, y) == c.black;
        EXPECT_GT(black, 10) << "caption of item " << k;
    }
}

TEST_F(MenuDrawing, OpeningAndClosingLeavesTheScreenAsItWas) {
    for (int16_t h = 0; h <= MenuHeaderTable.lastIndex; ++h) {
        SCOPED_TRACE(MenuHeaderTable[h].caption.view());
        // The captures compared here include the pointer. Placed in the menu's way, it would leave
        // a trace if the saved background contained its picture.
        MovePointer(MenuHeaderTable[h].x + 20, 50);  // over the menu
        std::vector<uint8_t> before = CaptureScreen();
        OpenMenu(h);
        // Without this check a menu that was never drawn would pass the comparison after closing.
        EXPECT_FALSE(SameScreen(CaptureScreen(), before));
        CloseMenu(h);
        std::vector<uint8_t> after = CaptureScreen();
        EXPECT_TRUE(SameScreen(after, before));
    }
}

class MarkedMenu : public MarkedToolkitTest {};

TEST_F(MarkedMenu, CaptionsAreDrawnSevenPixelsIn) {
    OpenWindow(kWindowMainWithButton, 0, 0, 639, 479, "Main", 1);
    AddMenuBar(0);
    int16_t h = AddMenuHeader(0, 0, kMarkText);
    // The mark is 2 columns wide and a header adds 14. Its caption starts 7 columns in, at 7 + 7 =
    // 14, and the item captions start in the same column.
    EXPECT_EQ(MenuHeaderTable[h].width, 2 + 14);
    AddMenuItem(0, 0, h, kMarkText, 5);
    AddMenuItem(0, 0, h, "", 6);
    EXPECT_EQ(Pixel(7 + 7, 22), kMarkColour);
    OpenMenu(h);
    EXPECT_EQ(Pixel(7 + 7, 45), kMarkColour);
    EXPECT_EQ(Pixel(7 + 7, 66), ToolkitColours.lightGrey) << "an empty caption draws nothing";
    // The empty item still takes up its 21 rows: with two items the menu ends on row 45 + 42 = 87.
    EXPECT_EQ(Pixel(7 + 128, 22 + 18 + 5 + 21 * 2), ToolkitColours.darkGrey) << "bottom-right of the menu";
}

// ---- Full tables ------------------------------------------------------------

struct TableCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    // Fills a table up to its limit, checking that these calls succeed, and then makes the one
    // call that must end the program. The lambdas capture nothing, which lets them be stored as
    // plain function pointers.
    void (*run)();
    const char* line;
};

const TableCase kTableCases[] = {
    {"PushButtons",
     [] {
         // Indexes 0 to 30 must be given out in order; the call after the loop asks for the 32nd
         // entry.
         for (int i = 0; i < 31; ++i) EXPECT_EQ(AddPushButton(0, kButtonPlain, 20 + i % 10 * 60, 40 + i / 10 * 30, 50, 20, "B", 1), i);
         AddPushButton(0, kButtonPlain, 20, 400, 50, 20, "B", 1);
     },
     "Internal error #3: Too many pushbuttons defined!"},
    {"SpinButtonsFillThePushButtonTable",
     [] {
         // Each box of this kind adds two push buttons, so 15 boxes use entries 0 to 29. The 16th
         // box itself still has room in the input box table, and its first button takes the last
         // free push button entry.
         for (int i = 0; i < 15; ++i) AddInputBox(0, kCaptionLeft, kInputTextSpin, 20 + i % 5 * 100, 40 + i / 5 * 40, 31, 21, "R:", "1", 0, 63, 2, 0, 30000);
         EXPECT_EQ(PushButtonTable.lastIndex, 29);
         AddInputBox(0, kCaptionLeft, kInputTextSpin, 20, 300, 31, 21, "R:", "1", 0, 63, 2, 0, 30000);  // its down button is the 32nd
     },
     "Internal error #3: Too many pushbuttons defined!"},
    {"PushButtonLargerThanTheStripBuffer",
     [] {
         // A press keeps the face inside the bevel, (w - 4) x (h - 4) pixels.
         int16_t b = AddPushButton(0, kButtonPlain, 0, 0, 639, 104, "B", 1);
         // At a height of 104 the face to be kept has 635 x 100 = 63500 pixels, and the press has
         // to work and deliver its code. At 105 it would have 635 x 101 = 64135, and adding the
         // button must already fail, with the same line as a full table.
         ScriptPress(CentreOf(PushButtonTable[b]), {}, CentreOf(PushButtonTable[b]));
         PollEvent();
         EXPECT_EQ(EventCode, 1);
         AddPushButton(0, kButtonPlain, 0, 0, 639, 105, "B", 1);
     },
     "Internal error #3: Too many pushbuttons defined!"},
    {"CheckGroups",
     [] {
         for (int i = 0; i < 6; ++i) EXPECT_EQ(AddCheckGroup(0, 20 + i * 90, 60, 80, 40, "G", 30000), i);
         AddCheckGroup(0, 20, 200, 80, 40, "G", 30000);
     },
     "Internal error #7: Too many checkgroups defined!"},
    {"CheckBoxes",
     [] {
         AddCheckGroup(0, 20, 60, 600, 300, "G", 30000);
         for (int i = 0; i < 16; ++i) EXPECT_EQ(AddCheckBox(0, 0, 10 + i % 4 * 100, 10 + i / 4 * 20, 0, "C", 1), i);
         AddCheckBox(0, 0, 10, 200, 0, "C", 1);
     },
     "Internal error #6: Too many checkboxes defined!"},
    {"InputBoxes",
     [] {
         // These boxes have no spin buttons, so the push button table cannot fill up before the
         // input box table does.
         for (int i = 0; i < 16; ++i)
             EXPECT_EQ(AddInputBox(0, kCaptionLeft, kInputText, 20 + i % 4 * 150, 40 + i / 4 * 30, 60, 21, "T:", "", 0, 0, 0, 0, 30000), i);
         AddInputBox(0, kCaptionLeft, kInputText, 20, 300, 60, 21, "T:", "", 0, 0, 0, 0, 30000);
     },
     "Internal error #8: Too many inputboxes defined!"},
    {"ClickBoxes",
     [] {
         for (int i = 0; i < 6; ++i) EXPECT_EQ(AddClickBox(0, kClickArea, 20 + i * 90, 60, 60, 60, 0, 0, 0, 30000, 30000), i);
         AddClickBox(0, kClickArea, 20, 200, 60, 60, 0, 0, 0, 30000, 30000);
     },
     "Internal error #13: Too many clickboxes defined!"},
    {"MenuBars",
     [] {
         // Three bars fit, with indexes 0 to 2; it is the fourth call that brings the message.
         for (int i = 0; i < 3; ++i) EXPECT_EQ(AddMenuBar(0), i);
         AddMenuBar(0);
     },
     "Internal error #12: Only one menubar can be initalised at a time!"},
    {"MenuHeaders",
     [] {
         AddMenuBar(0);
         for (int i = 0; i < 11; ++i) EXPECT_EQ(AddMenuHeader(0, 0, "Menu"), i);
         AddMenuHeader(0, 0, "Menu");
     },
     "Internal error #14: Too many menuheaders defined!"},
    {"MenuItems",
     [] {
         AddMenuBar(0);
         for (int h = 0; h < 3; ++h) AddMenuHeader(0, 0, "Menu");
         // The 51 items are spread over three headers, 17 for each, and the extra one is the 18th
         // under its header. That stays below the 23 items a single menu may have, so the table's
         // own limit is what is reached.
         for (int i = 0; i < 51; ++i) EXPECT_EQ(AddMenuItem(0, 0, static_cast<int16_t>(i % 3), "Item", 1), i);
         AddMenuItem(0, 0, 0, "Item", 1);
     },
     "Internal error #15: Too many menuitems defined!"},
    {"MenuLargerThanTheMenuBuffer",
     [] {
         // The screen under a menu of n items is 129 x (21 n + 4) pixels.
         AddMenuBar(0);
         int16_t h = AddMenuHeader(0, 0, "Menu");
         // 23 items need 129 x 487 = 62823 pixels, and the menu must open and close. A 24th would
         // need 129 x 508 = 65532, and adding it has to fail, although the item table has room for
         // 51.
         for (int i = 0; i < 23; ++i) AddMenuItem(0, 0, h, "Item", 1);
         OpenMenu(h);
         CloseMenu(h);
         AddMenuItem(0, 0, h, "Item", 1);
     },
     "Internal error #15: Too many menuitems defined!"},
};

// Starts from the plain toolkit fixture, with no window open; the test opens the one with index 0
// that the cases refer to.
class ControlTableLimits : public ToolkitTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(ControlTableLimits, FullTableEndsWithItsMessage) {
    OpenWindow(kWindowMain, 0, 0, 639, 479, "Main", 30000);
    // The case runs inside ExpectEnd, which reports how the program ended, so that the line and
    // the status can be checked here.
    ProgramEnd end = ExpectEnd(GetParam().run);
    EXPECT_EQ(end.line, GetParam().line);
    EXPECT_EQ(end.status, 1);
    // The toolkit must have been shut down on the way out, not only the message given.
    EXPECT_FALSE(Toolkit.started);
}

INSTANTIATE_TEST_SUITE_P(Tables, ControlTableLimits, ::testing::ValuesIn(kTableCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
