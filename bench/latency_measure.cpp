// One measured run of input-to-screen latency: starts tessary or the floor
// (window_floor given the rectangles tessary changes) in the X server of
// DISPLAY, does one of the actions below again and again with XTest input,
// as a user's mouse and keyboard send it, and times each from the moment
// the input is flushed to the X server until the window's pixels where the
// answer shows have changed (read back from the server without pause).
//   latency_measure ACTION SCALE TRIALS tessary|floor PROGRAM
// Prints "ACTION SCALE tessary|floor MS MS ..." on one line; an answer that
// never came counts as kGiveUpMs. LATENCY_SHOW_DAMAGE=1 prints to standard
// error the areas the program presented for the first answer, which is
// where the floor's rectangles come from.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "x_window.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGiveUpMs = 1000;

struct Spot {
    int x, y;
};

struct Box {
    int x, y, w, h;
};

enum class Action { Click, ClickAfterMove, Key, Tap, Hold, Menu };

// Positions are screen pixels (times the scale in the window). The answer
// is looked for in `look`: the first answer's changed pixels there (at most
// kProbe square from their top-left) are watched from then on. `floor` is
// what the floor fills: tessary's presented areas for that answer.
struct Row {
    const char* name;
    Action action;
    bool wholeFile;  // 32 x 32 tiles (/2), loaded from a full file
    Spot rest;       // where the pointer waits
    Box look;
    const char* floorAnswers;  // the event the floor answers: press, release or key
    Box floor[4];
    int floorCount;
};

constexpr int kProbe = 16;

// The default 8 x 8 grid at (12, 49) has 36-pixel cells; cell (2, 3) is
// clicked, its left neighbour is where the pointer comes from. In 32 x 32,
// cell (5, 20) of the 9-pixel grid is watched, clear of the Options menu.
constexpr Box kCellAnswer[] = {{87, 159, 35, 35}, {356, 153, 2, 2}, {434, 56, 34, 34}};
constexpr Box kViews[] = {{15, 51, 287, 287}, {352, 147, 64, 64}, {430, 50, 192, 192}};
constexpr Row kRows[] = {
    {"click", Action::Click, false, {104, 176}, {85, 158, 16, 16}, "press",
     {kCellAnswer[0], kCellAnswer[1], kCellAnswer[2]}, 3},
    {"click-after-move", Action::ClickAfterMove, false, {104, 176}, {85, 158, 16, 16}, "press",
     {kCellAnswer[0], kCellAnswer[1], kCellAnswer[2]}, 3},
    {"key", Action::Key, false, {625, 200}, {134, 229, 365, 18}, "key", {{190, 231, 8, 13}}, 1},
    {"tap", Action::Tap, true, {605, 414}, {58, 230, 16, 16}, "release",
     {{597, 406, 24, 24}, kViews[0], kViews[1], kViews[2]}, 4},
    {"hold", Action::Hold, true, {605, 414}, {58, 230, 16, 16}, "release",
     {{597, 406, 24, 24}, kViews[0], kViews[1], kViews[2]}, 4},
    // The grid's rectangle also covers where the menu was.
    {"rotate", Action::Menu, true, {625, 200}, {58, 230, 16, 16}, "release",
     {{79, 23, 64, 18}, {15, 41, 287, 297}, kViews[1], kViews[2]}, 4},
};

// The menus: header middle on the bar, the item's middle.
constexpr Spot kOptionsHeader{110, 31}, kRotateItem{131, 96};
constexpr Spot kFileHeader{24, 31}, kSaveItem{57, 96};

void Sleep(double ms) { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); }

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// A tile file of 16 tiles of 32 x 32 (each sixteen 8 x 8 blocks in rows),
// every byte used. In tile 0 a pixel's value tells its column's parity and
// its quarter of the tile, so that every scroll by a column and every
// quarter turn changes every pixel.
std::vector<uint8_t> WholeFile() {
    std::vector<uint8_t> file(768 + 16384);
    for (int i = 0; i < 256; ++i) {
        file[3 * i] = static_cast<uint8_t>(i % 64);
        file[3 * i + 1] = static_cast<uint8_t>(63 - i % 64);
        file[3 * i + 2] = static_cast<uint8_t>(i / 4);
    }
    // The toolkit draws with entries 249 to 254; the file keeps them.
    const uint8_t toolkit[6][3] = {{63, 63, 63}, {50, 50, 50}, {33, 33, 33}, {0, 0, 0}, {0, 0, 32}, {63, 63, 50}};
    for (int i = 0; i < 6; ++i) std::copy(toolkit[i], toolkit[i] + 3, file.begin() + 3 * (249 + i));
    for (int n = 1024; n < 16384; ++n) file[768 + n] = static_cast<uint8_t>((n * 37 + 11) % 256);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int quarter = y < 16 ? (x < 16 ? 0 : 1) : (x < 16 ? 3 : 2);
            size_t at = ((y / 8) * 4 + x / 8) * 64 + (y % 8) * 8 + x % 8;
            file[768 + at] = static_cast<uint8_t>(100 + x % 2 + 2 * quarter);
        }
    return file;
}

struct Target {
    Display* display;
    Window window;
    int scale;
    int originX, originY;
};

void MoveTo(Target& t, Spot s) {
    XTestFakeMotionEvent(t.display, DefaultScreen(t.display), t.originX + s.x * t.scale + t.scale / 2,
                         t.originY + s.y * t.scale + t.scale / 2, CurrentTime);
    XFlush(t.display);
}

void Button(Target& t, unsigned button, bool down) { XTestFakeButtonEvent(t.display, button, down, CurrentTime); }

void Key(Target& t, KeySym symbol) {
    KeyCode code = XKeysymToKeycode(t.display, symbol);
    XTestFakeKeyEvent(t.display, code, True, CurrentTime);
    XTestFakeKeyEvent(t.display, code, False, CurrentTime);
}

std::vector<char> Read(Target& t, const Box& b) {
    XImage* image = XGetImage(t.display, t.window, b.x * t.scale, b.y * t.scale, static_cast<unsigned>(b.w * t.scale),
                              static_cast<unsigned>(b.h * t.scale), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<char> bytes(image->data, image->data + static_cast<size_t>(image->bytes_per_line) * image->height);
    XDestroyImage(image);
    return bytes;
}

// The smallest box of `look` holding every pixel that differs, cut to the
// probe size from its top-left; w is 0 when nothing differs.
Box Changed(Target& t, const Box& look, const std::vector<char>& before, const std::vector<char>& after) {
    if (before.size() != after.size() || before.empty()) return {0, 0, 0, 0};
    int w = look.w * t.scale, h = look.h * t.scale;
    size_t pitch = before.size() / h, pixel = pitch / w >= 4 ? 4 : pitch / w;
    int x1 = w, y1 = h, x2 = -1, y2 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::memcmp(&before[y * pitch + x * pixel], &after[y * pitch + x * pixel], pixel) != 0) {
                x1 = std::min(x1, x);
                y1 = std::min(y1, y);
                x2 = std::max(x2, x);
                y2 = std::max(y2, y);
            }
    if (x2 < 0) return {0, 0, 0, 0};
    Box b{look.x + x1 / t.scale, look.y + y1 / t.scale, x2 / t.scale - x1 / t.scale + 1,
          y2 / t.scale - y1 / t.scale + 1};
    b.w = std::min(b.w, kProbe);
    b.h = std::min(b.h, kProbe);
    return b;
}

// Reads `probe` back until it differs from `before`; ms since `sent`.
double AwaitChange(Target& t, const Box& probe, const std::vector<char>& before, Clock::time_point sent) {
    for (;;) {
        double ms = MsSince(sent);
        if (ms >= kGiveUpMs) return kGiveUpMs;
        if (Read(t, probe) != before) return ms;
    }
}

struct Step {
    Target& t;
    const Row& row;
    int n;  // the step's number, from 0
};

// Everything of step n before the input that is timed.
void Prepare(Step s) {
    Target& t = s.t;
    switch (s.row.action) {
    case Action::ClickAfterMove:
        MoveTo(t, s.row.rest);
        Sleep(s.n * 7 % 17);  // 0 to 16 ms after the move
        break;
    case Action::Hold:
        Button(t, Button1, true);
        XFlush(t.display);
        Sleep(80);
        break;
    case Action::Menu:
        MoveTo(t, kOptionsHeader);
        Sleep(40);
        Button(t, Button1, true);
        XFlush(t.display);
        Sleep(120);
        MoveTo(t, kRotateItem);
        Sleep(120);
        break;
    default:
        break;
    }
}

// The input that is timed; returns when it was sent.
Clock::time_point Send(Step s) {
    Target& t = s.t;
    Clock::time_point sent = Clock::now();
    switch (s.row.action) {
    case Action::Click:
    case Action::ClickAfterMove:
        Button(t, s.n % 2 ? Button3 : Button1, true);
        break;
    case Action::Key:
        Key(t, s.n % 2 ? XK_BackSpace : XK_a);
        break;
    case Action::Tap:
        Button(t, Button1, true);
        Button(t, Button1, false);
        break;
    case Action::Hold:
    case Action::Menu:
        Button(t, Button1, false);
        break;
    }
    XFlush(t.display);
    return sent;
}

// What step n does after the timed input, and a pause, so that each input
// comes well after the screen last changed.
void Follow(Step s) {
    Target& t = s.t;
    switch (s.row.action) {
    case Action::Click:
        Sleep(30);
        Button(t, s.n % 2 ? Button3 : Button1, false);
        XFlush(t.display);
        break;
    case Action::ClickAfterMove:
        Sleep(30);
        Button(t, s.n % 2 ? Button3 : Button1, false);
        MoveTo(t, {s.row.rest.x - 36, s.row.rest.y});
        break;
    case Action::Menu:
        MoveTo(t, s.row.rest);
        break;
    default:
        break;
    }
    Sleep(80 + s.n * 13 % 20);
}

// The Save dialog, from the File menu, with its name box taking keys.
void OpenSaveDialog(Target& t, Spot rest) {
    MoveTo(t, kFileHeader);
    Sleep(100);
    Button(t, Button1, true);
    XFlush(t.display);
    Sleep(200);
    MoveTo(t, kSaveItem);
    Sleep(200);
    Button(t, Button1, false);
    XFlush(t.display);
    MoveTo(t, rest);
    Sleep(400);
}

void ShowDamage(Target& t, int damageEvent, Damage damage) {
    XSync(t.display, False);
    while (XPending(t.display)) {
        XEvent event;
        XNextEvent(t.display, &event);
        if (event.type != damageEvent + XDamageNotify) continue;
        const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(event);
        std::fprintf(stderr, "presented %d,%d,%d,%d\n", d.area.x / t.scale, d.area.y / t.scale,
                     d.area.width / t.scale, d.area.height / t.scale);
    }
    XDamageSubtract(t.display, damage, None, None);
}

pid_t Start(const Row& row, int scale, bool floor, const std::string& program, const fs::path& folder) {
    std::vector<std::string> args{program};
    if (floor) {
        args.push_back(std::to_string(scale));
        args.push_back(row.floorAnswers);
        for (int i = 0; i < row.floorCount; ++i) {
            const Box& b = row.floor[i];
            args.push_back(std::to_string(b.x) + "," + std::to_string(b.y) + "," + std::to_string(b.w) + "," +
                           std::to_string(b.h));
        }
    } else if (row.wholeFile) {
        std::vector<uint8_t> file = WholeFile();
        std::ofstream(folder / "whole.til", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        args.push_back("whole.til");
        args.push_back("/2");
    }
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        for (const char* v : {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "TESSARY_XMS_KB", "TESSARY_MOUSE"}) unsetenv(v);
        setenv("TESSARY_SCALE", std::to_string(scale).c_str(), 1);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

void Stop(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 || (std::strcmp(argv[4], "tessary") != 0 && std::strcmp(argv[4], "floor") != 0)) {
        std::fprintf(stderr, "usage: %s ACTION SCALE TRIALS tessary|floor PROGRAM\n", argv[0]);
        return 2;
    }
    const Row* row = nullptr;
    for (const Row& r : kRows)
        if (std::strcmp(r.name, argv[1]) == 0) row = &r;
    if (!row) {
        std::fprintf(stderr, "no action %s; the actions:", argv[1]);
        for (const Row& r : kRows) std::fprintf(stderr, " %s", r.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    int scale = std::atoi(argv[2]), trials = std::atoi(argv[3]);
    bool floor = std::strcmp(argv[4], "floor") == 0;
    std::string program = fs::absolute(argv[5]).string();
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    int damageEvent, damageError, xtestEvent, xtestError, major, minor;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError) ||
        !XTestQueryExtension(display, &xtestEvent, &xtestError, &major, &minor)) {
        std::fprintf(stderr, "the X server lacks DAMAGE or XTEST\n");
        return 1;
    }

    char pattern[] = "/tmp/latency_XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    fs::path folder = pattern;
    pid_t pid = Start(*row, scale, floor, program, folder);
    std::string title = floor ? "Floor" : row->wholeFile ? "Tessary - whole.til" : "Tessary - (untitled)";
    Target t{display, WaitForWindow(display, title, 10), scale, 0, 0};
    int status = 1;
    if (t.window) {
        WindowOrigin(display, t.window, t.originX, t.originY);
        Sleep(600);  // past start-up, and SDL's pause after taking the focus
        MoveTo(t, row->action == Action::ClickAfterMove ? Spot{row->rest.x - 36, row->rest.y} : row->rest);
        Sleep(200);
        if (row->action == Action::Key && !floor) OpenSaveDialog(t, row->rest);

        // The first step finds where the answer shows, the second undoes it
        // (a key, a click with the other button); neither is counted.
        bool showDamage = std::getenv("LATENCY_SHOW_DAMAGE") != nullptr;
        Damage damage = XDamageCreate(display, t.window, XDamageReportRawRectangles);
        XSync(display, False);
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
        Prepare({t, *row, 0});
        std::vector<char> before = Read(t, row->look);
        XDamageSubtract(display, damage, None, None);
        Send({t, *row, 0});
        Sleep(300);
        if (showDamage) ShowDamage(t, damageEvent, damage);
        Box probe = Changed(t, row->look, before, Read(t, row->look));
        Follow({t, *row, 0});
        XDamageDestroy(display, damage);
        if (probe.w == 0) {
            std::fprintf(stderr, "%s, %s: nothing changed where the answer should show\n", row->name, argv[4]);
        } else {
            Prepare({t, *row, 1});
            Send({t, *row, 1});
            Sleep(100);
            Follow({t, *row, 1});
            std::printf("%s %d %s", row->name, scale, argv[4]);
            for (int n = 2; n < trials + 2; ++n) {
                Prepare({t, *row, n});
                std::vector<char> shown = Read(t, probe);
                Clock::time_point sent = Send({t, *row, n});
                std::printf(" %.3f", AwaitChange(t, probe, shown, sent));
                Follow({t, *row, n});
            }
            std::printf("\n");
            status = 0;
        }
    }
    Stop(pid);
    XCloseDisplay(display);
    fs::remove_all(folder);
    return status;
}
