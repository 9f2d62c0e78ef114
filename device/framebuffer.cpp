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

uint8_t* At(int x, int y) { return &gDevice.pixels[y * kScreenWidth + x]; }

// A union is taken when it adds no more than this many pixels to the two
// areas: below that, one more rectangle to present costs more than the
// pixels do.
constexpr long kMergeSlack = 1024;

long Size(const ScreenArea& a) { return long(a.x2 - a.x1 + 1) * (a.y2 - a.y1 + 1); }

ScreenArea Union(const ScreenArea& a, const ScreenArea& b) {
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

bool Contains(const ScreenArea& outer, const ScreenArea& a) {
    return outer.x1 <= a.x1 && outer.y1 <= a.y1 && a.x2 <= outer.x2 && a.y2 <= outer.y2;
}

// Clips a rectangle given by two corners in any order; false when nothing
// of it is on the screen.
bool ClipToScreen(int x1, int y1, int x2, int y2, ScreenArea& out) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    out = {std::max(x1, 0), std::max(y1, 0), std::min(x2, kScreenWidth - 1), std::min(y2, kScreenHeight - 1)};
    return out.x1 <= out.x2 && out.y1 <= out.y2;
}

void Plot(int x, int y, int colour) {
    if (!OnScreen(x, y)) return;
    *At(x, y) = static_cast<uint8_t>(colour);
    MarkAreaChanged(x, y, x, y);
}

}  // namespace

void MarkScreenChanged() {
    gDevice.changed[0] = {0, 0, kScreenWidth - 1, kScreenHeight - 1};
    gDevice.changedCount = 1;
}

void MarkAreaChanged(int x1, int y1, int x2, int y2) {
    ScreenArea* areas = gDevice.changed;
    int& count = gDevice.changedCount;
    ScreenArea a{x1, y1, x2, y2};
    for (int i = 0; i < count; ++i)
        if (Contains(areas[i], a)) return;
    // Absorb every area whose union with this one is cheap; a grown area
    // may make further unions cheap, so look again after each.
    for (int i = 0; i < count;) {
        ScreenArea u = Union(a, areas[i]);
        if (Size(u) <= Size(a) + Size(areas[i]) + kMergeSlack) {
            a = u;
            areas[i] = areas[--count];
            i = 0;
        } else {
            ++i;
        }
    }
    if (count == kChangedAreas) {
        // Full: join the area whose union grows least.
        int best = 0;
        long bestGrowth = 0;
        for (int i = 0; i < count; ++i) {
            long growth = Size(Union(a, areas[i])) - Size(areas[i]);
            if (i == 0 || growth < bestGrowth) {
                best = i;
                bestGrowth = growth;
            }
        }
        a = Union(a, areas[best]);
        areas[best] = areas[--count];
    }
    areas[count++] = a;
}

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
    ScreenArea a;
    if (!ClipToScreen(x1, y1, x2, y2, a)) return;
    for (int y = a.y1; y <= a.y2; ++y)
        std::memset(At(a.x1, y), static_cast<uint8_t>(fillColour), static_cast<size_t>(a.x2 - a.x1 + 1));
    MarkAreaChanged(a.x1, a.y1, a.x2, a.y2);
}

void GfxSetColour(int colour) { lineColour = colour; }

void GfxLine(int x1, int y1, int x2, int y2) {
    // The toolkit draws only horizontal and vertical lines: a row or a column.
    if (x1 == x2 || y1 == y2) {
        ScreenArea a;
        if (!ClipToScreen(x1, y1, x2, y2, a)) return;
        if (a.y1 == a.y2) {
            std::memset(At(a.x1, a.y1), static_cast<uint8_t>(lineColour), static_cast<size_t>(a.x2 - a.x1 + 1));
        } else {
            for (uint8_t *p = At(a.x1, a.y1), *end = At(a.x1, a.y2); p <= end; p += kScreenWidth)
                *p = static_cast<uint8_t>(lineColour);
        }
        MarkAreaChanged(a.x1, a.y1, a.x2, a.y2);
        return;
    }
    // Any other line: Bresenham, from one end to the other.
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
}

void GfxPutPixel(int x, int y, int colour) { Plot(x, y, colour); }

int GfxGetPixel(int x, int y) { return OnScreen(x, y) ? *At(x, y) : 0; }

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
    ScreenArea a;
    bool visible = ClipToScreen(x1, y1, x2, y2, a);
    if (!visible || a.x1 != x1 || a.x2 != x2 || a.y1 != y1 || a.y2 != y2)
        std::memset(out, 0, static_cast<size_t>(w) * h);  // what lies off the screen reads 0
    if (!visible) return;
    size_t run = static_cast<size_t>(a.x2 - a.x1 + 1);
    for (int y = a.y1; y <= a.y2; ++y)
        std::memcpy(out + static_cast<size_t>(y - y1) * w + (a.x1 - x1), At(a.x1, y), run);
}

void GfxPutImage(int x, int y, const uint8_t* buffer, int) {
    int w = buffer[0] | (buffer[1] << 8);
    int h = buffer[2] | (buffer[3] << 8);
    ScreenArea a;
    if (w == 0 || h == 0 || !ClipToScreen(x, y, x + w - 1, y + h - 1, a)) return;
    const uint8_t* in = buffer + 4;
    size_t run = static_cast<size_t>(a.x2 - a.x1 + 1);
    for (int r = a.y1; r <= a.y2; ++r)
        std::memcpy(At(a.x1, r), in + static_cast<size_t>(r - y) * w + (a.x1 - x), run);
    MarkAreaChanged(a.x1, a.y1, a.x2, a.y2);
}
