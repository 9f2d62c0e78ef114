// Undo and redo through the keys, as the user gives them: every kind of
// step undone and redone screen for screen, `modified` and the title
// following the content, a step on another tile, a full history; the keys
// that stand for commands, and the keys of the dialogs and the prompt.
#include <cstring>

#include "editor/history.h"
#include "editor/keyboard_commands.h"
#include "editor_fixture.h"

namespace {

constexpr char kUndo[] = "\x1a", kRedo[] = "\x19";
constexpr uint8_t kAltH = 35;

struct DocumentRec {
    std::vector<uint8_t> colours, tiles;
    bool operator==(const DocumentRec&) const = default;
};

class UndoKeysTest : public EditorGeometryTest {
protected:
    // The pointer in the bottom-right corner, then a pass of the loop.
    void Rest() {
        HeadlessSetMouse({620, 470, 0});
        Pass();
    }
    void Keys(const std::string& keys) {
        Type(keys);
        Rest();
    }
    void Extended(uint8_t scanCode) {
        HeadlessQueueExtendedKey(scanCode);
        Run();
        Rest();
    }
    static DocumentRec Document() {
        writeBackWorkTile();
        return {std::vector<uint8_t>(&gDevice.dac[0][0], &gDevice.dac[0][0] + 768),
                std::vector<uint8_t>(TileBank, TileBank + kTilePixelBytes)};
    }
    static std::string Title() { return HeadlessTitle(); }
    // Every pixel of the file 200, picked as the left colour, whose boxes
    // can then be edited (those below 16 are locked).
    void StartWithColour200() {
        std::vector<uint8_t> file(768 + kTilePixelBytes, 200);
        for (int i = 0; i < 768; ++i) file[i] = static_cast<uint8_t>(i % 64);
        WriteFileBytes(dir / "200.til", file);
        StartInMode(dir / "200.til");
        Keys("4");
        Click(Cell(0, 0));
        Keys("1");
        ASSERT_EQ(EditorState.leftColour, 200);
    }
    TempDir dir;
};

struct StepCase {
    const char* name;
    std::function<void()> act;
    std::function<void()> prepare = [] {};
};

// Each step undone gives back the screen and the document of before it,
// and redone those of after it, pixel for pixel.
TEST_P(UndoKeysTest, EveryKindOfStepIsUndoneAndRedoneScreenForScreen) {
    StartWithColour200();
    int16_t red = MainWindow.colourBoxes[kLeftSide][0], green = MainWindow.colourBoxes[kLeftSide][1];
    const StepCase cases[] = {
        {"a Dot stroke over three cells",
         [this] { Drag(Cell(0, 3), {Cell(1, 3), Cell(2, 4)}, kRightButton); }},
        {"an xFill stroke with the right button",
         [this] {
             Keys("2");
             Drag(Cell(1, 0), {Cell(1, 0)}, kRightButton);
             Keys("1");
         }},
        {"a yFill stroke over a whole column",
         [this] {
             Keys("3");
             Click(Cell(3, 2), kRightButton);
             Keys("1");
         }},
        {"Rotate", [this] { ChooseMenu("Options", "Rotate"); }},
        {"Flip X", [this] { ChooseMenu("Options", "Flip X"); }},
        {"a scroll by the Down key", [this] { Extended(kScanDown); }},
        {"a scroll button", [this] { Click({600, 414}); }},
        {"Paste of another tile", [this] { Keys("\x16"); },  // Ctrl+V
         [this] {
             Keys("\x03");  // Ctrl+C
             Extended(kScanPageDown);
         }},
        {"Clear tile", [this] { ChooseMenu("File", "Clear tile"); }},
        {"a colour value typed, with Enter",
         [this, red] {
             Click(FieldOf(red));
             Keys("\b\b20\r");
         }},
        {"one spin click", [this, green] { Click(SpinAddOf(green)); }},
    };
    Drag(Cell(0, 1), {Cell(1, 1), Cell(2, 2)}, kRightButton);  // something for the transforms to move
    Rest();
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        Rest();
        std::vector<uint8_t> screenBefore = CaptureScreen();
        DocumentRec before = Document();
        c.act();
        Rest();
        std::vector<uint8_t> screenAfter = CaptureScreen();
        DocumentRec after = Document();
        ASSERT_FALSE(after == before) << "the step changed nothing";
        int16_t tileAfter = EditorState.currentTile;

        Keys(kUndo);
        EXPECT_TRUE(Document() == before);
        EXPECT_EQ(DifferingPixels(CaptureScreen(), screenBefore), 0) << "after the undo";
        Keys(kRedo);
        EXPECT_TRUE(Document() == after);
        EXPECT_EQ(EditorState.currentTile, tileAfter);
        EXPECT_EQ(DifferingPixels(CaptureScreen(), screenAfter), 0) << "after the redo";
    }
    // Ctrl+Shift+Z redoes as Ctrl+Y does.
    DocumentRec last = Document();
    Keys(kUndo);
    Extended(kScanCtrlShiftZ);
    EXPECT_TRUE(Document() == last);
}

TEST_P(UndoKeysTest, ModifiedAndTheTitleFollowTheContent) {
    WriteFileBytes(dir / "set.til", std::vector<uint8_t>(768 + kTilePixelBytes, 9));
    StartInMode(dir / "set.til");
    Click(Cell(1, 1));
    Rest();
    EXPECT_TRUE(EditorState.modified);
    EXPECT_EQ(Title(), "*Tessary - set.til");
    Keys(kUndo);
    EXPECT_FALSE(EditorState.modified) << "back at the state opened";
    EXPECT_EQ(Title(), "Tessary - set.til");
    Keys(kUndo);  // nothing left to undo
    EXPECT_FALSE(EditorState.modified);
    Keys(kRedo);
    EXPECT_EQ(Title(), "*Tessary - set.til");

    // A save marks the state it wrote.
    Keys("\x13\r");  // Ctrl+S, Enter on the name offered
    ASSERT_FALSE(DialogOpen());
    EXPECT_EQ(Title(), "Tessary - set.til");
    Keys(kUndo);
    EXPECT_EQ(Title(), "*Tessary - set.til");
    Keys(kRedo);
    EXPECT_EQ(Title(), "Tessary - set.til");

    // A new step after an undo drops what could have been redone; the saved
    // state is then out of reach.
    Keys(kUndo);
    Click(Cell(2, 2));
    Rest();
    EXPECT_EQ(historyCounts().redoable, 0);
    Keys(kRedo);
    EXPECT_EQ(getPixel(1, 1), 9) << "the dropped step came back";
    Keys(kUndo);
    EXPECT_TRUE(EditorState.modified) << "the state now differs from the one saved";

    // A successful Open starts a new history.
    Keys("\x0f");  // Ctrl+O
    ASSERT_TRUE(DialogOpen());
    TypeName(dir / "set.til\r");
    ASSERT_FALSE(DialogOpen());
    EXPECT_EQ(historyCounts().undoable, 0);
    EXPECT_EQ(historyCounts().redoable, 0);
    Keys(kRedo);
    EXPECT_FALSE(EditorState.modified);
}

TEST_P(UndoKeysTest, UndoOfAStepOnAnotherTileShowsThatTileFirst) {
    StartInMode();
    Click(Cell(1, 1));
    for (int i = 0; i < 5; ++i) Extended(kScanPageDown);
    ASSERT_EQ(EditorState.currentTile, 5);
    Click(Cell(0, 0));
    std::vector<uint8_t> tileFive(TileBank + 5 * 64, TileBank + 5 * 64 + 64);
    Keys(kUndo);  // the step on tile 5
    Keys(kUndo);  // the step on tile 0
    EXPECT_EQ(EditorState.currentTile, 0);
    EXPECT_EQ(InputBoxTable[MainWindow.tileNumberBox].text.view(), "0");
    EXPECT_EQ(getPixel(1, 1), 0);
    EXPECT_EQ(TileBank[5 * EditorState.geometry.tileWidth * EditorState.geometry.tileHeight], 0)
        << "tile 5 was written back with its own step undone";
    Keys(kRedo);
    EXPECT_EQ(getPixel(1, 1), 3);
    EXPECT_EQ(EditorState.currentTile, 0);
    Keys(kRedo);
    EXPECT_EQ(EditorState.currentTile, 5);
    EXPECT_EQ(getPixel(0, 0), 3);
}

// When the history is full the oldest steps go, and undoing everything
// stops at the oldest step kept.
TEST_P(UndoKeysTest, AFullHistoryDropsItsOldestSteps) {
    StartInMode();
    Click(Cell(0, 0));
    HistoryCountsRec counts = historyCounts();
    ASSERT_GE(counts.capacity, 1000);
    int steps = counts.capacity + 2;
    std::vector<std::vector<uint8_t>> tiles;
    for (int i = 0; i < steps; ++i) {
        EventCode = i % 2 ? kCmdPaste : kCmdClearTile;  // the right colour, then the clipboard
        if (i % 2 == 0) EditorState.rightColour = static_cast<int16_t>(1 + i % 200);
        dispatchCommand();
        tiles.emplace_back(WorkTile, WorkTile + 64);
    }
    counts = historyCounts();
    EXPECT_EQ(counts.undoable, counts.capacity);
    EXPECT_EQ(counts.dropped, 3);  // the first click and two of the steps
    for (int i = 0; i < counts.capacity; ++i) {
        EventCode = kCmdUndo;
        dispatchCommand();
    }
    EXPECT_EQ(historyCounts().undoable, 0);
    EXPECT_EQ(std::vector<uint8_t>(WorkTile, WorkTile + 64), tiles[1]);
    EXPECT_TRUE(EditorState.modified) << "the state opened is out of reach";
}

INSTANTIATE_TEST_SUITE_P(Geometries, UndoKeysTest, ::testing::Values(1, 2, 3), GeometryName);

class KeysTest : public EditorTest {
protected:
    void StartWithColour200() {
        std::vector<uint8_t> file(768 + kTilePixelBytes, 200);
        WriteFileBytes(dir / "200.til", file);
        Start(1, dir / "200.til");
        Key("4");
        Click(Cell(0, 0));
        Key("1");
        ASSERT_EQ(EditorState.leftColour, 200);
    }
    void Key(const std::string& keys) {
        Type(keys);
    }
    void Extended(uint8_t scanCode) {
        HeadlessQueueExtendedKey(scanCode);
        Run();
    }
    TempDir dir;
};

struct NavigationCase {
    uint8_t scanCode;
    int16_t from, to;
};

TEST_F(KeysTest, PageKeysMoveAsTheTileButtons) {
    Start(1);
    const NavigationCase cases[] = {
        {kScanPageDown, 0, 1},      {kScanPageUp, 1, 0},        {kScanPageUp, 0, 255},
        {kScanPageDown, 255, 0},    {kScanCtrlPageDown, 0, 10}, {kScanCtrlPageDown, 250, 255},
        {kScanCtrlPageUp, 255, 245}, {kScanCtrlPageUp, 5, 0},
    };
    for (const NavigationCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.scanCode) + " from " + std::to_string(c.from));
        selectTile(c.from, true);
        Extended(c.scanCode);
        EXPECT_EQ(EditorState.currentTile, c.to);
        EXPECT_EQ(InputBoxTable[MainWindow.tileNumberBox].text.view(), std::to_string(c.to));
    }
}

TEST_F(KeysTest, ArrowsScrollDigitsChooseToolsCopyAndPaste) {
    Start(1);
    Click(Cell(0, 0));
    Extended(kScanRight);
    EXPECT_EQ(getPixel(1, 0), 3);
    Extended(kScanDown);
    EXPECT_EQ(getPixel(1, 1), 3);
    Extended(kScanLeft);
    Extended(kScanUp);
    EXPECT_EQ(getPixel(0, 0), 3);
    EXPECT_EQ(getPixel(1, 1), 0);

    Key("3");
    EXPECT_EQ(EditorState.currentTool, kCmdToolYFill);
    EXPECT_EQ(MenuItemTable[MainWindow.toolItems[2]].caption.view(), "*yFill");
    EXPECT_EQ(MenuItemTable[MainWindow.toolItems[0]].caption.view(), "Dot");
    Key("4");
    EXPECT_EQ(EditorState.currentTool, kCmdToolPick);
    Key("2");
    EXPECT_EQ(EditorState.currentTool, kCmdToolXFill);
    Key("1");
    EXPECT_EQ(EditorState.currentTool, kCmdToolDot);

    Key("\x03");  // Ctrl+C
    Extended(kScanPageDown);
    EXPECT_EQ(getPixel(0, 0), 0);
    Key("\x16");  // Ctrl+V
    EXPECT_EQ(getPixel(0, 0), 3);
}

TEST_F(KeysTest, KeysReachNoCommandWhileABoxIsEditedOrADialogIsOpen) {
    StartWithColour200();
    Click(Cell(0, 0), kRightButton);
    Click(FieldOf(MainWindow.colourBoxes[kLeftSide][0]));
    ASSERT_TRUE(Events.editing);
    Extended(kScanDown);
    Extended(kScanPageDown);
    Key("\x1a\x16" "4");
    EXPECT_EQ(EditorState.currentTile, 0);
    EXPECT_EQ(getPixel(0, 0), 0);
    EXPECT_EQ(getPixel(0, 1), 200);
    EXPECT_EQ(EditorState.currentTool, kCmdToolDot);

    Click({620, 470});  // editing ends
    Key("\x13");        // Ctrl+S: the Save dialog
    ASSERT_TRUE(DialogOpen());
    Extended(kScanPageDown);
    Key("\x1a");
    EXPECT_EQ(getPixel(0, 0), 0);
    EXPECT_EQ(EditorState.currentTile, 0);
}

TEST_F(KeysTest, EscapeClosesEachDialogAsItsCancelDoes) {
    Start(1);
    Click(Cell(0, 0));
    HeadlessSetMouse({620, 470, 0});
    Pass();
    std::vector<uint8_t> screen = CaptureScreen();
    for (const char* keys : {"\x13", "\x0f"}) {  // Ctrl+S, Ctrl+O
        SCOPED_TRACE(keys[0] == '\x13' ? "Save" : "Open");
        Key(keys);
        ASSERT_TRUE(DialogOpen());
        Key("\x1b");
        EXPECT_FALSE(DialogOpen());
        EXPECT_TRUE(EditorState.modified);
        EXPECT_EQ(DifferingPixels(CaptureScreen(), screen), 0);
    }
    // Help, "About..." by Alt+H and Enter; the box has one button.
    uint8_t grey[3];
    std::memcpy(grey, gDevice.dac[16], 3);
    Extended(kAltH);
    Key("\r");
    ASSERT_TRUE(DialogOpen());
    EXPECT_EQ(DialogCaption(), "About...");
    Key("\x1b");
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(std::memcmp(grey, gDevice.dac[16], 3), 0) << "the About box's colours put back";
    EXPECT_EQ(DifferingPixels(CaptureScreen(), screen), 0);
    EXPECT_FALSE(ended);
}

struct PromptCase {
    const char* keys;  // after Ctrl+Q
    bool quits, saveDialog;
};

TEST_F(KeysTest, TheUnsavedChangesPromptTakesYNAndEscape) {
    const PromptCase cases[] = {
        {"n", true, false}, {"N", true, false}, {"\x1b", false, false}, {"y", false, true}, {"Y", false, true},
    };
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(c.keys);
        Start(1);
        Click(Cell(0, 0));
        Key(std::string("\x11") + c.keys);
        EXPECT_EQ(ended, c.quits);
        EXPECT_EQ(DialogOpen(), c.saveDialog);
        if (c.saveDialog) {
            EXPECT_EQ(DialogCaption(), "Save...");
        }
        if (!c.quits && !c.saveDialog) {
            EXPECT_TRUE(EditorState.modified);
        }
    }
    // Without changes Ctrl+Q ends at once.
    Start(1);
    Key("\x11");
    EXPECT_TRUE(ended);
}

}  // namespace
