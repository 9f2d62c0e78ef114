// Signals that ask the program to end, and the lost display. A handler may
// only set a flag: the polls notice it and end through the usual path.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "device.h"
#include "runtime.h"

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t endSignal;
volatile sig_atomic_t displayLost;
// Written by the handler, so that a wait on it comes back: the one thing a
// handler can do to wake a sleeping poll without a race.
int wakePipe[2] = {-1, -1};

void OnEndSignal(int signal) {
    if (endSignal == 0) endSignal = signal;
    if (wakePipe[1] >= 0) {
        char byte = 1;
        ssize_t ignored = write(wakePipe[1], &byte, 1);
        (void)ignored;
    }
}

}  // namespace

void CatchEndSignals() {
    if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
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

int HostEndWakeFd() { return wakePipe[0]; }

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
    char byte;
    while (wakePipe[0] >= 0 && read(wakePipe[0], &byte, 1) == 1) {
    }
}
