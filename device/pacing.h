// Inside the device layer: when a changed screen is presented and how long a
// poll may sleep. Kept apart from SDL, with the time passed in, so that the
// window backend and the headless device decide alike and tests can drive
// the decisions with times of their own.
#pragma once

#include <chrono>

using PacingClock = std::chrono::steady_clock;

// What a taken event was: a button change or a key must be answered on the
// screen at once; pointer motion may wait for the next refresh.
enum class HostInput { Motion, Answered };

struct PacingState {
    PacingClock::duration interval;  // one display refresh
    PacingClock::time_point lastPresent;
    // Until then no present is held: a button or a key was taken, and what
    // the program draws in answer goes out as soon as it is drawn.
    PacingClock::time_point answerUntil;
    // An event was taken since the last poll's wait: the program has not
    // yet had a whole pass to act on it, so the next poll must not sleep.
    bool unseenInput;
    // Polls since the last input or present that found nothing new.
    int quietPolls;
};

// Nothing presented yet, so that the first present goes out at once.
void PacingStart(PacingState& p, PacingClock::duration interval);
void PacingTook(PacingState& p, HostInput kind, PacingClock::time_point now);
// Whether a pending change should be presented now: the last present is a
// refresh old, or the change answers a button or a key.
bool PacingPresentDue(const PacingState& p, PacingClock::time_point now);
void PacingPresented(PacingState& p, PacingClock::time_point now);
// How long a polling read may wait for an event, in ms (-1: until one comes);
// called once a read, before it waits. A held change waits only for the rest
// of its refresh interval; while a button is held, or for a few polls after
// input or a present, a few milliseconds; once all is quiet, until input.
int PacingWaitMs(PacingState& p, bool changePending, bool buttonHeld, PacingClock::time_point now);
// The wait ended with nothing new.
void PacingQuietPoll(PacingState& p);
