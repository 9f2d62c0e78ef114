// Times one scroll of a 32 x 32 tile as the main loop runs it (the code
// dispatched, the work tile rebuilt, the three views repainted) on the
// headless device, against a floor: memcpy of the same screen rectangles,
// row by row, from the finished screen. One interleaved run: every round
// times a batch of each, the order turning from round to round, and the
// figures are the minimum and the median over the rounds.
//   editor_ops_bench [ROUNDS] [BATCH]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/data.h"
#include "device/backend.h"
#include "editor/commands.h"
#include "editor/editor.h"
#include "editor/tile_store.h"
#include "toolkit/toolkit.h"
#include "statistics.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Rect {
    int x, y, w, h;
};
// What a 32 x 32 repaint writes: the edit grid's cells (9-pixel pitch, from
// the first fill to the last), the 2x preview and the 3x3 preview.
constexpr Rect kViews[] = {{12 + 3, 49 + 2, 31 * 9 + 8, 31 * 9 + 8}, {352, 147, 64, 64}, {430, 50, 192, 192}};

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "editor_ops_bench: %s\n", why);
    std::exit(1);
}

// Nanoseconds per scroll over a batch; a multiple of 32 scrolls leaves the
// tile as it was, which the caller checks.
double TimeScrolls(int batch) {
    auto start = Clock::now();
    for (int i = 0; i < batch; ++i) {
        EventCode = kCmdScrollLeft;
        dispatchCommand();
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / batch;
}

double TimeFloor(int batch, const std::vector<uint8_t>& finished, std::vector<uint8_t>& screen) {
    auto start = Clock::now();
    for (int i = 0; i < batch; ++i) {
        for (const Rect& r : kViews)
            for (int y = r.y; y < r.y + r.h; ++y)
                std::memcpy(&screen[y * kScreenWidth + r.x], &finished[y * kScreenWidth + r.x], r.w);
        // Keep the copies from being folded away across the batch.
        asm volatile("" : : "r"(screen.data()) : "memory");
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / batch;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    int batch = argc > 2 ? std::atoi(argv[2]) : 320;
    if (rounds < 1 || batch < 32 || batch % 32) Fail("usage: editor_ops_bench [ROUNDS >= 1] [BATCH, a multiple of 32]");

    HeadlessReset();
    startEditor({2, {}});
    for (int i = 0; i < 1024; ++i) WorkTile[i] = static_cast<uint8_t>(i * 7 + i / 256);
    redrawTileViews();
    std::vector<uint8_t> tile(WorkTile, WorkTile + kTileBufferSize);
    std::vector<uint8_t> finished = CaptureScreen(), screen = finished;
    for (const Rect& r : kViews)
        for (int y = r.y; y < r.y + r.h; ++y) std::memset(&screen[y * kScreenWidth + r.x], 0, r.w);

    TimeScrolls(1);
    if (WorkTile[0] != tile[1] || finished == CaptureScreen()) Fail("the scroll code did not scroll and repaint");
    TimeScrolls(31);
    TimeScrolls(batch);  // warm-up
    TimeFloor(batch, finished, screen);
    std::vector<double> scroll, floor, ratio;
    for (int r = 0; r < rounds; ++r) {
        double s, f;
        if (r % 2) {
            f = TimeFloor(batch, finished, screen);
            s = TimeScrolls(batch);
        } else {
            s = TimeScrolls(batch);
            f = TimeFloor(batch, finished, screen);
        }
        scroll.push_back(s);
        floor.push_back(f);
        ratio.push_back(s / f);
    }
    if (!std::equal(tile.begin(), tile.end(), WorkTile)) Fail("the scrolls did not give the tile back");
    if (screen != finished) Fail("the floor did not copy the views");

    size_t bytes = 0;
    for (const Rect& r : kViews) bytes += size_t(r.w) * r.h;
    std::printf("one 32x32 scroll, dispatched and redrawn, headless: %d rounds of %d\n", rounds, batch);
    std::printf("%-34s %12s %12s\n", "", "min", "median");
    std::printf("%-34s %10.1f us %10.1f us\n", "scroll", Min(scroll) / 1000, Median(scroll) / 1000);
    std::printf("%-34s %10.1f us %10.1f us\n", ("floor: memcpy of " + std::to_string(bytes) + " bytes").c_str(),
                Min(floor) / 1000, Median(floor) / 1000);
    std::printf("%-34s %12.1f %12.1f\n", "ratio scroll / floor", Min(ratio), Median(ratio));
    ToolkitStop();
    return 0;
}
