// The random-event soak: the editor's main window and its dispatcher, run as
// the main loop runs them, fed random mouse states and keys as a hand might
// give them: clicks and drags on the controls of the window on top, menus,
// typing, stray states anywhere (off the screen too), the system window's
// close button. Dialogs open and close on the way (Open, Save, About, the
// quit prompt). Checked throughout:
// - PollEvent allocates nothing; of what a pass allocates (the window
//   title, file names, a failure line) at most a few blocks stay; the heap
//   arena stays as start-up left it;
// - every CloseDialog gives back the screen as it was before its dialog
//   opened;
// - a text grows only while it fits its box;
// - the pointer stays on the screen and is shown between passes;
// - a pass on the edit grid leaves exactly what a model of the tool
//   applied along the line from the drag's last step leaves;
// - the tiles, the colour table and the tile bank change only in passes
//   whose command changes them, and `modified` is true whenever the tiles
//   or the colours differ from what was last saved or loaded;
// - at the end, undoing every step gives back the tiles and colours of the
//   start (or of the last file opened) byte for byte, and redoing every
//   step the end.
// Run under the sanitizers (.ci/run) the soak also fails on any report.
//
//   TESSARY_SOAK_EVENTS   number of events, shared out among the three
//                         geometries (default 100000)
//   TESSARY_SOAK_SEED     seed of the random choices (default 1)
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <random>
#include <set>

#include "allocation_counter.h"
#include "editor/history.h"
#include "editor/keyboard_commands.h"
#include "editor_fixture.h"

namespace {

// ---- Allocation counting ----------------------------------------------------
// Counted only while the editor runs a pass; the soak's own checks and its
// input generator are left out.

// Leaves the counting off for a scope, and puts it back as it was.
struct Unwatched {
    bool was = countingAllocations;
    Unwatched() { countingAllocations = false; }
    ~Unwatched() { countingAllocations = was; }
};

// The screen as the toolkit drew it, the pointer's saved background put back
// in a copy, so that looking changes nothing.
std::vector<uint8_t> ScreenBeneathPointer() {
    std::vector<uint8_t> screen = CaptureScreen();
    if (!Pointer.shown) return screen;
    const uint8_t* in = Pointer.background + 4;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c, ++in) {
            int x = Pointer.x + c, y = Pointer.y + r;
            if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) screen[y * kScreenWidth + x] = *in;
        }
    return screen;
}

// ---- Dialogs: the screen before opening and after closing -------------------
// OpenWindow and CloseDialog are wrapped at link time (see CMakeLists.txt),
// so the soak sees every dialog the editor opens without a hook in it.
struct DialogWatchRec {
    std::vector<uint8_t> beforeOpen;
    PString<255> textsAtOpen[16];
    int boxesAtOpen = 0;
    long opened = 0, closed = 0, screensNotGivenBack = 0;
} dialogs;

bool IsDialogKind(WindowKind kind) { return kind == kWindowDialog || kind == kWindowCentredDialog; }

}  // namespace

extern "C" {
int16_t __real__Z10OpenWindow10WindowKindssssSt17basic_string_viewIcSt11char_traitsIcEEs(WindowKind, int16_t, int16_t,
                                                                                          int16_t, int16_t,
                                                                                          std::string_view, int16_t);
void __real__Z11CloseDialogv();

int16_t __wrap__Z10OpenWindow10WindowKindssssSt17basic_string_viewIcSt11char_traitsIcEEs(WindowKind kind, int16_t x,
                                                                                          int16_t y, int16_t width,
                                                                                          int16_t height,
                                                                                          std::string_view caption,
                                                                                          int16_t code) {
    if (IsDialogKind(kind)) {
        Unwatched off;
        dialogs.beforeOpen = ScreenBeneathPointer();
        dialogs.boxesAtOpen = InputBoxTable.lastIndex + 1;
        for (int i = 0; i < dialogs.boxesAtOpen; ++i) dialogs.textsAtOpen[i] = InputBoxTable[i].text;
        ++dialogs.opened;
    }
    return __real__Z10OpenWindow10WindowKindssssSt17basic_string_viewIcSt11char_traitsIcEEs(kind, x, y, width, height,
                                                                                             caption, code);
}

void __wrap__Z11CloseDialogv() {
    bool open = IsDialogKind(WindowTable[Events.currentWindow].kind);
    __real__Z11CloseDialogv();
    if (!open) return;
    Unwatched off;
    ++dialogs.closed;
    std::vector<uint8_t> after = ScreenBeneathPointer();
    if (after != dialogs.beforeOpen) {
        ++dialogs.screensNotGivenBack;
        ADD_FAILURE() << "closing a dialog left " << DifferingPixels(after, dialogs.beforeOpen)
                      << " pixels other than before it opened";
    }
}
}  // extern "C"

namespace {

long FromEnvironment(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atol(text) : fallback;
}

// ---- Input --------------------------------------------------------------------
struct Rect {
    int x, y, w, h;
};

// Mouse states for the coming polls, one per poll, and the keys and close
// requests that go with them. No allocation: it runs inside the editor's
// polls.
class RandomHand {
public:
    explicit RandomHand(unsigned seed) : random(seed) {}

    // The state for this poll; plans the next gesture when one is done.
    void Poll() {
        if (next == planned) Plan();
        HeadlessSetMouse(plan[next++]);
        ++events;
    }

    long events = 0, gestures = 0, keys = 0, closes = 0;

private:
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    Spot Inside(const Rect& r) { return {Uniform(r.x, r.x + r.w), Uniform(r.y, r.y + r.h)}; }
    void Add(Spot at, int buttons) {
        if (planned < kPlan) plan[planned++] = {at.x, at.y, buttons};
    }
    void Hold(Spot at, int buttons, int polls) {
        for (int i = 0; i < polls; ++i) Add(at, buttons);
    }

    // Rectangles of one kind of control of the window on top: 0 click
    // boxes, 1 menu headers, 2 push buttons, 3 check boxes, 4 input boxes,
    // 5 menu items (which respond while their menu is open).
    int Targets(int kind, Rect* out, int most) {
        int n = 0;
        int16_t window = Events.currentWindow;
        auto take = [&](const auto& table) {
            for (int i = 0; i <= table.lastIndex && n < most; ++i)
                if (table[i].window == window) out[n++] = {table[i].x, table[i].y, table[i].width, table[i].height};
        };
        switch (kind) {
        case 0: take(ClickBoxTable); break;
        case 1: take(MenuHeaderTable); break;
        case 2: take(PushButtonTable); break;
        case 3: take(CheckBoxTable); break;
        case 4:
            for (int i = 0; i <= InputBoxTable.lastIndex && n < most; ++i) {
                const InputBoxRec& b = InputBoxTable[i];
                if (b.window != window) continue;
                out[n++] = b.style == kCaptionAbove ? Rect{b.x, b.y + 19, b.width, b.height}
                                                    : Rect{b.x + b.captionWidth, b.y, b.width, b.height};
            }
            break;
        default: take(MenuItemTable); break;
        }
        return n;
    }

    void Plan() {
        next = planned = 0;
        ++gestures;
        Spot here{Pointer.x, Pointer.y};
        Rect targets[64];
        int n = Targets(Uniform(0, 4), targets, 64);
        int kind = Uniform(0, 99);
        const ClickBoxRec& grid = ClickBoxTable[MainWindow.editGrid];
        if (kind < 8 && grid.window == Events.currentWindow) {  // a fast stroke: far steps across the grid
            Rect cells{grid.x + 2, grid.y + 2, grid.width - 8, grid.height - 6};
            int buttons = Uniform(0, 3) == 0 ? kRightButton : kLeftButton;
            Spot at = Inside(cells);
            Add(at, 0);
            Add(at, buttons);
            for (int steps = Uniform(1, 6); steps > 0; --steps) Hold(Inside(cells), buttons, Uniform(1, 2));
            Add(Inside(cells), 0);
        } else if (kind < 45 && n > 0) {  // a press on a control, held, perhaps moved off
            Spot at = Inside(targets[Uniform(0, n - 1)]);
            int buttons = Uniform(0, 9) == 0 ? kRightButton : kLeftButton;
            Add(at, 0);
            Hold(at, buttons, Uniform(1, 3));
            if (Uniform(0, 3) == 0) Hold(Inside(targets[Uniform(0, n - 1)]), buttons, Uniform(1, 4));
            Add(Uniform(0, 4) == 0 ? Spot{Uniform(0, 639), Uniform(0, 479)} : at, 0);
        } else if (kind < 57) {  // a menu: press a header, move to an item, let go
            Rect headers[16], items[64];
            int h = Targets(1, headers, 16), m = Targets(5, items, 64);
            if (h == 0 || m == 0) return Add(here, 0);  // a dialog has no menus
            Spot top = Inside(headers[Uniform(0, h - 1)]);
            Add(top, 0);
            Hold(top, kLeftButton, Uniform(1, 2));
            Spot item = Inside(items[Uniform(0, m - 1)]);
            Hold(item, kLeftButton, Uniform(1, 3));
            Add(item, 0);
        } else if (kind < 77) {  // typing, with the pointer at rest
            // No '/': names typed into the file dialogs stay in the soak's folder.
            // Among them Ctrl+Z, Ctrl+Y, Ctrl+C, Ctrl+V, Ctrl+S and Ctrl+Q.
            static constexpr char kKeys[] = "abcXYZ01234 .-_$+\r\b\t\x1b\x1a\x1a\x19\x03\x16\x13\x11";
            // Arrows, Page Up and Down with and without Ctrl, Ctrl+Shift+Z,
            // Alt+F, Alt+O and F10.
            static constexpr uint8_t kExtended[] = {72, 80, 75, 77, 73, 81, 0x84, 0x76, 0xAC, 33, 24, 68};
            int count = Uniform(1, 8);
            for (int i = 0; i < count; ++i) {
                if (Uniform(0, 4) == 0) {
                    HeadlessQueueExtendedKey(kExtended[Uniform(0, sizeof kExtended - 1)]);
                } else {
                    PushKey(static_cast<uint8_t>(kKeys[Uniform(0, sizeof kKeys - 2)]));
                }
                ++keys;
                ++events;
            }
            Hold(here, 0, count + 1);
        } else if (kind < 97) {  // stray states anywhere, buttons as they come
            int count = Uniform(1, 5);
            for (int i = 0; i < count; ++i) Add({Uniform(-40, 680), Uniform(-40, 520)}, Uniform(0, 3));
            Add({Uniform(0, 639), Uniform(0, 479)}, 0);
        } else {  // the system window's close button
            HeadlessRequestClose();
            ++closes;
            ++events;
            Hold(here, 0, 2);
        }
        if (planned == 0) Add(here, 0);
    }

    static constexpr int kPlan = 32;
    std::mt19937 random;
    MouseState plan[kPlan];
    int next = 0, planned = 0;
};

// ---- The editor's state -------------------------------------------------------
// The tiles as the user sees them: the bank with the work tile in its place.
struct DocumentRec {
    uint8_t colours[768];
    uint8_t tiles[kTilePixelBytes];
    bool operator==(const DocumentRec& o) const {
        return std::memcmp(colours, o.colours, sizeof colours) == 0 && std::memcmp(tiles, o.tiles, sizeof tiles) == 0;
    }
};

void ReadDocument(DocumentRec& d) {
    std::memcpy(d.colours, gDevice.dac, sizeof d.colours);
    std::memcpy(d.tiles, TileBank, sizeof d.tiles);
    int bytes = EditorState.geometry.tileWidth * EditorState.geometry.tileHeight;
    std::memcpy(d.tiles + EditorState.currentTile * bytes, WorkTile, static_cast<size_t>(bytes));
}

bool ChangesTiles(int16_t code) {
    switch (code) {
    case kCmdGridLeft: case kCmdGridRight: case kCmdClearTile:
    case kCmdScrollUp: case kCmdScrollDown: case kCmdScrollLeft: case kCmdScrollRight:
    case kCmdFlipX: case kCmdFlipY: case kCmdRotate: case kCmdPaste: case kCmdOpenOk:
    case kCmdUndo: case kCmdRedo: return true;
    default: return false;
    }
}

// The bank itself takes the work tile back when another tile is chosen or
// the tiles are saved, and everything when a file is opened.
bool WritesBank(int16_t code) {
    switch (code) {
    case kCmdNextTile: case kCmdPreviousTile: case kCmdForwardTen: case kCmdBackTen:
    case kCmdSaveOk: case kCmdSaveOkThenQuit: case kCmdOpenOk:
    case kCmdUndo: case kCmdRedo: return true;
    default: return false;
    }
}

bool ChangesColours(int16_t code) {
    return (code >= kCmdLeftRed && code <= kCmdRightBlue) || (code >= kFirstAutoCode && code <= kLastAutoCode) ||
           code == kCmdOpenOk || code == kCmdAbout || code == kCmdAboutOk || code == kCmdUndo || code == kCmdRedo;
}

// ---- Strokes ------------------------------------------------------------------
// What a pass on the edit grid must leave in the work tile: the tool applied
// at every cell on the straight line from the last step of the same drag
// (the classic integer line, both ends included, the first already done),
// or at the one cell of a new press.
struct StrokeModelRec {
    bool going = false;
    int16_t code = 0;
    int col = 0, row = 0;
};

void ModelFill(std::vector<uint8_t>& tile, int w, int h, int col, int row, uint8_t colour, bool alongX) {
    uint8_t c0 = tile[row * w + col];
    if (c0 == colour) return;
    int from = alongX ? col : row, to = from, end = alongX ? w : h;
    auto at = [&](int i) -> uint8_t& { return alongX ? tile[row * w + i] : tile[i * w + col]; };
    while (from > 0 && at(from - 1) == c0) --from;
    while (to + 1 < end && at(to + 1) == c0) ++to;
    for (int i = from; i <= to; ++i) at(i) = colour;
}

void ModelApply(std::vector<uint8_t>& tile, int16_t tool, int col, int row, uint8_t colour) {
    const TileGeometry& g = EditorState.geometry;
    if (tool == kCmdToolDot) tile[row * g.tileWidth + col] = colour;
    if (tool == kCmdToolXFill) ModelFill(tile, g.tileWidth, g.tileHeight, col, row, colour, true);
    if (tool == kCmdToolYFill) ModelFill(tile, g.tileWidth, g.tileHeight, col, row, colour, false);
}

std::vector<uint8_t> ModelStroke(StrokeModelRec& stroke, std::vector<uint8_t> tile, int16_t code, bool held,
                                 int col, int row, uint8_t colour) {
    int16_t tool = EditorState.currentTool;
    if (!(held && stroke.going && stroke.code == code)) {
        ModelApply(tile, tool, col, row, colour);
    } else {
        int x0 = stroke.col, y0 = stroke.row;
        int dx = std::abs(col - x0), dy = std::abs(row - y0);
        int sx = x0 < col ? 1 : -1, sy = y0 < row ? 1 : -1;
        // Ties step both ways at once, as the editor's line does.
        int err = dx - dy;
        while (x0 != col || y0 != row) {
            int e2 = 2 * err;
            if (e2 >= -dy) err -= dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
            ModelApply(tile, tool, x0, y0, colour);
        }
    }
    stroke = {true, code, col, row};
    return tile;
}

class SoakTest : public EditorGeometryTest {
protected:
    void SetUp() override {
        folder = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());  // the dialogs save and open here
    }
    void TearDown() override {
        EditorGeometryTest::TearDown();
        std::filesystem::current_path(folder);
    }
    std::filesystem::path folder;
    TempDir dir;
};

// A failure is reported once per kind, with the pass and the command, so
// that a broken invariant does not flood the log.
struct Breaks {
    std::set<std::string> seen;
    long count = 0, checks = 0;
    void Note(bool holds, const std::string& what, long pass, int16_t code) {
        ++checks;
        if (holds) return;
        ++count;
        if (seen.insert(what).second) ADD_FAILURE() << what << " (pass " << pass << ", command " << code << ")";
    }
};

TEST_P(SoakTest, RandomEventsKeepEveryInvariant) {
    // The events are shared out among the three geometries.
    const long events = FromEnvironment("TESSARY_SOAK_EVENTS", 100000) / 3;
    const unsigned seed = static_cast<unsigned>(FromEnvironment("TESSARY_SOAK_SEED", 1)) * 3 + GetParam();
    // A file of every colour index, so that Pick finds colours whose boxes
    // can be edited (those below 16 are locked).
    std::vector<uint8_t> file(768 + kTilePixelBytes);
    std::mt19937 fill(seed);
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i < 768 ? fill() % 64 : fill());
    WriteFileBytes(dir / "start.til", file);
    StartInMode(dir / "start.til");
    RandomHand hand(seed);
    HeadlessSetPollHook([&hand] {
        Unwatched off;
        hand.Poll();
    });
    dialogs = {};

    const uint32_t arena = HeapMaxAvail();
    DocumentRec saved, before, now, opened;
    ReadDocument(saved);
    before = opened = saved;
    std::vector<uint8_t> bank(TileBank, TileBank + kTilePixelBytes);
    PString<255> texts[16];
    int16_t textWindows[16];
    for (int i = 0; i < 16; ++i) texts[i] = InputBoxTable[i].text, textWindows[i] = InputBoxTable[i].window;
    Breaks breaks;
    // Every step undone and then redone through the dispatcher, from the
    // main window with no button down: the tiles and colours of the start
    // (or of the last file opened) come back, and then those of now.
    long stepsUndone = 0, checkpoints = 0;
    auto UndoAndRedoEverything = [&] {
        Unwatched off;
        EventCode = kNoEvent;
        dispatchCommand();  // ends a stroke
        DocumentRec end, undone, redone;
        ReadDocument(end);
        HistoryCountsRec history = historyCounts();
        ASSERT_EQ(history.dropped, 0) << "the soak outgrew the history of " << history.capacity << " steps";
        for (int32_t i = 0; i < history.undoable; ++i) {
            EventCode = kCmdUndo;
            dispatchCommand();
        }
        ReadDocument(undone);
        breaks.Note(std::memcmp(undone.tiles, opened.tiles, sizeof undone.tiles) == 0,
                    "undoing every step gives other tiles than at the start", checkpoints, kCmdUndo);
        breaks.Note(std::memcmp(undone.colours, opened.colours, sizeof undone.colours) == 0,
                    "undoing every step gives other colours than at the start", checkpoints, kCmdUndo);
        breaks.Note(historyCounts().undoable == 0, "steps are left to undo", checkpoints, kCmdUndo);
        for (int32_t i = 0; i < history.undoable; ++i) {
            EventCode = kCmdRedo;
            dispatchCommand();
        }
        ReadDocument(redone);
        breaks.Note(redone == end, "redoing every step does not give back the end", checkpoints, kCmdRedo);
        stepsUndone += history.undoable;
        ++checkpoints;
    };
    long passes = 0, undos = 0, quits = 0, savesAndLoads = 0, pollAllocations = 0, kept = 0, mostKept = 0;
    StrokeModelRec stroke;
    long strokeSteps = 0;

    countingAllocations = false;
    while (hand.events < events) {
        ++passes;
        long a = allocations, r = releases;
        countingAllocations = true;
        PollEvent();
        countingAllocations = false;
        pollAllocations += allocations - a;
        long closedBefore = dialogs.closed;
        int16_t polled = EventCode;
        bool onGrid = polled == kCmdGridLeft || polled == kCmdGridRight;
        std::vector<uint8_t> expectedTile;
        if (onGrid) {
            Unwatched off;
            const ClickBoxRec& grid = ClickBoxTable[MainWindow.editGrid];
            int cell = EditorState.geometry.cellSize;
            size_t bytes = static_cast<size_t>(EditorState.geometry.tileWidth * EditorState.geometry.tileHeight);
            uint8_t colour = static_cast<uint8_t>(polled == kCmdGridLeft ? EditorState.leftColour
                                                                        : EditorState.rightColour);
            expectedTile = ModelStroke(stroke, std::vector<uint8_t>(WorkTile, WorkTile + bytes), polled,
                                       polled == kCmdGridLeft ? leftHeld : rightHeld, grid.clickX / cell,
                                       grid.clickY / cell, colour);
            ++strokeSteps;
        } else {
            stroke.going = false;
        }
        countingAllocations = true;
        dispatchCommand();
        countingAllocations = false;
        int16_t code = lastCommand;
        if (onGrid) {
            Unwatched off;
            breaks.Note(std::equal(expectedTile.begin(), expectedTile.end(), WorkTile),
                        "a stroke left other cells than the line between its steps", passes, code);
        }
        kept += (allocations - a) - (releases - r);
        mostKept = std::max(mostKept, kept);
        if (quitRequested) {
            ++quits;
            quitRequested = false;  // the user thinks better of it; the soak goes on
        }

        breaks.Note(pollAllocations == 0, "PollEvent allocated", passes, code);
        breaks.Note(kept <= 4, "passes keep allocations", passes, code);
        breaks.Note(HeapMaxAvail() == arena, "the heap arena changed", passes, code);
        breaks.Note(Pointer.shown, "the pointer is hidden between passes", passes, code);
        breaks.Note(Pointer.x >= 0 && Pointer.x <= kScreenWidth - 17 && Pointer.y >= 0 && Pointer.y < kScreenHeight,
                    "the pointer left the screen", passes, code);
        for (int i = 0; i <= InputBoxTable.lastIndex; ++i) {
            const InputBoxRec& b = InputBoxTable[i];
            bool grew = b.window == textWindows[i] && b.text.length > texts[i].length;
            std::string_view t = b.text;
            // A number keeps to its field; a text may run on, the field showing part of it.
            breaks.Note(!grew || b.kind == kInputDisplay || b.kind == kInputText ||
                            TextWidth(t.substr(0, t.size() - 1)) + 19 < b.width,
                        "a text grew past its box", passes, code);
            texts[i] = b.text;
            textWindows[i] = b.window;
        }
        if (Events.editing && Caret.x != kCaretParkedX) {
            const InputBoxRec& e = InputBoxTable[Events.editedBox];
            int fx = e.style == kCaptionAbove ? e.x : e.x + e.captionWidth;
            breaks.Note(Caret.x >= fx + 2 && Caret.x <= fx + e.width - 1, "the caret left its field", passes, code);
        }

        // Only the window on top responds: while a dialog is open, nothing
        // outside it changes, and no other window's text either.
        const WindowRec& top = WindowTable[Events.currentWindow];
        if (IsDialogKind(top.kind)) {
            Unwatched off;
            std::vector<uint8_t> screen = ScreenBeneathPointer();
            bool same = true;
            for (int y = 0; y < kScreenHeight && same; ++y)
                for (int x = 0; x < kScreenWidth; ++x) {
                    bool inside = x >= top.x && x <= top.x + top.width && y >= top.y && y <= top.y + top.height;
                    if (!inside && screen[y * kScreenWidth + x] != dialogs.beforeOpen[y * kScreenWidth + x]) {
                        same = false;
                        break;
                    }
                }
            breaks.Note(same, "the screen beneath a dialog changed", passes, code);
            for (int i = 0; i < dialogs.boxesAtOpen; ++i)
                breaks.Note(InputBoxTable[i].text.view() == dialogs.textsAtOpen[i].view(),
                            "a text beneath a dialog changed", passes, code);
        }

        ReadDocument(now);
        bool tilesChanged = std::memcmp(now.tiles, before.tiles, sizeof now.tiles) != 0;
        bool coloursChanged = std::memcmp(now.colours, before.colours, sizeof now.colours) != 0;
        bool bankChanged = !std::equal(bank.begin(), bank.end(), TileBank);
        breaks.Note(!tilesChanged || ChangesTiles(code), "the tiles changed without a command that changes them",
                    passes, code);
        breaks.Note(!coloursChanged || ChangesColours(code),
                    "the colours changed without a command that changes them", passes, code);
        breaks.Note(!bankChanged || WritesBank(code), "the tile bank changed without a command that writes it",
                    passes, code);
        // A save or an open that worked closes its dialog.
        bool fileDone = (code == kCmdSaveOk || code == kCmdSaveOkThenQuit || code == kCmdOpenOk) &&
                        dialogs.closed > closedBefore;
        breaks.Note(!fileDone || !EditorState.modified, "a save or an open left changes marked", passes, code);
        if (fileDone) {
            saved = now;
            ++savesAndLoads;
        }
        if (fileDone && code == kCmdOpenOk) opened = now;
        undos += code == kCmdUndo;
        breaks.Note(EditorState.modified || IsDialogKind(WindowTable[Events.currentWindow].kind) || now == saved,
                    "changes are not marked as modified", passes, code);
        before = now;
        if (bankChanged) bank.assign(TileBank, TileBank + kTilePixelBytes);

        if (passes % 250 == 0 && !IsDialogKind(top.kind) && !MenuStaysOpen() && !Pointer.left && !Pointer.right) {
            UndoAndRedoEverything();
            stroke.going = false;  // its first dispatch ended the stroke
            ReadDocument(before);
            bank.assign(TileBank, TileBank + kTilePixelBytes);
        }
    }
    HeadlessSetPollHook({});

    // Back in the main window, with the buttons up and no key waiting.
    ClearKeys();
    HeadlessSetMouse({Pointer.x, Pointer.y, 0});
    for (int i = 0; i < 4 && IsDialogKind(WindowTable[Events.currentWindow].kind); ++i) {
        PushKey(27);
        PollEvent();
        dispatchCommand();
    }
    ASSERT_FALSE(IsDialogKind(WindowTable[Events.currentWindow].kind));
    UndoAndRedoEverything();
    EXPECT_EQ(breaks.count, 0);
    EXPECT_EQ(dialogs.screensNotGivenBack, 0);
    // The soak must have reached what it checks, or it proves little.
    EXPECT_GT(dialogs.closed, 20);
    EXPECT_GT(quits, 0);
    EXPECT_GT(savesAndLoads, 0);
    EXPECT_GT(undos, 0);
    EXPECT_GT(stepsUndone, 20);
    std::printf("soak: %ld steps undone and redone at %ld checks, %ld undos on the way\n", stepsUndone, checkpoints,
                undos);
    EXPECT_GT(strokeSteps, 100);
    std::printf("soak: %ld events (%ld keys, %ld system closes) in %ld gestures and %ld passes; %ld dialogs opened "
                "and %ld closed, %ld saves or loads, %ld quits, %ld stroke steps; %ld invariant checks; at most %ld "
                "blocks kept across passes\n",
                hand.events, hand.keys, hand.closes, hand.gestures, passes, dialogs.opened, dialogs.closed,
                savesAndLoads, quits, strokeSteps, breaks.checks + dialogs.closed, mostKept);
}

INSTANTIATE_TEST_SUITE_P(Geometries, SoakTest, ::testing::Values(1, 2, 3), GeometryName);

}  // namespace
