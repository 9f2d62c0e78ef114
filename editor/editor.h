// The editor's global state, its geometries and its entry steps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../tilefile/tile_format.h"
#include "../toolkit/records.h"

struct TileGeometry {
    int16_t tileWidth, tileHeight, cellSize, tileCount;
};

// Indexed by geometryMode - 1; every geometry holds 16384 pixel bytes.
constexpr TileGeometry EditorGeometry(int mode, int16_t cellSize) {
    const TileGeometryRec& t = kTileGeometryTable[mode - 1];
    return {t.width, t.height, cellSize, t.count};
}
constexpr TileGeometry kGeometryModes[3] = {EditorGeometry(1, 36), EditorGeometry(2, 9), EditorGeometry(3, 18)};

struct EditorStateRec {
    int16_t geometryMode;
    TileGeometry geometry;
    int16_t currentTile;
    int16_t leftColour, rightColour;
    int16_t currentTool;  // event code of the drawing tool, 28..31
    bool modified;
    PString<255> fileName;
};
extern EditorStateRec EditorState;

constexpr char kUntitled[] = "(untitled)";
// What the Save dialog offers while there is no name yet.
constexpr char kUntitledFile[] = "untitled.til";

// The four Game Boy shades for colour-table entries 0..3, lightest first.
constexpr uint8_t kShadeColours[4][3] = {{47, 47, 7}, {31, 42, 5}, {16, 36, 2}, {0, 31, 0}};

// The command line: geometry switches in any parameter, a file name only as
// the first. A switch begins with "/" and holds no further "/", so absolute
// paths are file names.
struct CommandLine {
    int16_t geometryMode;
    std::string fileName;  // empty: nothing to load
};
CommandLine parseCommandLine(const std::vector<std::string>& parameters);

void startEditor(const CommandLine& commandLine);
void runMainLoop();
// Returns the largest free heap block, measured before anything is freed.
uint32_t shutdownEditor();

// Main window and command codes: built at start-up, one code dispatched per
// loop pass.
void buildMainWindow();
void dispatchCommand();
