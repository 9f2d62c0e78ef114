// When a changed screen is presented and how long a poll waits, driven with
// times of the test's own; and, through the toolkit's event loop on the
// headless device, that input is acted on without a wait whichever read
// took it.
#include "device/pacing.h"

#include "scripted_input.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kRefresh = std::chrono::duration_cast<PacingClock::duration>(1s) / 60;  // 16.67 ms

class PacingTest : public ::testing::Test {
protected:
    void SetUp() override { PacingStart(p, kRefresh); }
    PacingState p;
    const PacingClock::time_point t0 = PacingClock::time_point{} + 100s;
};

TEST_F(PacingTest, APresentAfterQuietGoesOutAtOnceAndOneSoonAfterWaitsOnlyTheRest) {
    EXPECT_TRUE(PacingPresentDue(p, t0)) << "nothing presented yet";
    PacingPresented(p, t0);

    // A long quiet time: the next change is presented as soon as it is drawn,
    // not at the next refresh slot.
    const auto t1 = t0 + 500ms + 3ms;
    EXPECT_TRUE(PacingPresentDue(p, t1));
    PacingPresented(p, t1);

    // Pointer motion 5 ms later is held, for the rest of the interval only.
    PacingTook(p, HostInput::Motion, t1 + 4ms);
    EXPECT_FALSE(PacingPresentDue(p, t1 + 5ms));
    EXPECT_EQ(PacingWaitMs(p, true, false, t1 + 5ms), 0) << "the motion is not yet drawn: no sleep";
    EXPECT_EQ(PacingWaitMs(p, true, false, t1 + 5ms), 12) << "11.7 ms are left of the interval";
    EXPECT_EQ(PacingWaitMs(p, true, false, t1 + 16ms), 1);
    EXPECT_FALSE(PacingPresentDue(p, t1 + 16ms));
    EXPECT_TRUE(PacingPresentDue(p, t1 + kRefresh));
    EXPECT_EQ(PacingWaitMs(p, true, false, t1 + kRefresh), 0);
}

TEST_F(PacingTest, AnAnswerToAButtonOrAKeyIsNeverHeld) {
    PacingPresented(p, t0);  // the pointer just moved
    PacingTook(p, HostInput::Answered, t0 + 1ms);
    EXPECT_TRUE(PacingPresentDue(p, t0 + 1ms)) << "held behind the pointer's present";
    PacingPresented(p, t0 + 1ms);
    // An answer drawn in two presents (a button's pressed look, then what
    // the button does) is not held between them either.
    EXPECT_TRUE(PacingPresentDue(p, t0 + 2ms));
    PacingPresented(p, t0 + 2ms);

    // Long after the answer, motion is merged again.
    const auto later = t0 + 1s;
    PacingPresented(p, later);
    PacingTook(p, HostInput::Motion, later + 1ms);
    EXPECT_FALSE(PacingPresentDue(p, later + 2ms));
}

TEST_F(PacingTest, APollAfterTakenInputDoesNotSleepAndAQuietOneSleepsUntilInput) {
    struct Step {
        const char* what;
        bool buttonHeld;
        bool takeMotion;  // before the wait
        int waitMs;
    };
    // Start-up counts as input just come: a few short waits, then until input.
    const Step steps[] = {
        {"settling 1", false, false, 4}, {"settling 2", false, false, 4}, {"settling 3", false, false, 4},
        {"settling 4", false, false, 4}, {"quiet", false, false, -1},     {"motion taken", false, true, 0},
        {"after it 1", false, false, 4}, {"after it 2", false, false, 4}, {"after it 3", false, false, 4},
        {"after it 4", false, false, 4}, {"quiet again", false, false, -1}, {"held", true, false, 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.takeMotion) PacingTook(p, HostInput::Motion, t0);
        int wait = PacingWaitMs(p, false, s.buttonHeld, t0);
        EXPECT_EQ(wait, s.waitMs);
        if (wait != 0) PacingQuietPoll(p);
    }
}

// The toolkit reads the pointer twice a pass, for the left button and then
// for the right. A left press that only the second read sees is acted on by
// the next pass, and the read it starts with does not wait first.
TEST_F(ToolkitTest, APressTakenByTheSecondReadIsActedOnWithoutAWait) {
    int16_t main = OpenWindow(kWindowMainWithButton, 0, 0, 639, 479, "Tiles", 99);
    int16_t grid = AddClickBox(main, kClickGrid, 12, 49, 0, 0, 8, 8, 36, 4, 5);
    ASSERT_GE(grid, 0);
    const Spot cell{30, 70};
    RestAt(cell);
    for (int i = 0; i < 6; ++i) PollEvent();  // settled: nothing new for a while
    ASSERT_EQ(HeadlessLastWaitMs(), -1) << "a settled loop sleeps until input";

    std::vector<int> waits;
    HeadlessSetPollHook([&] { waits.push_back(HeadlessLastWaitMs()); });
    HeadlessQueueMouse({cell.x, cell.y, 0});
    HeadlessQueueMouse({cell.x, cell.y, kLeftButton});
    PollEvent();
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(EventCode, kNoEvent) << "the right-button read took the press";

    PollEvent();
    EXPECT_EQ(EventCode, 4) << "the next pass acts on the press";
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_EQ(waits[2], 0) << "the pass's first read waited before acting on the press";

    PollEvent();
    HeadlessSetPollHook(nullptr);
    EXPECT_EQ(EventCode, 4);
    ASSERT_EQ(waits.size(), 4u);
    EXPECT_EQ(waits[3], 4) << "with the button held and nothing new, a short wait";
}

}  // namespace
