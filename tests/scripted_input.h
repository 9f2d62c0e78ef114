// Scripted mouse input for the event-loop tests. Each HostPoll on the
// headless device takes one queued mouse state and the last one stays, so
// a script that ends with the button up always lets a press loop finish.
#pragma once

#include <vector>

#include "harness.h"

struct Spot {
    int x, y;
};

constexpr int kLeftButton = 1, kRightButton = 2;

// One press: down at `at`, held over `moves`, up at `release`.
inline void ScriptPress(Spot at, const std::vector<Spot>& moves, Spot release, int buttons = kLeftButton) {
    HeadlessSetMouse({at.x, at.y, 0});  // drops whatever an earlier script left queued
    HeadlessQueueMouse({at.x, at.y, buttons});
    for (Spot m : moves) HeadlessQueueMouse({m.x, m.y, buttons});
    HeadlessQueueMouse({release.x, release.y, 0});
}

// A press and release on one spot, handed to PollEvent.
inline void ClickAt(Spot at) {
    ScriptPress(at, {}, at);
    PollEvent();
}

// Moves the pointer with no button down, letting the toolkit draw it there.
inline void RestAt(Spot at) {
    HeadlessSetMouse({at.x, at.y, 0});
    PollEvent();
}

template <typename Rec>
Spot CentreOf(const Rec& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// Number of pixels in which two screens differ (0 when they are equal);
// reads better in a failure than two 300000-byte vectors.
inline int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}
