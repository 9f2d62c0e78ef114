// The editor's screen: the main window's kept controls, the drawing tools,
// the colour boxes and the file dialogs. Operations take the side or code
// they work for; only dispatchCommand reads EventCode.
#pragma once

#include <cstdint>

enum Side : int16_t { kLeftSide = 0, kRightSide = 1 };

// The controls the editor uses again after building the main window; all
// -1 until it is built.
struct MainWindowRec {
    int16_t mainWindow;
    int16_t editGrid, previewBox, tiledPreviewBox, paletteGrid;
    int16_t tileNumberBox, fileNameBox;
    int16_t colourBoxes[2][3];  // [side][red, green, blue]
    int16_t lockBox;
    int16_t toolItems[4];  // Dot, xFill, yFill, Pick
};
extern MainWindowRec MainWindow;

void resetMainWindow();
// The painted areas of start-up: the four palette cells and both swatches.
void paintColourAreas();
// "Tessary - NAME", with a leading "*" while there are unsaved changes;
// tells the host only when it changed.
void updateWindowTitle();

// Drawing tools and colour choice.
int16_t& sideColour(Side side);
void drawSwatch(Side side);
void selectTool(int16_t code);
// A drag applies the tool at every cell on the line from the cell of its
// last step; endStroke forgets that cell, so the next press starts afresh.
void applyTool(Side side);
void endStroke();
// Whether a grid pass of this side goes on the drag of the last one: the
// button still held since then. The undo history groups a stroke by it.
bool strokeContinues(Side side);
void choosePaletteColour(Side side);

// The colour-value boxes; component 1 red, 2 green, 3 blue.
void RefreshColourBoxes(Side side);
void ApplyColourValue(int16_t box, int16_t colour, int16_t component);
// The side and component of one of the six colour boxes; false for others.
bool colourBoxOf(int16_t box, Side& side, int16_t& component);

// File dialogs and the way out.
void openSaveDialog();
void openOpenDialog();
void saveDialogOk(int16_t code);
void openDialogOk();
void cancelFileDialog();
void quitWithPrompt();
// The unsaved-changes prompt: waits for its answer and closes; returns
// kCmdPromptYes, kCmdPromptNo or kCmdPromptCancel.
int16_t askToSave();
