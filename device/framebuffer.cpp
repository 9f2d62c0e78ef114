// The graphics library: an indexed 640x480 framebuffer with clipped drawing.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "backend.h"

DeviceState gDevice;

namespace {

constexpr int kGrOk = 0;
constexpr int kGrNotDetected = -2;

int result = kGrOk;
int fillColour = 15;
int lineColour = 15;

bool OnScreen(int x, int y) {
    return x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight;
}

void Plot(int x, int y, int colour) {
    if (OnScreen(x, y)) gDevice.pixels[y * kScreenWidth + x] = static_cast<uint8_t>(colour);
}

}  // namespace

void MarkScreenChanged() { gDevice.dirty = true; }

int GfxInstallDriver(const char*) { return 1; }

void GfxInit(int, int, const char*) {
    if (gDevice.graphicsOn) CurrentBackend().Close();
    gDevice.graphicsOn = CurrentBackend().Open();
    result = gDevice.graphicsOn ? kGrOk : kGrNotDetected;
    std::memset(gDevice.pixels, 0, sizeof gDevice.pixels);
    MarkScreenChanged();
}

int GfxResult() { return result; }

void GfxClose() {
    if (!gDevice.graphicsOn) return;
    CurrentBackend().Close();
    gDevice.graphicsOn = false;
}

int GfxMaxX() { return kScreenWidth - 1; }
int GfxMaxY() { return kScreenHeight - 1; }
int GfxMaxColour() { return 255; }

void GfxSetFill(int, int colour) { fillColour = colour; }

void GfxBar(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, kScreenWidth - 1);
    y2 = std::min(y2, kScreenHeight - 1);
    if (x1 > x2 || y1 > y2) return;
    for (int y = y1; y <= y2; ++y)
        std::memset(&gDevice.pixels[y * kScreenWidth + x1], static_cast<uint8_t>(fillColour),
                    static_cast<size_t>(x2 - x1 + 1));
    MarkScreenChanged();
}

void GfxSetColour(int colour) { lineColour = colour; }

void GfxLine(int x1, int y1, int x2, int y2) {
    // Bresenham; the toolkit only draws horizontal and vertical lines, which
    // this walks exactly from one end to the other.
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Plot(x1, y1, lineColour);
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x1 += sx; }
        if (e2 <= dx) { err += dx; y1 += sy; }
    }
    MarkScreenChanged();
}

void GfxPutPixel(int x, int y, int colour) {
    Plot(x, y, colour);
    MarkScreenChanged();
}

int GfxGetPixel(int x, int y) {
    return OnScreen(x, y) ? gDevice.pixels[y * kScreenWidth + x] : 0;
}

uint32_t GfxImageSize(int x1, int y1, int x2, int y2) {
    uint32_t w = static_cast<uint32_t>(std::abs(x2 - x1) + 1);
    uint32_t h = static_cast<uint32_t>(std::abs(y2 - y1) + 1);
    return 4 + w * h;
}

void GfxGetImage(int x1, int y1, int x2, int y2, uint8_t* buffer) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    int w = x2 - x1 + 1, h = y2 - y1 + 1;
    buffer[0] = static_cast<uint8_t>(w & 0xFF);
    buffer[1] = static_cast<uint8_t>(w >> 8);
    buffer[2] = static_cast<uint8_t>(h & 0xFF);
    buffer[3] = static_cast<uint8_t>(h >> 8);
    uint8_t* out = buffer + 4;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) *out++ = static_cast<uint8_t>(GfxGetPixel(x, y));
}

void GfxPutImage(int x, int y, const uint8_t* buffer, int) {
    int w = buffer[0] | (buffer[1] << 8);
    int h = buffer[2] | (buffer[3] << 8);
    const uint8_t* in = buffer + 4;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) Plot(x + c, y + r, *in++);
    MarkScreenChanged();
}
