// A dialog box opened and closed on the headless device, against its floor:
// memcpy of the bytes the dialog saves (six 640 x 80 strips in extended
// memory), out to a buffer and back, which is the least that opening and
// closing must copy. The two are timed in turn, round after round; each
// round's figure is the mean of many repetitions, and the ratio is taken
// round by round.
//   dialog_bench [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/data.h"
#include "device/backend.h"
#include "device/device.h"
#include "device/runtime.h"
#include "toolkit/toolkit.h"
#include "xms/xms_driver.h"
#include "statistics.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRepetitions = 2000;
constexpr size_t kSavedBytes = 6 * kStripImageSize;

template <typename F>
double MicrosecondsEach(F&& f) {
    auto t0 = Clock::now();
    for (int i = 0; i < kRepetitions; ++i) f();
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kRepetitions;
}

void Row(const char* name, const std::vector<double>& v, const char* unit) {
    std::printf("%-28s min %8.2f  median %8.2f %s\n", name, *std::min_element(v.begin(), v.end()), Median(v), unit);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    unsetenv("TESSARY_XMS_KB");
    unsetenv("TESSARY_MOUSE");
    HeadlessReset();
    HeapReset();
    XmsDriverReset();
    ToolkitStart(2, kGlyphSet, nullptr, "VESA");
    OpenWindow(kWindowMain, 0, 0, 639, 479, "Main", 30000);
    HostPoll();

    // The floor copies from and to a screen-sized buffer as the dialog does.
    std::vector<uint8_t> screen(kSavedBytes, 7), saved(kSavedBytes);
    auto dialog = [] {
        OpenWindow(kWindowCentredDialog, 0, 0, 420, 145, "Dialog", 30000);
        HostPoll();  // presents: what closing changes is tracked afresh
        CloseDialog();
        HostPoll();
    };
    auto floor = [&] {
        std::memcpy(saved.data(), screen.data(), kSavedBytes);
        std::memcpy(screen.data(), saved.data(), kSavedBytes);
        asm volatile("" : : "r"(screen.data()), "r"(saved.data()) : "memory");
    };
    dialog();
    floor();

    std::vector<double> dialogs, floors, ratios;
    for (int r = 0; r < rounds; ++r) {
        dialogs.push_back(MicrosecondsEach(dialog));
        floors.push_back(MicrosecondsEach(floor));
        ratios.push_back(dialogs.back() / floors.back());
    }
    ToolkitStop();
    std::printf("dialog open and close, headless: %d rounds of %d, %zu saved bytes\n", rounds, kRepetitions,
                kSavedBytes);
    Row("open + close", dialogs, "us");
    Row("floor: memcpy out and back", floors, "us");
    Row("ratio", ratios, "x");
    return 0;
}
