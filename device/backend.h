// Inside the device layer: the state that both backends share, and the
// interface each backend implements. Tests use the headless controls below.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device.h"

// ---- Shared device state ----------------------------------------------------
// A rectangle of screen pixels, both corners inclusive.
struct ScreenArea {
    int x1, y1, x2, y2;
};

// Changes are kept as a few rectangles: the window presents only those, and
// a union is taken where it costs few extra pixels (a pointer move is two
// 16 x 16 areas, or one when they overlap).
constexpr int kChangedAreas = 8;

struct DeviceState {
    uint8_t pixels[kScreenWidth * kScreenHeight];
    uint8_t dac[256][3];  // 6-bit red, green, blue
    // What changed since the last present; the colour table changes all.
    ScreenArea changed[kChangedAreas];
    int changedCount;
    bool graphicsOn;

    // Host pointer as the backend last saw it, in screen pixels.
    int hostX, hostY, hostButtons;
    bool closeRequested;
};

extern DeviceState gDevice;

void MarkScreenChanged();  // all of it
void MarkAreaChanged(int x1, int y1, int x2, int y2);  // on screen, x1 <= x2, y1 <= y2
inline bool ScreenChanged() { return gDevice.changedCount > 0; }
void PushKey(uint8_t code);
void PushExtendedKey(uint8_t scanCode);
void ClearKeys();

// ---- Backends ---------------------------------------------------------------
class Backend {
public:
    virtual ~Backend() = default;
    // Shows the screen; false when there is nothing to show it on.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // Brings host input up to date and presents the screen when it changed.
    // mayWait: the caller is polling and may be held when nothing new has
    // happened (until the next input once the program has settled), so that
    // an idle loop sleeps.
    virtual void Pump(bool mayWait) = 0;
    virtual void SetTitle(const char* title) = 0;
    // False when nothing can ever arrive while waiting (a script ran out).
    virtual bool CanWaitForInput() = 0;
};

enum class BackendKind { Window, Headless };
void SelectBackend(BackendKind kind);
BackendKind CurrentBackendKind();
Backend& CurrentBackend();

// The window lives in a library of its own, the only one that sees SDL; a
// program that shows one registers it (device/window.h) before graphics
// start. Until then the window kind has nothing to show on: opening fails.
void RegisterWindowBackend(Backend& backend);
Backend& HeadlessBackend();

// ---- Headless controls (tests) ----------------------------------------------
struct MouseState {
    int x, y;     // screen pixels, as the host would report them
    int buttons;  // bit 0 left, bit 1 right
};

// Resets the framebuffer, colour table, mouse driver, keys and script.
void HeadlessReset();
// Each mouse read takes the next queued state; when the queue is empty the
// last state stays. A press, moves while held and a release are three states.
void HeadlessQueueMouse(MouseState state);
void HeadlessSetMouse(MouseState state);  // drops the queue, sets the state
size_t HeadlessQueuedMouseStates();
void HeadlessQueueKeys(const std::string& text);
void HeadlessQueueExtendedKey(uint8_t scanCode);
void HeadlessRequestClose();
int HeadlessPolls();  // number of HostPoll calls so far
// How long the window would have waited for input before the last HostPoll
// took its mouse state (-1: until input came); the headless device never waits.
int HeadlessLastWaitMs();
const std::string& HeadlessTitle();  // the last title set
// Runs after every host poll has taken its mouse state, so that a test can
// look at the screen in the middle of a press. An empty hook removes it.
void HeadlessSetPollHook(std::function<void()> hook);

std::vector<uint8_t> CaptureScreen();  // 640 x 480 indices
// Writes the screen as a PNG of its indices with the colour table as palette.
bool WriteScreenPng(const std::string& path);
