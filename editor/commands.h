// The command codes: what each control and menu item of the editor reports
// in EventCode, one name per code. The main window's builder, the dialogs,
// the dispatcher and the tests all use these names.
#pragma once

#include <cstdint>

enum Command : int16_t {
    kCmdClearTile = 0,
    kCmdQuit = 1,  // File, "Quit", and the main window's title-bar button
    kCmdSaveDialog = 2,
    kCmdOpenDialog = 3,
    kCmdGridLeft = 4,
    kCmdGridRight = 5,
    kCmdPaletteLeft = 6,
    kCmdPaletteRight = 7,
    kCmdScrollUp = 8,
    kCmdScrollDown = 9,
    kCmdScrollLeft = 10,
    kCmdScrollRight = 11,
    kCmdNextTile = 12,
    kCmdPreviousTile = 13,
    kCmdForwardTen = 14,
    kCmdBackTen = 15,
    kCmdFlipX = 16,
    kCmdFlipY = 17,
    kCmdRotate = 18,
    kCmdCopy = 19,
    kCmdPaste = 20,
    kCmdBack = 21,  // the "Back" check box, disabled for the whole run
    kCmdToolDot = 28,
    kCmdToolXFill = 29,
    kCmdToolYFill = 30,
    kCmdToolPick = 31,
    kCmdLeftRed = 33,
    kCmdLeftGreen = 34,
    kCmdLeftBlue = 35,
    kCmdRightRed = 36,
    kCmdRightGreen = 37,
    kCmdRightBlue = 38,
    kCmdLock = 41,  // the "Lock" check box, disabled for the whole run
    kCmdAbout = 42,
    kCmdUndo = 43,  // keys only: Ctrl+Z
    kCmdRedo = 44,  // keys only: Ctrl+Y, Ctrl+Shift+Z
    kCmdSaveOk = 100,
    kCmdSaveCancel = 101,
    kCmdSaveOkThenQuit = 102,
    kCmdOpenOk = 201,
    kCmdOpenCancel = 202,
    kCmdPromptYes = 400,
    kCmdPromptNo = 401,
    kCmdPromptCancel = 402,
    kCmdRecoveredOpen = 410,  // the recovered-work prompt, consumed by it
    kCmdRecoveredKeep = 411,
    kCmdRecoveredDelete = 412,
    kCmdAboutOk = 500,
};
