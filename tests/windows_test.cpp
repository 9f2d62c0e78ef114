// Windows and dialog boxes: the drawing of each kind, the screen under a
// dialog box kept in extended memory and put back, the scope of controls a
// dialog box opens and closes, and the fatal ends.
#include <tuple>

#include "toolkit_marks.h"

namespace {

// A caption whose drawing can be checked by one pixel: the tests expect a single white point with
// title bar colour around it.
const std::string kMarkText(1, kMark);

class WindowDrawing : public MarkedToolkitTest {};

// Width and height include the border: a window at 10, 20 of 300 x 200 ends at x = 10 + 300 - 1 =
// 309 and y = 20 + 200 - 1 = 219, and the pixels just beyond stay black.
TEST_F(WindowDrawing, PlainMainWindow) {
    const ToolkitColoursRec& c = ToolkitColours;
    EXPECT_EQ(OpenWindow(kWindowMain, 10, 20, 300, 200, kMarkText, 30000), 0);
    const WindowRec& w = WindowTable[0];
    EXPECT_EQ(std::tuple(w.x, w.y, w.width, w.height, w.kind, w.active), std::tuple(10, 20, 300, 200, kWindowMain, 1));
    EXPECT_EQ(Events.currentWindow, 0);
    // From the outside in: one dark grey pixel, four dark blue ones (x 11 to 14), then the light
    // grey inside from x = 15. The title bar closes with a dark grey line at y = 40, and the
    // caption's mark lies 15 right and 3 down from the corner.
    ExpectPixels({
        {10, 20, c.darkGrey}, {309, 20, c.darkGrey}, {10, 219, c.darkGrey}, {309, 219, c.darkGrey},
        {310, 219, c.black}, {309, 220, c.black}, {9, 20, c.black},
        {11, 21, c.darkBlue}, {14, 41, c.darkBlue}, {305, 214, c.darkBlue}, {304, 215, c.darkBlue},
        {15, 41, c.lightGrey}, {304, 214, c.lightGrey},
        {15, 40, c.darkGrey}, {304, 40, c.darkGrey}, {14, 40, c.darkBlue}, {305, 40, c.darkBlue},
        {25, 23, c.white}, {24, 23, c.darkBlue}, {26, 23, c.darkBlue}, {25, 24, c.darkBlue},
    });
}

TEST_F(WindowDrawing, MainWindowWithTitleBarButton) {
    const ToolkitColoursRec& c = ToolkitColours;
    // At 0, 0 this size ends at 638, 478, so column 639 and row 479 must keep the black
    // background.
    EXPECT_EQ(OpenWindow(kWindowMainWithButton, 0, 0, 639, 479, kMarkText, 77), 0);
    EXPECT_EQ(PushButtonTable.lastIndex, 0);
    // The button is made by OpenWindow itself: it belongs to window 0 and carries the event code
    // given for the window, 77.
    const PushButtonRec& b = PushButtonTable[0];
    EXPECT_EQ(std::tuple(b.x, b.y, b.width, b.height, b.style, b.eventCode, b.window, b.enabled),
              std::tuple(3, 3, 19, 19, kButtonPlain, 77, 0, 1));
    EXPECT_EQ(b.caption.view(), "\x17");
    ExpectPixels({
        // Raised outer edge and sunken inner edge.
        {0, 0, c.white}, {638, 0, c.darkGrey}, {0, 478, c.darkGrey}, {638, 478, c.darkGrey},
        {639, 0, c.black}, {0, 479, c.black}, {1, 1, c.lightGrey}, {637, 10, c.lightGrey},
        {3, 3, c.darkGrey}, {636, 3, c.white}, {3, 476, c.white}, {636, 476, c.white},
        // Title bar, its bottom line and the caption.
        {22, 4, c.darkBlue}, {635, 4, c.darkBlue}, {635, 20, c.darkBlue}, {22, 10, c.darkBlue},
        {5, 21, c.darkGrey}, {635, 21, c.darkGrey}, {636, 21, c.white}, {635, 22, c.lightGrey},
        {30, 4, c.white}, {31, 4, c.darkBlue}, {29, 4, c.darkBlue},
        // The button's bevel inside the sunken edge.
        {4, 4, c.white}, {21, 4, c.darkGrey}, {4, 20, c.white}, {22, 22, c.lightGrey},
    });
}

// A centred dialog ignores the position passed, here 5, 5. It lands at x = (639 - 420) / 2 = 109
// and y = (479 - 145) / 2 = 167, both rounded down, and so ends at 528, 311.
TEST_F(WindowDrawing, CentredDialogBox) {
    const ToolkitColoursRec& c = ToolkitColours;
    // A dialog needs an open main window, whose light grey is also what the pixels just outside
    // the dialog must show.
    OpenWindow(kWindowMainWithButton, 0, 0, 639, 479, "Main", 1);
    EXPECT_EQ(OpenWindow(kWindowCentredDialog, 5, 5, 420, 145, kMarkText, 30000), 1);
    const WindowRec& d = WindowTable[1];
    EXPECT_EQ(std::tuple(d.x, d.y, d.width, d.height, d.kind), std::tuple(109, 167, 420, 145, kWindowCentredDialog));
    EXPECT_EQ(Events.currentWindow, 1);
    ExpectPixels({
        {109, 167, c.darkGrey}, {528, 167, c.darkGrey}, {109, 311, c.darkGrey}, {528, 311, c.darkGrey},
        {529, 311, c.lightGrey}, {528, 312, c.lightGrey}, {108, 167, c.lightGrey},
        {110, 168, c.darkBlue}, {113, 188, c.darkBlue}, {524, 306, c.darkBlue}, {523, 307, c.darkBlue},
        {114, 188, c.lightGrey}, {523, 306, c.lightGrey},
        {114, 187, c.darkGrey}, {523, 187, c.darkGrey}, {113, 187, c.darkBlue}, {524, 187, c.darkBlue},
        {124, 170, c.white}, {123, 170, c.darkBlue}, {125, 170, c.darkBlue},
    });
}

// This kind keeps the position passed, so its last pixel is at 50 + 200 - 1 = 249 and 60 + 100 - 1
// = 159.
TEST_F(WindowDrawing, DialogBoxAtItsPosition) {
    OpenWindow(kWindowMain, 0, 0, 639, 479, "Main", 30000);
    EXPECT_EQ(OpenWindow(kWindowDialog, 50, 60, 200, 100, kMarkText, 30000), 1);
    EXPECT_EQ(std::tuple(WindowTable[1].x, WindowTable[1].y), std::tuple(50, 60));
    ExpectPixels({{50, 60, ToolkitColours.darkGrey}, {249, 159, ToolkitColours.darkGrey},
                  {250, 159, ToolkitColours.lightGrey}, {65, 63, ToolkitColours.white}});
}

// ---- The screen under a dialog box ------------------------------------------

class DialogScreen : public MarkedToolkitTest {
protected:
    void SetUp() override {
        MarkedToolkitTest::SetUp();
        OpenWindow(kWindowMainWithButton, 0, 0, 639, 479, "Main", 1);
        AddMenuBar(0);
        // A pattern shows any strip put back in the wrong place.
        HidePointer();
        // Neighbours differ by 7 across and by 3 down, modulo 249, so a strip shifted by even one
        // pixel no longer matches. For example 8, 45 gets 191 and 9, 45 gets 198.
        for (int y = 45; y < 470; ++y)
            for (int x = 8; x < 630; ++x) GfxPutPixel(x, y, (x * 7 + y * 3) % 249);
        // Shown again only once the pattern is complete, as the pixels are written straight to the
        // screen.
        ShowPointer();
    }
    // The last used index of each table that ForEachTable visits. Equal lists before and after a
    // dialog mean that its controls have left the tables.
    std::vector<int> LastIndices() {
        std::vector<int> v;
        ForEachTable([&](auto& t) { v.push_back(t.lastIndex); });
        return v;
    }
};

TEST_F(DialogScreen, OpeningAndClosingLeavesTheScreenAsItWas) {
    struct Case {
        WindowKind kind;
        int x, y, width, height, pointerX, pointerY;
    };
    // The pointer position of each case lies inside the dialog's area, so the pointer is over what
    // gets covered and put back.
    const Case cases[] = {
        {kWindowCentredDialog, 0, 0, 420, 145, 200, 200},  // at (109, 167); strips reach row 646
        {kWindowDialog, 0, 0, 639, 479, 300, 300},         // the largest
        {kWindowDialog, 500, 450, 139, 29, 510, 460},
        {kWindowDialog, 600, 100, 200, 50, 610, 110},  // past the right edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dialog at " << c.x << ", " << c.y << " size " << c.width);
        MovePointer(c.pointerX, c.pointerY);
        std::vector<int> indices = LastIndices();
        // Taken after the pointer has moved, so that both captures hold it at the same place.
        std::vector<uint8_t> before = CaptureScreen();

        int16_t d = OpenWindow(c.kind, c.x, c.y, c.width, c.height, "Dialog", 30000);
        // Only the first two cases are large enough for the full set of controls; the small
        // dialogs get just the push button.
        if (c.width >= 420) {
            AddInputBox(d, kCaptionAbove, kInputText, 25, 40, 365, 22, "File name:", "TILES.TIL", 0, 0, 0, 1, 30000);
            AddInputBox(d, kCaptionLeft, kInputTextSpin, 25, 90, 31, 21, "R:", "12", 0, 63, 2, 0, 30000);
            int16_t g = AddCheckGroup(d, 150, 90, 100, 40, "Group", 30000);
            AddCheckBox(d, g, 5, 10, 1, "Box", 9);
            AddClickBox(d, kClickGrid, 270, 80, 0, 0, 4, 2, 10, 4, 5);
        }
        AddPushButton(d, kButtonDefault, 5, 3, 75, 24, "Ok", 1);
        // Proves that the dialog drew something; otherwise the comparison after closing would pass
        // without testing anything.
        EXPECT_FALSE(SameScreen(CaptureScreen(), before));
        CloseDialog();

        std::vector<uint8_t> after = CaptureScreen();
        EXPECT_TRUE(SameScreen(after, before));
        EXPECT_EQ(LastIndices(), indices);
        EXPECT_EQ(Events.currentWindow, 0);
    }
}

// Closing a dialog gives its table entries back, so a second dialog starts at the same indices as
// the first.
TEST_F(DialogScreen, NextDialogReusesTheIndices) {
    EXPECT_EQ(OpenWindow(kWindowCentredDialog, 0, 0, 420, 145, "First", 30000), 1);
    EXPECT_EQ(AddPushButton(1, kButtonDefault, 20, 100, 75, 24, "Ok", 1), 1);  // 0 is the title-bar button
    EXPECT_EQ(AddPushButton(1, kButtonPlain, 120, 100, 75, 24, "Cancel", 2), 2);
    EXPECT_EQ(AddInputBox(1, kCaptionLeft, kInputTextSpin, 25, 40, 31, 21, "R:", "1", 0, 63, 2, 0, 30000), 0);
    // The spin buttons of an input box live in the push button table too: after the title-bar
    // button 0, Ok 1 and Cancel 2, the up button gets 3.
    EXPECT_EQ(InputBoxTable[0].upButton, 3);
    EXPECT_EQ(AddClickBox(1, kClickArea, 300, 40, 20, 20, 0, 0, 0, 30000, 30000), 0);
    EXPECT_EQ(AddCheckGroup(1, 200, 40, 80, 30, "G", 30000), 0);
    EXPECT_EQ(AddCheckBox(1, 0, 5, 5, 0, "C", 3), 0);
    CloseDialog();

    EXPECT_EQ(OpenWindow(kWindowCentredDialog, 0, 0, 420, 145, "Second", 30000), 1);
    EXPECT_EQ(AddPushButton(1, kButtonDefault, 20, 100, 75, 24, "Ok", 1), 1);
    EXPECT_EQ(AddInputBox(1, kCaptionLeft, kInputTextSpin, 25, 40, 31, 21, "G:", "1", 0, 63, 2, 0, 30000), 0);
    // This dialog has no Cancel, so the up button moves down to 2. Its index is reused while its
    // event code goes on counting.
    EXPECT_EQ(InputBoxTable[0].upButton, 2);
    EXPECT_EQ(PushButtonTable[2].eventCode, 30003) << "automatic codes are not handed back";
    EXPECT_EQ(AddClickBox(1, kClickArea, 300, 40, 20, 20, 0, 0, 0, 30000, 30000), 0);
    EXPECT_EQ(AddCheckGroup(1, 200, 40, 80, 30, "G", 30000), 0);
    EXPECT_EQ(AddCheckBox(1, 0, 5, 5, 0, "C", 3), 0);
}

// A dialog closed while its box still has the focus takes the focus and its
// caret with it: later keys and polls must not draw into the main window.
TEST_F(DialogScreen, ClosingEndsEditingOfTheDialogsBox) {
    std::vector<uint8_t> before = CaptureScreen();
    int16_t d = OpenWindow(kWindowCentredDialog, 0, 0, 420, 145, "Save", 30000);
    AddInputBox(d, kCaptionAbove, kInputText, 25, 40, 365, 22, "File name:", "TILES.TIL", 0, 0, 0, 1, 30000);
    // Adding the box starts the editing; no click is needed.
    ASSERT_TRUE(Events.editing);
    CloseDialog();
    EXPECT_FALSE(Events.editing);
    // Far to the right of the last screen column, 639, so the caret is off the screen.
    EXPECT_EQ(Caret.x, 1800);
    EXPECT_TRUE(SameScreen(CaptureScreen(), before));

    // A character and a backspace, both of which a box still being edited would react to.
    HeadlessQueueKeys("x\b");
    // The mouse stays where the pointer already is, with no button down, so that the polls have no
    // pointer move to draw.
    HeadlessSetMouse({Pointer.x, Pointer.y, 0});
    PollEvent();
    PollEvent();
    EXPECT_TRUE(SameScreen(CaptureScreen(), before));
}

// Tried both before any dialog was opened and right after one was closed; in neither case may the
// main window or its controls be taken for a dialog.
TEST_F(DialogScreen, CloseWithoutADialogChangesNothing) {
    std::vector<int> indices = LastIndices();
    std::vector<uint8_t> before = CaptureScreen();
    CloseDialog();
    EXPECT_TRUE(SameScreen(CaptureScreen(), before));
    EXPECT_EQ(LastIndices(), indices);

    OpenWindow(kWindowCentredDialog, 0, 0, 420, 145, "Dialog", 30000);
    AddPushButton(1, kButtonDefault, 20, 100, 75, 24, "Ok", 1);
    CloseDialog();
    CloseDialog();
    EXPECT_TRUE(SameScreen(CaptureScreen(), before));
    EXPECT_EQ(LastIndices(), indices);
}

// ---- Fatal ends -------------------------------------------------------------

struct EndCase {
    // Also becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*run)();
    // The exact text expected as the program's last line.
    const char* line;
};

void Main() { OpenWindow(kWindowMainWithButton, 0, 0, 639, 479, "Main", 1); }

const EndCase kEndCases[] = {
    {"FifthWindow",
     [] {
         Main();
         // Index 3 means four windows, 0 to 3, are in use, so the next one would be the fifth.
         WindowTable.lastIndex = 3;  // no sequence of legal calls fills the table
         OpenWindow(kWindowCentredDialog, 0, 0, 420, 145, "Dialog", 30000);
     },
     "Internal error #2: Too many dialog boxes/windows defined!"},
    {"DialogWiderThan639",
     [] {
         Main();
         // One more than the largest width allowed, 639, with a legal height, so that the width
         // alone causes the end.
         OpenWindow(kWindowCentredDialog, 0, 0, 640, 145, "Dialog", 30000);
     },
     "Internal error #1: Dialog box/Window exceeds maxium size!"},
    {"DialogHigherThan479",
     [] {
         Main();
         // The same for the height: 480 against a limit of 479.
         OpenWindow(kWindowDialog, 0, 0, 300, 480, "Dialog", 30000);
     },
     "Internal error #1: Dialog box/Window exceeds maxium size!"},
    {"MainWindowWiderThan639", [] { OpenWindow(kWindowMain, 0, 0, 640, 479, "Main", 30000); },
     "Internal error #1: Dialog box/Window exceeds maxium size!"},
    {"SecondMainWindow",
     [] {
         Main();
         // The size is legal, so only the main window already open can end the program.
         OpenWindow(kWindowMain, 0, 0, 639, 479, "Again", 30000);
     },
     "Error: You can't have more that one main window"},
    {"DialogWithoutMainWindow", [] { OpenWindow(kWindowCentredDialog, 0, 0, 420, 145, "Dialog", 30000); },
     "Error: You can't have more that one dialog box"},
    {"SecondDialog",
     [] {
         Main();
         OpenWindow(kWindowCentredDialog, 0, 0, 420, 145, "Dialog", 30000);
         // The first dialog is still open; after a CloseDialog this call would be allowed.
         OpenWindow(kWindowDialog, 10, 10, 100, 100, "Another", 30000);
     },
     "Error: You can't have more that one dialog box"},
    {"StripStoreLostBeforeOpening",
     [] {
         Main();
         // Released once the main window is up, so the loss is first met when the dialog's
         // background has to be stored.
         XmsRelease(Toolkit.stripStoreHandle);
         OpenWindow(kWindowCentredDialog, 0, 0, 420, 145, "Dialog", 30000);
     },
     ""},
    {"StripStoreLostBeforeClosing",
     [] {
         Main();
         OpenWindow(kWindowCentredDialog, 0, 0, 420, 145, "Dialog", 30000);
         // Here the background is already stored, so the loss is first met when CloseDialog has to
         // put it back.
         XmsRelease(Toolkit.stripStoreHandle);
         CloseDialog();
     },
     ""},
};

class WindowEnds : public ToolkitTest, public ::testing::WithParamInterface<EndCase> {};

// Each case runs inside ExpectEnd, which catches the end of the program and returns its line and
// status for checking.
TEST_P(WindowEnds, EndWithTheirLineAndStatusOne) {
    ProgramEnd end = ExpectEnd(GetParam().run);
    EXPECT_EQ(end.line, GetParam().line);
    EXPECT_EQ(end.status, 1);
    EXPECT_FALSE(Toolkit.started) << "the toolkit is stopped before the line is written";
    EXPECT_FALSE(gDevice.graphicsOn);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowEnds, ::testing::ValuesIn(kEndCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
