// Toolkit start-up and shutdown, the numbered fatal errors, and the file
// presence test.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "../device/device.h"
#include "../device/runtime.h"
#include "../xms/xms.h"
#include "internal.h"

// Brings the toolkit up in a fixed order and takes it down again. Graphics mode comes first,
// because the colours, the screen limits and the pointer depend on it; buffers, emptied tables and
// the extended memory block follow. The started flag decides whether ToolkitStop has anything to
// release, so the fatal paths can call it at any point. FileExists stands apart and shares none of
// this state.
ToolkitColoursRec ToolkitColours;
ToolkitStateRec Toolkit;

namespace {

constexpr uint32_t kPlaceBuffers = 0x0A2C0071;

// In 16-colour mode the drawing index and the DAC entry can differ: dark grey draws with 8, but
// its colour is written to entry 56. The two index columns match MapSixteen in text.cpp, so change
// both together.
struct ColourEntry {
    uint8_t index256, index16, entry16, r, g, b;
};

// Role order: white, lightGrey, darkGrey, black, darkBlue, lightYellow.
constexpr ColourEntry kColourTable[6] = {
    {249, 15, 15, 63, 63, 63}, {250, 7, 7, 50, 50, 50}, {251, 8, 56, 33, 33, 33},
    {252, 16, 16, 0, 0, 0},    {253, 1, 1, 0, 0, 32},   {254, 14, 62, 63, 63, 50},
};

// Message n sits at n - 1, and the tables' kFullMessage numbers rely on this order: push buttons
// use 3, which is entry 2 here.
constexpr std::string_view kMessages[16] = {
    "Dialog box/Window exceeds maxium size!",
    "Too many dialog boxes/windows defined!",
    "Too many pushbuttons defined!",
    "Too many radiobuttons defined!",
    "Too many radiogroups defined!",
    "Too many checkboxes defined!",
    "Too many checkgroups defined!",
    "Too many inputboxes defined!",
    "Too many listboxes defined!",
    "Too many scrollbars defined!",
    "A mouse and mouse driver are required!",
    "Only one menubar can be initalised at a time!",
    "Too many clickboxes defined!",
    "Too many menuheaders defined!",
    "Too many menuitems defined!",
    "Error coping/retriving extended memory!",
};

void SetColours() {
    // Must follow the row order of kColourTable, as one index walks both.
    uint8_t* roles[6] = {&ToolkitColours.white,    &ToolkitColours.lightGrey,
                         &ToolkitColours.darkGrey, &ToolkitColours.black,
                         &ToolkitColours.darkBlue, &ToolkitColours.lightYellow};
    for (int i = 0; i < 6; ++i) {
        const ColourEntry& c = kColourTable[i];
        *roles[i] = Toolkit.sixteenColours ? c.index16 : c.index256;
        DacWrite(Toolkit.sixteenColours ? c.entry16 : c.index256, c.r, c.g, c.b);
    }
}

[[noreturn]] void StopWith(std::string_view message) {
    ToolkitStop();
    EndProgram(std::string(message), 1);
}

}  // namespace

// Call ToolkitStop before a second start: the reset below drops the old buffer pointers and store
// handle without freeing them.
void ToolkitStart(int16_t mode, const uint8_t* glyphSet, const uint8_t*, std::string_view driverName) {
    // Ctrl-Break needs no setting up here, and the graphics layer needs no
    // driver file on disk.
    Toolkit = {};
    Toolkit.glyphSet = glyphSet;

    int driver = GfxInstallDriver(std::string(driverName).c_str());
    GfxInit(driver, mode, "");
    if (GfxResult() != 0) {
        // started is still false, so ToolkitStop would return at once; graphics is closed directly
        // instead.
        GfxClose();
        EndProgram("Error initialising graphics", 1);
    }
    Toolkit.started = true;

    Toolkit.sixteenColours = GfxMaxColour() == 15;
    SetColours();

    Toolkit.stripBuffer = static_cast<uint8_t*>(HeapAlloc(kStripBufferSize, kPlaceBuffers));
    Toolkit.menuBuffer = static_cast<uint8_t*>(HeapAlloc(kMenuBufferSize, kPlaceBuffers + 0x20));
    Toolkit.listBuffer = static_cast<uint8_t*>(HeapAlloc(kListBufferSize, kPlaceBuffers + 0x40));
    Toolkit.itemBuffer = static_cast<uint8_t*>(HeapAlloc(kItemBufferSize, kPlaceBuffers + 0x60));
    std::memset(Toolkit.listBuffer, 0, kListBufferSize);

    Toolkit.maxX = static_cast<int16_t>(GfxMaxX());
    Toolkit.maxY = static_cast<int16_t>(GfxMaxY());

    Pointer = {};
    // Set before MoveCaret runs below, as that first erases at the stored position.
    Caret = {kCaretParkedX, 0, false};
    InitPointer();
    ShowPointer();

    ForEachTable([](auto& table) {
        // -1 marks an empty table; the records themselves keep their old contents.
        table.lastIndex = -1;
        table.savedLastIndex = -1;
    });
    ResetEventState();

    if (!XmsInstalled()) StopWith("Error: himem.sys or emm386 need to be loaded. sorry");
    if (XmsLargestFree() < 320) StopWith("Error: not enough contiguous xms memory available");
    // 310 KB is 317,440 bytes, enough for six strips of 51,204 bytes (307,224).
    Toolkit.stripStoreHandle = XmsAllocate(kScreenStripStoreKb);
    if (Toolkit.stripStoreHandle == 0) StopWith("Error: unknown xms error");

    // Hide before the fill and show after it, so the saved background is the new black and not the
    // earlier pixels.
    HidePointer();
    GfxSetFill(1, ToolkitColours.black);
    GfxBar(0, 0, Toolkit.maxX, Toolkit.maxY);
    ShowPointer();
    MoveCaret(kCaretParkedX, 0);
}

void ToolkitStop() {
    if (!Toolkit.started) return;
    // Cleared first, so a second call does nothing.
    Toolkit.started = false;
    GfxClose();
    HeapFree(Toolkit.stripBuffer);
    HeapFree(Toolkit.menuBuffer);
    HeapFree(Toolkit.itemBuffer);
    HeapFree(Toolkit.listBuffer);
    Toolkit.stripBuffer = Toolkit.menuBuffer = Toolkit.itemBuffer = Toolkit.listBuffer = nullptr;
    XmsRelease(Toolkit.stripStoreHandle);
    Toolkit.stripStoreHandle = 0;
}

// Numbers outside 1 to 16 give an empty text.
std::string_view InternalErrorMessage(int n) {
    return n >= 1 && n <= 16 ? kMessages[n - 1] : std::string_view{};
}

void InternalError(int n) {
    ToolkitStop();
    EndProgram("Internal error #" + std::to_string(n) + ": " + std::string(InternalErrorMessage(n)), 1);
}

bool FileExists(std::string_view name) {
    if (name.empty()) return false;
    // Without O_CREAT a missing file fails here and is not created.
    int fd = open(std::string(name).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st{};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              // A file without write permission is read-only for everyone, as
              // DOS's read-only attribute was; this holds for root too.
              (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    close(fd);
    return ok;
}
