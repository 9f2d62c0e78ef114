// One fixture for driving the editor as a user does: start it in a
// geometry, then click, drag, type and choose menu items, each followed by
// passes of PollEvent and dispatchCommand as the main loop runs them. A
// watchdog ends a nested loop (the quit prompt waits for its own answer)
// that would otherwise wait for ever once the script has run out.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editor/commands.h"
#include "editor/editor.h"
#include "editor/layout.h"
#include "editor/main_window.h"
#include "editor/tile_file.h"
#include "editor/tile_store.h"
#include "scripted_input.h"
#include "toolkit_marks.h"

// Thrown by the watchdog; a test that expects a loop to wait catches it.
struct StillWaiting {};

class EditorTest : public ::testing::Test {
protected:
    static constexpr int kWatchdogPolls = 20000;

    void Start(int16_t mode, const std::string& file = "") {
        HeadlessSetPollHook({});
        ShutdownQuietly();
        FreshMachine();
        startEditor({mode, file});
        idlePolls = 0;
        onPoll = nullptr;
        HeadlessSetPollHook([this] {
            if (onPoll) onPoll();
            if (HeadlessQueuedMouseStates() > 0) {
                idlePolls = 0;
            } else if (++idlePolls > kWatchdogPolls) {
                idlePolls = 0;
                throw StillWaiting{};
            }
        });
        ended = false;
    }
    void TearDown() override {
        HeadlessSetPollHook({});
        ShutdownQuietly();
    }

    // One turn of the main loop; false once the editor has asked to end.
    bool Pass() {
        if (ended) return false;
        PollEvent();
        dispatchCommand();
        ended = quitRequested;
        return !ended;
    }
    // Turns of the main loop until the script and the keys are used up,
    // then one more.
    void Run() {
        for (int guard = 0; guard < 10000 && Pass(); ++guard)
            if (HeadlessQueuedMouseStates() == 0 && !KeyPressed()) {
                Pass();
                return;
            }
    }

    void Click(Spot at, int buttons = kLeftButton) {
        ScriptPress(at, {at}, at, buttons);
        Run();
    }
    // A pass looks at the mouse twice and reads the right button at the
    // second look, so a right-button drag holds each position for two.
    void Drag(Spot from, const std::vector<Spot>& through, int buttons = kLeftButton) {
        std::vector<Spot> steps;
        for (Spot s : through) steps.insert(steps.end(), (buttons & kRightButton) ? 2 : 1, s);
        ScriptPress(from, steps, through.empty() ? from : through.back(), buttons);
        Run();
    }
    // Keys go in a few at a time, as a typist's would: the keyboard buffer
    // drops what does not fit.
    void Type(const std::string& keys) {
        for (size_t i = 0; i < keys.size(); i += 16) {
            HeadlessQueueKeys(keys.substr(i, 16));
            Run();
        }
    }
    // Presses the header, moves onto the item and lets go there.
    void ChooseMenu(std::string_view header, std::string_view item) {
        int16_t h = FindHeader(header);
        ASSERT_GE(h, 0) << "no menu " << header;
        int16_t i = FindItem(h, item);
        ASSERT_GE(i, 0) << "no item " << item;
        Spot top = CentreOf(MenuHeaderTable[h]), at = CentreOf(MenuItemTable[i]);
        ScriptPress(top, {top, at, at}, at);
        Run();
    }
    // Presses the push button with this caption in the window on top.
    void PressButton(std::string_view caption) {
        int16_t b = FindButton(caption);
        ASSERT_GE(b, 0) << "no button " << caption;
        Click(CentreOf(PushButtonTable[b]));
    }

    // Script steps appended to what is queued, for answers that a nested
    // loop (the quit prompt) reads after the command that opened it. A pass
    // may look at the mouse once or twice, so each state is held for two
    // looks: a press is then seen whichever look comes first.
    static void QueueStates(std::initializer_list<MouseState> states) {
        for (MouseState s : states) {
            HeadlessQueueMouse(s);
            HeadlessQueueMouse(s);
        }
    }
    static void QueueClick(Spot at) {
        QueueStates({{at.x, at.y, 0}, {at.x, at.y, kLeftButton}, {at.x, at.y, 0}});
    }
    static void QueueMenu(std::string_view header, std::string_view item) {
        int16_t h = FindHeader(header), i = FindItem(h, item);
        Spot top = CentreOf(MenuHeaderTable[h]), at = CentreOf(MenuItemTable[i]);
        QueueStates({{top.x, top.y, 0}, {top.x, top.y, kLeftButton}, {at.x, at.y, kLeftButton}, {at.x, at.y, 0}});
    }
    // A point of a centred 420 x 145 dialog, from its top-left corner.
    static Spot InDialog(int dx, int dy) { return {(639 - 420) / 2 + dx, (479 - 145) / 2 + dy}; }
    // The middle of a 75 x 24 dialog button at (dx, 100).
    static Spot DialogButton(int dx) { return InDialog(dx + 37, 112); }

    static int16_t FindHeader(std::string_view caption) {
        for (int i = 0; i <= MenuHeaderTable.lastIndex; ++i)
            if (MenuHeaderTable[i].caption.view() == caption) return static_cast<int16_t>(i);
        return -1;
    }
    static int16_t FindItem(int16_t header, std::string_view caption) {
        for (int i = 0; i <= MenuItemTable.lastIndex; ++i)
            if (MenuItemTable[i].header == header && MenuItemTable[i].caption.view() == caption)
                return static_cast<int16_t>(i);
        return -1;
    }
    static int16_t FindButton(std::string_view caption) {
        for (int i = PushButtonTable.lastIndex; i >= 0; --i)
            if (PushButtonTable[i].window == Events.currentWindow && PushButtonTable[i].caption.view() == caption)
                return static_cast<int16_t>(i);
        return -1;
    }

    // The screen point in the middle of edit-grid cell (x, y).
    static Spot Cell(int x, int y) {
        int c = EditorState.geometry.cellSize;
        return {kLayout.gridX + c * x + 2 + c / 2, kLayout.gridY + c * y + 1 + c / 2};
    }
    static Spot PaletteCell(int i) {
        int c = kLayout.paletteCell;
        return {kLayout.paletteX + c * i + 2 + c / 2, kLayout.paletteY + 1 + c / 2};
    }
    // The spin button that adds the step (the lower one) and the one that
    // takes it away.
    static Spot SpinAddOf(int16_t box) { return CentreOf(PushButtonTable[InputBoxTable[box].downButton]); }
    static Spot SpinTakeOf(int16_t box) { return CentreOf(PushButtonTable[InputBoxTable[box].upButton]); }
    static Spot FieldOf(int16_t box) {
        const InputBoxRec& b = InputBoxTable[box];
        return b.style == kCaptionAbove ? Spot{b.x + b.width / 2, b.y + 19 + b.height / 2}
                                        : Spot{b.x + b.captionWidth + b.width / 2, b.y + b.height / 2};
    }
    static bool DialogOpen() { return WindowTable[Events.currentWindow].kind == kWindowCentredDialog; }
    static std::string DialogCaption() { return std::string(WindowTable[Events.currentWindow].caption.view()); }
    // The text of the dialog's name box (the last input box made).
    static std::string DialogName() { return std::string(InputBoxTable[InputBoxTable.lastIndex].text.view()); }
    // Replaces the text being edited in the dialog's name box.
    void TypeName(const std::string& name) {
        Type(std::string(InputBoxTable[InputBoxTable.lastIndex].text.length, '\b') + name);
    }

    int idlePolls = 0;
    bool ended = false;
    std::function<void()> onPoll;  // runs after every host poll
};

// The same tests in each of the three geometries.
class EditorGeometryTest : public EditorTest, public ::testing::WithParamInterface<int16_t> {
protected:
    void StartInMode(const std::string& file = "") { Start(GetParam(), file); }
};

inline std::string GeometryName(const ::testing::TestParamInfo<int16_t>& info) {
    return info.param == 1 ? "Tiles8x8" : info.param == 2 ? "Tiles32x32" : "Tiles8x16";
}
