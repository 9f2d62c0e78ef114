// Frames, bevels and the stipple. (x, y, w, h) spans the corners (x, y) and
// (x + w, y + h), both inclusive. These do not touch the pointer.
#include "../device/device.h"
#include "internal.h"

namespace {

void Line(int x1, int y1, int x2, int y2, uint8_t colour) {
    GfxSetColour(colour);
    GfxLine(x1, y1, x2, y2);
}

}  // namespace

void FillArea(int x1, int y1, int x2, int y2, uint8_t colour) {
    GfxSetFill(1, colour);
    GfxBar(x1, y1, x2, y2);
}

void DrawRect(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t colour) {
    Line(x, y, x + w, y, colour);
    Line(x, y, x, y + h, colour);
    Line(x + w, y, x + w, y + h, colour);
    Line(x, y + h, x + w, y + h, colour);
}

void DrawDefaultFrame(int16_t x, int16_t y, int16_t w, int16_t h) {
    uint8_t c = ToolkitColours.darkGrey;
    Line(x + 1, y, x + w - 1, y, c);
    Line(x, y + 1, x, y + h - 1, c);
    Line(x + w, y + 1, x + w, y + h - 1, c);
    Line(x + 1, y + h, x + w - 1, y + h, c);
}

static void Bevel(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t nearColour, uint8_t farColour) {
    Line(x, y, x + w, y, nearColour);
    Line(x, y, x, y + h, nearColour);
    Line(x + w, y, x + w, y + h, farColour);
    Line(x, y + h, x + w, y + h, farColour);
}

void DrawRaised(int16_t x, int16_t y, int16_t w, int16_t h) {
    Bevel(x, y, w, h, ToolkitColours.white, ToolkitColours.darkGrey);
}

void DrawSunken(int16_t x, int16_t y, int16_t w, int16_t h) {
    Bevel(x, y, w, h, ToolkitColours.darkGrey, ToolkitColours.white);
}

void DrawStipple(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t colour) {
    for (int i = 0; i <= w + 3; ++i) GfxPutPixel(x + i, y, colour);
    for (int r = 1; r <= h; ++r)
        for (int i = (r & 1); i <= w + 3; i += 2) GfxPutPixel(x + i, y + r, colour);
}
