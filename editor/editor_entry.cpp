// The editor's entry: command line, start-up, the main loop and shutdown.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "../data/data.h"
#include "../device/device.h"
#include "../device/runtime.h"
#include "../toolkit/toolkit.h"
#include "editor.h"
#include "history.h"
#include "main_window.h"
#include "tile_file.h"
#include "tile_store.h"

EditorStateRec EditorState;

namespace {

constexpr uint32_t kPlaceTileBank = 0x01A70042;
constexpr uint32_t kPlacePreview = 0x01A70061;
constexpr uint32_t kPlaceShutdown = 0x01A701C4;

bool IsSwitch(const std::string& p) { return !p.empty() && p[0] == '/' && p.find('/', 1) == std::string::npos; }

void WriteDefaultColourTable() {
    PortOut(kDacWriteIndexPort, 0);
    for (uint8_t v : kDefaultColourTable) PortOut(kDacDataPort, v);
}

// Nothing at all under the name, nor under it with ".til": a file still to
// be made, whose name the first save can take. A name too long to keep is
// not taken, so that no save goes to a cut one.
bool StillToBeMade(const std::string& name) {
    struct stat st{};
    auto missing = [&st](const std::string& path) { return lstat(path.c_str(), &st) != 0 && errno == ENOENT; };
    return name.size() <= size_t(decltype(EditorState.fileName)::kMax) && missing(name) &&
           missing(StripTileExtension(name) + ".til");
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& parameters) {
    CommandLine result{1, {}};
    for (const std::string& p : parameters) {
        if (!IsSwitch(p) || p.size() < 2) continue;
        if (p[1] == '2') result.geometryMode = 2;
        if (p[1] == '3') result.geometryMode = 3;
    }
    if (!parameters.empty() && !IsSwitch(parameters[0])) result.fileName = parameters[0];
    return result;
}

void startEditor(const CommandLine& commandLine) {
    EditorState = {};
    resetMainWindow();
    EditorState.geometryMode = commandLine.geometryMode;
    EditorState.geometry = kGeometryModes[commandLine.geometryMode - 1];

    ToolkitStart(2, kGlyphSet, nullptr, "VESA");

    TileBank = static_cast<uint8_t*>(HeapAlloc(kTileBankSize, kPlaceTileBank));
    previewImage = static_cast<uint8_t*>(HeapAlloc(GfxImageSize(0, 0, 63, 63), kPlacePreview));

    EditorState.leftColour = 3;
    EditorState.rightColour = 0;
    EditorState.modified = false;
    std::memset(WorkTile, 0, sizeof WorkTile);
    std::memset(scratchTile, 0, sizeof scratchTile);
    std::memset(clipboardTile, 0, sizeof clipboardTile);
    std::memset(TileBank, 0, kTileBankSize);

    WriteDefaultColourTable();
    EditorState.fileName = kUntitled;
    // The editor then starts with the empty set: a file still to be made
    // gives it its name; one that is there but cannot be taken is worth a
    // word.
    if (!commandLine.fileName.empty() && !LoadTileFile(commandLine.fileName)) {
        if (StillToBeMade(commandLine.fileName))
            EditorState.fileName = commandLine.fileName;
        else if (!TileFileMissing())
            std::fprintf(stderr, "tessary: %s\n", TileFileFailure().c_str());
    }

    buildMainWindow();

    HidePointer();
    for (int i = 0; i < 4; ++i) DacWrite(i, kShadeColours[i][0], kShadeColours[i][1], kShadeColours[i][2]);
    paintColourAreas();
    redrawTileViews();
    selectTile(0, false);
    ShowPointer();
    // The boxes were filled before the shades went into entries 0 to 3.
    RefreshColourBoxes(kLeftSide);
    RefreshColourBoxes(kRightSide);
    resetHistory();
    updateWindowTitle();
}

void runMainLoop() {
    do {
        PollEvent();
        dispatchCommand();
    } while (!quitRequested);
}

uint32_t shutdownEditor() {
    uint32_t largest = HeapMaxAvail();
    ToolkitStop();
    HeapFree(TileBank);
    HeapFree(previewImage);
    TileBank = previewImage = nullptr;
    if (std::printf("%u\n", largest) < 0 || std::fflush(stdout) != 0)
        RuntimeErrorStop(kErrorShortWrite, kPlaceShutdown);
    return largest;
}
