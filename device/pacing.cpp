// Present and wait timing, shared by the window backend and the headless
// device.
#include "pacing.h"

#include <algorithm>

namespace {

constexpr int kIdleWaitMs = 4;
constexpr int kSettlingPolls = 4;
// Long enough for any answer to a click or key to be drawn; motion during
// it is presented unmerged, which costs a few presents at most.
constexpr auto kAnswerTime = std::chrono::milliseconds(100);

}  // namespace

void PacingStart(PacingState& p, PacingClock::duration interval) {
    p = {};
    p.interval = interval;
    p.lastPresent = PacingClock::time_point::min();
    p.answerUntil = PacingClock::time_point::min();
}

void PacingTook(PacingState& p, HostInput kind, PacingClock::time_point now) {
    p.unseenInput = true;
    p.quietPolls = 0;
    if (kind == HostInput::Answered) p.answerUntil = now + kAnswerTime;
}

bool PacingPresentDue(const PacingState& p, PacingClock::time_point now) {
    if (now < p.answerUntil) return true;
    // Written so that the starting time_point::min() does not overflow.
    return now - p.interval >= p.lastPresent;
}

void PacingPresented(PacingState& p, PacingClock::time_point now) {
    p.lastPresent = now;
    p.quietPolls = 0;
}

int PacingWaitMs(PacingState& p, bool changePending, bool buttonHeld, PacingClock::time_point now) {
    bool unseen = p.unseenInput;
    p.unseenInput = false;
    if (unseen) return 0;
    if (changePending) {
        if (PacingPresentDue(p, now)) return 0;
        auto ms = std::chrono::ceil<std::chrono::milliseconds>(p.lastPresent + p.interval - now).count();
        return static_cast<int>(std::clamp<long long>(ms, 0, 1000));
    }
    if (buttonHeld || p.quietPolls < kSettlingPolls) return kIdleWaitMs;
    return -1;
}

void PacingQuietPoll(PacingState& p) { ++p.quietPolls; }
