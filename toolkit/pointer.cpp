// The software pointer (glyph 22 over a saved 16 x 16 background) and the
// text caret. Hide and show do not nest.
#include "../device/device.h"
#include "toolkit.h"

// Keeps a movable pointer and a caret on a screen that other code also draws to. Showing the
// pointer saves the pixels under it and draws the glyph; hiding puts them back, so drawing code
// hides first and shows afterwards. PollPointer reads the driver and moves a visible pointer, and
// the caret is drawn through the same hide and show pair.
PointerStateRec Pointer;
CaretStateRec Caret;

namespace {

constexpr char kPointerGlyph[] = "\x16";  // glyph 22
constexpr char kCaretShown[] = "\x0A";     // glyph 10
constexpr char kCaretErased[] = "\x0B";    // glyph 11

void ReadDriver() {
    int buttons = 0;
    MouseRead(Pointer.driverX, Pointer.driverY, buttons);
    Pointer.left = buttons & 1;
    Pointer.right = (buttons >> 1) & 1;
}

// Driver x counts quarter pixels and y whole ones, so driver x 1246 becomes pixel 311.
void StorePixelPosition() {
    Pointer.x = static_cast<int16_t>(Pointer.driverX / 4);
    Pointer.y = static_cast<int16_t>(Pointer.driverY);
}

void SaveAndDraw() {
    GfxGetImage(Pointer.x, Pointer.y, Pointer.x + 15, Pointer.y + 15, Pointer.background);
    DrawGlyphs(Pointer.x, Pointer.y, kPointerGlyph);
}

// Ends with the pointer shown, even when the caller had hidden it.
void DrawCaret(std::string_view glyph) {
    HidePointer();
    DrawGlyphs(Caret.x, Caret.y, glyph);
    ShowPointer();
}

}  // namespace

bool InitPointer() {
    Pointer.mousePresent = MouseReset();
    if (Pointer.mousePresent) {
        // The limit is (maxX - 16) * 4: with maxX 639 it is 2492, pixel 623, which keeps all 16
        // columns on screen.
        MouseSetXRange(0, Toolkit.maxX * 4 - 64);
        MouseSetYRange(0, Toolkit.maxY);
        MouseSetRatio(2, 8);
    } else {
        Pointer.driverX = (Toolkit.maxX * 4 - 64) / 2;
        Pointer.driverY = Toolkit.maxY / 2;
    }
    StorePixelPosition();
    return Pointer.mousePresent;
}

void ShowPointer() {
    if (Pointer.shown) return;
    Pointer.shown = true;
    if (Pointer.mousePresent) ReadDriver();
    StorePixelPosition();
    SaveAndDraw();
}

void HidePointer() {
    if (!Pointer.shown) return;
    Pointer.shown = false;
    GfxPutImage(Pointer.x, Pointer.y, Pointer.background, 0);
}

void PollPointer() {
    Pointer.previousDriverX = Pointer.driverX;
    Pointer.previousDriverY = Pointer.driverY;
    HostPoll();
    if (Pointer.mousePresent) {
        ReadDriver();
    } else {
        Pointer.left = Pointer.right = 0;
    }
    bool moved = Pointer.driverX != Pointer.previousDriverX || Pointer.driverY != Pointer.previousDriverY;
    if (moved && Pointer.shown) {
        // Restore at the old x and y before they are overwritten, or the old glyph stays on
        // screen.
        GfxPutImage(Pointer.x, Pointer.y, Pointer.background, 0);
        StorePixelPosition();
        SaveAndDraw();
    }
    StorePixelPosition();
}

void PointerFullRange() {
    MouseSetXRange(0, Toolkit.maxX * 4 - 64);
    MouseSetYRange(0, Toolkit.maxY);
}

void PointerLimit(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    MouseSetXRange(x1 * 4, x2 * 4);
    MouseSetYRange(y1, y2);
}

void CaretOff() {
    Caret.shown = false;
    DrawCaret(kCaretErased);
}

void CaretOn() {
    Caret.shown = true;
    DrawCaret(kCaretShown);
}

void MoveCaret(int16_t x, int16_t y) {
    // Erases at the old position, so it must run before x and y change.
    CaretOff();
    Caret.x = x;
    Caret.y = y;
    CaretOn();
}
