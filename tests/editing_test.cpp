// Input editing through the event loop: click to edit, the editing keys,
// Tab between boxes, and the spin buttons pressed like any push button.
#include <string>

#include "scripted_input.h"

namespace {

class EditingTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        main = OpenWindow(kWindowMainWithButton, 0, 0, 639, 479, "Tiles", 99);
        name = AddInputBox(main, kCaptionAbove, kInputText, 25, 40, 365, 22, "File name:", "", 0, 0, 0, 0, 50);
        spinOnly = AddInputBox(main, kCaptionLeft, kInputSpin, 25, 120, 31, 21, "G:", "10", 0, 63, 2, 0, 30000);
        display = AddInputBox(main, kCaptionLeft, kInputDisplay, 25, 160, 100, 21, "Tile:", "0", 0, 0, 0, 0, 30000);
        red = AddInputBox(main, kCaptionLeft, kInputTextSpin, 25, 200, 31, 21, "R:", "61", 0, 63, 2, 0, 51);
        off = AddInputBox(main, kCaptionAbove, kInputText, 25, 260, 200, 22, "Off:", "", 0, 0, 0, 0, 52);
        DisableControl(kKindInputBox, off);
    }
    // A spot on the text field, clear of any spin button.
    static Spot OnField(int16_t box) {
        const InputBoxRec& b = InputBoxTable[box];
        return b.style == kCaptionAbove ? Spot{b.x + 20, b.y + 30} : Spot{b.x + b.captionWidth + 10, b.y + 8};
    }
    static void Edit(int16_t box) {
        ClickAt(OnField(box));
        ASSERT_TRUE(Events.editing);
        ASSERT_EQ(Events.editedBox, box);
    }
    static void Key(const std::string& keys) {
        HeadlessQueueKeys(keys);
        PollEvent();
    }
    static std::string TextOf(int16_t box) { return std::string(std::string_view(InputBoxTable[box].text)); }
    static void ExpectCaretAtEnd(int16_t box) {
        const InputBoxRec& b = InputBoxTable[box];
        EXPECT_EQ(Caret.x, b.x + (b.style == kCaptionLeft ? b.captionWidth : 0) + TextWidth(b.text) + 4);
        EXPECT_EQ(Caret.y, b.style == kCaptionAbove ? b.y + 22 : b.y + 3);
    }

public:
    int16_t main = -1, name = -1, spinOnly = -1, display = -1, red = -1, off = -1;
};

struct ClickCase {
    const char* name;
    int16_t EditingTest::*box;
    Spot pressOffset;    // from the box's x, y
    Spot releaseOffset;
    bool edits;
};

TEST_F(EditingTest, ClickReleasedInsideABoxThatTakesTheFocusStartsEditing) {
    const ClickCase cases[] = {
        {"typed text, on the field", &EditingTest::name, {20, 30}, {40, 35}, true},
        {"typed text, on the caption above the field", &EditingTest::name, {2, 2}, {2, 2}, true},
        {"typed text, the far corner", &EditingTest::name, {365, 22 + 19}, {365, 22 + 19}, true},
        {"typed text, released outside", &EditingTest::name, {20, 30}, {20, 60}, false},
        {"spin box, on its caption", &EditingTest::red, {2, 8}, {2, 8}, true},
        {"spin box, on the field", &EditingTest::red, {25, 8}, {25, 8}, true},
        {"spin buttons only", &EditingTest::spinOnly, {25, 8}, {25, 8}, false},
        {"display only", &EditingTest::display, {50, 8}, {50, 8}, false},
        {"disabled", &EditingTest::off, {20, 30}, {20, 30}, false},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClickAt({500, 400});  // a press elsewhere: nothing is being edited
        ASSERT_FALSE(Events.editing);
        int16_t box = this->*c.box;
        const InputBoxRec& b = InputBoxTable[box];
        ScriptPress({b.x + c.pressOffset.x, b.y + c.pressOffset.y}, {{500, 400}},
                    {b.x + c.releaseOffset.x, b.y + c.releaseOffset.y});
        EventCode = 1234;
        PollEvent();
        EXPECT_EQ(EventCode, kNoEvent);
        EXPECT_EQ(Events.editing, c.edits);
        if (c.edits) {
            EXPECT_EQ(Events.editedBox, box);
            ExpectCaretAtEnd(box);
        } else {
            EXPECT_EQ(Caret.x, kCaretParkedX);
        }
    }
}

TEST_F(EditingTest, TypedCharactersStopAtTheNineteenPixelMargin) {
    // The font's widths decide what fits a 31-wide field.
    ASSERT_EQ(TextWidth("1"), 5);
    ASSERT_EQ(TextWidth("2"), 7);
    ASSERT_EQ(TextWidth("6"), 7);
    SetInputText(red, "");
    Edit(red);
    HeadlessQueueKeys("123");
    PollEvent();
    EXPECT_EQ(TextOf(red), "1") << "one key per call";
    PollEvent();
    PollEvent();
    EXPECT_EQ(TextOf(red), "12") << "12 + 19 is not less than 31";
    ExpectCaretAtEnd(red);
    EXPECT_FALSE(KeyPressed()) << "the refused key is taken all the same";

    Key("\b");
    Key("\b");
    Key("6");
    Key("3");
    Key("1");
    EXPECT_EQ(TextOf(red), "63") << "the last accepted character may reach into the margin";

    // Stepping writes only what fits as well: 9 + 1000 shows as "10".
    ASSERT_EQ(TextWidth("0"), 7);
    Key("\r");
    InputBoxRec& b = InputBoxTable[red];
    SetInputText(red, "9");
    b.maximum = 2000;
    b.step = 1000;
    ClickAt(CentreOf(PushButtonTable[b.downButton]));
    CallEventHandler();
    EXPECT_EQ(TextOf(red), "10");
}

TEST_F(EditingTest, BackspaceEscapeAndExtendedKeys) {
    Edit(name);
    Key("a");
    Key("b");
    ASSERT_EQ(TextOf(name), "ab");
    Key("\b");
    EXPECT_EQ(TextOf(name), "a");
    ExpectCaretAtEnd(name);

    // Keys that change nothing: the text, the caret and the screen stay.
    Key("\b");
    struct Quiet {
        const char* name;
        void (*queue)();
    };
    const Quiet quiet[] = {
        {"backspace on an empty text", [] { HeadlessQueueKeys("\b"); }},
        {"escape", [] { HeadlessQueueKeys("\x1b"); }},
        {"an extended key ('H' as its scan code)", [] { HeadlessQueueExtendedKey(72); }},
    };
    ASSERT_EQ(TextOf(name), "");
    for (const Quiet& q : quiet) {
        SCOPED_TRACE(q.name);
        std::vector<uint8_t> before = CaptureScreen();
        int16_t caretX = Caret.x;
        q.queue();
        PollEvent();
        EXPECT_FALSE(KeyPressed());
        EXPECT_EQ(EventCode, kNoEvent);
        EXPECT_TRUE(Events.editing);
        EXPECT_EQ(TextOf(name), "");
        EXPECT_EQ(Caret.x, caretX);
        EXPECT_EQ(DifferingPixels(CaptureScreen(), before), 0);
    }
}

TEST_F(EditingTest, EnterReportsTheBoxAndEndsTheCall) {
    Edit(name);
    Key("x");
    // Enter and a press on a push button in the same call: the call ends
    // at the key, before the button is looked at.
    int16_t button = AddPushButton(main, kButtonPlain, 450, 400, 60, 20, "Go", 7);
    Spot onButton = CentreOf(PushButtonTable[button]);
    ScriptPress(onButton, {onButton}, onButton);
    HeadlessQueueKeys("\r");
    int polls = HeadlessPolls();
    PollEvent();
    EXPECT_EQ(EventCode, 50);
    EXPECT_EQ(HeadlessPolls() - polls, 1);
    EXPECT_FALSE(Events.editing);
    EXPECT_EQ(Caret.x, kCaretParkedX);
    EXPECT_EQ(TextOf(name), "x");

    PollEvent();  // the press is still down: now the button takes it
    EXPECT_EQ(EventCode, 7);
    Key("y");
    EXPECT_EQ(TextOf(name), "x") << "keys do nothing once editing has ended";
}

TEST_F(EditingTest, APressWhileEditingEndsEditingWithoutTheCode) {
    Edit(name);
    Key("x");
    ClickAt({500, 420});  // the window's empty face
    EXPECT_EQ(EventCode, kNoEvent);
    EXPECT_FALSE(Events.editing);
    EXPECT_EQ(Caret.x, kCaretParkedX);
    Key("\r");
    EXPECT_EQ(EventCode, kNoEvent);

    // Pressing the edited box itself ends editing and starts it again.
    Edit(name);
    ClickAt(OnField(name));
    EXPECT_EQ(EventCode, kNoEvent);
    EXPECT_TRUE(Events.editing);
    ExpectCaretAtEnd(name);
}

TEST_F(EditingTest, TabMovesToTheNextBoxOfTheCurrentWindowThatTakesTheFocus) {
    // Main window: name (1), spinOnly (3), display (4), red (2), off (1, disabled).
    Edit(name);
    Key("\t");
    EXPECT_EQ(Events.editedBox, red) << "kinds 3 and 4 are skipped";
    ExpectCaretAtEnd(red);
    Key("\t");
    EXPECT_EQ(Events.editedBox, name) << "wraps past the disabled box";
    ExpectCaretAtEnd(name);
    Key("z");
    EXPECT_EQ(TextOf(name), "z") << "keys go to the box Tab moved to";

    // A dialog box: the main window's boxes are other windows' boxes now.
    int16_t dialog = OpenWindow(kWindowCentredDialog, 0, 0, 420, 145, "Open", kNoEvent);
    int16_t first = AddInputBox(dialog, kCaptionAbove, kInputText, 25, 40, 365, 22, "Name:", "a", 0, 0, 0, 0, 60);
    AddInputBox(dialog, kCaptionLeft, kInputDisplay, 25, 100, 60, 21, "Size:", "0", 0, 0, 0, 0, 30000);
    int16_t last = AddInputBox(dialog, kCaptionLeft, kInputText, 200, 100, 60, 21, "Ext:", "til", 0, 0, 0, 0, 61);
    Edit(first);
    Key("\t");
    EXPECT_EQ(Events.editedBox, last);
    Key("\t");
    EXPECT_EQ(Events.editedBox, first);
    Key("\r");
    EXPECT_EQ(EventCode, 60);
    CloseDialog();

    // Alone in its window, a box finds itself again.
    int16_t lone = OpenWindow(kWindowDialog, 300, 300, 200, 100, "Go to", kNoEvent);
    int16_t only = AddInputBox(lone, kCaptionLeft, kInputText, 10, 40, 60, 21, "Tile:", "7", 0, 0, 0, 0, 62);
    Edit(only);
    Key("\t");
    EXPECT_TRUE(Events.editing);
    EXPECT_EQ(Events.editedBox, only);
    ExpectCaretAtEnd(only);
}

struct SpinCase {
    const char* text;
    int16_t minimum, maximum, step;
    bool upper;  // the upper button steps down, the lower one up
    const char* after;
};

TEST_F(EditingTest, SpinButtonsStepTheNumberWithinItsLimits) {
    const SpinCase cases[] = {
        {"1", 0, 63, 2, true, "1"},      // one step would pass the minimum
        {"2", 0, 63, 2, true, "0"},
        {"0", 0, 63, 2, true, "0"},
        {"61", 0, 63, 2, false, "63"},
        {"63", 0, 63, 2, false, "63"},
        {"62", 0, 63, 2, false, "62"},   // closer to the maximum than one step
        {"-3", -5, 63, 2, true, "-5"},
        {" 7", 0, 63, 2, true, "5"},     // leading blanks are skipped
        {"$1F", 0, 63, 2, false, "33"},  // "$" and hexadecimal digits
        {"+4", 0, 63, 2, false, "6"},
        {"7x", 0, 63, 2, false, "7x"},   // not a number: nothing changes
        {"", 0, 63, 2, false, ""},
        {"-", 0, 63, 2, false, "-"},
        {"99999999999", 0, 63, 2, true, "99999999999"},  // overflows 32 bits
        // minimum + step is taken in 16 bits: 32767 + 2 wraps to -32767.
        {"100", 32767, 32767, 2, true, "98"},
    };
    InputBoxRec& b = InputBoxTable[red];
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + (c.upper ? "\", upper" : "\", lower"));
        b.width = 200;  // room for every row's text
        SetInputText(red, c.text);
        b.minimum = c.minimum;
        b.maximum = c.maximum;
        b.step = c.step;
        const PushButtonRec& button = PushButtonTable[c.upper ? b.upButton : b.downButton];
        ClickAt(CentreOf(button));
        ASSERT_EQ(EventCode, button.eventCode);
        ASSERT_GE(EventCode, kFirstAutoCode);
        ASSERT_EQ(EventOwnerTable[EventCode - kFirstAutoCode], red);
        CallEventHandler();
        EXPECT_EQ(TextOf(red), c.after);
    }
}

TEST_F(EditingTest, SpinRedrawsTheTextAndLeavesTheCaretToBeParked) {
    InputBoxRec& b = InputBoxTable[red];
    ClickAt(CentreOf(PushButtonTable[b.downButton]));
    CallEventHandler();
    ASSERT_EQ(TextOf(red), "63");
    EXPECT_EQ(Caret.x, b.x + b.captionWidth + TextWidth("63") + 4);
    EXPECT_EQ(Caret.y, b.y + 3);
    EXPECT_FALSE(Events.editing);
    RestAt({500, 420});
    EXPECT_EQ(Caret.x, kCaretParkedX);

    // The field shows "63" and nothing of "61".
    std::vector<uint8_t> spun = ScreenWithoutPointer();
    SetInputText(red, "61");
    SetInputText(red, "63");
    EXPECT_EQ(DifferingPixels(ScreenWithoutPointer(), spun), 0);

    // A press on a disabled box's spin button does nothing.
    DisableControl(kKindInputBox, red);
    ClickAt(CentreOf(PushButtonTable[b.upButton]));
    EXPECT_EQ(EventCode, kNoEvent);
}

// ---- The caret inside the text ------------------------------------------------
// Keys as PollEvent reads them: a character, or 0 and a scan code.
constexpr int kBackspaceKey = 8;
constexpr int kLeft = -75, kRight = -77, kHome = -71, kEnd = -79, kDelete = -83;

void Press(int key) {
    if (key < 0)
        HeadlessQueueExtendedKey(static_cast<uint8_t>(-key));
    else
        HeadlessQueueKeys(std::string(1, static_cast<char>(key)));
    PollEvent();
}

// The inside of a box's field, within its etched frame.
struct Field {
    int left, top, right, bottom;
};
Field FieldOf(int16_t box) {
    const InputBoxRec& b = InputBoxTable[box];
    int fx = b.style == kCaptionAbove ? b.x : b.x + b.captionWidth, fy = b.style == kCaptionAbove ? b.y + 19 : b.y;
    return {fx + 2, fy + 2, fx + b.width - 1, fy + b.height - 1};
}

// True when every pixel in which the screens differ lies inside one of the
// fields.
::testing::AssertionResult ChangedOnlyInside(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                                             std::initializer_list<int16_t> boxes) {
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            if (before[y * kScreenWidth + x] == after[y * kScreenWidth + x]) continue;
            bool inside = false;
            for (int16_t box : boxes) {
                Field f = FieldOf(box);
                inside = inside || (x >= f.left && x <= f.right && y >= f.top && y <= f.bottom);
            }
            if (!inside)
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") changed outside the field";
        }
    return ::testing::AssertionSuccess();
}

// The field's pixels, columns left to right up to `right` (screen x).
std::vector<uint8_t> FieldPixels(const std::vector<uint8_t>& screen, int16_t box, int right) {
    Field f = FieldOf(box);
    std::vector<uint8_t> pixels;
    for (int y = f.top; y <= f.bottom; ++y)
        for (int x = f.left; x <= right && x <= f.right; ++x) pixels.push_back(screen[y * kScreenWidth + x]);
    return pixels;
}

// The screen with the caret taken away for a moment.
std::vector<uint8_t> WithoutCaret() {
    int16_t x = Caret.x, y = Caret.y;
    MoveCaret(kCaretParkedX, 0);
    std::vector<uint8_t> screen = ScreenWithoutPointer();
    MoveCaret(x, y);
    return screen;
}

struct CaretCase {
    const char* name;
    int16_t EditingTest::*box;
    const char* text;
    std::vector<int> keys;
    const char* after;
    int caret;  // characters before the caret
};

TEST_F(EditingTest, CaretKeysMoveInsertAndDeleteInsideTheText) {
    const CaretCase cases[] = {
        {"Left, then typing", &EditingTest::name, "abc", {kLeft, 'X'}, "abXc", 3},
        {"Home, then typing", &EditingTest::name, "abc", {kHome, 'X', 'Y'}, "XYabc", 2},
        {"Delete at the start", &EditingTest::name, "abc", {kHome, kDelete}, "bc", 0},
        {"Delete in the middle", &EditingTest::name, "abcd", {kLeft, kLeft, kDelete}, "abd", 2},
        {"Delete at the end does nothing", &EditingTest::name, "abc", {kDelete}, "abc", 3},
        {"Backspace in the middle", &EditingTest::name, "abc", {kLeft, kBackspaceKey, 'Z'}, "aZc", 2},
        {"Backspace at the start does nothing", &EditingTest::name, "abc", {kHome, kBackspaceKey}, "abc", 0},
        {"Left stops at the start", &EditingTest::name, "ab", {kLeft, kLeft, kLeft, kLeft, 'q'}, "qab", 1},
        {"Right stops at the end", &EditingTest::name, "ab", {kHome, kRight, kRight, kRight, 'q'}, "abq", 3},
        {"End after Home", &EditingTest::name, "abc", {kHome, kEnd, 'd'}, "abcd", 4},
        {"Right, Delete, Backspace", &EditingTest::name, "wxyz", {kHome, kRight, kDelete, kBackspaceKey}, "yz", 0},
        {"other extended keys do nothing", &EditingTest::name, "ab", {-72, -80, -73, 'c'}, "abc", 3},
        {"a number box takes a digit at the caret", &EditingTest::red, "3", {kHome, '6'}, "63", 1},
        {"a number box keeps its width limit", &EditingTest::red, "61", {kHome, '9'}, "61", 0},
        {"and Delete there", &EditingTest::red, "61", {kHome, kDelete, '2', kEnd}, "21", 2},
    };
    for (const CaretCase& c : cases) {
        SCOPED_TRACE(c.name);
        int16_t box = this->*c.box;
        SetInputText(box, c.text);
        Edit(box);
        for (int key : c.keys) Press(key);
        EXPECT_TRUE(Events.editing);
        EXPECT_EQ(TextOf(box), c.after);
        const InputBoxRec& b = InputBoxTable[box];
        std::string before(c.after, c.caret);
        int16_t caretX = static_cast<int16_t>(b.x + (b.style == kCaptionLeft ? b.captionWidth : 0) + TextWidth(before) + 4);
        EXPECT_EQ(Caret.x, caretX);
        EXPECT_EQ(Caret.y, b.style == kCaptionAbove ? b.y + 22 : b.y + 3);

        // The field shows the text and the caret as a box given that text
        // fresh would, with nothing left of the edits.
        std::vector<uint8_t> edited = ScreenWithoutPointer();
        MoveCaret(kCaretParkedX, 0);
        SetInputText(box, "");
        SetInputText(box, c.after);
        MoveCaret(caretX, static_cast<int16_t>(b.style == kCaptionAbove ? b.y + 22 : b.y + 3));
        EXPECT_EQ(DifferingPixels(ScreenWithoutPointer(), edited), 0);
        Key("\r");
    }
}

TEST_F(EditingTest, ALongTextStaysInsideItsFieldAndTheViewFollowsTheCaret) {
    Edit(name);
    const InputBoxRec& b = InputBoxTable[name];
    Field f = FieldOf(name);
    std::vector<uint8_t> before = ScreenWithoutPointer();
    std::string typed;
    for (int i = 0; typed.size() < 120; ++i) typed += std::string("/Wide_Mmm-") + char('a' + i % 26);
    typed.resize(120);
    for (size_t i = 0; i < typed.size(); i += 16) {
        HeadlessQueueKeys(typed.substr(i, 16));
        for (size_t k = i; k < i + 16 && k < typed.size(); ++k) PollEvent();
    }
    ASSERT_EQ(TextOf(name), typed) << "a text box takes more than its field shows";
    std::vector<uint8_t> typedScreen = ScreenWithoutPointer();
    EXPECT_TRUE(ChangedOnlyInside(before, typedScreen, {name}));
    EXPECT_GE(Caret.x, f.left);
    EXPECT_LE(Caret.x, f.right - 1);

    // The end is shown: the field looks as a box holding only the longest
    // tail that leaves the caret inside does.
    std::string tail = typed;
    while (b.x + TextWidth(tail) + 4 > f.right - 1) tail.erase(0, 1);
    int16_t reference = AddInputBox(main, kCaptionAbove, kInputText, 25, 330, 365, 22, "File name:", tail, 0, 0, 0, 0, 53);
    std::vector<uint8_t> withReference = ScreenWithoutPointer();
    std::vector<uint8_t> screen = WithoutCaret();
    EXPECT_EQ(FieldPixels(screen, name, f.right), FieldPixels(screen, reference, FieldOf(reference).right));

    // Home shows the start (the text cut at the field's right edge).
    Press(kHome);
    EXPECT_EQ(Caret.x, b.x + 4);
    std::string head = typed;
    while (b.x + TextWidth(head) + 4 > f.right - 1) head.pop_back();
    SetInputText(reference, head);
    screen = WithoutCaret();
    int headRight = b.x + TextWidth(head) + 4;
    EXPECT_EQ(FieldPixels(screen, name, headRight),
              FieldPixels(screen, reference, FieldOf(reference).left + headRight - f.left));
    EXPECT_TRUE(ChangedOnlyInside(withReference, screen, {name, reference}));

    // Right all the way and back: the caret never leaves the field, nor
    // does anything drawn.
    std::vector<uint8_t> start = ScreenWithoutPointer();
    for (int i = 0; i < 130; ++i) {
        Press(i < 120 ? kRight : kLeft);
        ASSERT_GE(Caret.x, f.left) << "step " << i;
        ASSERT_LE(Caret.x, f.right - 1) << "step " << i;
    }
    EXPECT_TRUE(ChangedOnlyInside(start, ScreenWithoutPointer(), {name}));
    Press(kDelete);
    Press(kBackspaceKey);
    EXPECT_EQ(TextOf(name), typed.substr(0, 109) + typed.substr(111));
    EXPECT_TRUE(ChangedOnlyInside(start, ScreenWithoutPointer(), {name}));

    // A text set from outside shows its end too, and one that is typed on
    // stops at the length of a file name.
    Key("\r");
    SetInputText(display, "a/very/long/folder/name/that/the/tile/box/cannot/show.til");
    EXPECT_TRUE(ChangedOnlyInside(start, ScreenWithoutPointer(), {name, display}));
    Edit(name);
    for (int i = 0; i < 10; ++i) {
        HeadlessQueueKeys("0123456789abcdef");
        for (int k = 0; k < 16; ++k) PollEvent();
    }
    EXPECT_EQ(InputBoxTable[name].text.length, 255);
    EXPECT_TRUE(ChangedOnlyInside(start, ScreenWithoutPointer(), {name, display}));
    WriteScreenPng(ScreenshotPath("long_text_in_box"));
}

}  // namespace
