// Opening and saving through the dialogs, the unsaved-changes prompt and
// the ways out of the editor, as a user takes them.
#include <sys/stat.h>


#include "editor_fixture.h"

namespace {

// True for a folder as well as a file, and false on any failure of stat(), so it also shows that a
// failed save made no folder on the way.
bool Exists(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}

// A tile file whose pixel i is i mod 251 and whose colour entry 200 is
// (1, 2, 3).
void WriteTileFile(const std::string& path) {
    // The layout is 768 colour bytes, three for each of 256 entries, then 16384 pixels: 17152
    // bytes, the size the tests expect of a saved file. Entry 200 starts at byte 200 * 3 = 600.
    std::vector<uint8_t> bytes(kDefaultColourTable, kDefaultColourTable + 768);
    bytes[600] = 1, bytes[601] = 2, bytes[602] = 3;
    // A tile takes 64 bytes, and 251 is no multiple of 64, so tiles do not simply repeat: tile 0
    // starts with 0, but tile 4, at pixel 256, starts with 256 % 251 = 5.
    for (int i = 0; i < 16384; ++i) bytes.push_back(static_cast<uint8_t>(i % 251));
    WriteFileBytes(path, bytes);
}

// Shared steps for the dialog tests. The prompt waits for its answer inside the command that
// raised it, so a test queues the menu choice and the answering click first and calls Run() after;
// ChooseMenu() is for commands that ask nothing. The prompt's buttons are found by x: 130 is
// "Yes", 225 "No", 320 "Cancel".
class FileDialogs : public EditorTest {
protected:
    void SetUp() override { Start(1); }
    // Gives the test unsaved work: in the saved file this pixel is byte 768 + 2 * 8 + 2 = 786, and
    // the tests look for the value 3 there.
    void Draw() { Click(Cell(2, 2)); }
    // File, Open... over unsaved work, answering "No" to the question.
    void OpenDroppingChanges() {
        // Needs unsaved work, or no question comes up for the click to answer. It ends with the
        // Open dialog showing and nothing loaded yet.
        QueueMenu("File", "Open...");
        QueueClick(DialogButton(225));
        Run();
    }
    void SaveAs(const std::string& name) {
        // Does not check that the save worked: on a failure the dialog stays open, so the caller
        // has to look at DialogOpen().
        ChooseMenu("File", "Save...");
        TypeName(name + "\r");
    }
    // The failure line of a dialog: its pixels drawn in black.
    static int FailureInk() {
        // Counts over 16 rows of 375 pixels. Zero means that no reason is shown; the tests ask for
        // a minimum of ink rather than an exact count, so they don't depend on the wording.
        int ink = 0;
        for (int y = 84; y < 100; ++y)
            for (int x = 25; x < 400; ++x) ink += Pixel(InDialog(x, y).x, InDialog(x, y).y) == 252;
        return ink;
    }
    static std::vector<uint8_t> FailureLine() {
        // The same rectangle as in FailureInk(), but with each pixel's value kept, row by row:
        // 6000 bytes. Two lines can have equal ink and still differ, so leftovers of an older text
        // need this comparison.
        std::vector<uint8_t> line;
        for (int y = 84; y < 100; ++y)
            for (int x = 25; x < 400; ++x) line.push_back(static_cast<uint8_t>(Pixel(InDialog(x, y).x, InDialog(x, y).y)));
        return line;
    }
    // The test framework builds a new fixture object for each test, so no test sees another's
    // files. A second Start() within a test keeps the folder and what was saved there.
    TempDir dir;
};

// The plain save from start to end: the name offered, the name typed, the bytes on disk, and then
// the state, name box and window title that must follow the new name.
TEST_F(FileDialogs, SaveWritesTheTileOnScreenUnderExactlyTheTypedName) {
    Draw();
    ChooseMenu("File", "Save...");
    ASSERT_TRUE(DialogOpen());
    EXPECT_EQ(DialogCaption(), "Save...");
    EXPECT_EQ(DialogName(), "untitled.til") << "a name offered while there is none";
    EXPECT_TRUE(Events.editing) << "the name box has the focus";
    std::string name = dir / "drawn";
    TypeName(name + "\r");
    EXPECT_FALSE(DialogOpen());
    std::vector<uint8_t> bytes = ReadFileBytes(name);
    ASSERT_EQ(bytes.size(), 17152u) << "no extension is added";
    // Row 2, column 2 of tile 0, the cell that Draw() clicked. The click alters the tile being
    // worked on, so this byte is right only if that tile is stored before the file is written.
    EXPECT_EQ(bytes[768 + 2 * 8 + 2], 3) << "the work tile went back into the bank first";
    EXPECT_EQ(bytes[0], 47) << "the colour table as it is now, shades included";
    EXPECT_FALSE(EditorState.modified);
    EXPECT_EQ(InputBoxTable[MainWindow.fileNameBox].text.view(), name);
    EXPECT_EQ(HeadlessTitle(), "Tessary - drawn");
    EXPECT_FALSE(ended);
}

TEST_F(FileDialogs, OpenLoadsTilesAndColoursAndShowsTheNameFound) {
    WriteTileFile(dir / "set.til");
    Draw();
    OpenDroppingChanges();
    EXPECT_EQ(DialogCaption(), "Open...");
    EXPECT_EQ(DialogName(), "(untitled)");
    WriteScreenPng(ScreenshotPath("open_dialog"));
    TypeName(dir / "set\r");  // found as set.til
    EXPECT_FALSE(DialogOpen());
    EXPECT_FALSE(EditorState.modified);
    EXPECT_EQ(InputBoxTable[MainWindow.fileNameBox].text.view(), dir / "set.til");
    // Pixel (7, 7) is the last of tile 0: 7 * 8 + 7 = 63, and 63 % 251 is still 63.
    EXPECT_EQ(getPixel(7, 7), 63) << "tile 0 is current";
    EXPECT_EQ(Pixel(12 + 3, 49 + 2), 0);
    // The third component of entry 200, written by WriteTileFile() as byte 602.
    EXPECT_EQ(gDevice.dac[200][2], 3);
    EXPECT_EQ(InputBoxTable[MainWindow.tileNumberBox].text.view(), "0");
    EXPECT_EQ(HeadlessTitle(), "Tessary - set.til");
}

TEST_F(FileDialogs, CancelLeavesEverythingAndTheScreenAsItWas) {
    Draw();
    std::vector<uint8_t> screen = ScreenWithoutPointer();
    for (const char* item : {"Save...", "Open..."}) {
        SCOPED_TRACE(item);
        // Cancelling the save leaves the work unsaved, so Open asks its question in the second
        // round. "No" by itself throws nothing away: the changes must still be there when the Open
        // dialog is cancelled.
        if (std::string(item) == "Open...")
            OpenDroppingChanges();
        else
            ChooseMenu("File", item);
        // No Enter at the end, so the text stays in the box and "Cancel" has a half-finished entry
        // to discard.
        TypeName("elsewhere");
        PressButton("Cancel");
        EXPECT_FALSE(DialogOpen());
        EXPECT_TRUE(SameScreen(ScreenWithoutPointer(), screen));
        EXPECT_TRUE(EditorState.modified);
        EXPECT_EQ(EditorState.fileName.view(), "(untitled)");
    }
    ChooseMenu("File", "Save...");
    TypeName("\r");  // an empty name does nothing
    EXPECT_TRUE(DialogOpen());
}

// A failed save or open keeps the dialog, the typed name and the unsaved
// work, and says why below the name box.
TEST_F(FileDialogs, FailuresKeepTheDialogTheNameAndTheChanges) {
    std::string readOnly = dir / "locked.til";
    WriteTileFile(readOnly);
    // Reading stays allowed while writing is not, so the contents can be compared again at the
    // end.
    chmod(readOnly.c_str(), 0444);
    std::vector<uint8_t> lockedBytes = ReadFileBytes(readOnly);
    struct Case {
        const char* item;
        std::string name;
        std::string why;
    };
    const Case cases[] = {
        {"Save...", dir / "missing/x.til", "Cannot save \"" + (dir / "missing/x.til") + "\": No such file or directory"},
        {"Save...", readOnly, "Cannot save \"" + readOnly + "\": Permission denied"},
        {"Open...", dir / "nothing", "Not found: " + (dir / "nothing")},
        {"Open...", dir / "picture.png", "Not a tile file (colour values above 63): " + (dir / "picture.png")},
        {"Open...", dir.path(), "Not a tile file (a folder): " + dir.path()},
    };
    // The first byte, 0x89, is 137 and so above the colour limit of 63. The padding to 2000 bytes
    // makes the file longer than the 768-byte colour table.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.resize(2000, 0);
    WriteFileBytes(dir / "picture.png", png);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draw();
        // Set by hand so that each case starts with unsaved work, whatever a repeated click on the
        // same cell does. OpenDroppingChanges() relies on it.
        EditorState.modified = true;
        // All 256 entries of three values. A file refused for its colours must not have put some
        // of them on screen already.
        std::vector<uint8_t> colours(gDevice.dac[0], gDevice.dac[0] + 768);
        if (std::string(c.item) == "Open...")
            OpenDroppingChanges();
        else
            ChooseMenu("File", c.item);
        ASSERT_EQ(DialogCaption(), c.item);
        // The starting point for the ink check below: what is counted there must come from this
        // case's failure, not from the one before.
        ASSERT_EQ(FailureInk(), 0);
        TypeName(c.name + "\r");
        EXPECT_TRUE(DialogOpen());
        EXPECT_EQ(DialogName(), c.name);
        EXPECT_EQ(TileFileFailure(), c.why);
        EXPECT_GT(FailureInk(), 50) << "the reason is shown";
        EXPECT_TRUE(Events.editing) << "the name can be corrected at once";
        EXPECT_TRUE(EditorState.modified);
        EXPECT_EQ(EditorState.fileName.view(), "(untitled)");
        EXPECT_TRUE(std::equal(colours.begin(), colours.end(), gDevice.dac[0])) << "the colours are kept";
        PressButton("Cancel");
    }
    // A refused save must not have emptied or cut short the file that was there.
    EXPECT_EQ(ReadFileBytes(readOnly), lockedBytes);
    EXPECT_FALSE(Exists(dir / "missing"));
    // So a Quit after all that still asks.
    QueueMenu("File", "Quit");
    // This is "Cancel". Had one of the failures cleared the modified flag, Quit would have ended
    // the program without asking.
    QueueClick(DialogButton(320));
    Run();
    EXPECT_FALSE(ended);
}

// Open over unsaved work asks first: "Yes" saves and then opens the Open
// dialog (not when the save is cancelled), "No" goes on to the Open dialog,
// "Cancel" does nothing.
TEST_F(FileDialogs, OpenOverUnsavedWorkAsksFirst) {
    WriteTileFile(dir / "other.til");
    struct Case {
        const char* answer;
        int x;
        const char* dialogAfter;  // "" for none
    };
    // "Yes" has to come last: the steps after the loop carry on from the Save dialog it leaves
    // open. Start(1) gives each answer a fresh editor with no name.
    for (Case c : {Case{"Cancel", 320, ""}, Case{"No", 225, "Open..."}, Case{"Yes", 130, "Save..."}}) {
        SCOPED_TRACE(c.answer);
        Start(1);
        Draw();
        std::vector<uint8_t> screen = ScreenWithoutPointer();
        QueueMenu("File", "Open...");
        QueueClick(DialogButton(c.x));
        bool asked = false;
        // The prompt is gone by the time Run() returns, so it has to be noticed while the loop is
        // polling. Once true, the flag stays true.
        onPoll = [&] { asked = asked || (DialogOpen() && DialogCaption() == "Arrrrrgggh!!!!"); };
        Run();
        // The callback refers to variables of this round of the loop, so it must be gone before
        // they are.
        onPoll = nullptr;
        EXPECT_TRUE(asked);
        EXPECT_EQ(DialogOpen() ? DialogCaption() : "", c.dialogAfter);
        EXPECT_TRUE(EditorState.modified);
        if (!DialogOpen()) {
            EXPECT_TRUE(SameScreen(ScreenWithoutPointer(), screen));
        }
    }
    // After "Yes": a failed save keeps the Save dialog; one that works shows
    // the Open dialog, which then opens the other file.
    TypeName(dir / "no/such/x.til\r");
    EXPECT_EQ(DialogCaption(), "Save...");
    // The failed attempt must not lose the fact that an Open is to follow: the second name saves,
    // and the Open dialog comes up without another menu choice.
    TypeName(dir / "mine.til\r");
    EXPECT_EQ(DialogCaption(), "Open...");
    EXPECT_FALSE(EditorState.modified);
    EXPECT_EQ(ReadFileBytes(dir / "mine.til").size(), 17152u);
    TypeName(dir / "other.til\r");
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(EditorState.fileName.view(), dir / "other.til");
    // "Yes" then Cancel in the Save dialog: no Open dialog follows, and a
    // later save goes on with editing.
    Draw();
    Click(Cell(3, 3), kRightButton);
    QueueMenu("File", "Open...");
    QueueClick(DialogButton(130));
    Run();
    PressButton("Cancel");
    EXPECT_FALSE(DialogOpen());
    // Cancel has to drop the pending Open as well. If it were still remembered, this ordinary save
    // would bring up the Open dialog.
    SaveAs(dir / "later.til");
    EXPECT_FALSE(DialogOpen()) << "no Open dialog after a plain save";
    // Without changes Open asks nothing.
    ChooseMenu("File", "Open...");
    EXPECT_EQ(DialogCaption(), "Open...");
}

// A long reason followed by a short one must look the same as the short one alone. The long path
// comes first so that any text not wiped would stick out beyond the second line.
TEST_F(FileDialogs, TheNextAttemptClearsTheFailureLine) {
    ChooseMenu("File", "Save...");
    TypeName(dir / "a/very/long/path/that/does/not/exist/at/all/anywhere/on/this/machine.til\r");
    TypeName(dir / "b/x\r");
    std::vector<uint8_t> afterTwo = FailureLine();
    PressButton("Cancel");
    ChooseMenu("File", "Save...");
    TypeName(dir / "b/x\r");
    EXPECT_EQ(FailureLine(), afterTwo) << "nothing of the first line is left";
    WriteScreenPng(ScreenshotPath("save_dialog_failure"));
    TypeName(dir / "good.til\r");
    EXPECT_FALSE(DialogOpen());
    EXPECT_TRUE(Exists(dir / "good.til"));
}

// ---- Names ------------------------------------------------------------------
// A path of exactly `length` characters in the folder, ending in ".til".
std::string PathOfLength(const TempDir& dir, size_t length) {
    // The length must be at least the folder's part plus 4: the subtraction is unsigned and would
    // wrap to a huge number. With a folder part of 20 characters and a length of 68, 44 letters
    // are filled in.
    std::string path = dir / "";
    path += std::string(length - path.size() - 4, 'n') + ".til";
    return path;
}

// Every pixel in which the screens differ lies inside the box's field.
bool ChangedOnlyInField(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int16_t box) {
    const InputBoxRec& r = InputBoxTable[box];
    // The field is 19 pixels below the box's origin when the caption is above, otherwise to the
    // right of the caption. The first two columns and rows belong to the frame and may not change:
    // for fx = 10 and a width of 100, columns 12 to 109 may.
    int fx = r.style == kCaptionAbove ? r.x : r.x + r.captionWidth, fy = r.style == kCaptionAbove ? r.y + 19 : r.y;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (a[y * kScreenWidth + x] != b[y * kScreenWidth + x] &&
                !(x >= fx + 2 && x <= fx + r.width - 1 && y >= fy + 2 && y <= fy + r.height - 1))
                return false;
    return true;
}

TEST_F(FileDialogs, LongNamesAreSavedInFullAndTheDialogGivesTheScreenBack) {
    // 255 is the longest name the editor takes; the start-up test below has 256 refused.
    for (size_t length : {68u, 200u, 255u}) {
        SCOPED_TRACE(length);
        Start(1);
        std::string name = PathOfLength(dir, length);
        Draw();
        std::vector<uint8_t> before = ScreenWithoutPointer();
        SaveAs(name);
        ASSERT_FALSE(DialogOpen());
        EXPECT_EQ(ReadFileBytes(name).size(), 17152u) << "saved under the whole name";
        EXPECT_EQ(EditorState.fileName.view(), name);
        EXPECT_EQ(InputBoxTable[MainWindow.fileNameBox].text.view(), name);
        EXPECT_TRUE(ChangedOnlyInField(before, ScreenWithoutPointer(), MainWindow.fileNameBox))
            << "only the file box shows something new";

        // Saved again under the name offered, the screen is as it was.
        Click(Cell(5, 5));
        // Taken anew because the click has changed the picture. The name box already shows the
        // name, so from here on not one pixel may differ.
        before = ScreenWithoutPointer();
        ChooseMenu("File", "Save...");
        EXPECT_EQ(DialogName(), name);
        // Enter alone, which accepts the offered name as it stands and so shows that the dialog
        // holds all of it, not just the part that fits in view.
        Type("\r");
        ASSERT_FALSE(DialogOpen());
        EXPECT_TRUE(SameScreen(ScreenWithoutPointer(), before));
        EXPECT_EQ(ReadFileBytes(name)[768 + 5 * 8 + 5], 3);

        // The Open box takes the whole name as well.
        ChooseMenu("File", "Open...");
        // The save left nothing unsaved, so Open asks no question. Loading the same file back must
        // give the same screen.
        TypeName(name + "\r");
        EXPECT_FALSE(DialogOpen()) << TileFileFailure();
        EXPECT_TRUE(SameScreen(ScreenWithoutPointer(), before));
    }
}

TEST_F(FileDialogs, EnterOnAnEmptyNameSaysSoAndKeepsTheBoxTyping) {
    WriteTileFile(dir / "set.til");
    for (const char* item : {"Save...", "Open..."}) {
        SCOPED_TRACE(item);
        ChooseMenu("File", item);
        TypeName("\r");
        ASSERT_TRUE(DialogOpen());
        EXPECT_GT(FailureInk(), 30) << "the reason line";
        EXPECT_TRUE(Events.editing) << "the box keeps the keys";
        if (std::string(item) == "Save...") WriteScreenPng(ScreenshotPath("save_dialog_empty_name"));
        std::string name = std::string(item) == "Save..." ? dir / "typed.til" : dir / "set.til";
        // Type() rather than TypeName(): the keys must reach a box that is still taking them after
        // the refused Enter.
        Type(name + "\r");
        EXPECT_FALSE(DialogOpen());
        EXPECT_EQ(EditorState.fileName.view(), name);
    }
}

TEST_F(FileDialogs, WithoutANameSaveOffersAFileNameThatQuitYesEnterWrites) {
    char here[4096];
    // The offered name has no folder, so the save goes to the current one. The test moves into its
    // own folder for that and keeps the old one to return to.
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    Draw();
    QueueMenu("File", "Quit");
    QueueClick(DialogButton(130));
    Run();
    ASSERT_EQ(DialogCaption(), "Save...");
    EXPECT_EQ(DialogName(), "untitled.til");
    Type("\r");
    EXPECT_TRUE(ended);
    EXPECT_EQ(ReadFileBytes(dir / "untitled.til").size(), 17152u);
    EXPECT_FALSE(Exists(dir / "(untitled)"));
    ASSERT_EQ(chdir(here), 0);
}

TEST_F(FileDialogs, AMissingFileNamedAtStartBecomesTheName) {
    WriteTileFile(dir / "locked.til");
    chmod((dir / "locked.til").c_str(), 0444);
    struct Case {
        std::string given;
        bool taken;
    };
    const Case cases[] = {
        {dir / "new.til", true},
        {dir / "new", true},                 // saved as given, as any typed name is
        {dir / "not/yet/there.til", true},   // the save says why it cannot
        {dir / "locked.til", false},         // there, but not to be loaded
        {dir / "locked", false},             // found as locked.til
        {PathOfLength(dir, 256), false},     // longer than a name can be
    };
    // A name that is not taken must leave the editor as if none had been given: "(untitled)" in
    // the box and title, an empty set, and "untitled.til" offered for saving.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        Start(1, c.given);
        std::string shown = c.taken ? c.given : "(untitled)";
        EXPECT_EQ(EditorState.fileName.view(), shown);
        EXPECT_EQ(InputBoxTable[MainWindow.fileNameBox].text.view(), shown);
        // The title has just the part after the last slash, so ".../not/yet/there.til" gives
        // "there.til". "(untitled)" is shown whole.
        EXPECT_EQ(HeadlessTitle(), "Tessary - " + (c.taken ? shown.substr(shown.rfind('/') + 1) : shown));
        EXPECT_FALSE(EditorState.modified);
        EXPECT_EQ(std::count(TileBank, TileBank + 16384, 0), 16384) << "the empty set";
        ChooseMenu("File", "Save...");
        EXPECT_EQ(DialogName(), c.taken ? c.given : "untitled.til");
        PressButton("Cancel");
    }
    Start(1, dir / "new.til");
    Draw();
    ChooseMenu("File", "Save...");
    Type("\r");
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(ReadFileBytes(dir / "new.til")[768 + 2 * 8 + 2], 3);
}

// Adds nothing to the fixture; it gives the tests about leaving the editor a group name of their
// own.
class QuitPrompt : public FileDialogs {};

TEST_F(QuitPrompt, QuitWithoutChangesEndsAtOnceByMenuOrTitleButton) {
    ChooseMenu("File", "Quit");
    EXPECT_TRUE(ended);
    EXPECT_FALSE(DialogOpen());
    // The first Quit has ended the program, so the title button needs a new start to be tried.
    Start(1);
    Click({11, 11});
    EXPECT_TRUE(ended);
}

TEST_F(QuitPrompt, AnswersYesNoAndCancel) {
    struct Case {
        const char* answer;
        bool ends;
        bool saveDialog;
    };
    for (Case c : {Case{"No", true, false}, {"Cancel", false, false}, {"Yes", false, true}}) {
        SCOPED_TRACE(c.answer);
        Start(1);
        Draw();
        std::vector<uint8_t> screen = ScreenWithoutPointer();
        QueueMenu("File", "Quit");
        QueueClick(DialogButton(std::string(c.answer) == "Yes" ? 130 : std::string(c.answer) == "No" ? 225 : 320));
        // The flag lives inside the callback, so the picture is taken once in each round however
        // often the loop polls. The pointer is hidden for it and shown again before the loop goes
        // on.
        onPoll = [&, shot = false]() mutable {
            if (!shot && DialogOpen() && DialogCaption() == "Arrrrrgggh!!!!") {
                shot = true;
                HidePointer();
                WriteScreenPng(ScreenshotPath("quit_prompt"));
                ShowPointer();
            }
        };
        Run();
        EXPECT_EQ(ended, c.ends);
        EXPECT_EQ(DialogOpen(), c.saveDialog);
        if (c.saveDialog) {
            EXPECT_EQ(DialogCaption(), "Save...");
            // What happens after the save is carried by the Ok button's command, which is how
            // "Yes" leads to an end once the file is written.
            EXPECT_EQ(PushButtonTable[FindButton("Ok")].eventCode, kCmdSaveOkThenQuit);
            EXPECT_FALSE(quitRequested) << "the loop goes on while the dialog is open";
        } else if (!c.ends) {
            EXPECT_TRUE(SameScreen(ScreenWithoutPointer(), screen));
        }
        EXPECT_TRUE(EditorState.modified);
    }
}

TEST_F(QuitPrompt, YesThenCancelKeepsRunningAndALaterQuitAsksAgain) {
    Draw();
    QueueMenu("File", "Quit");
    QueueClick(DialogButton(130));
    Run();
    // Cancel takes back the decision to quit but not the unsaved state, so the next Quit has to
    // ask from the beginning.
    PressButton("Cancel");
    EXPECT_FALSE(ended);
    EXPECT_FALSE(DialogOpen());
    QueueMenu("File", "Quit");
    QueueClick(DialogButton(130));
    Run();
    EXPECT_EQ(DialogCaption(), "Save...") << "asked again";
    // A save that fails does not end the program either; one that works does.
    TypeName(dir / "no/such/dir\r");
    EXPECT_FALSE(ended);
    EXPECT_TRUE(DialogOpen());
    // The intention to quit outlasts the failed attempt: a good name in the same dialog saves and
    // ends the program.
    TypeName(dir / "kept.til\r");
    EXPECT_TRUE(ended);
    EXPECT_EQ(ReadFileBytes(dir / "kept.til").size(), 17152u);
    EXPECT_FALSE(Exists(dir / "no"));
}

TEST_F(QuitPrompt, NoEndsWithoutWritingAnything) {
    Draw();
    QueueMenu("File", "Quit");
    QueueClick(DialogButton(225));
    Run();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(Exists(dir / "(untitled)"));
    // A relative name would land in the current folder rather than in the test's own, so both
    // places are checked.
    EXPECT_FALSE(Exists("(untitled)"));
}

TEST_F(QuitPrompt, ClosingTheWindowAsksLikeQuit) {
    Draw();
    HeadlessRequestClose();
    QueueClick(DialogButton(320));
    Run();
    EXPECT_FALSE(ended);
    // The cancelled request is used up, so closing takes a new one, and this time "No" lets it
    // through.
    HeadlessRequestClose();
    QueueClick(DialogButton(225));
    Run();
    EXPECT_TRUE(ended);
}

TEST_F(QuitPrompt, ThePromptWaitsForItsAnswer) {
    Draw();
    // The command is run directly with no answer queued. The exception coming out of
    // dispatchCommand() shows that the prompt was still waiting inside it, with its dialog on
    // screen, and had not picked an answer by itself.
    EventCode = kCmdQuit;
    EXPECT_THROW(dispatchCommand(), StillWaiting);
    EXPECT_TRUE(DialogOpen());
    EXPECT_EQ(DialogCaption(), "Arrrrrgggh!!!!");
}

}  // namespace
