// Signals that ask the program to end, and the lost display. A handler may
// only set a flag: the polls notice it and end through the usual path.
#include <signal.h>

#include "device.h"
#include "runtime.h"

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t endSignal;
volatile sig_atomic_t displayLost;

void OnEndSignal(int signal) {
    if (endSignal == 0) endSignal = signal;
}

}  // namespace

void CatchEndSignals() {
    struct sigaction action{};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    for (int s : kEndSignals) sigaddset(&action.sa_mask, s);
    // Not SA_RESTART: a wait for input comes back at once to notice it.
    action.sa_flags = 0;
    for (int s : kEndSignals) sigaction(s, &action, nullptr);
}

int HostEndStatus() {
    if (endSignal != 0) return 128 + endSignal;
    return displayLost ? 1 : 0;
}

bool HostDisplayLost() { return displayLost != 0; }

void NoteDisplayLost() { displayLost = 1; }

void CheckHostEnd() {
    if (int status = HostEndStatus(); status != 0) EndProgram("", status);
}

void ForgetHostEnd() {
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    for (int s : kEndSignals) sigaction(s, &action, nullptr);
    endSignal = 0;
    displayLost = 0;
}
