// Menus that stay open after a click, the keys of an open menu, Alt and F10,
// Escape in a dialog box, and which keys the toolkit passes on.
#include "scripted_input.h"

namespace {

constexpr uint8_t kAltE = 18, kAltF = 33, kF10 = 68;

class MenuKeysTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        main = OpenWindow(kWindowMainWithButton, 0, 0, 639, 479, "Tiles", 99);
        int16_t bar = AddMenuBar(main);
        file = AddMenuHeader(main, bar, "File");
        AddMenuItem(main, bar, file, "New", 10);
        open = AddMenuItem(main, bar, file, "Open...", 11);
        AddMenuItem(main, bar, file, "Save...", 12);
        edit = AddMenuHeader(main, bar, "Edit");
        AddMenuItem(main, bar, edit, "Copy", 20);
        paste = AddMenuItem(main, bar, edit, "Paste", 21);
        button = AddPushButton(main, kButtonDefault, 300, 300, 60, 24, "Go", 30);
        RestAt(kAway);
        start = CaptureScreen();
    }
    static Spot OnItem(int16_t item) { return {MenuItemTable[item].x + 20, MenuItemTable[item].y + 9}; }
    Spot Header(int16_t h) const { return CentreOf(MenuHeaderTable[h]); }
    static void Key(uint8_t key) {
        HeadlessQueueKeys(std::string(1, static_cast<char>(key)));
        PollEvent();
    }
    static void Extended(uint8_t scanCode) {
        HeadlessQueueExtendedKey(scanCode);
        PollEvent();
    }
    // A whole click, then a poll at rest as the main loop's next pass.
    static void Click(Spot at) {
        ClickAt(at);
        int16_t code = EventCode;
        RestAt(kAway);
        EventCode = code;
    }
    static constexpr Spot kAway{500, 200};
    int16_t main = -1, file = -1, edit = -1, open = -1, paste = -1, button = -1;
    std::vector<uint8_t> start;
};

TEST_F(MenuKeysTest, AClickOnAHeaderLeavesItsMenuOpenUntilTheNextClick) {
    Click(Header(file));
    EXPECT_EQ(EventCode, kNoEvent);
    ASSERT_TRUE(MenuStaysOpen());
    EXPECT_EQ(Events.openHeader, file);
    std::vector<uint8_t> fileOpen = CaptureScreen();
    EXPECT_GT(DifferingPixels(fileOpen, start), 300) << "the menu is not drawn";

    // A second click on an item chooses it and closes the menu.
    Click(OnItem(open));
    EXPECT_EQ(EventCode, 11);
    EXPECT_FALSE(MenuStaysOpen());
    EXPECT_EQ(DifferingPixels(CaptureScreen(), start), 0);

    // A click on another header opens that one instead; one anywhere else
    // closes it without choosing and does not reach the control beneath.
    Click(Header(file));
    Click(Header(edit));
    EXPECT_TRUE(MenuStaysOpen());
    EXPECT_EQ(Events.openHeader, edit);
    Click(CentreOf(PushButtonTable[button]));
    EXPECT_EQ(EventCode, kNoEvent);
    EXPECT_FALSE(MenuStaysOpen());
    EXPECT_EQ(DifferingPixels(CaptureScreen(), start), 0);

    // A click on the open menu's own header closes it.
    Click(Header(file));
    EXPECT_EQ(CaptureScreen(), fileOpen);
    Click(Header(file));
    EXPECT_FALSE(MenuStaysOpen());
    EXPECT_EQ(EventCode, kNoEvent);
    EXPECT_EQ(DifferingPixels(CaptureScreen(), start), 0);

    // Pressing on an item of the open menu and dragging to another chooses
    // the one under the release.
    Click(Header(file));
    ScriptPress(OnItem(open), {OnItem(open), OnItem(open + 1)}, OnItem(open + 1));
    PollEvent();
    EXPECT_EQ(EventCode, 12);
    EXPECT_FALSE(MenuStaysOpen());
}

TEST_F(MenuKeysTest, KeysMoveThroughAnOpenMenuAndChoose) {
    Extended(kF10);
    ASSERT_TRUE(MenuStaysOpen());
    EXPECT_EQ(Events.openHeader, file);
    EXPECT_EQ(Events.highlightedItem, open - 1) << "F10 highlights the first item";
    Extended(kScanDown);
    Extended(kScanDown);
    Extended(kScanDown);
    EXPECT_EQ(Events.highlightedItem, open - 1) << "Down wraps from the last item";
    Extended(kScanUp);
    Key(13);
    EXPECT_EQ(EventCode, 12);
    EXPECT_FALSE(MenuStaysOpen());
    EXPECT_EQ(DifferingPixels(CaptureScreen(), start), 0);

    // Alt and the underlined letter; Left and Right go round the bar.
    Extended(kAltE);
    EXPECT_EQ(Events.openHeader, edit);
    Extended(kScanRight);
    EXPECT_EQ(Events.openHeader, file);
    Extended(kScanLeft);
    EXPECT_EQ(Events.openHeader, edit);
    Extended(kScanUp);
    EXPECT_EQ(Events.highlightedItem, paste);
    std::vector<uint8_t> pasteLit = CaptureScreen();
    // Keys that mean nothing to a menu are used up by it.
    Key('x');
    Extended(kScanPageDown);
    EXPECT_EQ(TakeKey(), kNoKey);
    EXPECT_EQ(CaptureScreen(), pasteLit);
    Key(27);
    EXPECT_FALSE(MenuStaysOpen());
    EXPECT_EQ(EventCode, kNoEvent);
    EXPECT_EQ(DifferingPixels(CaptureScreen(), start), 0);

    // A menu opened by a key takes a click like one opened by a click.
    Extended(kAltF);
    Click(OnItem(open));
    EXPECT_EQ(EventCode, 11);
    EXPECT_EQ(DifferingPixels(CaptureScreen(), start), 0);
}

TEST_F(MenuKeysTest, KeysThatNothingTakesArePassedOnOnce) {
    Key(26);
    EXPECT_EQ(EventCode, kNoEvent);
    EXPECT_EQ(TakeKey(), 26);
    EXPECT_EQ(TakeKey(), kNoKey);
    Extended(kScanCtrlPageDown);
    EXPECT_EQ(TakeKey(), kExtendedKey + kScanCtrlPageDown);
    // A key and a press waiting together: the key is the first call's
    // event, and the mouse is not read until the next.
    HeadlessQueueKeys("a");
    ScriptPress(CentreOf(PushButtonTable[button]), {}, CentreOf(PushButtonTable[button]));
    int polls = HeadlessPolls();
    PollEvent();
    EXPECT_EQ(TakeKey(), 'a');
    EXPECT_EQ(HeadlessPolls(), polls);
    PollEvent();
    EXPECT_EQ(EventCode, 30);
    EXPECT_EQ(TakeKey(), kNoKey);

    // A box being edited takes every key, those it has no use for too.
    int16_t box = AddInputBox(main, kCaptionLeft, kInputText, 100, 300, 100, 21, "N:", "ab", 0, 0, 0, 1, 40);
    ASSERT_TRUE(Events.editing);
    for (uint8_t scanCode : {kScanUp, kScanPageDown, kAltF, kF10}) {
        Extended(scanCode);
        EXPECT_EQ(TakeKey(), kNoKey) << int(scanCode);
        EXPECT_FALSE(MenuStaysOpen());
    }
    Key(13);
    EXPECT_EQ(EventCode, 40);
    EXPECT_EQ(InputBoxTable[box].text.view(), "ab");
}

struct EscapeCase {
    const char* name;
    std::vector<const char*> buttons;
    int16_t code;  // what Escape reports
};

TEST_F(MenuKeysTest, EscapeInADialogIsItsCancelButton) {
    const EscapeCase cases[] = {
        {"Ok and Cancel", {"Ok", "Cancel"}, 201},
        {"Cancel first", {"Cancel", "Ok"}, 200},
        {"Yes, No and Cancel", {"Yes", "No", "Cancel"}, 202},
        {"one button of any name", {"Ok"}, 200},
        {"two buttons, none Cancel", {"Ok", "Retry"}, kNoEvent},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        int16_t dialog = OpenWindow(kWindowCentredDialog, 0, 0, 420, 145, "Dialog", kNoEvent);
        int16_t code = 200;
        for (size_t i = 0; i < c.buttons.size(); ++i)
            AddPushButton(dialog, kButtonDefault, static_cast<int16_t>(40 + 90 * i), 100, 75, 24, c.buttons[i],
                          code++);
        AddInputBox(dialog, kCaptionAbove, kInputText, 25, 40, 365, 22, "Name:", "x", 0, 0, 0, 1, 300);
        Key(27);
        EXPECT_EQ(EventCode, c.code);
        EXPECT_EQ(Events.editing, c.code == kNoEvent) << "editing ends with the Escape that cancels";
        CloseDialog();
    }
    Key(27);
    EXPECT_EQ(EventCode, kNoEvent) << "the main window has no Cancel";
}

}  // namespace
