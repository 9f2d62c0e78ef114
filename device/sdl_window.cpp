// The window backend: the framebuffer shown in an SDL2 window, scaled by a
// whole number, with the host mouse and keyboard feeding the drivers.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "../tilefile/tile_format.h"
#include "backend.h"
#include "window.h"

// After our own names: Xlib's macros (None, Bool, ...) stay out of them.
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>
#include "pacing.h"

namespace {

using Clock = PacingClock;

constexpr int kNoWindowWaitMs = 4;
constexpr int kLongestIdleWaitMs = 250;
constexpr int kMaxScale = 16;

// SDL falls back to these when there is no display; they show nothing.
constexpr const char* kInvisibleDrivers[] = {"offscreen", "dummy", "evdev"};

bool InvisibleDriver(const char* name) {
    for (const char* d : kInvisibleDrivers)
        if (SDL_strcasecmp(name, d) == 0) return true;
    return false;
}

bool DriverExplicitlyChosen() {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    return chosen && *chosen;
}

int ScaleFromEnvironment() {
    const char* setting = std::getenv("TESSARY_SCALE");
    if (!setting || !*setting) return 0;
    char* end = nullptr;
    long scale = std::strtol(setting, &end, 10);
    if (*end != '\0' || scale < 1 || scale > kMaxScale) return 0;
    return static_cast<int>(scale);
}

int ScaleThatFits() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    return std::clamp(std::min(usable.w / kScreenWidth, usable.h / kScreenHeight), 1, kMaxScale);
}

// Window coordinates to screen pixels; a captured mouse can be left of or
// above the window, where plain division would round towards zero.
int FloorDiv(int value, int divisor) {
    int q = value / divisor;
    return (value % divisor != 0 && value < 0) ? q - 1 : q;
}

// The PC scan codes of the keys that the BIOS reports as 0 and then a code.
struct ExtendedKey {
    SDL_Keycode key;
    uint8_t scanCode;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {SDLK_UP, 72},     {SDLK_DOWN, 80},   {SDLK_LEFT, 75},     {SDLK_RIGHT, 77},  {SDLK_HOME, 71},
    {SDLK_END, 79},    {SDLK_PAGEUP, 73}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
    {SDLK_F1, 59},     {SDLK_F2, 60},     {SDLK_F3, 61},       {SDLK_F4, 62},     {SDLK_F5, 63},
    {SDLK_F6, 64},     {SDLK_F7, 65},     {SDLK_F8, 66},       {SDLK_F9, 67},     {SDLK_F10, 68},
};

struct ControlKey {
    SDL_Keycode key;
    uint8_t code;
};

constexpr ControlKey kControlKeys[] = {
    {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9}, {SDLK_ESCAPE, 27},
};

// Keys that read differently with Ctrl held.
constexpr ExtendedKey kControlExtendedKeys[] = {
    {SDLK_PAGEDOWN, kScanCtrlPageDown}, {SDLK_PAGEUP, kScanCtrlPageUp}, {SDLK_LEFT, 0x73},
    {SDLK_RIGHT, 0x74},                 {SDLK_END, 0x75},               {SDLK_HOME, 0x77},
};

void KeyDown(SDL_Keycode key, uint16_t modifiers) {
    bool ctrl = modifiers & KMOD_CTRL, shift = modifiers & KMOD_SHIFT, alt = modifiers & KMOD_LALT;
    for (const ControlKey& k : kControlKeys)
        if (k.key == key) return PushKey(k.code);
    if (key >= SDLK_a && key <= SDLK_z) {
        char letter = static_cast<char>('a' + (key - SDLK_a));
        if (ctrl && shift && letter == 'z') return PushExtendedKey(kScanCtrlShiftZ);
        if (ctrl) return PushKey(static_cast<uint8_t>(letter - 'a' + 1));
        if (alt) return PushExtendedKey(ScanCodeOfLetter(letter));
        return;  // the character comes as text
    }
    if (ctrl)
        for (const ExtendedKey& k : kControlExtendedKeys)
            if (k.key == key) return PushExtendedKey(k.scanCode);
    for (const ExtendedKey& k : kExtendedKeys)
        if (k.key == key) return PushExtendedKey(k.scanCode);
}

void TextInput(const char* text) {
    // A BIOS gives no plain character for Ctrl or Alt with a key; other than
    // that, printable ASCII as a US keyboard would give it.
    if (SDL_GetModState() & (KMOD_CTRL | KMOD_LALT)) return;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p >= 0x20 && *p < 0x7F) PushKey(*p);
}

int ButtonBit(uint8_t button) {
    if (button == SDL_BUTTON_LEFT) return 1;
    if (button == SDL_BUTTON_RIGHT) return 2;
    return 0;
}

// How the screen reaches the window. Drawing straight into the window's own
// framebuffer (shared memory with the X server, no GL) starts fastest and
// lets a present send just the changed rectangles; an SDL renderer (GL) is
// taken when the user asks for one, or when the video driver offers no
// window framebuffer.
enum class Presenter { WindowSurface, Renderer };

struct WindowState {
    SDL_Window* window;
    Presenter presenter;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    SDL_PixelFormat* textureFormat;
    bool shown;  // mapped at the first present, so that nothing undrawn shows
    int scale;
    bool captured;
    PacingState pacing;
    // Mouse reads since a button last changed. A change waits in the queue
    // until the one before it has been seen by two reads, which is what one
    // pass of the event loop takes, so a quick click is never lost between
    // the two looks at the buttons.
    int readsSinceButtonChange;
    // The colour table as target pixels, for the format it was made for.
    uint32_t colours[256];
    uint8_t coloursDac[256][3];
    const SDL_PixelFormat* coloursFormat;
    Clock::time_point lastPump;
    int displayFd;  // the X connection; -1 on other video drivers
};

WindowState state;
std::string title = "Tessary";

void SetPosition(int x, int y) {
    gDevice.hostX = FloorDiv(x, state.scale);
    gDevice.hostY = FloorDiv(y, state.scale);
}

// While a button is held the mouse stays ours outside the window too, so
// that a drag keeps reporting. Each change of that is a round trip to the X
// server, kept out of the way of answers: a press whose release is already
// queued takes nothing, and the mouse is given back at the next poll, after
// the answer to the release has been presented.
bool ReleaseQueued(uint8_t button) {
    SDL_Event events[8];
    int n = SDL_PeepEvents(events, 8, SDL_PEEKEVENT, SDL_MOUSEBUTTONUP, SDL_MOUSEBUTTONUP);
    for (int i = 0; i < n; ++i)
        if (events[i].button.button == button) return true;
    return false;
}

void CaptureWhileHeld(uint8_t button) {
    if (state.captured || gDevice.hostButtons == 0 || ReleaseQueued(button)) return;
    state.captured = true;
    SDL_CaptureMouse(SDL_TRUE);
}

void GiveBackCapture() {
    if (!state.captured || gDevice.hostButtons != 0) return;
    state.captured = false;
    SDL_CaptureMouse(SDL_FALSE);
}

// False after a button change: the caller then stops taking events, so that
// a click whose press and release arrive together is still seen held by one
// poll.
bool HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        SetPosition(event.motion.x, event.motion.y);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int bit = ButtonBit(event.button.button);
        if (bit == 0) return true;
        SetPosition(event.button.x, event.button.y);
        int before = gDevice.hostButtons;
        if (event.type == SDL_MOUSEBUTTONDOWN)
            gDevice.hostButtons |= bit;
        else
            gDevice.hostButtons &= ~bit;
        if (event.type == SDL_MOUSEBUTTONDOWN) CaptureWhileHeld(event.button.button);
        return gDevice.hostButtons == before;
    }
    case SDL_TEXTINPUT:
        TextInput(event.text.text);
        return true;
    case SDL_KEYDOWN:
        KeyDown(event.key.keysym.sym, event.key.keysym.mod);
        return true;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            gDevice.closeRequested = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            MarkScreenChanged();
            break;
        default:
            break;
        }
        return true;
    default:
        return true;
    }
}

constexpr int kReadsPerButtonChange = 2;

bool ButtonChange(const SDL_Event& event) {
    return (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) && ButtonBit(event.button.button);
}

// What the screen shows in answer to a button or a key is never held back.
HostInput KindOf(const SDL_Event& event) {
    bool answered = ButtonChange(event) || event.type == SDL_KEYDOWN || event.type == SDL_TEXTINPUT;
    return answered ? HostInput::Answered : HostInput::Motion;
}

// Takes the events already queued, without asking the X server for more;
// true when it took any. A key test (no mouse read) takes no button change
// at all. A move while a button is held is seen held before the button
// changes, so that a drag released at once still reaches its last position.
bool TakeQueued(bool mouseRead) {
    bool took = false;
    SDL_Event event;
    bool draggedHere = false;
    while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (ButtonChange(event)) {
            if (!mouseRead || draggedHere || state.readsSinceButtonChange < kReadsPerButtonChange) break;
            state.readsSinceButtonChange = 0;
        }
        draggedHere = draggedHere || (event.type == SDL_MOUSEMOTION && gDevice.hostButtons != 0);
        SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        took = true;
        PacingTook(state.pacing, KindOf(event), Clock::now());
        if (!HandleEvent(event)) break;
    }
    return took;
}

void UpdateColours(const SDL_PixelFormat* format) {
    if (format == state.coloursFormat && std::memcmp(state.coloursDac, gDevice.dac, sizeof gDevice.dac) == 0) return;
    std::memcpy(state.coloursDac, gDevice.dac, sizeof gDevice.dac);
    state.coloursFormat = format;
    for (int i = 0; i < 256; ++i) {
        uint8_t rgb[3];
        for (int c = 0; c < 3; ++c) rgb[c] = ExpandIntensity(gDevice.dac[i][c]);
        state.colours[i] = SDL_MapRGB(format, rgb[0], rgb[1], rgb[2]);
    }
}

// One row of screen pixels into 4-byte target pixels, each repeated
// kScale times; a fixed count lets the compiler unroll the repeats, which
// is most of an answer's present at scale 2 and above.
template <int kScale>
void WidenRow(const uint8_t* source, int width, uint32_t* out) {
    for (int x = 0; x < width; ++x, out += kScale) {
        uint32_t c = state.colours[source[x]];
        for (int k = 0; k < kScale; ++k) out[k] = c;
    }
}

// One area of the screen into target pixels, each screen pixel a square of
// scale x scale; topLeft is where the area's first pixel goes.
void ConvertArea(const ScreenArea& a, uint8_t* topLeft, int pitch, int bytesPerPixel, int scale) {
    int width = a.x2 - a.x1 + 1;
    size_t rowBytes = static_cast<size_t>(width) * scale * bytesPerPixel;
    for (int y = a.y1; y <= a.y2; ++y) {
        const uint8_t* source = gDevice.pixels + y * kScreenWidth + a.x1;
        uint8_t* row = topLeft + static_cast<ptrdiff_t>(y - a.y1) * scale * pitch;
        if (bytesPerPixel == 4) {
            uint32_t* out = reinterpret_cast<uint32_t*>(row);
            switch (scale) {
            case 1: WidenRow<1>(source, width, out); break;
            case 2: WidenRow<2>(source, width, out); break;
            case 3: WidenRow<3>(source, width, out); break;
            case 4: WidenRow<4>(source, width, out); break;
            default:
                for (int x = 0; x < width; ++x)
                    for (int k = 0; k < scale; ++k) *out++ = state.colours[source[x]];
            }
        } else {
            // Pixels of 1 to 3 bytes keep their value's low bytes (little-endian).
            uint8_t* out = row;
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < scale; ++k, out += bytesPerPixel)
                    std::memcpy(out, &state.colours[source[x]], static_cast<size_t>(bytesPerPixel));
        }
        for (int k = 1; k < scale; ++k) std::memcpy(row + static_cast<ptrdiff_t>(k) * pitch, row, rowBytes);
    }
}

void PresentToSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(state.window);
    if (!surface) return;
    UpdateColours(surface->format);
    // A window manager may have made the window smaller than asked.
    int columns = std::min(kScreenWidth, surface->w / state.scale);
    int rows = std::min(kScreenHeight, surface->h / state.scale);
    SDL_Rect rects[kChangedAreas];
    int n = 0;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    for (int i = 0; i < gDevice.changedCount; ++i) {
        ScreenArea a = gDevice.changed[i];
        a.x2 = std::min(a.x2, columns - 1);
        a.y2 = std::min(a.y2, rows - 1);
        if (a.x1 > a.x2 || a.y1 > a.y2) continue;
        int bpp = surface->format->BytesPerPixel;
        uint8_t* topLeft = static_cast<uint8_t*>(surface->pixels) +
                           static_cast<ptrdiff_t>(a.y1) * state.scale * surface->pitch + a.x1 * state.scale * bpp;
        ConvertArea(a, topLeft, surface->pitch, bpp, state.scale);
        rects[n++] = {a.x1 * state.scale, a.y1 * state.scale, (a.x2 - a.x1 + 1) * state.scale,
                      (a.y2 - a.y1 + 1) * state.scale};
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (n > 0) SDL_UpdateWindowSurfaceRects(state.window, rects, n);
}

void PresentWithRenderer() {
    UpdateColours(state.textureFormat);
    for (int i = 0; i < gDevice.changedCount; ++i) {
        const ScreenArea& a = gDevice.changed[i];
        SDL_Rect rect{a.x1, a.y1, a.x2 - a.x1 + 1, a.y2 - a.y1 + 1};
        void* target = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(state.texture, &rect, &target, &pitch) != 0) continue;
        ConvertArea(a, static_cast<uint8_t*>(target), pitch, 4, 1);
        SDL_UnlockTexture(state.texture);
    }
    // The texture covers the whole target, so nothing needs clearing first.
    SDL_RenderCopy(state.renderer, state.texture, nullptr, nullptr);
    SDL_RenderPresent(state.renderer);
}

void Present() {
    if (!state.shown) {
        SDL_ShowWindow(state.window);
        state.shown = true;
    }
    if (state.presenter == Presenter::WindowSurface)
        PresentToSurface();
    else
        PresentWithRenderer();
    gDevice.changedCount = 0;
    PacingPresented(state.pacing, Clock::now());
}

// A button change still queued will be taken within a pass or two: what is
// drawn until then (a button's pressed look, when a press and its release
// came together) goes out with the answer to it rather than just before.
bool ButtonChangeQueued() {
    SDL_Event event;
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP) == 1;
}

void PresentIfDue() {
    if (ScreenChanged() && PacingPresentDue(state.pacing, Clock::now()) && !ButtonChangeQueued()) Present();
}

// The X server gone: Xlib's default ends the program on the spot. Its exit
// handler (libX11 1.7 on) lets the call return instead; it is looked up at
// run time because SDL loads Xlib itself. From then on the window is left
// alone, and the next poll ends the program.
int QuietIOError(Display*) { return 0; }

// A wait under way comes back by itself: the dead connection reads as ready.
void DisplayGone(Display*, void*) { NoteDisplayLost(); }

void WatchDisplay() {
    state.displayFd = -1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(state.window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    state.displayFd = ConnectionNumber(info.info.x11.display);
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return;
    using SetExitHandler = void (*)(Display*, XIOErrorExitHandler, void*);
    using SetHandler = XIOErrorHandler (*)(XIOErrorHandler);
    auto setExit = reinterpret_cast<SetExitHandler>(dlsym(xlib, "XSetIOErrorExitHandler"));
    auto setHandler = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    if (setExit) {
        // Without the exit handler, a handler that returns still ends the
        // program, so Xlib's own (with its message) is left then.
        if (setHandler) setHandler(QuietIOError);
        setExit(info.info.x11.display, DisplayGone, nullptr);
    }
    dlclose(xlib);
}

void CloseWindow() {
    if (HostDisplayLost()) {
        state = {};  // nothing is left to talk to
        return;
    }
    if (!state.window && !SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (state.captured) SDL_CaptureMouse(SDL_FALSE);
    if (state.texture) SDL_DestroyTexture(state.texture);
    if (state.renderer) SDL_DestroyRenderer(state.renderer);
    if (state.textureFormat) SDL_FreeFormat(state.textureFormat);
    if (state.window) SDL_DestroyWindow(state.window);
    state = {};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// TESSARY_RENDERER=gl, or an SDL render driver other than software named in
// SDL_RENDER_DRIVER, asks for an SDL renderer.
bool RendererAskedFor() {
    const char* ours = std::getenv("TESSARY_RENDERER");
    if (ours && *ours) return std::strcmp(ours, "gl") == 0;
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return driver && *driver && SDL_strcasecmp(driver, "software") != 0;
}

bool StartRenderer() {
    state.renderer = SDL_CreateRenderer(state.window, -1, 0);
    if (state.renderer)
        state.texture = SDL_CreateTexture(state.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          kScreenWidth, kScreenHeight);
    if (state.texture) state.textureFormat = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
    if (state.textureFormat) {
        state.presenter = Presenter::Renderer;
        return true;
    }
    if (state.texture) SDL_DestroyTexture(state.texture);
    if (state.renderer) SDL_DestroyRenderer(state.renderer);
    state.texture = nullptr;
    state.renderer = nullptr;
    return false;
}

bool StartWindowSurface() {
    if (!SDL_GetWindowSurface(state.window)) return false;
    state.presenter = Presenter::WindowSurface;
    return true;
}

bool OpenWindow() {
    CloseWindow();
    // Ctrl-C and kill reach the program's own handlers rather than arriving
    // as quit events, and the window neither blocks the screen saver nor
    // bypasses the desktop's compositor.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    bool wantRenderer = RendererAskedFor();
    // Otherwise SDL puts a GL texture behind the window's framebuffer, which
    // without a graphics card costs more than it saves.
    if (!wantRenderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (InvisibleDriver(driver) && !DriverExplicitlyChosen())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // A window close arrives as a window event; with the quit event as well,
    // one click would count as two requests.
    SDL_EventState(SDL_QUIT, SDL_IGNORE);
    // A poll's end marker would be taken as input, and taking input keeps
    // the next poll from sleeping.
    SDL_EventState(SDL_POLLSENTINEL, SDL_IGNORE);

    state.scale = ScaleFromEnvironment();
    if (state.scale == 0) state.scale = ScaleThatFits();
    // Created as the renderer needs it, so that it is never made again.
    Uint32 flags = SDL_WINDOW_HIDDEN | (wantRenderer ? SDL_WINDOW_OPENGL : 0);
    state.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    kScreenWidth * state.scale, kScreenHeight * state.scale, flags);
    bool started = state.window && (wantRenderer ? StartRenderer() || StartWindowSurface()
                                                 : StartWindowSurface() || StartRenderer());
    if (!started) {
        CloseWindow();
        return false;
    }

    SDL_DisplayMode mode;
    int refresh = 0;
    if (SDL_GetCurrentDisplayMode(std::max(SDL_GetWindowDisplayIndex(state.window), 0), &mode) == 0)
        refresh = mode.refresh_rate;
    if (refresh <= 0) refresh = 60;
    PacingStart(state.pacing, std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / refresh);

    WatchDisplay();
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    // Until the mouse first enters the window the pointer sits mid-screen.
    gDevice.hostX = kScreenWidth / 2;
    gDevice.hostY = kScreenHeight / 2;
    gDevice.hostButtons = 0;
    // Nothing is presented yet: the window appears with the first drawn frame.
    return true;
}

// Waits up to timeoutMs (-1: without end) for an event. SDL's own waits go
// on through a signal, and while one is under way SDL answers each event
// with a wake-up message on a second display connection, which fails once
// the window is gone or the server is. So the wait is ours: on the display
// connection and on the pipe a signal writes to, once SDL has taken what
// came already (as its own wait does).
bool WaitForInput(int timeoutMs) {
    if (state.displayFd < 0) {
        if (timeoutMs < 0) timeoutMs = kLongestIdleWaitMs;  // nothing else would notice a signal
        return SDL_WaitEventTimeout(nullptr, timeoutMs) == 1;
    }
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
    int wake = HostEndWakeFd();
    pollfd ready[2] = {{state.displayFd, POLLIN, 0}, {wake, POLLIN, 0}};
    if (poll(ready, wake >= 0 ? 2 : 1, timeoutMs) <= 0) return false;
    if (wake >= 0 && ready[1].revents != 0) return false;  // ending: the next check says so
    SDL_PumpEvents();
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

bool QueueFresh() { return Clock::now() - state.lastPump < std::chrono::milliseconds(1); }

void PumpWindow(bool mayWait) {
    if (!state.window || HostDisplayLost()) {
        if (mayWait) std::this_thread::sleep_for(std::chrono::milliseconds(kNoWindowWaitMs));
        return;
    }
    if (!mayWait) {
        // A key test right after a poll finds the queue fresh; asking the
        // X server again would only cost system calls.
        if (!QueueFresh()) {
            SDL_PumpEvents();
            state.lastPump = Clock::now();
        }
        // What was just taken is not drawn yet: it goes out with its answer.
        if (!TakeQueued(false)) PresentIfDue();
        return;
    }
    PresentIfDue();
    GiveBackCapture();
    ++state.readsSinceButtonChange;
    // Returns at once when something is waiting; otherwise sleeps on the
    // display connection until an event or the timeout. The event stays
    // queued, to be taken in order.
    int wait = PacingWaitMs(state.pacing, ScreenChanged(), gDevice.hostButtons != 0, Clock::now());
    bool arrived;
    if (wait == 0 && QueueFresh()) {
        // The poll right after one that took input: no sleep, and as for a
        // key test no new question to the X server.
        SDL_Event event;
        arrived = SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
    } else {
        arrived = WaitForInput(wait);
        state.lastPump = Clock::now();
    }
    if (!arrived)
        PacingQuietPoll(state.pacing);
    else if (TakeQueued(true))
        return;
    PresentIfDue();
}

class SdlWindow final : public Backend {
public:
    bool Open() override { return OpenWindow(); }
    void Close() override { CloseWindow(); }
    void Pump(bool mayWait) override { PumpWindow(mayWait); }
    void SetTitle(const char* t) override {
        title = t;
        if (state.window && !HostDisplayLost()) SDL_SetWindowTitle(state.window, title.c_str());
    }
    bool CanWaitForInput() override { return true; }
};

SdlWindow window;

}  // namespace

void InstallWindowBackend() { RegisterWindowBackend(window); }
