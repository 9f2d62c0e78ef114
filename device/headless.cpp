// The headless device: the same framebuffer and colour table with no window,
// driven by scripted mouse states and keys.
#include <cstring>
#include <deque>

#include "backend.h"
#include "pacing.h"

namespace {

class Headless final : public Backend {
public:
    bool Open() override { return true; }
    void Close() override {}
    void Pump(bool mayWait) override {
        if (!mayWait) return;  // only mouse reads consume the script
        ++reads;
        gDevice.changedCount = 0;  // a poll presents, as the window does
        // The wait the window would make here; nothing sleeps.
        lastWaitMs = PacingWaitMs(pacing, false, gDevice.hostButtons != 0, PacingClock::now());
        bool taken = false;
        if (!script.empty()) {
            taken = Take(script.front());
            script.pop_front();
        }
        if (!taken) PacingQuietPoll(pacing);
        if (hook) hook();
    }
    void SetTitle(const char* t) override { title = t; }
    bool CanWaitForInput() override { return false; }

    static void Apply(MouseState s) {
        gDevice.hostX = s.x;
        gDevice.hostY = s.y;
        gDevice.hostButtons = s.buttons;
    }

    // A state that differs from the last is input, taken as the window takes it.
    bool Take(MouseState s) {
        bool buttons = s.buttons != gDevice.hostButtons, moved = s.x != gDevice.hostX || s.y != gDevice.hostY;
        if (buttons || moved) PacingTook(pacing, buttons ? HostInput::Answered : HostInput::Motion, PacingClock::now());
        Apply(s);
        return buttons || moved;
    }

    std::deque<MouseState> script;
    PacingState pacing;
    int lastWaitMs = 0;
    int reads = 0;
    std::function<void()> hook;
    std::string title;
};

// Stands in for the window until one is registered.
class NoWindow final : public Backend {
public:
    bool Open() override { return false; }
    void Close() override {}
    void Pump(bool) override {}
    void SetTitle(const char*) override {}
    bool CanWaitForInput() override { return false; }
};

Headless headless;
NoWindow noWindow;
Backend* windowBackend = &noWindow;
BackendKind selected = BackendKind::Window;

}  // namespace

Backend& HeadlessBackend() { return headless; }
void RegisterWindowBackend(Backend& backend) { windowBackend = &backend; }

void SelectBackend(BackendKind kind) { selected = kind; }
BackendKind CurrentBackendKind() { return selected; }
Backend& CurrentBackend() { return selected == BackendKind::Headless ? headless : *windowBackend; }

void HeadlessReset() {
    SelectBackend(BackendKind::Headless);
    std::memset(&gDevice, 0, sizeof gDevice);
    headless.script.clear();
    headless.reads = 0;
    PacingStart(headless.pacing, std::chrono::microseconds(16667));
    headless.lastWaitMs = 0;
    headless.hook = nullptr;
    headless.title.clear();
    ClearKeys();
    MouseReset();
}

void HeadlessQueueMouse(MouseState state) { headless.script.push_back(state); }

void HeadlessSetMouse(MouseState state) {
    headless.script.clear();
    Headless::Apply(state);
}

size_t HeadlessQueuedMouseStates() { return headless.script.size(); }

void HeadlessQueueKeys(const std::string& text) {
    for (unsigned char c : text) PushKey(c);
}

void HeadlessQueueExtendedKey(uint8_t scanCode) { PushExtendedKey(scanCode); }

void HeadlessRequestClose() { gDevice.closeRequested = true; }

int HeadlessPolls() { return headless.reads; }

int HeadlessLastWaitMs() { return headless.lastWaitMs; }

const std::string& HeadlessTitle() { return headless.title; }

void HeadlessSetPollHook(std::function<void()> hook) { headless.hook = std::move(hook); }

std::vector<uint8_t> CaptureScreen() {
    return std::vector<uint8_t>(gDevice.pixels, gDevice.pixels + sizeof gDevice.pixels);
}
