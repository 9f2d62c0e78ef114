// Typing into input boxes, moving between them with Tab, and the two spin
// handlers that step a numeric box's value.
#include <cctype>
#include <string>

#include "../device/device.h"
#include "internal.h"

namespace {

constexpr uint8_t kEnter = 13, kBackspace = 8, kTab = 9, kEscape = 27;
// Extended keys: the scan code that follows the 0.
constexpr uint8_t kScanHome = 71, kScanEnd = 79, kScanDelete = 83;  // Left and Right: device.h

int16_t CaretYOf(int16_t box) { return static_cast<int16_t>(InputGeometryOf(InputBoxTable[box]).textY); }

// Puts the caret before character `index` of the box's text; the text is
// drawn anew when the view has to move (or `redraw` says it changed).
void PlaceCaret(int16_t box, int index, int16_t y, bool redraw = false) {
    InputBoxRec& b = InputBoxTable[box];
    int16_t first = b.firstShown;
    Events.caretIndex = static_cast<int16_t>(index);
    ShowInputIndex(b, index);
    if (redraw || b.firstShown != first) {
        // The caret goes first, so that erasing it cannot cut into the text.
        MoveCaret(kCaretParkedX, 0);
        WaitRetrace();
        HidePointer();
        RedrawInputText(b);
        ShowPointer();
    }
    MoveCaret(InputCaretX(b, index), y);
}

void MoveCaretToEnd(int16_t box, int16_t y) { PlaceCaret(box, InputBoxTable[box].text.length, y); }

int16_t NextFocusBox(int16_t from) {
    int count = InputBoxTable.lastIndex + 1;
    for (int step = 1; step <= count; ++step) {
        int16_t i = static_cast<int16_t>((from + step) % count);
        const InputBoxRec& b = InputBoxTable[i];
        if (b.enabled == 1 && TakesFocus(b.kind) && b.window == Events.currentWindow) return i;
    }
    return from;
}

void Spin(bool up) {
    int16_t box = EventOwnerTable[EventCode - kFirstAutoCode];
    InputBoxRec& b = InputBoxTable[box];
    int32_t value;
    if (!ParseInteger(b.text, value)) return;
    if (up) {
        if (value > static_cast<int16_t>(b.maximum - b.step)) return;
        value += b.step;
    } else {
        if (static_cast<int16_t>(b.minimum + b.step) > value) return;
        value -= b.step;
    }
    CaretOff();
    while (!b.text.empty()) {
        Events.lastRemovedChar = b.text.removeLast();
        EraseInputChar(box, Events.lastRemovedChar);
    }
    for (char c : std::to_string(value)) {
        if (TextWidth(b.text) + 19 >= b.width) break;
        b.text.append(c);
        DrawInputChar(box);
    }
    MoveCaret(static_cast<int16_t>(b.x + b.captionWidth + TextWidth(b.text) + 4), static_cast<int16_t>(b.y + 3));
}

}  // namespace

bool ParseInteger(std::string_view text, int32_t& value) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    if (i == text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        int c = static_cast<unsigned char>(text[i]);
        int digit = std::isdigit(c) ? c - '0' : (base == 16 && std::isxdigit(c)) ? std::tolower(c) - 'a' + 10 : -1;
        if (digit < 0) return false;
        v = v * base + digit;
        if (v > int64_t(INT32_MAX) + 1) return false;
    }
    v = negative ? -v : v;
    if (v > INT32_MAX || v < INT32_MIN) return false;
    value = static_cast<int32_t>(v);
    return true;
}

void FocusInputBox(int16_t box) {
    CaretOff();
    Events.editing = true;
    Events.editedBox = box;
    MoveCaretToEnd(box, CaretYOf(box));
}

// A press on an input box: editing starts when the button comes up inside.
bool ClickToEdit(int16_t box) {
    const InputBoxRec& b = InputBoxTable[box];
    if (!InputBoxHit(b)) return false;
    do {
        PollPointer();
    } while (Pointer.left);
    if (!InputBoxHit(b)) return false;
    Events.editing = true;
    Events.editedBox = box;
    MoveCaretToEnd(box, CaretYOf(box));
    return true;
}

// A key while a box is edited; true when it ends the call (Enter).
bool HandleEditingKey(uint8_t key) {
    int16_t box = Events.editedBox;
    InputBoxRec& b = InputBoxTable[box];
    int caret = Events.caretIndex < b.text.length ? Events.caretIndex : b.text.length;
    switch (key) {
    case kEnter:
        EventCode = b.eventCode;
        MoveCaret(kCaretParkedX, 0);
        Events.editing = false;
        return true;
    case kBackspace:
        if (caret == 0) return false;
        Events.lastRemovedChar = b.text.removeAt(caret - 1);
        PlaceCaret(box, caret - 1, Caret.y, true);
        return false;
    case kTab:
        CaretOff();
        Events.editedBox = NextFocusBox(box);
        MoveCaretToEnd(Events.editedBox, CaretYOf(Events.editedBox));
        return false;
    case kEscape:
        return false;
    default: {
        // A number keeps to what its narrow field shows; a text runs on
        // to the length of a file name, the field showing it in part.
        bool fits = b.kind == kInputText || TextWidth(b.text) + 19 < b.width;
        if (fits && b.text.insert(caret, static_cast<char>(key))) PlaceCaret(box, caret + 1, Caret.y, true);
        return false;
    }
    }
}

// An extended key while a box is edited, by its scan code.
void HandleEditingScanCode(uint8_t scan) {
    int16_t box = Events.editedBox;
    InputBoxRec& b = InputBoxTable[box];
    int caret = Events.caretIndex < b.text.length ? Events.caretIndex : b.text.length;
    switch (scan) {
    case kScanLeft:
        if (caret > 0) PlaceCaret(box, caret - 1, Caret.y);
        break;
    case kScanRight:
        if (caret < b.text.length) PlaceCaret(box, caret + 1, Caret.y);
        break;
    case kScanHome: PlaceCaret(box, 0, Caret.y); break;
    case kScanEnd: PlaceCaret(box, b.text.length, Caret.y); break;
    case kScanDelete:
        if (caret == b.text.length) break;
        Events.lastRemovedChar = b.text.removeAt(caret);
        PlaceCaret(box, caret, Caret.y, true);
        break;
    default: break;
    }
}

void SpinDown() { Spin(false); }
void SpinUp() { Spin(true); }
