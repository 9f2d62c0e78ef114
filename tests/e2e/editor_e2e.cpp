// The editor end to end on a real X display: a virtual X server of its own,
// the real tessary binary, pointer and keys as real X input (the XTest
// extension), the window closed as a window manager closes it. tessary knows
// nothing of the test; everything is read back from the X server (window
// title, window pixels) and from the files it leaves.
//   editor_e2e TESSARY [SCREENSHOT_DIR] [gtest options]
//
// Screen positions are window pixels (TESSARY_SCALE=1) of the default 8x8
// geometry: the edit grid at (12, 49) with 36-pixel cells, the menu bar at
// y 22..40, dialogs 420x145 centred at (109, 167).
#include <gtest/gtest.h>  // before Xlib, whose macros clash with its names

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../scratch_files.h"
#include "x_window.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// ---- Limits ------------------------------------------------------------------
constexpr unsigned kWholeRunSeconds = 300;  // the watchdog: nothing may hang CI
constexpr double kStepSeconds = 10;         // one wait for the window to show a change
constexpr auto kPollInterval = std::chrono::milliseconds(20);

// ---- What the screen shows ---------------------------------------------------
constexpr int kWidth = 640, kHeight = 480;
constexpr int kGridX = 12, kGridY = 49, kCell = 36;
constexpr int kDialogX = 109, kDialogY = 167;

struct Spot {
    int x, y;
};

// The menus used here: header position and width on the bar, item number.
struct MenuChoice {
    const char* name;
    int headerX, headerWidth, item;
};
constexpr MenuChoice kFileOpen{"File, Open...", 7, 35, 1};
constexpr MenuChoice kFileSave{"File, Save...", 7, 35, 2};
constexpr MenuChoice kOptionsRotate{"Options, Rotate", 81, 59, 2};
constexpr MenuChoice kFileClear{"File, Clear tile", 7, 35, 0};
constexpr int kMenuBarMiddle = 31, kFirstItemY = 45, kItemPitch = 21;

constexpr Spot kScrollRightButton{596, 405};  // 19 x 19
constexpr int kPromptYesX = 130, kPromptNoX = 225, kPromptCancelX = 320;  // within the dialog
// Where the pointer rests between actions: plain window background, so that
// its sprite covers nothing the test looks at.
constexpr Spot kRest{625, 200};
// A dialog's title bar over plain background of the main window, and the
// right end of the Save dialog's name field (the prompt has no field there).
constexpr Spot kDialogTitleBar{400, kDialogY + 8};
constexpr Spot kNameField{480, kDialogY + 70};

// 6-bit colour-table values as the window shows them.
uint32_t Rgb(int r, int g, int b) {
    auto wide = [](int v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
    return wide(r) << 16 | wide(g) << 8 | wide(b);
}
const uint32_t kLightGrey = Rgb(50, 50, 50), kDarkGrey = Rgb(33, 33, 33), kDarkBlue = Rgb(0, 0, 32),
               kLightYellow = Rgb(63, 63, 50);

std::string Hex(uint32_t rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06x", rgb);
    return text;
}

// ---- The fixture tile file and the expected results ---------------------------
constexpr int kPaletteBytes = 768, kPixelBytes = 16384, kTileSide = 8;
using Tile = std::array<uint8_t, kTileSide * kTileSide>;
using Palette = std::array<std::array<uint8_t, 3>, 256>;

// The four shades the editor puts into entries 0 to 3 after loading.
constexpr uint8_t kShades[4][3] = {{47, 47, 7}, {31, 42, 5}, {16, 36, 2}, {0, 31, 0}};
// The toolkit draws with entries 249 to 254; a file keeps them usable.
constexpr uint8_t kToolkitColours[6][3] = {{63, 63, 63}, {50, 50, 50}, {33, 33, 33},
                                           {0, 0, 0},    {0, 0, 32},   {63, 63, 50}};

// Apart from the toolkit's six, every entry a colour of its own, none grey
// (red never equals green), none a shade: a cell shows which value it holds.
Palette FixturePalette() {
    Palette p{};
    for (int i = 0; i < 256; ++i)
        p[i] = {static_cast<uint8_t>(i % 64), static_cast<uint8_t>(63 - i % 64), static_cast<uint8_t>(i / 4)};
    for (int i = 0; i < 6; ++i) std::copy(kToolkitColours[i], kToolkitColours[i] + 3, p[249 + i].begin());
    return p;
}

// Tile 0 holds 64 different values (none 0 or 3); the other tiles vary too,
// so that a save writing the wrong tile or order shows.
std::vector<uint8_t> FixtureFile() {
    std::vector<uint8_t> file(kPaletteBytes + kPixelBytes);
    Palette p = FixturePalette();
    for (int i = 0; i < 256; ++i) std::copy(p[i].begin(), p[i].end(), file.begin() + 3 * i);
    for (int n = 0; n < kPixelBytes; ++n)
        file[kPaletteBytes + n] = static_cast<uint8_t>(n < 64 ? 100 + n : (n * 37 + 11) % 256);
    return file;
}

Tile TileZero(const std::vector<uint8_t>& file) {
    Tile t;
    std::copy(file.begin() + kPaletteBytes, file.begin() + kPaletteBytes + t.size(), t.begin());
    return t;
}

// What a save writes for the fixture with tile 0 replaced: the colour table
// with the shades in entries 0 to 3.
std::vector<uint8_t> SavedFile(const std::vector<uint8_t>& fixture, const Tile& tileZero) {
    std::vector<uint8_t> file = fixture;
    for (int i = 0; i < 4; ++i) std::copy(kShades[i], kShades[i] + 3, file.begin() + 3 * i);
    std::copy(tileZero.begin(), tileZero.end(), file.begin() + kPaletteBytes);
    return file;
}

Tile TileOf(const std::vector<uint8_t>& file, int n) {
    Tile t;
    std::copy(file.begin() + kPaletteBytes + 64 * n, file.begin() + kPaletteBytes + 64 * (n + 1), t.begin());
    return t;
}

// Scrolled by one pixel with wrap-around; dx, dy of -1, 0 or 1.
Tile Scrolled(const Tile& s, int dx, int dy) {
    Tile w;
    for (int y = 0; y < kTileSide; ++y)
        for (int x = 0; x < kTileSide; ++x) w[y * 8 + x] = s[(y - dy + 8) % 8 * 8 + (x - dx + 8) % 8];
    return w;
}

Tile ScrolledRight(const Tile& s) {
    Tile w;
    for (int y = 0; y < kTileSide; ++y)
        for (int x = 0; x < kTileSide; ++x) w[y * 8 + x] = s[y * 8 + (x + 7) % 8];
    return w;
}

// A quarter turn clockwise: the old top-left pixel ends at the top right.
Tile Rotated(const Tile& s) {
    Tile w;
    for (int y = 0; y < kTileSide; ++y)
        for (int x = 0; x < kTileSide; ++x) w[y * 8 + x] = s[(7 - x) * 8 + y];
    return w;
}

uint32_t ShownColour(const Palette& palette, uint8_t value) {
    const uint8_t* c = value < 4 ? kShades[value] : palette[value].data();
    return Rgb(c[0], c[1], c[2]);
}

std::vector<uint8_t> ReadFile(const fs::path& path) { return ReadBytes(path); }
void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) { WriteBytes(path, bytes); }

// The first differing byte, in words.
std::string FirstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& expected) {
    if (got.size() != expected.size())
        return std::to_string(got.size()) + " bytes, expected " + std::to_string(expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] == expected[i]) continue;
        std::ostringstream where;
        if (i < kPaletteBytes)
            where << "colour entry " << i / 3 << " component " << i % 3;
        else
            where << "tile byte " << i - kPaletteBytes << " (tile 0 x " << (i - kPaletteBytes) % 8 << " y "
                  << (i - kPaletteBytes) / 8 << ")";
        where << ": " << int(got[i]) << ", expected " << int(expected[i]);
        return where.str();
    }
    return "";
}

// ---- Processes -----------------------------------------------------------------
std::string tessaryPath, screenshotDir;
volatile sig_atomic_t xvfbPid = 0, tessaryPid = 0;

void Watchdog(int) {
    if (tessaryPid > 0) kill(tessaryPid, SIGKILL);
    if (xvfbPid > 0) kill(xvfbPid, SIGKILL);
    const char message[] = "editor_e2e: the whole run took too long\n";
    ssize_t ignored = write(2, message, sizeof message - 1);
    (void)ignored;
    _exit(1);
}

// Waits for a child; false when it is still running at the deadline.
bool Reap(pid_t pid, double seconds, int& status) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

void Stop(volatile sig_atomic_t& pid) {
    if (pid <= 0) return;
    int status;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    pid = 0;
}

// ---- The X server --------------------------------------------------------------
Display* display = nullptr;

int IgnoreXError(Display*, XErrorEvent*) { return 0; }  // a window may vanish at any time

// Xvfb picks a free display itself (others' servers share this machine) and
// writes its number once it listens.
std::string StartXvfb(const fs::path& log) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    xvfbPid = pid;
    std::string number;
    pollfd reader{fds[0], POLLIN, 0};
    char c;
    while (poll(&reader, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
}

// A virtual X server and our connection to it; "" or why not.
std::string BringUpX() {
    fs::path log = fs::temp_directory_path() / ("editor_e2e_xvfb_" + std::to_string(getpid()) + ".log");
    std::string name = StartXvfb(log);
    display = name.empty() ? nullptr : XOpenDisplay(name.c_str());
    if (!display) {
        std::ifstream in(log);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        return "Xvfb did not come up (Debian package xvfb):\n" + text;
    }
    fs::remove(log);
    setenv("DISPLAY", name.c_str(), 1);
    XSetErrorHandler(IgnoreXError);
    int event, error, major, minor;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) return "the X server lacks XTest";
    return "";
}

void KeepGoingWithoutX(Display*, void*) {}

// Kills the X server under everything; our connection to it is dropped
// (not closed: that would need the server) and a new server comes up.
std::string KillX(const std::function<void()>& whileGone) {
    XSetIOErrorExitHandler(display, KeepGoingWithoutX, nullptr);
    Stop(xvfbPid);
    display = nullptr;
    whileGone();
    return BringUpX();
}

class XServer : public testing::Environment {
public:
    void SetUp() override {
        std::string why = BringUpX();
        if (!why.empty()) FAIL() << why;
    }
    void TearDown() override {
        if (display) XCloseDisplay(display);
        display = nullptr;
        Stop(xvfbPid);
    }
};

// ---- One run of tessary ----------------------------------------------------------
class EditorRun : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(display, nullptr);
        folder = MakeScratchDir();
        fixture = FixtureFile();
        palette = FixturePalette();
    }
    void TearDown() override {
        if (HasFailure()) SaveScreenshot();
        Stop(tessaryPid);
        if (HasFailure()) std::printf("what tessary wrote:\n%s", Output().c_str());
        RemoveTree(folder);
        std::error_code ignored;
        fs::remove(OutPath(), ignored);
        fs::remove(ErrPath(), ignored);
    }

    // Writes the fixture at NAME (relative to the folder) and starts tessary
    // on it in the folder. Returns once the window carries the title, which
    // the start-up sets last (input sent earlier can be lost in it), and
    // shows the fixture's tile.
    // With `missing`, nothing is written and the editor shows the empty set.
    void Start(const std::string& name, bool missing = false) {
        fs::create_directories((folder / name).parent_path());
        if (!missing) WriteFile(folder / name, fixture);
        ASSERT_NO_FATAL_FAILURE(Launch({name}, "Tessary - " + fs::path(name).filename().string()));
        ASSERT_TRUE(GridShows("tile 0 of the fixture", missing ? Tile{} : TileZero(fixture)));
        // The window took the focus when it was shown, and SDL drops a click
        // that comes within 10 ms of taking it, counted from the first poll
        // after start-up; the screen above shows that poll has been.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    // Starts tessary with these parameters in the folder, its state folder
    // (recovery files) in the folder too; returns once a window carries
    // the title, which the start-up sets last (input sent earlier can be
    // lost in it).
    void Launch(const std::vector<std::string>& parameters, const std::string& title) {
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(folder.c_str()) != 0) _exit(127);
            int out = open(OutPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open(ErrPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            for (const char* v : {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "TESSARY_XMS_KB", "TESSARY_MOUSE"})
                unsetenv(v);
            setenv("TESSARY_SCALE", "1", 1);
            setenv("XDG_STATE_HOME", StateHome().c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(tessaryPath.c_str())};
            for (const std::string& p : parameters) argv.push_back(const_cast<char*>(p.c_str()));
            argv.push_back(nullptr);
            execv(tessaryPath.c_str(), argv.data());
            _exit(127);
        }
        tessaryPid = pid;
        ASSERT_TRUE(Eventually("a viewable window titled \"" + title + "\"", [&] {
            window = FindWindow(display, DefaultRootWindow(display), title);
            if (window) return std::string();
            int status;
            if (waitpid(tessaryPid, &status, WNOHANG) == tessaryPid) {
                tessaryPid = 0;
                return "tessary ended at start-up:\n" + Output();
            }
            return std::string("none");
        }));
    }

    fs::path StateHome() const { return folder / "state"; }
    fs::path OutPath() const { return folder.string() + ".out"; }
    fs::path ErrPath() const { return folder.string() + ".err"; }
    std::string Output() const {
        auto text = [](const fs::path& p) {
            std::vector<uint8_t> b = ReadFile(p);
            return std::string(b.begin(), b.end());
        };
        return "--- stdout:\n" + text(OutPath()) + "--- stderr:\n" + text(ErrPath());
    }

    // Polls until check() has nothing to object; its last objection is the
    // failure message.
    testing::AssertionResult Eventually(const std::string& what, const std::function<std::string()>& check) {
        auto deadline = Clock::now() + std::chrono::duration<double>(kStepSeconds);
        std::string objection;
        while (!(objection = check()).empty()) {
            if (Clock::now() > deadline)
                return testing::AssertionFailure() << "waited in vain for " << what << ": " << objection;
            std::this_thread::sleep_for(kPollInterval);
        }
        return testing::AssertionSuccess();
    }

    testing::AssertionResult TitleBecomes(const std::string& expected) {
        return Eventually("the title \"" + expected + "\"", [&] {
            std::string title = WindowTitle(display, window);
            return title == expected ? "" : "the title is \"" + title + "\"";
        });
    }

    // The window's pixels as 0xRRGGBB; empty once it is gone.
    std::vector<uint32_t> Grab() {
        WindowPixels pixels = ReadWindow(display, window);
        if (pixels.width != kWidth || pixels.height != kHeight) return {};
        return pixels.rgb;
    }

    testing::AssertionResult PixelBecomes(const std::string& what, Spot at, uint32_t colour) {
        return Eventually(what, [&] {
            std::vector<uint32_t> screen = Grab();
            if (screen.empty()) return std::string("the window is gone");
            uint32_t got = screen[at.y * kWidth + at.x];
            return got == colour ? "" : "(" + std::to_string(at.x) + ", " + std::to_string(at.y) + ") shows " +
                                            Hex(got) + ", expected " + Hex(colour);
        });
    }

    // Every cell of the edit grid, looked at near its top-left corner, shows
    // the colour of the tile's pixel.
    testing::AssertionResult GridShows(const std::string& what, const Tile& tile) {
        return Eventually(what, [&] {
            std::vector<uint32_t> screen = Grab();
            if (screen.empty()) return std::string("the window is gone");
            std::string wrong;
            int count = 0;
            for (int y = 0; y < kTileSide; ++y)
                for (int x = 0; x < kTileSide; ++x) {
                    uint32_t got = screen[(kGridY + kCell * y + 6) * kWidth + kGridX + kCell * x + 6];
                    uint32_t expected = ShownColour(palette, tile[y * 8 + x]);
                    if (got != expected && ++count <= 3)
                        wrong += " cell (" + std::to_string(x) + "," + std::to_string(y) + ") shows " + Hex(got) +
                                 ", not " + Hex(expected) + " of value " + std::to_string(tile[y * 8 + x]) + ";";
                }
            return count == 0 ? "" : std::to_string(count) + " cells wrong:" + wrong;
        });
    }

    void SaveScreenshot() {
        std::vector<uint32_t> screen = display && window ? Grab() : std::vector<uint32_t>{};
        if (screen.empty() || screenshotDir.empty()) return;
        fs::create_directories(screenshotDir);
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        fs::path path = fs::path(screenshotDir) / ("e2e_" + std::string(test->name()) + ".ppm");
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        for (uint32_t p : screen) out.put(char(p >> 16)).put(char(p >> 8)).put(char(p));
        std::printf("the window at the failure: %s\n", path.c_str());
    }

    // ---- Real input ----------------------------------------------------------
    void MoveTo(Spot at) {
        int x = 0, y = 0;
        WindowOrigin(display, window, x, y);
        XTestFakeMotionEvent(display, DefaultScreen(display), x + at.x, y + at.y, CurrentTime);
        XFlush(display);
    }
    void Button(unsigned button, bool down) {
        XTestFakeButtonEvent(display, button, down, CurrentTime);
        XFlush(display);
    }
    // Presses a push button and lets go once it shows the pressed look (its
    // left edge dark), as a hand holds it for a moment: a press and release
    // that reach the editor together can go unseen.
    void PressButton(const char* name, Spot at, int width, int height) {
        MoveTo({at.x + width / 2, at.y + height / 2});
        Button(Button1, true);
        testing::AssertionResult pressed =
            PixelBecomes(std::string(name) + " pressed", {at.x + 1, at.y + height / 2}, kDarkGrey);
        Button(Button1, false);
        ASSERT_TRUE(pressed);
    }
    void PressPromptButton(const char* name, int x) {
        PressButton(name, {kDialogX + x, kDialogY + 100}, 75, 24);
    }
    void Key(KeySym symbol) {
        KeyCode code = XKeysymToKeycode(display, symbol);
        bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
        KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
        if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
        XFlush(display);
    }
    // A key with modifiers held (Control_L, Shift_L, Alt_L).
    void Chord(std::initializer_list<KeySym> modifiers, KeySym symbol) {
        for (KeySym m : modifiers) XTestFakeKeyEvent(display, XKeysymToKeycode(display, m), True, CurrentTime);
        KeyCode code = XKeysymToKeycode(display, symbol);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, *m), False, CurrentTime);
        XFlush(display);
    }
    void Ctrl(KeySym symbol) { Chord({XK_Control_L}, symbol); }
    void Alt(KeySym symbol) { Chord({XK_Alt_L}, symbol); }

    testing::AssertionResult FileBecomes(const std::string& what, const fs::path& path,
                                         const std::vector<uint8_t>& expected) {
        return Eventually(what, [&] {
            std::string difference = FirstDifference(ReadFile(path), expected);
            return difference.empty() ? "" : path.filename().string() + ": " + difference;
        });
    }
    testing::AssertionResult DialogGone() {
        return PixelBecomes("the dialog gone", kDialogTitleBar, kLightGrey);
    }
    // The window once two grabs a moment apart agree (the pointer has come to
    // rest where it was sent).
    std::vector<uint32_t> SettledScreen() {
        std::vector<uint32_t> last = Grab();
        for (int i = 0; i < 50; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::vector<uint32_t> now = Grab();
            if (now == last) return now;
            last = now;
        }
        return last;
    }
    // Where the window differs from an earlier grab; empty when it does not.
    std::string ScreenDifference(const std::vector<uint32_t>& earlier) {
        std::vector<uint32_t> now = Grab();
        if (now.size() != earlier.size()) return "the window is gone";
        int count = 0, first = -1;
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i] != earlier[i] && count++ == 0) first = static_cast<int>(i);
        if (count == 0) return "";
        return std::to_string(count) + " pixels differ, the first at (" + std::to_string(first % kWidth) + ", " +
               std::to_string(first / kWidth) + "): " + Hex(now[first]) + " for " + Hex(earlier[first]);
    }
    // Ctrl+S and Enter on the name offered: the file is written where it was
    // opened from.
    void SaveInPlace(const std::string& what, const std::vector<uint8_t>& expected) {
        Ctrl(XK_s);
        ASSERT_TRUE(PixelBecomes("the Save dialog's name field", kNameField, kLightYellow));
        Key(XK_Return);
        ASSERT_TRUE(DialogGone());
        ASSERT_TRUE(FileBecomes(what, folder / "fixture.til", expected));
    }
    // A menu open: its item's row shows the menu's face far right of the
    // header.
    testing::AssertionResult MenuShown(const MenuChoice& menu) {
        return PixelBecomes(std::string(menu.name) + ": the menu open",
                            {menu.headerX + 100, kFirstItemY + kItemPitch * menu.item + 9}, kLightGrey);
    }
    // Press and release on one spot, the release once the press is seen.
    void ClickAt(Spot at, const std::string& seen, Spot where, uint32_t colour) {
        MoveTo(at);
        Button(Button1, true);
        testing::AssertionResult pressed = PixelBecomes(seen, where, colour);
        Button(Button1, false);
        ASSERT_TRUE(pressed);
    }

    // A tool key shows nothing on the screen: a moment for it to be read
    // before the press that uses the tool, as a hand takes one.
    void ToolKey(char digit) {
        Type(std::string(1, digit));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // Printable ASCII has the character's own code as its key symbol.
    void Type(const std::string& text) {
        for (char c : text) Key(static_cast<KeySym>(c));
    }

    // Presses the header, moves onto the item once the menu is open and lets
    // go once the item shows it is chosen. Each step waits for the last: a
    // press that reached the editor together with the move would land on
    // what lies under the item, and a release together with the move would
    // leave the menu before it saw the pointer on the item.
    void ChooseMenu(const MenuChoice& menu) {
        int itemY = kFirstItemY + kItemPitch * menu.item + 9;
        MoveTo({menu.headerX + menu.headerWidth / 2, kMenuBarMiddle});
        Button(Button1, true);
        testing::AssertionResult chosen =
            PixelBecomes(std::string(menu.name) + ": the menu open", {menu.headerX + 100, itemY}, kLightGrey);
        if (chosen) {
            MoveTo({menu.headerX + 50, itemY});
            chosen = PixelBecomes(std::string(menu.name) + " highlighted", {menu.headerX + 3, itemY}, kDarkGrey);
        }
        Button(Button1, false);
        MoveTo(kRest);
        ASSERT_TRUE(chosen);
    }

    // Paints cell (x, y) with the colour of the button (left 3, right 0) and
    // lets go once the cell shows it, as a hand holds a button for a moment.
    void DrawAt(Tile& tile, int x, int y, unsigned button) {
        tile[y * 8 + x] = button == Button1 ? 3 : 0;
        PressAt(tile, x, y, button);
    }
    // Presses on cell (x, y) and lets go once the grid shows `expected`.
    void PressAt(const Tile& tile, int x, int y, unsigned button) {
        MoveTo({kGridX + kCell * x + 20, kGridY + kCell * y + 19});
        Button(button, true);
        testing::AssertionResult shown = GridShows("the pixel drawn at " + std::to_string(x) + "," +
                                                       std::to_string(y), tile);
        Button(button, false);
        MoveTo(kRest);
        ASSERT_TRUE(shown);
    }

    // A press and release sent together, as a touchpad tap, a remote desktop
    // or an automation tool sends them.
    void Tap(int x, int y, unsigned button) {
        MoveTo({kGridX + kCell * x + 20, kGridY + kCell * y + 19});
        Button(button, true);
        Button(button, false);
    }

    // The close button of a window manager.
    void CloseWindow() { ASSERT_TRUE(AskToClose(display, window)) << "the window does not take WM_DELETE_WINDOW"; }

    testing::AssertionResult PromptShown() {
        return Eventually("the unsaved-changes prompt", [&] {
            std::vector<uint32_t> s = Grab();
            if (s.empty()) return std::string("the window is gone");
            bool dialog = s[kDialogTitleBar.y * kWidth + kDialogTitleBar.x] == kDarkBlue;
            bool field = s[kNameField.y * kWidth + kNameField.x] == kLightYellow;
            return std::string(dialog && !field ? "" : "no dialog without a name field");
        });
    }

    // tessary ends by itself with status 0 after printing its banner and a
    // bare number.
    void ExpectCleanEnd() {
        int status = 0;
        bool ended = Reap(tessaryPid, kStepSeconds, status);
        if (ended) tessaryPid = 0;
        ASSERT_TRUE(ended) << "tessary still runs after its window was closed";
        window = 0;
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << Output();
        std::vector<uint8_t> out = ReadFile(OutPath());
        std::istringstream lines(std::string(out.begin(), out.end()));
        std::vector<std::string> all;
        for (std::string line; std::getline(lines, line);) all.push_back(line);
        ASSERT_EQ(all.size(), 3u) << "expected the two banner lines and the number\n" << Output();
        EXPECT_FALSE(all[2].empty()) << Output();
        EXPECT_EQ(all[2].find_first_not_of("0123456789"), std::string::npos) << Output();
    }

    // tessary ends by itself with this exit status.
    void ExpectEndWith(int expected) {
        int status = 0;
        bool ended = Reap(tessaryPid, kStepSeconds, status);
        if (ended) tessaryPid = 0;
        ASSERT_TRUE(ended) << "tessary still runs";
        window = 0;
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == expected)
            << "status " << status << ", expected exit " << expected << "\n" << Output();
    }

    // The one line on standard error that names the recovery file; the
    // file is in the state folder under NAME-YYYYMMDD-HHMMSS.til.
    fs::path RecoveryFileNamed(const std::string& base) {
        std::vector<uint8_t> err = ReadFile(ErrPath());
        std::istringstream lines(std::string(err.begin(), err.end()));
        const std::string lead = "tessary: unsaved tiles kept in ";
        std::vector<std::string> ours;  // a sanitizer build adds its own lines
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("tessary:", 0) == 0) ours.push_back(line);
        EXPECT_EQ(ours.size(), 1u) << Output();
        if (ours.empty() || ours[0].rfind(lead, 0) != 0) {
            ADD_FAILURE() << "no line naming the kept file\n" << Output();
            return {};
        }
        fs::path path = ours[0].substr(lead.size());
        EXPECT_EQ(path.parent_path(), StateHome() / "tessary");
        std::string name = path.filename().string();
        EXPECT_EQ(name.size(), base.size() + 20) << name;
        EXPECT_EQ(name.rfind(base + "-", 0), 0u) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".til") << name;
        return path;
    }

    // Black pixels on the line below a dialog's name box, where a dialog
    // says why it cannot go on.
    testing::AssertionResult ReasonShown() {
        return Eventually("a reason below the name box", [&] {
            std::vector<uint32_t> s = Grab();
            if (s.empty()) return std::string("the window is gone");
            int ink = 0;
            for (int y = kDialogY + 84; y < kDialogY + 100; ++y)
                for (int x = kDialogX + 25; x < kDialogX + 400; ++x) ink += s[y * kWidth + x] == 0;
            return ink > 50 ? std::string() : std::to_string(ink) + " black pixels there";
        });
    }

    testing::AssertionResult NoDialog() { return PixelBecomes("no dialog", kDialogTitleBar, kLightGrey); }

    // Replaces the text of the dialog's name box.
    void TypeName(size_t shownLength, const std::string& name) {
        for (size_t i = 0; i <= shownLength; ++i) Key(XK_BackSpace);  // one to spare
        Type(name);
        Key(XK_Return);
    }

    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            names.push_back(fs::relative(entry.path(), folder).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
    std::vector<uint8_t> fixture;
    Palette palette;
    Window window = 0;
};

// Drawing with both buttons, a scroll button and Rotate from the menu, then
// File, Save... with a name typed in: the new file is the fixture with
// exactly those pixels changed; closing the window then ends the editor.
TEST_F(EditorRun, DrawScrollRotateAndSaveUnderANewName) {
    ASSERT_NO_FATAL_FAILURE(Start("fixture.til"));
    Tile tile = TileZero(fixture);

    ASSERT_NO_FATAL_FAILURE(DrawAt(tile, 1, 2, Button1));
    ASSERT_NO_FATAL_FAILURE(DrawAt(tile, 6, 0, Button1));
    ASSERT_NO_FATAL_FAILURE(DrawAt(tile, 5, 6, Button3));

    ASSERT_NO_FATAL_FAILURE(PressButton("the scroll-right button", kScrollRightButton, 19, 19));
    tile = ScrolledRight(tile);
    ASSERT_TRUE(GridShows("the tile scrolled right", tile));

    ASSERT_NO_FATAL_FAILURE(ChooseMenu(kOptionsRotate));
    tile = Rotated(tile);
    ASSERT_TRUE(GridShows("the tile rotated", tile));

    ASSERT_NO_FATAL_FAILURE(ChooseMenu(kFileSave));
    ASSERT_TRUE(PixelBecomes("the Save dialog's name field", kNameField, kLightYellow));
    for (size_t i = 0; i <= std::string("fixture.til").size(); ++i) Key(XK_BackSpace);  // one to spare
    Type("saved.til");
    Key(XK_Return);
    ASSERT_TRUE(TitleBecomes("Tessary - saved.til"));

    std::vector<uint8_t> expected = SavedFile(fixture, tile);
    EXPECT_EQ(FirstDifference(ReadFile(folder / "saved.til"), expected), "");
    EXPECT_EQ(ReadFile(folder / "fixture.til"), fixture) << "the fixture was written to";

    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd());
}

// Closing the window with unsaved drawing asks; "No" ends without writing.
TEST_F(EditorRun, CloseWithUnsavedDrawingAndAnswerNo) {
    ASSERT_NO_FATAL_FAILURE(Start("fixture.til"));
    Tile tile = TileZero(fixture);
    ASSERT_NO_FATAL_FAILURE(DrawAt(tile, 4, 4, Button1));

    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    ASSERT_TRUE(PromptShown());
    ASSERT_NO_FATAL_FAILURE(PressPromptButton("No", kPromptNoX));
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd());
    EXPECT_EQ(ReadFile(folder / "fixture.til"), fixture) << "the fixture was written to";
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"fixture.til"});
}

// The system window's title names the file (without its folder) and gains a
// leading "*" with the first change; "Cancel" at the prompt keeps editing.
TEST_F(EditorRun, TitleShowsTheFileAndUnsavedChanges) {
    ASSERT_NO_FATAL_FAILURE(Start("tiles/fixture.til"));
    EXPECT_EQ(WindowTitle(display, window), "Tessary - fixture.til");
    Tile tile = TileZero(fixture);
    ASSERT_NO_FATAL_FAILURE(DrawAt(tile, 0, 7, Button3));
    ASSERT_TRUE(TitleBecomes("*Tessary - fixture.til"));

    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    ASSERT_TRUE(PromptShown());
    ASSERT_NO_FATAL_FAILURE(PressPromptButton("Cancel", kPromptCancelX));
    ASSERT_TRUE(PixelBecomes("the prompt gone", kDialogTitleBar, kLightGrey));
    EXPECT_EQ(WindowTitle(display, window), "*Tessary - fixture.til");
    EXPECT_EQ(waitpid(tessaryPid, nullptr, WNOHANG), 0) << "tessary ended after Cancel";

    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    ASSERT_TRUE(PromptShown());
    ASSERT_NO_FATAL_FAILURE(PressPromptButton("No", kPromptNoX));
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd());
}

// Quick clicks, one after another without waiting for the screen, each
// paint their cell.
TEST_F(EditorRun, QuickClicksAreNotLost) {
    ASSERT_NO_FATAL_FAILURE(Start("fixture.til"));
    Tile tile = TileZero(fixture);
    for (int x = 0; x < 8; ++x) {
        Tap(x, 1, Button1);
        tile[8 + x] = 3;
    }
    for (int x = 0; x < 8; x += 2) {
        Tap(x, 1, Button3);
        tile[8 + x] = 0;
    }
    MoveTo(kRest);
    ASSERT_TRUE(GridShows("every tapped cell painted", tile));
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    ASSERT_TRUE(PromptShown());
    ASSERT_NO_FATAL_FAILURE(PressPromptButton("No", kPromptNoX));
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd());
}

// ---- Names and dialogs ---------------------------------------------------------

// The window once it has stopped changing (the pointer come to rest).
std::vector<uint32_t> Settled(const std::function<std::vector<uint32_t>()>& grab) {
    std::vector<uint32_t> last = grab();
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::vector<uint32_t> now = grab();
        if (now == last) break;
        last = now;
    }
    return last;
}

class NameDialogRun : public EditorRun {
protected:
    // Sends a key to the Save dialog's name box and waits until the box
    // shows it, as a typist's keys come one after another.
    void KeyInField(KeySym symbol) {
        std::vector<uint32_t> before = Grab();
        Key(symbol);
        ASSERT_TRUE(Eventually("the key in the box", [&] {
            std::vector<uint32_t> now = Grab();
            for (int y = kDialogY + 62; y < kDialogY + 79 && !now.empty(); ++y)
                for (int x = kDialogX + 27; x < kDialogX + 389; ++x)
                    if (now[y * kWidth + x] != before[y * kWidth + x]) return std::string();
            return std::string("the field unchanged");
        }));
    }
};

// A name much longer than the Save dialog's box shows, saved in full; the
// screen after a dialog is the screen before it.
TEST_F(NameDialogRun, ALongNameIsSavedInFullAndTheDialogLeavesNothingBehind) {
    const std::string name = "a_tile_set_with_a_name_much_longer_than_its_box_can_show_at_once.til";
    ASSERT_EQ(name.size(), 68u);
    ASSERT_NO_FATAL_FAILURE(Start("fixture.til"));
    Tile tile = TileZero(fixture);
    ASSERT_NO_FATAL_FAILURE(DrawAt(tile, 2, 3, Button1));
    std::vector<uint32_t> before = Settled([this] { return Grab(); });

    ASSERT_NO_FATAL_FAILURE(ChooseMenu(kFileSave));
    ASSERT_TRUE(PixelBecomes("the Save dialog's name field", kNameField, kLightYellow));
    for (size_t i = 0; i <= std::string("fixture.til").size(); ++i) Key(XK_BackSpace);
    for (char c : name) ASSERT_NO_FATAL_FAILURE(KeyInField(static_cast<KeySym>(c)));
    Key(XK_Return);
    ASSERT_TRUE(TitleBecomes("Tessary - " + name));
    EXPECT_EQ(FirstDifference(ReadFile(folder / name), SavedFile(fixture, tile)), "");
    // Only the file box at the bottom shows something new.
    EXPECT_TRUE(Eventually("the dialog gone, the rest as before", [&] {
        std::vector<uint32_t> now = Grab();
        if (now.empty()) return std::string("the window is gone");
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                bool fileBox = y >= 442 && y <= 461 && x >= 46 && x <= 623;
                if (!fileBox && now[y * kWidth + x] != before[y * kWidth + x])
                    return "(" + std::to_string(x) + ", " + std::to_string(y) + ") differs";
            }
        return std::string();
    }));

    // Saved again under the name it offers: the screen is exactly as before.
    ASSERT_NO_FATAL_FAILURE(DrawAt(tile, 6, 6, Button1));
    ASSERT_TRUE(TitleBecomes("*Tessary - " + name));
    before = Settled([this] { return Grab(); });
    ASSERT_NO_FATAL_FAILURE(ChooseMenu(kFileSave));
    ASSERT_TRUE(PixelBecomes("the Save dialog's name field", kNameField, kLightYellow));
    Key(XK_Return);
    ASSERT_TRUE(TitleBecomes("Tessary - " + name));
    EXPECT_TRUE(Eventually("the screen as before the dialog", [&] {
        std::vector<uint32_t> now = Grab();
        int differing = 0;
        for (size_t i = 0; i < now.size() && i < before.size(); ++i) differing += now[i] != before[i];
        return now.size() == before.size() && differing == 0 ? std::string()
                                                             : std::to_string(differing) + " pixels differ";
    }));
    EXPECT_EQ(FirstDifference(ReadFile(folder / name), SavedFile(fixture, tile)), "");
    EXPECT_EQ(ReadFile(folder / "fixture.til"), fixture);

    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd());
}

// Enter on an empty name says why and keeps the box: what is typed next
// goes into it, at the caret that the arrow keys, Home and End move.
TEST_F(NameDialogRun, EnterOnAnEmptyNameThenTypingGoesIntoTheBox) {
    ASSERT_NO_FATAL_FAILURE(Start("fixture.til"));
    Tile tile = TileZero(fixture);
    ASSERT_NO_FATAL_FAILURE(DrawAt(tile, 7, 7, Button1));
    ASSERT_NO_FATAL_FAILURE(ChooseMenu(kFileSave));
    ASSERT_TRUE(PixelBecomes("the Save dialog's name field", kNameField, kLightYellow));
    for (size_t i = 0; i <= std::string("fixture.til").size(); ++i) Key(XK_BackSpace);
    Key(XK_Return);
    ASSERT_TRUE(Eventually("the reason line below the box", [&] {
        std::vector<uint32_t> s = Grab();
        if (s.empty()) return std::string("the window is gone");
        int ink = 0;
        for (int y = kDialogY + 84; y < kDialogY + 100; ++y)
            for (int x = kDialogX + 25; x < kDialogX + 395; ++x) ink += s[y * kWidth + x] == Rgb(0, 0, 0);
        return ink > 30 ? std::string() : std::to_string(ink) + " black pixels";
    }));
    // "typed.til", put together with the caret keys.
    const KeySym keys[] = {'y', 'p', 'd', '.', 't', 'l', XK_Left, 'i', XK_Left, XK_Left, XK_Left, XK_Left, 'e',
                           XK_Home, 't', 'x', XK_Left, XK_Delete, XK_End, 'x', XK_BackSpace};
    for (KeySym k : keys)
        ASSERT_NO_FATAL_FAILURE(KeyInField(k));
    Key(XK_Return);
    ASSERT_TRUE(TitleBecomes("Tessary - typed.til"));
    EXPECT_EQ(FirstDifference(ReadFile(folder / "typed.til"), SavedFile(fixture, tile)), "");
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd());
}

// A file named on the command line that is not there yet: the editor starts
// with the empty set under that name, and the first Save writes it.
TEST_F(EditorRun, AMissingFileNamedAtStartIsWhatTheFirstSaveWrites) {
    ASSERT_NO_FATAL_FAILURE(Start("new.til", true));
    Tile tile{};
    ASSERT_NO_FATAL_FAILURE(DrawAt(tile, 1, 1, Button1));
    ASSERT_TRUE(TitleBecomes("*Tessary - new.til"));
    ASSERT_NO_FATAL_FAILURE(ChooseMenu(kFileSave));
    ASSERT_TRUE(PixelBecomes("the Save dialog's name field", kNameField, kLightYellow));
    Key(XK_Return);  // the name offered
    ASSERT_TRUE(TitleBecomes("Tessary - new.til"));
    std::vector<uint8_t> saved = ReadFile(folder / "new.til");
    ASSERT_EQ(saved.size(), size_t(kPaletteBytes + kPixelBytes));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(std::equal(kShades[i], kShades[i] + 3, saved.begin() + 3 * i)) << "shade " << i;
    std::vector<uint8_t> pixels(saved.begin() + kPaletteBytes, saved.end()), expected(kPixelBytes, 0);
    expected[1 * 8 + 1] = 3;
    EXPECT_TRUE(pixels == expected) << "tile 0 with the one pixel drawn, the rest empty";
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"new.til"});
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd());
}

// A stroke, Rotate, a colour value and Clear tile, each undone and redone
// with Ctrl+Z and Ctrl+Y; after each the file saved with Ctrl+S holds the
// expected bytes. Undoing back to the file as opened takes the "*" from
// the title.
TEST_F(EditorRun, UndoAndRedoEachKindOfStepAndSave) {
    ASSERT_NO_FATAL_FAILURE(Start("fixture.til"));
    Tile opened = TileZero(fixture), tile = opened;

    // One stroke over three cells.
    MoveTo({kGridX + kCell * 1 + 20, kGridY + kCell * 2 + 19});
    Button(Button1, true);
    for (int x = 1; x <= 3; ++x) {
        tile[2 * 8 + x] = 3;
        MoveTo({kGridX + kCell * x + 20, kGridY + kCell * 2 + 19});
        ASSERT_TRUE(GridShows("the stroke at " + std::to_string(x) + ",2", tile));
    }
    Button(Button1, false);
    MoveTo(kRest);
    ASSERT_TRUE(TitleBecomes("*Tessary - fixture.til"));
    Ctrl(XK_z);
    ASSERT_TRUE(GridShows("the stroke undone", opened));
    ASSERT_TRUE(TitleBecomes("Tessary - fixture.til"));
    Ctrl(XK_y);
    ASSERT_TRUE(GridShows("the stroke redone", tile));
    ASSERT_TRUE(TitleBecomes("*Tessary - fixture.til"));
    ASSERT_NO_FATAL_FAILURE(SaveInPlace("the stroke saved", SavedFile(fixture, tile)));
    EXPECT_EQ(WindowTitle(display, window), "Tessary - fixture.til");
    Ctrl(XK_z);
    ASSERT_TRUE(TitleBecomes("*Tessary - fixture.til"));
    ASSERT_NO_FATAL_FAILURE(SaveInPlace("the stroke undone, saved", SavedFile(fixture, opened)));
    Ctrl(XK_y);
    ASSERT_TRUE(GridShows("the stroke redone", tile));
    ASSERT_NO_FATAL_FAILURE(SaveInPlace("the stroke redone, saved", SavedFile(fixture, tile)));

    // Rotate.
    ASSERT_NO_FATAL_FAILURE(ChooseMenu(kOptionsRotate));
    Tile rotated = Rotated(tile);
    ASSERT_TRUE(GridShows("the tile rotated", rotated));
    Ctrl(XK_z);
    ASSERT_TRUE(GridShows("Rotate undone", tile));
    ASSERT_NO_FATAL_FAILURE(SaveInPlace("Rotate undone, saved", SavedFile(fixture, tile)));
    Ctrl(XK_y);
    ASSERT_TRUE(GridShows("Rotate redone", rotated));
    ASSERT_NO_FATAL_FAILURE(SaveInPlace("Rotate redone, saved", SavedFile(fixture, rotated)));
    tile = rotated;

    // A colour value: Pick (key 4) takes the top-right cell's colour for the
    // left button; its red box gets 7 and Enter.
    uint8_t v = tile[7];
    ToolKey('4');
    ASSERT_NO_FATAL_FAILURE(PressAt(tile, 7, 0, Button1));  // Pick paints nothing
    ToolKey('1');
    std::vector<uint32_t> before = Grab();
    MoveTo({438, 270});  // the red box's caption: a press there edits the box
    Button(Button1, true);
    Button(Button1, false);
    ASSERT_TRUE(Eventually("the red box edited, its caret shown", [&] {
        std::vector<uint32_t> now = Grab();
        for (int y = 262; y < 280; ++y)
            for (int x = 460; x < 486; ++x)
                if (!now.empty() && now[y * kWidth + x] != before[y * kWidth + x]) return std::string();
        return std::string("no change in the box");
    }));
    MoveTo(kRest);
    for (int i = 0; i < 3; ++i) Key(XK_BackSpace);
    Type("7");
    Key(XK_Return);
    Spot cellV{kGridX + kCell * 7 + 6, kGridY + 6};
    std::vector<uint8_t> withRed7 = SavedFile(fixture, tile);
    withRed7[3 * v] = 7;
    Palette changed = palette;
    changed[v][0] = 7;
    ASSERT_TRUE(PixelBecomes("colour " + std::to_string(v) + " with red 7", cellV, ShownColour(changed, v)));
    Ctrl(XK_z);
    ASSERT_TRUE(PixelBecomes("the colour value undone", cellV, ShownColour(palette, v)));
    ASSERT_NO_FATAL_FAILURE(SaveInPlace("the colour undone, saved", SavedFile(fixture, tile)));
    Ctrl(XK_y);
    ASSERT_TRUE(PixelBecomes("the colour value redone", cellV, ShownColour(changed, v)));
    ASSERT_NO_FATAL_FAILURE(SaveInPlace("the colour redone, saved", withRed7));
    palette = changed;

    // Clear tile fills with the right colour, 0.
    ASSERT_NO_FATAL_FAILURE(ChooseMenu(kFileClear));
    Tile cleared{};
    ASSERT_TRUE(GridShows("the tile cleared", cleared));
    Chord({XK_Control_L}, XK_z);
    ASSERT_TRUE(GridShows("Clear tile undone", tile));
    ASSERT_NO_FATAL_FAILURE(SaveInPlace("Clear tile undone, saved", withRed7));
    Chord({XK_Control_L, XK_Shift_L}, XK_z);  // redo, as Ctrl+Y
    ASSERT_TRUE(GridShows("Clear tile redone by Ctrl+Shift+Z", cleared));
    std::vector<uint8_t> clearedFile = withRed7;
    std::fill(clearedFile.begin() + kPaletteBytes, clearedFile.begin() + kPaletteBytes + 64, 0);
    ASSERT_NO_FATAL_FAILURE(SaveInPlace("Clear tile redone, saved", clearedFile));

    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd());
}

// A stroke on tile 0, then Page Down five times: Ctrl+Z brings tile 0 back
// and undoes the stroke there.
TEST_F(EditorRun, UndoOfAStepOnTileZeroShowsTileZero) {
    ASSERT_NO_FATAL_FAILURE(Start("fixture.til"));
    Tile tile = TileZero(fixture);
    ASSERT_NO_FATAL_FAILURE(DrawAt(tile, 4, 4, Button1));
    for (int i = 0; i < 5; ++i) Key(XK_Next);
    ASSERT_TRUE(GridShows("tile 5", TileOf(fixture, 5)));
    Ctrl(XK_z);
    ASSERT_TRUE(GridShows("tile 0 as opened", TileZero(fixture)));
    Ctrl(XK_y);
    ASSERT_TRUE(GridShows("tile 0 redrawn", tile));
    ASSERT_TRUE(TitleBecomes("*Tessary - fixture.til"));
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    ASSERT_TRUE(PromptShown());
    Type("n");  // No
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd());
    EXPECT_EQ(ReadFile(folder / "fixture.til"), fixture);
}

// The keys of the commands, each judged by what the window shows.
TEST_F(EditorRun, EveryCommandKey) {
    ASSERT_NO_FATAL_FAILURE(Start("fixture.til"));
    Tile zero = TileZero(fixture);
    Key(XK_Next);
    ASSERT_TRUE(GridShows("Page Down: tile 1", TileOf(fixture, 1)));
    Key(XK_Prior);
    ASSERT_TRUE(GridShows("Page Up: tile 0", zero));
    Ctrl(XK_Next);
    ASSERT_TRUE(GridShows("Ctrl+Page Down: tile 10", TileOf(fixture, 10)));
    Ctrl(XK_Prior);
    ASSERT_TRUE(GridShows("Ctrl+Page Up: tile 0", zero));

    Tile tile = zero;
    const struct {
        KeySym key;
        int dx, dy;
    } arrows[] = {{XK_Right, 1, 0}, {XK_Down, 0, 1}, {XK_Left, -1, 0}, {XK_Up, 0, -1}, {XK_Up, 0, -1}};
    for (const auto& a : arrows) {
        Key(a.key);
        tile = Scrolled(tile, a.dx, a.dy);
        ASSERT_TRUE(GridShows("scrolled by an arrow key " + std::to_string(a.dx) + "," + std::to_string(a.dy), tile));
    }

    // Ctrl+C here, Ctrl+V on tile 1.
    Ctrl(XK_c);
    Key(XK_Next);
    ASSERT_TRUE(GridShows("tile 1", TileOf(fixture, 1)));
    Ctrl(XK_v);
    ASSERT_TRUE(GridShows("tile 1 with the copy pasted", tile));

    // 2, 3 and 4 choose xFill, yFill and Pick, 1 Dot again; on a cleared
    // tile the fills have runs to fill.
    ASSERT_NO_FATAL_FAILURE(ChooseMenu(kFileClear));
    Tile dot{};
    ASSERT_TRUE(GridShows("cleared", dot));
    ToolKey('2');
    for (int x = 0; x < 8; ++x) dot[3 * 8 + x] = 3;
    ASSERT_NO_FATAL_FAILURE(DrawAt(dot, 5, 3, Button1));
    ToolKey('3');
    for (int y = 4; y < 8; ++y) dot[y * 8 + 2] = 3;
    ASSERT_NO_FATAL_FAILURE(DrawAt(dot, 2, 6, Button1));
    ToolKey('4');  // Pick with the right button: the right colour becomes 3
    ASSERT_NO_FATAL_FAILURE(PressAt(dot, 2, 6, Button3));
    ASSERT_TRUE(PixelBecomes("the right swatch picked", {365, 345}, ShownColour(palette, 3)));
    ToolKey('1');
    dot[0] = 3;
    ASSERT_NO_FATAL_FAILURE(PressAt(dot, 0, 0, Button3));
    MoveTo(kRest);

    // F10 opens the first menu, Escape closes it; Alt+O the Options menu,
    // where Down twice and Enter choose Rotate.
    std::vector<uint32_t> plain = SettledScreen();
    Key(XK_F10);
    ASSERT_TRUE(MenuShown(kFileSave));
    Key(XK_Escape);
    ASSERT_TRUE(Eventually("the menu closed", [&] { return ScreenDifference(plain); }));
    Alt(XK_o);
    ASSERT_TRUE(MenuShown(kOptionsRotate));
    Key(XK_Down);
    Key(XK_Down);
    Key(XK_Return);
    ASSERT_TRUE(GridShows("Rotate chosen by keys", Rotated(dot)));

    // Ctrl+O asks about the unsaved changes first, as Open does; N goes on
    // to the Open dialog, where Escape is its Cancel.
    Ctrl(XK_o);
    ASSERT_TRUE(PromptShown());
    Type("n");
    ASSERT_TRUE(PixelBecomes("the Open dialog", kNameField, kLightYellow));
    Key(XK_Escape);
    ASSERT_TRUE(DialogGone());
    // Ctrl+Q asks, as Quit does; N is No.
    Ctrl(XK_q);
    ASSERT_TRUE(PromptShown());
    Type("n");
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd());
    EXPECT_EQ(ReadFile(folder / "fixture.til"), fixture);
}

// A click on a menu name leaves the menu open; a second click on an item
// chooses it. A click elsewhere closes an open menu and does nothing else.
TEST_F(EditorRun, AMenuOpenedByAClickAndAnItemChosenByAnother) {
    ASSERT_NO_FATAL_FAILURE(Start("fixture.til"));
    Tile tile = TileZero(fixture);
    const MenuChoice& m = kOptionsRotate;
    int itemY = kFirstItemY + kItemPitch * m.item + 9;
    Spot header{m.headerX + m.headerWidth / 2, kMenuBarMiddle};
    ASSERT_NO_FATAL_FAILURE(ClickAt(header, "the Options menu open", {m.headerX + 100, itemY}, kLightGrey));
    MoveTo(kRest);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(MenuShown(m)) << "the menu closed when the button came up";
    ASSERT_NO_FATAL_FAILURE(
        ClickAt({m.headerX + 50, itemY}, "Rotate highlighted", {m.headerX + 3, itemY}, kDarkGrey));
    MoveTo(kRest);
    ASSERT_TRUE(GridShows("the tile rotated", Rotated(tile)));

    // Open again, then a click on the edit grid only closes the menu.
    std::vector<uint32_t> plain = SettledScreen();
    ASSERT_NO_FATAL_FAILURE(ClickAt(header, "the Options menu open", {m.headerX + 100, itemY}, kLightGrey));
    MoveTo({kGridX + kCell * 1 + 20, kGridY + kCell * 6 + 19});
    Button(Button1, true);
    Button(Button1, false);
    MoveTo(kRest);
    ASSERT_TRUE(Eventually("the menu closed", [&] { return ScreenDifference(plain); }));
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    ASSERT_TRUE(PromptShown());
    ASSERT_NO_FATAL_FAILURE(PressPromptButton("No", kPromptNoX));
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd());
}

// Escape is Cancel in the Save dialog, the About box and the prompt; Y at
// the prompt is Yes: the Save dialog, whose Enter saves and ends.
TEST_F(EditorRun, EscapeInTheDialogsAndYesByY) {
    ASSERT_NO_FATAL_FAILURE(Start("fixture.til"));
    Tile tile = TileZero(fixture);
    ASSERT_NO_FATAL_FAILURE(DrawAt(tile, 2, 2, Button1));
    std::vector<uint32_t> plain = SettledScreen();

    Ctrl(XK_s);
    ASSERT_TRUE(PixelBecomes("the Save dialog", kNameField, kLightYellow));
    Key(XK_Escape);
    ASSERT_TRUE(DialogGone());
    EXPECT_EQ(ReadFile(folder / "fixture.til"), fixture);

    Alt(XK_h);  // Help, its one item highlighted; Enter opens the About box
    Key(XK_Return);
    ASSERT_TRUE(PixelBecomes("the About box", kDialogTitleBar, kDarkBlue));
    Key(XK_Escape);
    ASSERT_TRUE(Eventually("the About box gone", [&] { return ScreenDifference(plain); }));

    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    ASSERT_TRUE(PromptShown());
    Key(XK_Escape);
    ASSERT_TRUE(DialogGone());
    EXPECT_EQ(waitpid(tessaryPid, nullptr, WNOHANG), 0) << "tessary ended after Escape";

    Ctrl(XK_q);
    ASSERT_TRUE(PromptShown());
    Type("y");
    ASSERT_TRUE(PixelBecomes("the Save dialog", kNameField, kLightYellow));
    Key(XK_Return);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd());
    EXPECT_EQ(FirstDifference(ReadFile(folder / "fixture.til"), SavedFile(fixture, tile)), "");
}

// File, Open... over unsaved work asks first: Cancel keeps editing, No goes
// on to the Open dialog, Yes saves and then shows the Open dialog.
// The fixture's colours, all pixels 0.
std::vector<uint8_t> BlankFile() {
    std::vector<uint8_t> file = FixtureFile();
    std::fill(file.begin() + kPaletteBytes, file.end(), 0);
    return file;
}

TEST_F(EditorRun, OpenOverUnsavedWorkAsksFirst) {
    // Saved by the editor, so with the shades in entries 0 to 3.
    std::vector<uint8_t> other = SavedFile(fixture, TileZero(fixture));
    for (int i = 0; i < 64; ++i) other[kPaletteBytes + i] = static_cast<uint8_t>(200 + i % 40);
    WriteFile(folder / "other.til", other);
    ASSERT_NO_FATAL_FAILURE(Start("fixture.til"));
    Tile tile = TileZero(fixture);
    ASSERT_NO_FATAL_FAILURE(DrawAt(tile, 1, 1, Button1));

    ASSERT_NO_FATAL_FAILURE(ChooseMenu(kFileOpen));
    ASSERT_TRUE(PromptShown());
    ASSERT_NO_FATAL_FAILURE(PressPromptButton("Cancel", kPromptCancelX));
    ASSERT_TRUE(NoDialog());
    ASSERT_TRUE(GridShows("the drawing kept", tile));

    ASSERT_NO_FATAL_FAILURE(ChooseMenu(kFileOpen));
    ASSERT_TRUE(PromptShown());
    ASSERT_NO_FATAL_FAILURE(PressPromptButton("No", kPromptNoX));
    ASSERT_TRUE(PixelBecomes("the Open dialog's name field", kNameField, kLightYellow));
    TypeName(std::string("fixture.til").size(), "other.til");
    ASSERT_TRUE(TitleBecomes("Tessary - other.til"));
    Tile otherTile = TileZero(other);
    ASSERT_TRUE(GridShows("the other file's tile 0", otherTile));

    ASSERT_NO_FATAL_FAILURE(DrawAt(otherTile, 6, 5, Button1));
    ASSERT_NO_FATAL_FAILURE(ChooseMenu(kFileOpen));
    ASSERT_TRUE(PromptShown());
    ASSERT_NO_FATAL_FAILURE(PressPromptButton("Yes", kPromptYesX));
    ASSERT_TRUE(PixelBecomes("the Save dialog's name field", kNameField, kLightYellow));
    TypeName(std::string("other.til").size(), "mine.til");
    ASSERT_TRUE(TitleBecomes("Tessary - mine.til"));
    EXPECT_EQ(FirstDifference(ReadFile(folder / "mine.til"), SavedFile(other, otherTile)), "");
    // The Open dialog follows the save.
    ASSERT_TRUE(PixelBecomes("the Open dialog after the save", kNameField, kLightYellow));
    TypeName(std::string("mine.til").size(), "fixture.til");
    ASSERT_TRUE(TitleBecomes("Tessary - fixture.til"));
    ASSERT_TRUE(GridShows("the fixture again", TileZero(fixture)));
    EXPECT_EQ(ReadFile(folder / "fixture.til"), fixture);

    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd());
}

// A PNG opened by mistake is refused with its reason; the tiles and the
// interface keep their colours.
TEST_F(EditorRun, APngOpenedByMistakeIsRefused) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (int i = 0; i < 3000; ++i) png.push_back(static_cast<uint8_t>(i * 97 + 13));
    WriteFile(folder / "picture.png", png);
    ASSERT_NO_FATAL_FAILURE(Start("fixture.til"));
    ASSERT_NO_FATAL_FAILURE(ChooseMenu(kFileOpen));
    ASSERT_TRUE(PixelBecomes("the Open dialog's name field", kNameField, kLightYellow));
    TypeName(std::string("fixture.til").size(), "picture.png");
    ASSERT_TRUE(ReasonShown());
    EXPECT_TRUE(PixelBecomes("the dialog's title bar still dark blue", kDialogTitleBar, kDarkBlue));
    EXPECT_TRUE(PixelBecomes("the name field still light yellow", kNameField, kLightYellow));
    EXPECT_TRUE(PixelBecomes("the window still light grey", kRest, kLightGrey));
    EXPECT_EQ(WindowTitle(display, window), "Tessary - fixture.til");
    ASSERT_NO_FATAL_FAILURE(PressPromptButton("Cancel", kPromptCancelX));
    ASSERT_TRUE(NoDialog());
    EXPECT_TRUE(GridShows("the tiles as they were", TileZero(fixture)));
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd());
}

// SIGTERM with unsaved drawing: the work is kept in the state folder and the
// editor ends with 128 + 15. The next start offers it; Open brings it back
// under its own name, and Save writes the drawn tiles there.
TEST_F(EditorRun, WorkKeptAfterSigtermIsOfferedAtTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(Start("tiles/fixture.til"));
    Tile tile = TileZero(fixture);
    ASSERT_NO_FATAL_FAILURE(DrawAt(tile, 2, 2, Button1));
    ASSERT_NO_FATAL_FAILURE(DrawAt(tile, 5, 7, Button3));
    kill(tessaryPid, SIGTERM);
    ASSERT_NO_FATAL_FAILURE(ExpectEndWith(128 + SIGTERM));
    fs::path kept = RecoveryFileNamed("fixture");
    ASSERT_FALSE(kept.empty());
    std::vector<uint8_t> expected = SavedFile(fixture, tile);
    EXPECT_EQ(FirstDifference(ReadFile(kept), expected), "");
    EXPECT_EQ(ReadFile(folder / "tiles/fixture.til"), fixture) << "the file itself was written to";

    WriteFile(folder / "blank.til", BlankFile());
    ASSERT_NO_FATAL_FAILURE(Launch({"blank.til"}, "Tessary - blank.til"));
    ASSERT_TRUE(PromptShown());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_NO_FATAL_FAILURE(PressPromptButton("Open", kPromptYesX));
    ASSERT_TRUE(GridShows("the recovered tile", tile));
    ASSERT_TRUE(TitleBecomes("*Tessary - fixture.til"));
    ASSERT_NO_FATAL_FAILURE(ChooseMenu(kFileSave));
    ASSERT_TRUE(PixelBecomes("the Save dialog's name field", kNameField, kLightYellow));
    Key(XK_Return);  // the name offered is the original one
    ASSERT_TRUE(TitleBecomes("Tessary - fixture.til"));
    EXPECT_EQ(FirstDifference(ReadFile(folder / "tiles/fixture.til"), expected), "");
    EXPECT_TRUE(fs::exists(kept)) << "deleted without being asked to";
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    ASSERT_NO_FATAL_FAILURE(ExpectCleanEnd());
}

// A fast drag, its steps sent without waiting for the screen, paints every
// cell on the lines between them, in each geometry.
TEST_F(EditorRun, AFastDragPaintsEveryCellOnTheLineInEachGeometry) {
    struct Geometry {
        const char* name;
        const char* option;
        int columns, rows, cell;
        std::vector<std::vector<Spot>> strokes;  // cells: the press, then each step
    };
    const Geometry geometries[] = {
        {"8x8", "", 8, 8, 36, {{{0, 1}, {3, 1}, {5, 1}, {7, 1}}, {{0, 3}, {2, 5}, {4, 7}}}},
        {"32x32", "/2", 32, 32, 9, {{{0, 3}, {10, 3}, {20, 3}, {31, 3}}, {{1, 5}, {12, 16}, {25, 29}}}},
        {"8x16", "/3", 8, 16, 18, {{{2, 0}, {2, 9}, {2, 15}}, {{0, 6}, {7, 13}}}},
    };
    WriteFile(folder / "blank.til", BlankFile());
    for (const Geometry& g : geometries) {
        SCOPED_TRACE(g.name);
        std::vector<std::string> parameters{"blank.til"};
        if (*g.option) parameters.push_back(g.option);
        ASSERT_NO_FATAL_FAILURE(Launch(parameters, "Tessary - blank.til"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::vector<uint8_t> cells(static_cast<size_t>(g.columns * g.rows), 0);
        auto centre = [&](Spot c) {
            return Spot{kGridX + g.cell * c.x + g.cell / 2 + 1, kGridY + g.cell * c.y + g.cell / 2 + 1};
        };
        // Looked at near the top-left corner, clear of the pointer that
        // hangs down to the right of its spot.
        auto corner = [&](Spot c) { return Spot{kGridX + g.cell * c.x + 3, kGridY + g.cell * c.y + 3}; };
        auto shows = [&](const std::string& what) {
            return Eventually(what, [&] {
                std::vector<uint32_t> screen = Grab();
                if (screen.empty()) return std::string("the window is gone");
                std::string wrong;
                int count = 0;
                for (int y = 0; y < g.rows; ++y)
                    for (int x = 0; x < g.columns; ++x) {
                        Spot at = corner({x, y});
                        uint8_t v = cells[y * g.columns + x];
                        if (screen[at.y * kWidth + at.x] != ShownColour(palette, v) && ++count <= 3)
                            wrong += " (" + std::to_string(x) + "," + std::to_string(y) + ") not " +
                                     std::to_string(v) + ";";
                    }
                return count == 0 ? "" : std::to_string(count) + " cells wrong:" + wrong;
            });
        };
        for (const std::vector<Spot>& stroke : g.strokes) {
            // Straight lines along a row, a column or at 45 degrees: every
            // cell between two steps is on the line.
            for (size_t i = 0; i + 1 < stroke.size(); ++i) {
                Spot a = stroke[i], b = stroke[i + 1];
                int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
                for (int k = 0; k <= steps; ++k)
                    cells[(a.y + (b.y - a.y) * k / steps) * g.columns + a.x + (b.x - a.x) * k / steps] = 3;
            }
            MoveTo(centre(stroke[0]));
            Button(Button1, true);
            testing::AssertionResult pressed = PixelBecomes("the first cell painted", corner(stroke[0]),
                                                            ShownColour(palette, 3));
            for (size_t i = 1; i < stroke.size(); ++i) MoveTo(centre(stroke[i]));
            Button(Button1, false);
            MoveTo(kRest);
            ASSERT_TRUE(pressed);
            ASSERT_TRUE(shows("every cell of the stroke painted"));
        }
        Stop(tessaryPid);
        window = 0;
    }
}

// The X server killed under an editor with unsaved drawing: the work is
// kept in the state folder and the editor ends with status 1.
TEST_F(EditorRun, TheXServerKilledUnderUnsavedWorkLeavesARecoveryFile) {
    ASSERT_NO_FATAL_FAILURE(Start("fixture.til"));
    Tile tile = TileZero(fixture);
    ASSERT_NO_FATAL_FAILURE(DrawAt(tile, 7, 0, Button1));
    ASSERT_NO_FATAL_FAILURE(DrawAt(tile, 0, 7, Button1));
    window = 0;
    std::string restarted = KillX([&] { ExpectEndWith(1); });
    ASSERT_EQ(restarted, "");
    fs::path kept = RecoveryFileNamed("fixture");
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(FirstDifference(ReadFile(kept), SavedFile(fixture, tile)), "");
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TESSARY [SCREENSHOT_DIR]\n", argv[0]);
        return 2;
    }
    tessaryPath = fs::absolute(argv[1]).string();
    if (argc > 2) screenshotDir = argv[2];
    signal(SIGALRM, Watchdog);
    alarm(kWholeRunSeconds);
    testing::AddGlobalTestEnvironment(new XServer);
    return RUN_ALL_TESTS();
}
