// A pointer move in a program's window presents only the pointer's old and
// new 16 x 16 areas: the X server's damage reports cover nothing else, and
// every other pixel of the window stays as it was. Moves the pointer with
// XTest, as a real mouse would.
//   pointer_present TITLE SECONDS
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "x_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// Covers the pixels from x to x + w - 1 and from y to y + h - 1: {200, 150, 16, 16} holds x 200 to
// 215 and y 150 to 165. A box that shares an edge with this one from the inside still counts as
// contained.
struct Box {
    int x, y, w, h;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    bool Contains(const Box& b) const { return b.x >= x && b.y >= y && b.x + b.w <= x + w && b.y + b.h <= y + h; }
};

constexpr int kPointerSize = 16;

// The damage reported until none has come for quiet seconds (at most limit).
std::vector<Box> DamageUntilQuiet(Display* display, int damageEvent, double quiet, double limit) {
    std::vector<Box> boxes;
    // Both times start equal, so a window that reports nothing ends the wait after quiet seconds,
    // not after limit.
    auto start = Clock::now(), last = start;
    while (Clock::now() - last < std::chrono::duration<double>(quiet) &&
           Clock::now() - start < std::chrono::duration<double>(limit)) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            // Damage events are numbered from the base that XDamageQueryExtension gave. Other
            // events are dropped and do not prolong the wait.
            if (event.type != damageEvent + XDamageNotify) continue;
            const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(event);
            boxes.push_back({d.area.x, d.area.y, d.area.width, d.area.height});
            last = Clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return boxes;
}

// XTest takes root coordinates, so the window's origin is asked for again at each move. The
// request is only flushed here; Check waits for its effect with DamageUntilQuiet.
void MovePointer(Display* display, Window window, int x, int y) {
    int ox, oy;
    WindowOrigin(display, window, ox, oy);
    XTestFakeMotionEvent(display, -1, ox + x, oy + y, CurrentTime);
    XFlush(display);
}

// A failure is printed and counted and the checks go on, so one run shows them all; only a wrong
// window size returns early.
int Check(Display* display, Window window, int damageEvent) {
    int failures = 0;
    auto fail = [&failures](const std::string& what) {
        std::fprintf(stderr, "FAIL: %s\n", what.c_str());
        ++failures;
    };

    // Park the pointer at a known place, let the window settle, then move it
    // to a place well apart from there.
    const Box from{200, 150, kPointerSize, kPointerSize}, to{100, 100, kPointerSize, kPointerSize};
    MovePointer(display, window, from.x, from.y);
    // The result is dropped on purpose: this drains the damage of earlier drawing and of the
    // parking move, so that the next call collects what the second move causes.
    DamageUntilQuiet(display, damageEvent, 0.5, 5);
    WindowPixels before = ReadWindow(display, window);
    MovePointer(display, window, to.x, to.y);
    std::vector<Box> damage = DamageUntilQuiet(display, damageEvent, 0.5, 5);
    WindowPixels after = ReadWindow(display, window);

    // A failed ReadWindow gives a size of 0 x 0 and ends here too.
    if (before.width != 640 || before.height != 480 || after.width != before.width)
        return fail("the window is not 640x480"), 1;
    // With no reports the loop below has nothing to object to and would pass.
    if (damage.empty()) fail("the move presented nothing");
    for (const Box& b : damage)
        if (!from.Contains(b) && !to.Contains(b))
            fail("a present outside the pointer's areas: " + std::to_string(b.w) + "x" + std::to_string(b.h) +
                 " at " + std::to_string(b.x) + "," + std::to_string(b.y));

    int changedFrom = 0, changedTo = 0, changedElsewhere = 0;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
            if (before.at(x, y) == after.at(x, y)) continue;
            if (from.Contains(x, y))
                ++changedFrom;
            else if (to.Contains(x, y))
                ++changedTo;
            else
                ++changedElsewhere;
        }
    // One changed pixel is enough, since the pointer's shape need not fill its square.
    if (changedFrom == 0) fail("the pointer was not taken away from where it was");
    if (changedTo == 0) fail("the pointer was not drawn where it went");
    if (changedElsewhere != 0) fail(std::to_string(changedElsewhere) + " pixels changed away from the pointer");
    std::printf("%zu damage reports; %d pixels changed where the pointer was, %d where it went\n", damage.size(),
                changedFrom, changedTo);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TITLE SECONDS\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    int damageEvent, damageError, xtestEvent, xtestError, major, minor;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError) ||
        !XTestQueryExtension(display, &xtestEvent, &xtestError, &major, &minor)) {
        std::fprintf(stderr, "the X server lacks DAMAGE or XTEST\n");
        return 1;
    }
    Window window = WaitForWindow(display, argv[1], std::atof(argv[2]));
    if (!window) return 1;
    // Raw rectangles are reported one by one. A bounding box of both pointer areas would be 116 x
    // 66 at 100,100, which lies in neither of them, and Check would fail.
    Damage damage = XDamageCreate(display, window, XDamageReportRawRectangles);
    int status = Check(display, window, damageEvent);
    XDamageDestroy(display, damage);
    XCloseDisplay(display);
    return status;
}
