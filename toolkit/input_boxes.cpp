// Input boxes: a caption and a light yellow text field, with two small spin
// buttons for numeric boxes. Typing and the spin handlers are in editing.cpp.
#include "../device/device.h"
#include "internal.h"

namespace {

constexpr char kUpArrow[] = "\x0C";    // glyph 12
constexpr char kDownArrow[] = "\x0D";  // glyph 13

int16_t AddSpinButton(const InputBoxRec& b, int16_t box, int16_t x, int16_t y, std::string_view glyph,
                      EventHandler handler) {
    const WindowRec& w = WindowTable[b.window];
    int16_t code = NextEventCode();
    EventHandlerTable[code - kFirstAutoCode] = handler;
    EventOwnerTable[code - kFirstAutoCode] = box;
    return AddPushButton(b.window, kButtonDefault, static_cast<int16_t>(x - w.x), static_cast<int16_t>(y - w.y), 11,
                         11, glyph, code);
}

int CharWidth(char c) { return TextWidth(std::string_view(&c, 1)); }

// The last column that text may draw on: one inside the field's dark frame.
int ClipRight(const InputBoxRec& b) { return InputGeometryOf(b).frameX + b.width - 2; }

std::string_view ShownText(const InputBoxRec& b) {
    return b.text.view().substr(b.firstShown < b.text.length ? b.firstShown : b.text.length);
}

}  // namespace

InputGeometry InputGeometryOf(const InputBoxRec& b) {
    if (b.style == kCaptionAbove)
        return {b.x + 1, b.y + 3, b.x, b.y + 19, b.x + 5, b.y + 22, b.y + 21, b.y + b.height + 18,
                b.x + b.width - 2, b.y - 2, b.y + 10};
    int fx = b.x + b.captionWidth;
    return {b.x, b.y + 3, fx, b.y, fx + 5, b.y + 3, b.y + 2, b.y + b.height - 1,
            fx + b.width + 3, b.y, b.y + 12};
}

int16_t InputEndOfTextX(const InputBoxRec& b) { return InputCaretX(b, b.text.length); }

int16_t InputCaretX(const InputBoxRec& b, int index) {
    std::string_view t = b.text;
    int first = b.firstShown < index ? b.firstShown : index;
    return static_cast<int16_t>(b.x + (b.style == kCaptionAbove ? 0 : b.captionWidth) +
                                TextWidth(t.substr(first, index - first)) + 4);
}

void ShowInputIndex(InputBoxRec& b, int index) {
    std::string_view t = b.text;
    int room = ClipRight(b) - (InputGeometryOf(b).textX - 1);
    int first = b.firstShown < index ? b.firstShown : index;
    int width = TextWidth(t.substr(first, index - first));
    while (width > room) width -= CharWidth(t[first++]);
    int tail = TextWidth(t.substr(first));
    while (first > 0 && tail + CharWidth(t[first - 1]) <= room) tail += CharWidth(t[--first]);
    b.firstShown = static_cast<int16_t>(first);
}

void RedrawInputText(const InputBoxRec& b) {
    InputGeometry g = InputGeometryOf(b);
    FillArea(g.textX - 1, g.backgroundTop, ClipRight(b) + 1, g.backgroundBottom, ToolkitColours.lightYellow);
    DrawGlyphsClipped(static_cast<int16_t>(g.textX), static_cast<int16_t>(g.textY), ShownText(b), g.textX - 1,
                      ClipRight(b));
}

void DrawInputBoxFace(int16_t box) {
    const InputBoxRec& b = InputBoxTable[box];
    InputGeometry g = InputGeometryOf(b);
    DrawText(g.captionX, g.captionY, b.caption, ToolkitColours.darkBlue);
    FillArea(g.frameX + 2, g.frameY + 2, g.frameX + b.width, g.frameY + b.height, ToolkitColours.lightYellow);
    DrawGlyphsClipped(static_cast<int16_t>(g.textX), static_cast<int16_t>(g.textY), ShownText(b), g.textX - 1,
                      ClipRight(b));
    DrawRect(g.frameX + 1, g.frameY + 1, b.width, b.height, ToolkitColours.white);
    DrawRect(g.frameX, g.frameY, b.width, b.height, ToolkitColours.darkGrey);
}

int16_t NextEventCode() {
    // The codes end at 32767; past that the last one is handed out again.
    if (Events.nextAutoCode < kLastAutoCode) ++Events.nextAutoCode;
    return Events.nextAutoCode;
}

int16_t AddInputBox(int16_t window, CaptionStyle style, InputKind kind, int16_t x, int16_t y, int16_t width,
                    int16_t height, std::string_view caption, std::string_view text, int16_t minimum,
                    int16_t maximum, int16_t step, uint8_t focus, int16_t eventCode) {
    int16_t index = RegisterEntry(InputBoxTable);
    HidePointer();
    const WindowRec& w = WindowTable[window];
    InputBoxRec& b = InputBoxTable[index];
    b.x = static_cast<int16_t>(x + w.x);
    b.y = static_cast<int16_t>(y + w.y);
    b.width = width;
    b.height = static_cast<int16_t>(height + (height & 1));
    b.window = window;
    b.kind = kind;
    b.caption = caption;
    b.captionWidth = static_cast<int16_t>(TextWidth(b.caption) + 5);
    b.text = text;
    b.style = style;
    b.minimum = minimum;
    b.maximum = maximum;
    b.step = step;
    b.eventCode = eventCode;
    b.enabled = 1;
    b.upButton = b.downButton = -1;
    b.firstShown = 0;
    ShowInputIndex(b, b.text.length);
    DrawInputBoxFace(index);

    if (HasSpinButtons(kind)) {
        InputGeometry g = InputGeometryOf(b);
        b.upButton = AddSpinButton(b, index, g.spinX, g.upY, kUpArrow, SpinDown);
        b.downButton = AddSpinButton(b, index, g.spinX, g.downY, kDownArrow, SpinUp);
    }
    if (focus != 0 && TakesFocus(kind)) {
        Events.editing = true;
        Events.editedBox = index;
        Events.caretIndex = b.text.length;
        MoveCaret(InputEndOfTextX(b), InputGeometryOf(b).textY);
    }
    ShowPointer();
    return index;
}

void SetInputText(int16_t box, std::string_view text) {
    WaitRetrace();
    HidePointer();
    InputBoxRec& b = InputBoxTable[box];
    InputGeometry g = InputGeometryOf(b);
    int right = g.textX + TextWidth(ShownText(b)) + 2;
    FillArea(g.textX - 1, g.backgroundTop, right < ClipRight(b) + 1 ? right : ClipRight(b) + 1, g.backgroundBottom,
             ToolkitColours.lightYellow);
    b.text = text;
    b.firstShown = 0;
    ShowInputIndex(b, b.text.length);
    DrawGlyphsClipped(static_cast<int16_t>(g.textX), static_cast<int16_t>(g.textY), ShownText(b), g.textX - 1,
                      ClipRight(b));
    ShowPointer();
}

void DrawInputChar(int16_t box) {
    WaitRetrace();
    HidePointer();
    const InputBoxRec& b = InputBoxTable[box];
    if (b.text.length > b.firstShown) {
        InputGeometry g = InputGeometryOf(b);
        std::string_view t = ShownText(b);
        DrawGlyphsClipped(static_cast<int16_t>(g.textX + TextWidth(t.substr(0, t.size() - 1))),
                          static_cast<int16_t>(g.textY), t.substr(t.size() - 1), g.textX - 1, ClipRight(b));
    }
    ShowPointer();
}

void EraseInputChar(int16_t box, char removed) {
    WaitRetrace();
    HidePointer();
    const InputBoxRec& b = InputBoxTable[box];
    InputGeometry g = InputGeometryOf(b);
    int left = g.textX - 1 + TextWidth(ShownText(b));
    int right = left + CharWidth(removed);
    if (left <= ClipRight(b))
        FillArea(left, g.backgroundTop, right < ClipRight(b) + 1 ? right : ClipRight(b) + 1, g.backgroundBottom,
                 ToolkitColours.lightYellow);
    ShowPointer();
}
