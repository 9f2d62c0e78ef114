// The event loop: idle calls, push buttons, check boxes, the order of the
// left-button walk, click boxes held and confined, the system window's
// close button, and polling without allocating.
#include <string>

#include "allocation_counter.h"
#include "scripted_input.h"

namespace {

constexpr int16_t kTitleCode = 99;

class EventsTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        main = OpenWindow(kWindowMainWithButton, 0, 0, 639, 479, "Tiles", kTitleCode);
    }
    int16_t main = -1;
};

TEST_F(EventsTest, IdleCallReportsNothingAndDrawsNothing) {
    int16_t button = AddPushButton(main, kButtonDefault, 100, 100, 75, 24, "Ok", 7);
    Spot over = CentreOf(PushButtonTable[button]);
    RestAt(over);
    std::vector<uint8_t> before = CaptureScreen();

    EventCode = 1234;
    HeadlessQueueKeys("x");  // nothing is being edited: the key is taken and has no effect
    PollEvent();
    EXPECT_EQ(EventCode, kNoEvent);
    EXPECT_FALSE(KeyPressed());
    EXPECT_EQ(DifferingPixels(CaptureScreen(), before), 0);

    // Moving the mouse changes nothing but the pointer.
    std::vector<uint8_t> beneath = ScreenWithoutPointer();
    RestAt({400, 300});
    EXPECT_EQ(EventCode, kNoEvent);
    EXPECT_EQ(Pointer.x, 400);
    EXPECT_EQ(Pointer.y, 300);
    EXPECT_EQ(DifferingPixels(ScreenWithoutPointer(), beneath), 0);
}

// Frame by frame: where the press starts, where the pointer goes while the
// button is held, where it comes up, and what is reported.
struct PushCase {
    const char* name;
    Spot press;
    std::vector<Spot> moves;
    Spot release;
    int16_t code;
};

TEST_F(EventsTest, PushButtonReportsOnlyAReleaseInside) {
    // At (100, 100), 75 x 24: both the right edge x = 175 and the bottom
    // edge y = 124 belong to it.
    int16_t button = AddPushButton(main, kButtonDefault, 100, 100, 75, 24, "Ok", 7);
    Spot in = CentreOf(PushButtonTable[button]), out{300, 300};
    const PushCase cases[] = {
        {"release inside", in, {}, in, 7},
        {"release outside", in, {}, out, kNoEvent},
        {"slide out and release outside", in, {out}, out, kNoEvent},
        {"slide out and back in", in, {out, {120, 105}, out, in}, in, 7},
        {"press and release on the bottom-right corner", {175, 124}, {}, {175, 124}, 7},
        {"release on the top-left corner", in, {out}, {100, 100}, 7},
        {"release one pixel right of the edge", in, {}, {176, 110}, kNoEvent},
        {"release one pixel below the edge", in, {}, {110, 125}, kNoEvent},
    };
    RestAt(out);
    std::vector<uint8_t> raised = ScreenWithoutPointer();
    for (const PushCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptPress(c.press, c.moves, c.release);
        int polls = HeadlessPolls();
        PollEvent();
        EXPECT_EQ(EventCode, c.code);
        // The press loop polls until the release and the call ends there.
        EXPECT_EQ(HeadlessPolls() - polls, 2 + int(c.moves.size()));
        // Raised again, face in its place: pixel for pixel as before the press.
        EXPECT_EQ(DifferingPixels(ScreenWithoutPointer(), raised), 0);
    }
}

struct CheckCase {
    const char* name;
    uint8_t checkedBefore;
    std::vector<Spot> moves;
    Spot release;
    uint8_t checkedAfter;
};

TEST_F(EventsTest, CheckBoxFlipsOnlyOnAReleaseInsideAndReportsEitherWay) {
    int16_t group = AddCheckGroup(main, 20, 200, 200, 60, "View", kNoEvent);
    int16_t box = AddCheckBox(main, group, 10, 20, 0, "Grid lines", 8);
    CheckBoxRec& c = CheckBoxTable[box];
    // The box reacts over its image and caption, both far edges included.
    Spot in = CentreOf(c), corner{c.x + c.width, c.y + c.height}, out{400, 400};
    const CheckCase cases[] = {
        {"unchecked, release inside", 0, {}, in, 1},
        {"checked, release inside", 1, {}, in, 0},
        {"unchecked, release outside", 0, {}, out, 0},
        {"checked, slide out and release outside", 1, {out}, out, 1},
        {"unchecked, slide out and back in", 0, {out, in}, in, 1},
        {"checked, release on the far corner", 1, {out}, corner, 0},
        {"unchecked, release just past the caption", 0, {}, {corner.x + 1, in.y}, 0},
        {"any other state becomes unchecked", 2, {}, in, 0},
        {"any other state stays when released outside", 2, {}, out, 2},
    };
    for (const CheckCase& k : cases) {
        SCOPED_TRACE(k.name);
        c.checked = k.checkedBefore;
        ScriptPress(in, k.moves, k.release);
        EventCode = kNoEvent;
        PollEvent();
        EXPECT_EQ(EventCode, 8);
        EXPECT_EQ(c.checked, k.checkedAfter);
    }
}

TEST_F(EventsTest, CheckBoxReleasedOutsideLooksAsBefore) {
    int16_t group = AddCheckGroup(main, 20, 200, 200, 60, "View", kNoEvent);
    int16_t box = AddCheckBox(main, group, 10, 20, 1, "Grid lines", 8);
    RestAt({400, 400});
    std::vector<uint8_t> before = ScreenWithoutPointer();
    ScriptPress(CentreOf(CheckBoxTable[box]), {}, {400, 400});
    PollEvent();
    EXPECT_EQ(EventCode, 8);
    EXPECT_EQ(DifferingPixels(ScreenWithoutPointer(), before), 0);
}

TEST_F(EventsTest, WalkPassesOverDisabledControlsAndOtherWindows) {
    // A push button over the field of an input box: buttons come first in
    // the walk, so only a disabled one lets the press through.
    int16_t input = AddInputBox(main, kCaptionAbove, kInputText, 200, 300, 100, 22, "Name:", "abc", 0, 0, 0, 0, 30);
    int16_t button = AddPushButton(main, kButtonPlain, 205, 325, 40, 12, "Go", 31);
    Spot over = CentreOf(PushButtonTable[button]);
    const InputBoxRec& b = InputBoxTable[input];

    DisableControl(kKindPushButton, button);
    ClickAt(over);
    EXPECT_EQ(EventCode, kNoEvent);
    EXPECT_TRUE(Events.editing);
    EXPECT_EQ(Events.editedBox, input);
    EXPECT_EQ(Caret.x, b.x + TextWidth("abc") + 4);
    EXPECT_EQ(Caret.y, b.y + 22);

    EnableControl(kKindPushButton, button);
    ClickAt(over);
    EXPECT_EQ(EventCode, 31);
    EXPECT_FALSE(Events.editing) << "a press ends editing";
    EXPECT_EQ(Caret.x, kCaretParkedX);

    // With a dialog box open, the main window's controls do not respond.
    OpenWindow(kWindowDialog, 300, 100, 200, 100, "Dialog", kNoEvent);
    ClickAt(over);
    EXPECT_EQ(EventCode, kNoEvent);
    EXPECT_FALSE(Events.editing);
    ClickAt({10, 10});  // the main window's title-bar button
    EXPECT_EQ(EventCode, kNoEvent);
    CloseDialog();
    ClickAt({10, 10});
    EXPECT_EQ(EventCode, kTitleCode);
}

// One PollEvent call on a click box: the mouse as the host reports it
// during the call, and what the call leaves behind.
struct GridCall {
    Spot host;
    int buttons;
    int16_t code;
    bool leftHeld, rightHeld;
    Spot pointer;  // after the call; the confinement clamps it
    Spot click;    // clickX, clickY when the code is the grid's
    int polls;     // HostPoll calls during the call
};

struct GridCase {
    const char* name;
    std::vector<GridCall> calls;
};

TEST_F(EventsTest, HeldGridReportsEveryCallAndConfinesFromTheSecond) {
    // 8 x 8 cells of 36 at (12, 49): hits x 12..299, y 49..336; a held
    // press keeps the pointer within x 14..299, y 51..336.
    int16_t grid = AddClickBox(main, kClickGrid, 12, 49, 0, 0, 8, 8, 36, 4, 5);
    const ClickBoxRec& g = ClickBoxTable[grid];
    ASSERT_EQ(g.width, 8 * 36 + 4);
    constexpr int L = kLeftButton, R = kRightButton;
    constexpr int16_t none = kNoEvent;
    const Spot far{600, 470}, clampedFar{299, 336};
    const GridCase cases[] = {
        {"left drag: confined from the second call until after the release",
         {{{20, 60}, L, 4, false, false, {20, 60}, {8, 11}, 1},
          {{30, 70}, L, 4, true, false, {30, 70}, {18, 21}, 1},
          {far, L, 4, true, false, clampedFar, {287, 287}, 1},
          {{0, 0}, L, 4, true, false, {14, 51}, {2, 2}, 1},
          {far, 0, none, false, false, clampedFar, {2, 2}, 2},
          {far, 0, none, false, false, far, {2, 2}, 2}}},
        {"the first call does not confine",
         {{{20, 60}, L, 4, false, false, {20, 60}, {8, 11}, 1},
          {far, L, none, true, false, far, {8, 11}, 2}}},
        {"both buttons: the left wins and the right is not looked at",
         {{{20, 60}, L | R, 4, false, false, {20, 60}, {8, 11}, 1},
          {{21, 61}, L | R, 4, true, false, {21, 61}, {9, 12}, 1},
          {{22, 62}, R, 5, false, false, {22, 62}, {10, 13}, 2},
          {{23, 63}, R, 5, false, true, {23, 63}, {11, 14}, 2}}},
        {"right drag confines too",
         {{{40, 90}, R, 5, false, false, {40, 90}, {28, 41}, 2},
          {{41, 91}, R, 5, false, true, {41, 91}, {29, 42}, 2},
          {far, R, 5, false, true, clampedFar, {287, 287}, 2},
          {far, 0, none, false, false, clampedFar, {287, 287}, 2},
          {far, 0, none, false, false, far, {287, 287}, 2}}},
        {"the far edges: inside at +287, outside at +288",
         {{{12 + 287, 49 + 287}, L, 4, false, false, {299, 336}, {287, 287}, 1},
          {{300, 336}, 0, none, false, false, {300, 336}, {287, 287}, 2},
          {{300, 100}, L, none, false, false, {300, 100}, {287, 287}, 2}}},
    };
    for (const GridCase& k : cases) {
        SCOPED_TRACE(k.name);
        RestAt({450, 420});
        RestAt({450, 420});  // no confinement left over, no button down
        for (size_t i = 0; i < k.calls.size(); ++i) {
            const GridCall& c = k.calls[i];
            SCOPED_TRACE("call " + std::to_string(i + 1));
            HeadlessSetMouse({c.host.x, c.host.y, c.buttons});
            int polls = HeadlessPolls();
            PollEvent();
            EXPECT_EQ(EventCode, c.code);
            EXPECT_EQ(leftHeld, c.leftHeld);
            EXPECT_EQ(rightHeld, c.rightHeld);
            EXPECT_EQ(Pointer.x, c.pointer.x);
            EXPECT_EQ(Pointer.y, c.pointer.y);
            EXPECT_EQ(g.clickX, c.click.x);
            EXPECT_EQ(g.clickY, c.click.y);
            EXPECT_EQ(HeadlessPolls() - polls, c.polls);
        }
    }
}

TEST_F(EventsTest, SystemCloseIsAPressOfTheTitleBarButton) {
    HeadlessRequestClose();
    PollEvent();
    EXPECT_EQ(EventCode, kTitleCode);
    EXPECT_FALSE(quitRequested);
    PollEvent();
    EXPECT_EQ(EventCode, kNoEvent) << "one request, one event";

    // The title-bar button does not respond while a dialog box is open, and
    // neither does the close: it waits until the dialog box has closed.
    OpenWindow(kWindowCentredDialog, 0, 0, 420, 145, "Open", kNoEvent);
    HeadlessRequestClose();
    PollEvent();
    EXPECT_EQ(EventCode, kNoEvent);
    PollEvent();
    EXPECT_EQ(EventCode, kNoEvent);
    CloseDialog();
    PollEvent();
    EXPECT_EQ(EventCode, kTitleCode);
    EXPECT_FALSE(quitRequested);
}

// The application answers the title-bar code with a dialog box (the Quit
// prompt); the close must leave nothing of the main window taking keys or
// drawing into that dialog.
TEST_F(EventsTest, SystemCloseEndsEditingAndParksTheCaretBeforeReporting) {
    // Centred on the screen, so that the prompt covers both boxes.
    int16_t name = AddInputBox(main, kCaptionAbove, kInputText, 260, 215, 120, 22, "Name:", "", 0, 0, 0, 0, 40);
    int16_t red = AddInputBox(main, kCaptionLeft, kInputTextSpin, 280, 255, 31, 21, "R:", "61", 0, 63, 2, 0, 41);
    auto promptStaysAsOpened = [&](const char* keys) {
        HeadlessRequestClose();
        PollEvent();
        EXPECT_EQ(EventCode, kTitleCode);
        EXPECT_FALSE(Events.editing);
        EXPECT_EQ(Caret.x, kCaretParkedX);
        OpenWindow(kWindowCentredDialog, 0, 0, 300, 120, "Quit", kNoEvent);
        std::vector<uint8_t> opened = ScreenWithoutPointer();
        HeadlessQueueKeys(keys);
        for (int i = 0; i < 4; ++i) PollEvent();
        EXPECT_EQ(DifferingPixels(ScreenWithoutPointer(), opened), 0);
        CloseDialog();
    };
    {
        SCOPED_TRACE("typing into a box");
        ClickAt({InputBoxTable[name].x + 20, InputBoxTable[name].y + 30});
        HeadlessQueueKeys("ab");
        PollEvent();
        PollEvent();
        ASSERT_TRUE(Events.editing);
        promptStaysAsOpened("xyz\r");
        EXPECT_EQ(std::string_view(InputBoxTable[name].text), "ab");
    }
    {
        SCOPED_TRACE("a spin button left the caret at its box");
        RestAt({600, 400});
        ClickAt(CentreOf(PushButtonTable[InputBoxTable[red].downButton]));
        CallEventHandler();
        ASSERT_EQ(std::string_view(InputBoxTable[red].text), "63");
        ASSERT_NE(Caret.x, kCaretParkedX);
        promptStaysAsOpened("");
    }
}

TEST_F(ToolkitTest, SystemCloseWithoutAMainWindowEndsTheLoop) {
    HeadlessRequestClose();
    PollEvent();
    EXPECT_TRUE(quitRequested);
    EXPECT_EQ(EventCode, kNoEvent);
}

TEST_F(EventsTest, PollingAllocatesNothing) {
    int16_t button = AddPushButton(main, kButtonDefault, 100, 100, 75, 24, "Ok", 7);
    int16_t bar = AddMenuBar(main);
    int16_t file = AddMenuHeader(main, bar, "File");
    int16_t open = AddMenuItem(main, bar, file, "Open...", 11);
    int16_t text = AddInputBox(main, kCaptionAbove, kInputText, 25, 300, 365, 22, "Name:", "", 0, 0, 0, 0, 40);
    int16_t colour = AddInputBox(main, kCaptionLeft, kInputTextSpin, 450, 300, 31, 21, "R:", "61", 0, 63, 2, 0, 41);
    int16_t grid = AddClickBox(main, kClickGrid, 12, 400, 0, 0, 4, 1, 40, 6, 7);
    const PushButtonRec& spinUp = PushButtonTable[InputBoxTable[colour].downButton];
    uint32_t heapBefore = HeapMaxAvail();

    // Only the toolkit's calls are counted: scripting the device allocates.
    // Releases are not looked at: the headless device's script frees its
    // blocks as the toolkit takes mouse states.
    long during = 0;
    auto counted = [&](void (*call)()) {
        long before = allocations;
        call();
        during += allocations - before;
        return EventCode;
    };
    ScriptPress(CentreOf(PushButtonTable[button]), {}, CentreOf(PushButtonTable[button]));
    int16_t pushed = counted(PollEvent);
    ScriptPress(CentreOf(MenuHeaderTable[file]), {CentreOf(MenuItemTable[open])}, CentreOf(MenuItemTable[open]));
    int16_t chosen = counted(PollEvent);
    Spot field = {InputBoxTable[text].x + 50, InputBoxTable[text].y + 30};
    ScriptPress(field, {}, field);
    counted(PollEvent);
    HeadlessQueueKeys("ab\b\t\r");
    int16_t entered = kNoEvent;
    for (int i = 0; i < 5; ++i) entered = counted(PollEvent);
    ScriptPress(CentreOf(spinUp), {}, CentreOf(spinUp));
    int16_t spun = counted(PollEvent);
    counted(CallEventHandler);
    Spot cell = CentreOf(ClickBoxTable[grid]);
    HeadlessSetMouse({cell.x, cell.y, kLeftButton | kRightButton});
    counted(PollEvent);
    int16_t painted = counted(PollEvent);
    HeadlessSetMouse({cell.x, cell.y, 0});
    int16_t idle = counted(PollEvent);

    EXPECT_EQ(during, 0);
    EXPECT_EQ(HeapMaxAvail(), heapBefore);
    // The series did what it was meant to, or it would prove little.
    EXPECT_EQ(pushed, 7);
    EXPECT_EQ(chosen, 11);
    EXPECT_EQ(entered, 41) << "Tab moved on to the colour box and Enter reported it";
    EXPECT_EQ(spun, spinUp.eventCode);
    EXPECT_EQ(std::string_view(InputBoxTable[colour].text), "63");
    EXPECT_EQ(std::string_view(InputBoxTable[text].text), "a");
    EXPECT_EQ(painted, 6);
    EXPECT_EQ(idle, kNoEvent);
}

}  // namespace
