// What the screen shows in the middle of a press: the look of a push button
// follows the pointer, and a menu switched back to shows no highlight.
#include "scripted_input.h"

namespace {

class PressLooksTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        main = OpenWindow(kWindowMainWithButton, 0, 0, 639, 479, "Tiles", 99);
    }
    void TearDown() override {
        HeadlessSetPollHook(nullptr);
        ToolkitTest::TearDown();
    }
    int16_t main = -1;
};

TEST_F(PressLooksTest, PushButtonLooksPressedOnlyWhileThePointerIsInside) {
    int16_t button = AddPushButton(main, kButtonDefault, 100, 100, 75, 24, "Ok", 7);
    const PushButtonRec& b = PushButtonTable[button];
    Spot in = CentreOf(b), out{300, 300};
    RestAt(out);
    // The top-left corner of the bevel: white raised, dark grey pressed.
    std::vector<int> corner;
    HeadlessSetPollHook([&] { corner.push_back(Pixel(b.x + 1, b.y + 1)); });
    ScriptPress(in, {out, in, out}, out);
    PollEvent();
    HeadlessSetPollHook(nullptr);
    int white = ToolkitColours.white, dark = ToolkitColours.darkGrey;
    // Each hook sees what the previous poll left: raised before the press,
    // pressed, raised outside, pressed inside again, raised outside.
    EXPECT_EQ(corner, (std::vector<int>{white, dark, white, dark, white}));
    EXPECT_EQ(EventCode, kNoEvent);
    EXPECT_EQ(Pixel(b.x + 1, b.y + 1), white);
}

TEST_F(PressLooksTest, SwitchingBackToAMenuShowsNoHighlight) {
    int16_t bar = AddMenuBar(main);
    int16_t file = AddMenuHeader(main, bar, "File");
    int16_t edit = AddMenuHeader(main, bar, "Edit");
    int16_t open = AddMenuItem(main, bar, file, "Open...", 11);
    AddMenuItem(main, bar, file, "Save...", 12);
    AddMenuItem(main, bar, edit, "Copy", 21);
    Spot fileAt = CentreOf(MenuHeaderTable[file]), editAt = CentreOf(MenuHeaderTable[edit]);
    Spot openAt = CentreOf(MenuItemTable[open]);
    RestAt({300, 300});

    std::vector<std::vector<uint8_t>> seen;
    HeadlessSetPollHook([&] { seen.push_back(ScreenWithoutPointer()); });
    ScriptPress(fileAt, {openAt, editAt, fileAt, fileAt}, fileAt);
    PollEvent();
    HeadlessSetPollHook(nullptr);
    ASSERT_EQ(seen.size(), 6u);
    // seen[1]: File just opened; seen[2]: "Open..." highlighted; seen[3]:
    // Edit open; seen[4]: File open again.
    EXPECT_GT(DifferingPixels(seen[2], seen[1]), 0) << "the highlight shows";
    EXPECT_GT(DifferingPixels(seen[3], seen[1]), 0) << "another menu is open";
    EXPECT_EQ(DifferingPixels(seen[4], seen[1]), 0) << "reopened without a highlight";
    EXPECT_EQ(DifferingPixels(seen[5], seen[1]), 0);
    EXPECT_EQ(EventCode, kNoEvent) << "released on the header";
    EXPECT_EQ(DifferingPixels(ScreenWithoutPointer(), seen[0]), 0) << "closed, the screen is as before";
}

}  // namespace
