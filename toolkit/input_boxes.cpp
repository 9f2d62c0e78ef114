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

}  // namespace

InputGeometry InputGeometryOf(const InputBoxRec& b) {
    if (b.style == kCaptionAbove)
        return {b.x + 1, b.y + 3, b.x, b.y + 19, b.x + 5, b.y + 22, b.y + 21, b.y + b.height + 18,
                b.x + b.width - 2, b.y - 2, b.y + 10};
    int fx = b.x + b.captionWidth;
    return {b.x, b.y + 3, fx, b.y, fx + 5, b.y + 3, b.y + 2, b.y + b.height - 1,
            fx + b.width + 3, b.y, b.y + 12};
}

int16_t InputEndOfTextX(const InputBoxRec& b) {
    return static_cast<int16_t>(b.x + (b.style == kCaptionAbove ? 0 : b.captionWidth) + TextWidth(b.text) + 4);
}

void DrawInputBoxFace(int16_t box) {
    const InputBoxRec& b = InputBoxTable[box];
    InputGeometry g = InputGeometryOf(b);
    DrawText(g.captionX, g.captionY, b.caption, ToolkitColours.darkBlue);
    FillArea(g.frameX + 2, g.frameY + 2, g.frameX + b.width, g.frameY + b.height, ToolkitColours.lightYellow);
    DrawGlyphs(g.textX, g.textY, b.text);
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
    DrawInputBoxFace(index);

    if (HasSpinButtons(kind)) {
        InputGeometry g = InputGeometryOf(b);
        b.upButton = AddSpinButton(b, index, g.spinX, g.upY, kUpArrow, SpinDown);
        b.downButton = AddSpinButton(b, index, g.spinX, g.downY, kDownArrow, SpinUp);
    }
    if (focus != 0 && TakesFocus(kind)) {
        Events.editing = true;
        Events.editedBox = index;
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
    FillArea(g.textX - 1, g.backgroundTop, g.textX + TextWidth(b.text) + 2, g.backgroundBottom,
             ToolkitColours.lightYellow);
    b.text = text;
    DrawGlyphs(g.textX, g.textY, b.text);
    ShowPointer();
}

void DrawInputChar(int16_t box) {
    WaitRetrace();
    HidePointer();
    const InputBoxRec& b = InputBoxTable[box];
    if (!b.text.empty()) {
        InputGeometry g = InputGeometryOf(b);
        std::string_view t = b.text;
        DrawGlyphs(static_cast<int16_t>(g.textX + TextWidth(t.substr(0, t.size() - 1))), g.textY, t.substr(t.size() - 1));
    }
    ShowPointer();
}

void EraseInputChar(int16_t box, char removed) {
    WaitRetrace();
    HidePointer();
    const InputBoxRec& b = InputBoxTable[box];
    InputGeometry g = InputGeometryOf(b);
    int w = TextWidth(b.text);
    FillArea(g.textX - 1 + w, g.backgroundTop, g.textX - 1 + w + TextWidth(std::string_view(&removed, 1)),
             g.backgroundBottom, ToolkitColours.lightYellow);
    ShowPointer();
}
