// The window backend: the framebuffer shown in an SDL2 window, scaled by a
// whole number, with the host mouse and keyboard feeding the drivers.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "backend.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kIdleWaitMs = 4;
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

void KeyDown(SDL_Keycode key) {
    for (const ControlKey& k : kControlKeys)
        if (k.key == key) return PushKey(k.code);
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

struct WindowState {
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    int scale;
    bool captured;
    Clock::duration presentInterval;
    Clock::time_point lastPresent;
    Clock::time_point lastPump;
};

WindowState state;
std::string title = "Tessary";

void SetPosition(int x, int y) {
    gDevice.hostX = FloorDiv(x, state.scale);
    gDevice.hostY = FloorDiv(y, state.scale);
}

// While a button is held the mouse stays ours outside the window too, so
// that a drag keeps reporting.
void UpdateCapture() {
    bool held = gDevice.hostButtons != 0;
    if (held == state.captured) return;
    state.captured = held;
    SDL_CaptureMouse(held ? SDL_TRUE : SDL_FALSE);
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
        UpdateCapture();
        return gDevice.hostButtons == before;
    }
    case SDL_TEXTINPUT:
        TextInput(event.text.text);
        return true;
    case SDL_KEYDOWN:
        KeyDown(event.key.keysym.sym);
        return true;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            gDevice.closeRequested = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            gDevice.dirty = true;
            break;
        default:
            break;
        }
        return true;
    default:
        return true;
    }
}

// Takes the events already queued, without asking the X server for more.
void TakeQueued() {
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
        if (!HandleEvent(event)) break;
}

void Present() {
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        uint32_t rgb = 0xFF000000u;
        for (int c = 0; c < 3; ++c) {
            uint32_t v = gDevice.dac[i][c] & 0x3F;
            rgb |= ((v << 2) | (v >> 4)) << (16 - 8 * c);
        }
        colours[i] = rgb;
    }
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(state.texture, nullptr, &target, &pitch) == 0) {
        for (int y = 0; y < kScreenHeight; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + y * pitch);
            const uint8_t* source = gDevice.pixels + y * kScreenWidth;
            for (int x = 0; x < kScreenWidth; ++x) row[x] = colours[source[x]];
        }
        SDL_UnlockTexture(state.texture);
    }
    SDL_RenderClear(state.renderer);
    SDL_RenderCopy(state.renderer, state.texture, nullptr, nullptr);
    SDL_RenderPresent(state.renderer);
    gDevice.dirty = false;
    state.lastPresent = Clock::now();
}

void PresentIfDue() {
    if (gDevice.dirty && Clock::now() - state.lastPresent >= state.presentInterval) Present();
}

// How long an idle poll may wait: a few milliseconds, but not past the
// moment a pending change is due to be presented.
int IdleWaitMs() {
    if (!gDevice.dirty) return kIdleWaitMs;
    auto untilDue = state.lastPresent + state.presentInterval - Clock::now();
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(untilDue).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, kIdleWaitMs));
}

void CloseWindow() {
    if (!state.window && !SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (state.captured) SDL_CaptureMouse(SDL_FALSE);
    if (state.texture) SDL_DestroyTexture(state.texture);
    if (state.renderer) SDL_DestroyRenderer(state.renderer);
    if (state.window) SDL_DestroyWindow(state.window);
    state = {};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool OpenWindow() {
    CloseWindow();
    // Ctrl-C and kill end the program as usual rather than arriving as quit
    // events, and the window neither blocks the screen saver nor bypasses
    // the desktop's compositor.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (InvisibleDriver(driver) && !DriverExplicitlyChosen())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // A window close arrives as a window event; with the quit event as well,
    // one click would count as two requests.
    SDL_EventState(SDL_QUIT, SDL_IGNORE);

    state.scale = ScaleFromEnvironment();
    if (state.scale == 0) state.scale = ScaleThatFits();
    state.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    kScreenWidth * state.scale, kScreenHeight * state.scale, SDL_WINDOW_SHOWN);
    if (state.window) state.renderer = SDL_CreateRenderer(state.window, -1, 0);
    if (state.renderer)
        state.texture = SDL_CreateTexture(state.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          kScreenWidth, kScreenHeight);
    if (!state.texture) {
        CloseWindow();
        return false;
    }

    SDL_DisplayMode mode;
    int refresh = 0;
    if (SDL_GetCurrentDisplayMode(std::max(SDL_GetWindowDisplayIndex(state.window), 0), &mode) == 0)
        refresh = mode.refresh_rate;
    if (refresh <= 0) refresh = 60;
    state.presentInterval = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / refresh;

    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    // Until the mouse first enters the window the pointer sits mid-screen.
    gDevice.hostX = kScreenWidth / 2;
    gDevice.hostY = kScreenHeight / 2;
    gDevice.hostButtons = 0;
    Present();
    return true;
}

void PumpWindow(bool mayWait) {
    if (!state.window) {
        if (mayWait) std::this_thread::sleep_for(std::chrono::milliseconds(kIdleWaitMs));
        return;
    }
    if (!mayWait) {
        // A key test right after a poll finds the queue fresh; asking the
        // X server again would only cost system calls.
        if (Clock::now() - state.lastPump >= std::chrono::milliseconds(1)) {
            SDL_PumpEvents();
            state.lastPump = Clock::now();
        }
        TakeQueued();
        PresentIfDue();
        return;
    }
    PresentIfDue();
    // Returns at once when something is waiting; otherwise sleeps on the
    // display connection until an event or the timeout.
    SDL_Event event;
    bool arrived = SDL_WaitEventTimeout(&event, IdleWaitMs()) == 1;
    state.lastPump = Clock::now();
    if (arrived && HandleEvent(event)) TakeQueued();
    PresentIfDue();
}

class SdlWindow final : public Backend {
public:
    bool Open() override { return OpenWindow(); }
    void Close() override { CloseWindow(); }
    void Pump(bool mayWait) override { PumpWindow(mayWait); }
    void SetTitle(const char* t) override {
        title = t;
        if (state.window) SDL_SetWindowTitle(state.window, title.c_str());
    }
    bool CanWaitForInput() override { return true; }
};

SdlWindow window;

}  // namespace

Backend& WindowBackend() { return window; }
