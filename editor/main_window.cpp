// The main window: its controls and menus, the areas the editor paints
// itself, the system window's title, and the dispatch of command codes.
#include <cstdio>
#include <cstring>
#include <string>

#include "../device/device.h"
#include "../toolkit/toolkit.h"
#include "about_box.h"
#include "commands.h"
#include "editor.h"
#include "history.h"
#include "keyboard_commands.h"
#include "layout.h"
#include "main_window.h"
#include "tile_ops.h"
#include "tile_store.h"

// Static storage starts as zeros, so the -1 marks hold only after resetMainWindow.
MainWindowRec MainWindow;

namespace {

constexpr char kUpArrow[] = "\x18", kDownArrow[] = "\x19", kLeftArrow[] = "\x1A", kRightArrow[] = "\x1B";
constexpr char kForwardTenGlyph[] = "\x80";  // an angle, then a bar
constexpr char kBackTenGlyph[] = "\x81";     // a bar, then an angle

// The columns are 65 pixels apart; the rows share their y with the "Left" and "Right" frames drawn
// in buildMainWindow.
constexpr int16_t kColourBoxX[3] = {434, 499, 564};
constexpr int16_t kColourBoxY[2] = {260, 322};
constexpr char kColourCaptions[3][3] = {"R:", "G:", "B:"};
constexpr int16_t kColourCodes[2][3] = {{kCmdLeftRed, kCmdLeftGreen, kCmdLeftBlue},
                                        {kCmdRightRed, kCmdRightGreen, kCmdRightBlue}};

struct MenuChoice {
    const char* caption;
    int16_t code;
};

// When kept is given it receives one index per item, in order, so it needs room for them all:
// toolItems has four places for the four drawing modes.
void AddMenu(int16_t bar, const char* caption, std::initializer_list<MenuChoice> items, int16_t* kept = nullptr) {
    int16_t window = MainWindow.mainWindow;
    int16_t header = AddMenuHeader(window, bar, caption);
    for (const MenuChoice& item : items) {
        int16_t index = AddMenuItem(window, bar, header, item.caption, item.code);
        if (kept) *kept++ = index;
    }
}

void AddScrollButton(int16_t x, const char* glyph, int16_t code) {
    AddPushButton(MainWindow.mainWindow, kButtonDefault, x, 405, 19, 19, glyph, code);
}

void AddTileButton(int16_t x, const char* caption, int16_t code) {
    AddPushButton(MainWindow.mainWindow, kButtonDefault, x, 405, 18, 20, caption, code);
}

// "*Tessary - " and a file name of up to 255 characters.
using Title = char[270];

// Built in place: the main loop asks for it on every pass and allocates
// nothing while the user works.
void TitleFor(std::string_view fileName, bool modified, Title& title) {
    // Only the part after the last slash is shown: "/work/set.til" with changes gives "*Tessary -
    // set.til".
    size_t slash = fileName.rfind('/');
    std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    // A string_view need not end in a zero byte, hence the explicit length. The prefix takes at
    // most 11 characters, so a 255-character name and the final zero need 267 of the 270 bytes;
    // anything longer is cut.
    std::snprintf(title, sizeof(Title), "%sTessary - %.*s", modified ? "*" : "", static_cast<int>(name.size()),
                  name.data());
}

// The title last handed to the host. Empty after a reset, it differs from any title TitleFor
// builds, so the first update goes through.
Title shownTitle;

}  // namespace

void resetMainWindow() {
    // The values follow the order of the fields in MainWindowRec. A new field needs its -1 at the
    // same place, since fields left without a value become 0.
    MainWindow = {-1, -1, -1, -1, -1, -1, -1, {{-1, -1, -1}, {-1, -1, -1}}, -1, {-1, -1, -1, -1}};
    shownTitle[0] = '\0';
}

// Needs the geometry and the file name in EditorState beforehand, as the click boxes are sized
// from the one and the file box shows the other. The window is opened first because every control
// is added to its index.
void buildMainWindow() {
    const TileGeometry& g = EditorState.geometry;
    int16_t w = g.tileWidth, h = g.tileHeight, c = g.cellSize;
    MainWindowRec& m = MainWindow;
    m.mainWindow = OpenWindow(kWindowMainWithButton, 0, 0, 639, 479, "Tessary v0.1", kCmdQuit);
    int16_t window = m.mainWindow;

    int16_t stuff = AddCheckGroup(window, 350, 60, 70, 50, "Stuff", 0);
    int16_t back = AddCheckBox(window, stuff, 6, 6, 0, "Back", kCmdBack);
    m.lockBox = AddCheckBox(window, stuff, 6, 26, 1, "Lock", kCmdLock);
    DisableControl(kKindCheckBox, back);
    DisableControl(kKindCheckBox, m.lockBox);

    // Text drawn straight on the screen stands between HidePointer and ShowPointer, to keep the
    // mouse pointer out of the pixels being painted.
    HidePointer();
    DrawText(510, 388, "Scroll tile:", ToolkitColours.darkBlue);
    ShowPointer();
    AddScrollButton(510, kUpArrow, kCmdScrollUp);
    AddScrollButton(539, kDownArrow, kCmdScrollDown);
    AddScrollButton(567, kLeftArrow, kCmdScrollLeft);
    AddScrollButton(596, kRightArrow, kCmdScrollRight);

    const EditorLayoutRec& l = kLayout;
    // Sizes follow the tile: at 2x an 8x8 tile takes 16x16 pixels here, and three by three of them
    // take 48x48 in the tiled preview. Both boxes give kNoEvent for either button, so a click on
    // them starts no command.
    m.previewBox = AddClickBox(window, kClickArea, l.previewX, l.previewY, 2 * w, 2 * h, 0, 0, 0, kNoEvent, kNoEvent);
    // A grid is given as cells and a cell size instead of pixels: one cell for each pixel of the
    // tile, each cellSize wide.
    m.editGrid = AddClickBox(window, kClickGrid, l.gridX, l.gridY, 0, 0, w, h, c, kCmdGridLeft, kCmdGridRight);
    m.tiledPreviewBox = AddClickBox(window, kClickArea, l.tiledX, l.tiledY, 6 * w, 6 * h, 0, 0, 0, kNoEvent, kNoEvent);
    m.paletteGrid = AddClickBox(window, kClickGrid, l.paletteX, l.paletteY, 0, 0, l.paletteColours, 1, l.paletteCell,
                                kCmdPaletteLeft, kCmdPaletteRight);

    HidePointer();
    DrawText(14, 371, "Palette:", ToolkitColours.darkBlue);
    ShowPointer();
    DrawGroupFrame(window, 354, 260, 70, 32, "Left");
    DrawGroupFrame(window, 354, 322, 70, 32, "Right");

    // The limits 0 to 63 are those of a 6-bit colour value. "63" is only the text each box is made
    // with; the two refreshes below need all six boxes in place.
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 3; ++k)
            m.colourBoxes[side][k] = AddInputBox(window, kCaptionLeft, kInputTextSpin, kColourBoxX[k], kColourBoxY[side],
                                                 31, 21, kColourCaptions[k], "63", 0, 63, 2, 0, kColourCodes[side][k]);
    RefreshColourBoxes(kLeftSide);
    RefreshColourBoxes(kRightSide);

    HidePointer();
    DrawText(350, 388, "Current Tile:", ToolkitColours.darkBlue);
    ShowPointer();
    AddTileButton(350, kBackTenGlyph, kCmdBackTen);
    AddTileButton(375, "<", kCmdPreviousTile);
    m.tileNumberBox = AddInputBox(window, kCaptionLeft, kInputDisplay, 396, 405, 29, 20, "", "0", 0, 0, 0, 0, kNoEvent);
    AddTileButton(438, ">", kCmdNextTile);
    AddTileButton(463, kForwardTenGlyph, kCmdForwardTen);
    m.fileNameBox = AddInputBox(window, kCaptionLeft, kInputDisplay, 15, 440, 580, 21, "File:",
                                EditorState.fileName, 0, 0, 0, 0, kNoEvent);

    int16_t bar = AddMenuBar(window);
    AddMenu(bar, "File", {{"Clear tile", kCmdClearTile}, {"Open...", kCmdOpenDialog}, {"Save...", kCmdSaveDialog},
                          {"Quit", kCmdQuit}});
    AddMenu(bar, "Edit", {{"Copy", kCmdCopy}, {"Paste", kCmdPaste}});
    AddMenu(bar, "Options", {{"Flip X", kCmdFlipX}, {"Flip Y", kCmdFlipY}, {"Rotate", kCmdRotate}});
    // Must agree with the item that carries the "*" in the menu below.
    EditorState.currentTool = kCmdToolDot;
    AddMenu(bar, "Drawing Mode",
            {{"*Dot", kCmdToolDot}, {"xFill", kCmdToolXFill}, {"yFill", kCmdToolYFill}, {"Pick", kCmdToolPick}},
            m.toolItems);
    AddMenu(bar, "Help", {{"About...", kCmdAbout}});
}

void paintColourAreas() {
    HidePointer();
    const EditorLayoutRec& l = kLayout;
    for (int i = 0; i < l.paletteColours; ++i) {
        GfxSetFill(1, i);
        // Cell 0 is filled from x 15 to 53 and cell 1 from 55 to 93, so column 54 between them is
        // left unpainted.
        GfxBar(l.paletteX + l.paletteCell * i + 3, l.paletteY + 2, l.paletteX + l.paletteCell * i + l.paletteCell + 1,
               l.paletteY + l.paletteCell);
    }
    ShowPointer();
    drawSwatch(kLeftSide);
    drawSwatch(kRightSide);
}

void updateWindowTitle() {
    Title title;
    TitleFor(EditorState.fileName, EditorState.modified, title);
    if (std::strcmp(title, shownTitle) == 0) return;
    std::memcpy(shownTitle, title, sizeof(Title));
    HostSetTitle(title);
}

// One pass runs in a fixed order: find the code, end a stroke that is over, let the history look,
// run the command, let the history look again, refresh the title. It does all this with kNoEvent
// as well, which is how a released button comes to end a stroke.
void dispatchCommand() {
    // A copy, because a command that polls for events while it runs changes EventCode; both
    // history calls must get the same code.
    int16_t code = EventCode;
    // TakeKey is reached only when both conditions hold, so with another window current no key is
    // taken here.
    if (code == kNoEvent && Events.currentWindow == MainWindow.mainWindow) code = commandForKey(TakeKey());
    // Must come before historyBeforeCommand, because the history groups strokes by
    // strokeContinues.
    if (code != kCmdGridLeft && code != kCmdGridRight) endStroke();
    lastCommand = code;
    // The history must see the state before the command changes it.
    historyBeforeCommand(code);
    switch (code) {
    case kCmdClearTile: clearTile(); break;
    case kCmdQuit: quitWithPrompt(); break;
    case kCmdSaveDialog: openSaveDialog(); break;
    case kCmdOpenDialog: openOpenDialog(); break;
    case kCmdGridLeft: applyTool(kLeftSide); break;
    case kCmdGridRight: applyTool(kRightSide); break;
    case kCmdPaletteLeft: choosePaletteColour(kLeftSide); break;
    case kCmdPaletteRight: choosePaletteColour(kRightSide); break;
    case kCmdScrollUp: scrollUp(); break;
    case kCmdScrollDown: scrollDown(); break;
    case kCmdScrollLeft: scrollLeft(); break;
    case kCmdScrollRight: scrollRight(); break;
    case kCmdNextTile: nextTile(); break;
    case kCmdPreviousTile: previousTile(); break;
    case kCmdForwardTen: forwardTenTiles(); break;
    case kCmdBackTen: backTenTiles(); break;
    case kCmdFlipX: flipX(); break;
    case kCmdFlipY: flipY(); break;
    case kCmdRotate: rotateTile(); break;
    case kCmdCopy: copyTile(); break;
    case kCmdPaste: pasteTile(); break;
    case kCmdToolDot:
    case kCmdToolXFill:
    case kCmdToolYFill:
    case kCmdToolPick: selectTool(code); break;
    case kCmdLeftRed:
    case kCmdLeftGreen:
    case kCmdLeftBlue:
    case kCmdRightRed:
    case kCmdRightGreen:
    case kCmdRightBlue: {
        Side side = code < kCmdRightRed ? kLeftSide : kRightSide;
        // Relies on the six colour codes being consecutive, left side first, each side as red,
        // green, blue. For kCmdRightGreen the difference is 4, so k is 1, the second box, and the
        // component passed on is 2.
        int k = (code - kCmdLeftRed) % 3;
        ApplyColourValue(MainWindow.colourBoxes[side][k], sideColour(side), static_cast<int16_t>(k + 1));
        break;
    }
    case kCmdSaveOk:
    case kCmdSaveOkThenQuit: saveDialogOk(code); break;
    case kCmdSaveCancel:
    case kCmdOpenCancel: cancelFileDialog(); break;
    case kCmdOpenOk: openDialogOk(); break;
    case kCmdAbout: openAboutBox(); break;
    case kCmdAboutOk: closeAboutBox(); break;
    case kCmdUndo: undoStep(); break;
    case kCmdRedo: redoStep(); break;
    default:
        // Codes in this range belong to controls by number, and EventOwnerTable tells which one.
        // The handler runs first; then, if the owner is a colour box, its value is applied. side
        // and component have no value unless colourBoxOf returns true.
        if (code >= kFirstAutoCode && code <= kLastAutoCode) {
            CallEventHandler();
            int16_t box = EventOwnerTable[code - kFirstAutoCode];
            Side side;
            int16_t component;
            if (colourBoxOf(box, side, component)) ApplyColourValue(box, sideColour(side), component);
        }
        break;
    }
    historyAfterCommand(code);
    // Comes last so that a changed file name or modified mark shows in the same pass.
    updateWindowTitle();
}
