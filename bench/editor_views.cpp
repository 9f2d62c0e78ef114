// Times the tile views of a 32 x 32 tile on the headless device: a full
// redrawTileViews, and one setPixel (a cell, the 2x preview's points and the
// nine points of the 3x3 preview). Each is set against its floor: memcpy of
// exactly the screen bytes it writes, run by run along the rows, from the
// finished screen. The bytes are found by drawing once with a colour that is
// nowhere on the screen and comparing. One interleaved run: every round
// times a batch of each, the order turning from round to round; the figures
// are the minimum and the median over the rounds.
//   editor_views_bench [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "device/backend.h"
#include "editor/editor.h"
#include "editor/tile_store.h"
#include "toolkit/toolkit.h"
#include "statistics.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRedrawBatch = 200, kPixelBatch = 20000;
constexpr uint8_t kMarker = 0xEE;  // drawn once to find the written bytes
constexpr int kPixelX = 16, kPixelY = 16;

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "editor_views_bench: %s\n", why);
    std::exit(1);
}

struct Run {
    size_t offset, length;
};

// The stretches of each row where two screens differ.
std::vector<Run> Differences(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    std::vector<Run> runs;
    for (size_t row = 0; row < size_t(kScreenHeight); ++row) {
        size_t x = 0;
        while (x < size_t(kScreenWidth)) {
            size_t start = row * kScreenWidth + x;
            if (before[start] == after[start]) {
                ++x;
                continue;
            }
            size_t end = start;
            while (x < size_t(kScreenWidth) && before[end] != after[end]) ++x, ++end;
            runs.push_back({start, end - start});
        }
    }
    return runs;
}

size_t Bytes(const std::vector<Run>& runs) {
    size_t n = 0;
    for (const Run& r : runs) n += r.length;
    return n;
}

// A present has taken the changed areas before the next drawing, as in the
// main loop; without it every later mark would land in an area already kept.
void Presented() { gDevice.changedCount = 0; }

double NanosecondsEach(int batch, const std::function<void(int)>& step) {
    auto start = Clock::now();
    for (int i = 0; i < batch; ++i) step(i);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / batch;
}

struct Figures {
    std::vector<double> op, floor, ratio;
};

void Report(const char* name, const char* floorName, size_t bytes, size_t runs, const Figures& f) {
    auto min = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    std::printf("%-44s %9.2f us %9.2f us\n", name, min(f.op) / 1000, Median(f.op) / 1000);
    char floorLine[96];
    std::snprintf(floorLine, sizeof floorLine, "  floor: memcpy of %zu bytes in %zu runs", bytes, runs);
    std::printf("%-44s %9.2f us %9.2f us\n", floorLine, min(f.floor) / 1000, Median(f.floor) / 1000);
    std::printf("  %-42s %12.1f %12.1f\n", floorName, min(f.ratio), Median(f.ratio));
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    if (rounds < 1) Fail("usage: editor_views_bench [ROUNDS >= 1]");

    HeadlessReset();
    startEditor({2, {}});
    const TileGeometry& g = EditorState.geometry;
    int pixels = g.tileWidth * g.tileHeight;

    // The bytes each operation writes: drawn once in the marker colour.
    std::vector<uint8_t> before = CaptureScreen();
    if (std::find(before.begin(), before.end(), kMarker) != before.end()) Fail("the marker colour is on the screen");
    std::memset(WorkTile, kMarker, pixels);
    redrawTileViews();
    std::vector<Run> redrawRuns = Differences(before, CaptureScreen());
    for (int i = 0; i < pixels; ++i) WorkTile[i] = static_cast<uint8_t>(i * 7 + i / 256);
    redrawTileViews();
    before = CaptureScreen();
    setPixel(kPixelX, kPixelY, kMarker);
    std::vector<Run> pixelRuns = Differences(before, CaptureScreen());
    // A cell's fill, the 2x preview's 2 x 2 points and the same in each of
    // the nine copies of the 3x3 preview.
    size_t pixelBytes = size_t(g.cellSize - 1) * (g.cellSize - 1) + 4 + 9 * 4;
    if (Bytes(redrawRuns) != pixels * pixelBytes || Bytes(pixelRuns) != pixelBytes)
        Fail("the views did not draw what they should");

    redrawTileViews();
    std::vector<uint8_t> finished = CaptureScreen(), screen(finished.size(), 0);
    auto copy = [&](const std::vector<Run>& runs) {
        for (const Run& r : runs) std::memcpy(&screen[r.offset], &finished[r.offset], r.length);
        asm volatile("" : : "r"(screen.data()) : "memory");  // keep the copies from being folded away
    };
    auto redraw = [](int) {
        Presented();
        redrawTileViews();
    };
    // Two colours in turn, so that every call changes the pixel.
    auto draw = [](int i) {
        Presented();
        setPixel(kPixelX, kPixelY, static_cast<int16_t>(i & 1 ? 1 : 2));
    };

    struct Case {
        std::function<void(int)> op, floor;
        int batch;
        Figures figures;
    } cases[] = {{redraw, [&](int) { copy(redrawRuns); }, kRedrawBatch, {}},
                 {draw, [&](int) { copy(pixelRuns); }, kPixelBatch, {}}};

    for (Case& c : cases) {  // warm-up
        NanosecondsEach(c.batch, c.op);
        NanosecondsEach(c.batch, c.floor);
    }
    for (int r = 0; r < rounds; ++r)
        for (Case& c : cases) {
            double op, floor;
            if (r % 2) {
                floor = NanosecondsEach(c.batch, c.floor);
                op = NanosecondsEach(c.batch, c.op);
            } else {
                op = NanosecondsEach(c.batch, c.op);
                floor = NanosecondsEach(c.batch, c.floor);
            }
            c.figures.op.push_back(op);
            c.figures.floor.push_back(floor);
            c.figures.ratio.push_back(op / floor);
        }
    for (const Run& r : redrawRuns)
        if (std::memcmp(&screen[r.offset], &finished[r.offset], r.length) != 0) Fail("the floor did not copy");

    std::printf("tile views of a 32x32 tile, headless: %d rounds (batches of %d redraws, %d pixels)\n", rounds,
                kRedrawBatch, kPixelBatch);
    std::printf("%-44s %12s %12s\n", "", "min", "median");
    Report("redrawTileViews", "ratio redraw / floor", Bytes(redrawRuns), redrawRuns.size(), cases[0].figures);
    Report("setPixel", "ratio setPixel / floor", Bytes(pixelRuns), pixelRuns.size(), cases[1].figures);
    ToolkitStop();
    return 0;
}
