// Times undo and redo of the heaviest steps of a 32 x 32 tile against the
// step itself, as the main loop dispatches them on the headless device: a
// quarter turn (the whole tile rebuilt, the three views repainted) and an
// xFill stroke over a whole row (32 cells painted one by one, the stroke
// closed at the next pass). Each round times a batch of steps, then their
// undos, then their redos; the figures are the minimum and the median over
// the rounds of the time per step and of the ratios undo / step and
// redo / step.
//   undo_bench [ROUNDS] [BATCH]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "device/backend.h"
#include "editor/commands.h"
#include "editor/editor.h"
#include "editor/history.h"
#include "editor/main_window.h"
#include "editor/tile_store.h"
#include "toolkit/toolkit.h"
#include "statistics.h"

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "undo_bench: %s\n", why);
    std::exit(1);
}

void Dispatch(int16_t code) {
    EventCode = code;
    dispatchCommand();
}

void Rotate(int) { Dispatch(kCmdRotate); }

// Row 5 is one colour; a press with the other button's colour fills all of
// it. The buttons take turns, so every stroke paints the whole row.
void FillRow(int i) {
    ClickBoxRec& grid = ClickBoxTable[MainWindow.editGrid];
    grid.clickX = static_cast<int16_t>(17 * EditorState.geometry.cellSize);
    grid.clickY = static_cast<int16_t>(5 * EditorState.geometry.cellSize);
    Dispatch(i % 2 ? kCmdGridRight : kCmdGridLeft);
    Dispatch(kNoEvent);  // the release: the stroke becomes one step
}

double TimeBatch(int batch, const std::function<void(int)>& each) {
    auto start = Clock::now();
    for (int i = 0; i < batch; ++i) each(i);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / batch;
}

struct Figures {
    std::vector<double> step, undoRatio, redoRatio;
};

void Measure(const char* name, int rounds, int batch, const std::function<void(int)>& step) {
    std::vector<uint8_t> start(WorkTile, WorkTile + kTileBufferSize);
    Figures f;
    for (int r = -1; r < rounds; ++r) {  // round -1 warms up
        double s = TimeBatch(batch, step);
        std::vector<uint8_t> done(WorkTile, WorkTile + kTileBufferSize);
        if (historyCounts().redoable != 0 || historyCounts().undoable < batch) Fail("the steps were not all steps");
        double u = TimeBatch(batch, [](int) { Dispatch(kCmdUndo); });
        if (!std::equal(start.begin(), start.end(), WorkTile)) Fail("the undos did not give the tile back");
        double d = TimeBatch(batch, [](int) { Dispatch(kCmdRedo); });
        if (!std::equal(done.begin(), done.end(), WorkTile)) Fail("the redos did not give the steps back");
        start = done;
        if (r < 0) continue;
        f.step.push_back(s);
        f.undoRatio.push_back(u / s);
        f.redoRatio.push_back(d / s);
    }
    std::printf("%-26s %10.1f us %10.1f us\n", name, Min(f.step) / 1000, Median(f.step) / 1000);
    std::printf("%-26s %13.2f %13.2f\n", "  undo / step", Min(f.undoRatio), Median(f.undoRatio));
    std::printf("%-26s %13.2f %13.2f\n", "  redo / step", Min(f.redoRatio), Median(f.redoRatio));
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    int batch = argc > 2 ? std::atoi(argv[2]) : 200;
    if (rounds < 1 || batch < 2 || batch % 2) Fail("usage: undo_bench [ROUNDS >= 1] [BATCH, even]");

    HeadlessReset();
    startEditor({2, {}});
    for (int i = 0; i < 1024; ++i) WorkTile[i] = static_cast<uint8_t>(i * 7 + i / 256);
    redrawTileViews();
    std::printf("undo and redo of a 32x32 step, dispatched and redrawn, headless: %d rounds of %d\n", rounds, batch);
    std::printf("%-26s %13s %13s\n", "", "min", "median");
    Measure("Rotate", rounds, batch, Rotate);
    Dispatch(kCmdToolXFill);
    for (int x = 0; x < 32; ++x) WorkTile[5 * 32 + x] = 0;
    redrawTileViews();
    resetHistory();
    Measure("xFill stroke, a whole row", rounds, batch, FillRow);
    ToolkitStop();
    return 0;
}
