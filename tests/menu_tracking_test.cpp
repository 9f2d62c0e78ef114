// Menu tracking: a press on a header opens its menu, dragging switches
// menus and highlights items, the release reports the item under the
// pointer, and every menu leaves the screen exactly as it found it. A
// click on a header (press and release without leaving it) leaves its menu
// open until Escape.
#include "scripted_input.h"

namespace {

class MenuTrackingTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        int16_t main = OpenWindow(kWindowMainWithButton, 0, 0, 639, 479, "Tiles", 99);
        int16_t bar = AddMenuBar(main);
        file = AddMenuHeader(main, bar, "File");
        newItem = AddMenuItem(main, bar, file, "New", 10);
        open = AddMenuItem(main, bar, file, "Open...", 11);
        save = AddMenuItem(main, bar, file, "Save...", 12);
        edit = AddMenuHeader(main, bar, "Edit");
        copy = AddMenuItem(main, bar, edit, "Copy", 20);
        paste = AddMenuItem(main, bar, edit, "Paste", 21);
    }
    static Spot OnItem(int16_t item) { return {MenuItemTable[item].x + 20, MenuItemTable[item].y + 9}; }
    int16_t file = -1, edit = -1, newItem = -1, open = -1, save = -1, copy = -1, paste = -1;
};

struct TrackCase {
    const char* name;
    Spot press;
    std::vector<Spot> moves;  // while the button is held
    Spot release;
    int16_t code;
    bool tracked;  // the press opened a menu
    bool staysOpen = false;  // a click on a header leaves its menu open
};

TEST_F(MenuTrackingTest, ReleaseReportsTheHighlightedItemUnderThePointer) {
    const MenuHeaderRec& f = MenuHeaderTable[file];
    const MenuItemRec& o = MenuItemTable[open];
    const MenuItemRec& s = MenuItemTable[save];
    Spot fileHeader = CentreOf(f), editHeader = CentreOf(MenuHeaderTable[edit]);
    Spot onNew = OnItem(newItem), onOpen = OnItem(open), onSave = OnItem(save), onPaste = OnItem(paste);
    // Inside "Open..." but left of every item of the Edit menu.
    Spot fileOnly{o.x + 2, o.y + 5};
    Spot away{400, 300};
    constexpr int16_t none = kNoEvent;
    const TrackCase cases[] = {
        {"File, Open...", fileHeader, {onOpen}, onOpen, 11, true},
        {"release on the header", fileHeader, {}, fileHeader, none, true, true},
        {"over the items and back to the header", fileHeader, {onNew, onOpen, onSave}, fileHeader, none, true},
        {"the last item highlighted wins", fileHeader, {onNew, onSave, onOpen}, onOpen, 11, true},
        {"release on an item never highlighted", fileHeader, {onOpen}, onSave, none, true},
        {"the highlight stays when moving off, the release is off", fileHeader, {onOpen, away}, away, none, true},
        {"off and back onto the highlighted item", fileHeader, {onOpen, away, onOpen}, onOpen, 11, true},
        {"the last item's bottom row", fileHeader, {onSave}, {s.x, s.y + s.height}, 12, true},
        {"one row below the last item", fileHeader, {onSave}, {s.x, s.y + s.height + 1}, none, true},
        {"items respond up to x + 140", fileHeader, {{o.x + 140, o.y}}, {o.x + 140, o.y}, 11, true},
        {"but not at x + 141", fileHeader, {{o.x + 141, o.y}}, {o.x + 141, o.y}, none, true},
        {"drag onto Edit, Paste", fileHeader, {editHeader, onPaste}, onPaste, 21, true},
        {"switch away: the old item's place reports nothing", fileHeader, {onOpen, editHeader, fileOnly}, fileOnly,
         none, true},
        {"switch back: the old item still reports", fileHeader, {onOpen, editHeader, fileHeader, fileOnly},
         fileOnly, 11, true},
        {"switch back and choose another", fileHeader, {onOpen, editHeader, fileHeader, onSave}, onSave, 12, true},
        {"release on the other header", fileHeader, {onOpen, editHeader}, editHeader, none, true},
        {"no menu open: an item's place is nothing", onOpen, {}, onOpen, none, false},
        {"the header's far corner opens it", {f.x + f.width, f.y + f.height}, {onOpen}, onOpen, 11, true},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.name);
        RestAt(c.release);
        std::vector<uint8_t> before = CaptureScreen();
        ScriptPress(c.press, c.moves, c.release);
        int polls = HeadlessPolls();
        PollEvent();
        EXPECT_EQ(EventCode, c.code);
        // Tracking polls until the release and the call ends there; a press
        // that hits nothing polls twice.
        EXPECT_EQ(HeadlessPolls() - polls, c.tracked ? 2 + int(c.moves.size()) : 2);
        EXPECT_EQ(MenuStaysOpen(), c.staysOpen);
        if (MenuStaysOpen()) {
            HeadlessQueueKeys("\x1b");
            PollEvent();
        }
        // Every menu opened on the way is closed and its screen put back,
        // the headers and the bar's lower edge included.
        EXPECT_EQ(DifferingPixels(CaptureScreen(), before), 0);
    }
}

TEST_F(MenuTrackingTest, DisabledHeadersAndItemsArePassedOver) {
    Spot fileHeader = CentreOf(MenuHeaderTable[file]), editHeader = CentreOf(MenuHeaderTable[edit]);
    Spot onOpen = OnItem(open), onPaste = OnItem(paste);

    MenuItemTable[open].enabled = 0;
    ScriptPress(fileHeader, {onOpen}, onOpen);
    PollEvent();
    EXPECT_EQ(EventCode, kNoEvent);
    MenuItemTable[open].enabled = 1;

    // Edit is not switched to: the pointer lands on File's "Open..." instead,
    // which lies under Paste's place as long as File's menu stays open.
    ASSERT_LE(onPaste.x, MenuItemTable[open].x + MenuItemTable[open].width);
    MenuHeaderTable[edit].enabled = 0;
    ScriptPress(fileHeader, {editHeader, onPaste}, onPaste);
    PollEvent();
    EXPECT_EQ(EventCode, 11);
    ScriptPress(editHeader, {onPaste}, onPaste);
    PollEvent();
    EXPECT_EQ(EventCode, kNoEvent) << "a disabled header opens nothing";
}

TEST_F(MenuTrackingTest, EachPressStartsWithoutAHighlight) {
    // The highlight state outlives a press; the next press must not report
    // the old item when it is released there without moving over it.
    Spot fileHeader = CentreOf(MenuHeaderTable[file]), onOpen = OnItem(open);
    ScriptPress(fileHeader, {onOpen}, onOpen);
    PollEvent();
    ASSERT_EQ(EventCode, 11);
    ScriptPress(fileHeader, {}, onOpen);
    PollEvent();
    EXPECT_EQ(EventCode, kNoEvent);
}

}  // namespace
