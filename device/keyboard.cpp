// The keyboard buffer: bytes as a PC BIOS hands them out, an extended key as
// 0 followed by its scan code.
#include "backend.h"

namespace {

constexpr int kBufferSize = 64;

uint8_t buffer[kBufferSize];
int head, count;

}  // namespace

void PushKey(uint8_t code) {
    if (count == kBufferSize) return;  // a full buffer drops keys, as a BIOS does
    buffer[(head + count) % kBufferSize] = code;
    ++count;
}

void PushExtendedKey(uint8_t scanCode) {
    if (count > kBufferSize - 2) return;
    PushKey(0);
    PushKey(scanCode);
}

uint8_t ScanCodeOfLetter(char letter) {
    // The letter keys' scan codes, A to Z.
    static constexpr uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    return letter >= 'A' && letter <= 'Z' ? kLetters[letter - 'A'] : 0;
}

void ClearKeys() { head = count = 0; }

bool KeyPressed() {
    CurrentBackend().Pump(false);
    return count > 0;
}

uint8_t ReadKey() {
    while (count == 0) {
        if (!CurrentBackend().CanWaitForInput()) return 0;  // nothing scripted
        CurrentBackend().Pump(true);
        CheckHostEnd();
    }
    uint8_t code = buffer[head];
    head = (head + 1) % kBufferSize;
    --count;
    return code;
}

void HostPoll() {
    CurrentBackend().Pump(true);
    CheckHostEnd();
}

void HostSetTitle(const char* title) { CurrentBackend().SetTitle(title); }

bool TakeCloseRequest() {
    bool requested = gDevice.closeRequested;
    gDevice.closeRequested = false;
    return requested;
}
