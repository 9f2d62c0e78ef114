// Keys that stand for commands: each is the command of a menu item or a
// button, or undo and redo, which have no control.
#include "keyboard_commands.h"

#include "../device/device.h"
#include "../toolkit/toolkit.h"
#include "commands.h"

// Every dispatchCommand sets this before it runs the command, to kNoEvent too when neither an
// event nor a key came.
int16_t lastCommand = kNoEvent;

namespace {

// Takes capitals only: Control('Z') is 26, the ASCII control code.
constexpr int16_t Control(char letter) { return static_cast<int16_t>(letter - 'A' + 1); }
constexpr int16_t Extended(uint8_t scanCode) { return static_cast<int16_t>(kExtendedKey + scanCode); }

struct KeyCommand {
    int16_t key, code;
};

// Several keys may share a command, as the two for redo do, but a key belongs here once: the
// search stops at its first match.
constexpr KeyCommand kKeyCommands[] = {
    {Control('Z'), kCmdUndo},
    {Control('Y'), kCmdRedo},
    {Extended(kScanCtrlShiftZ), kCmdRedo},
    {Control('S'), kCmdSaveDialog},
    {Control('O'), kCmdOpenDialog},
    {Control('Q'), kCmdQuit},
    {Control('C'), kCmdCopy},
    {Control('V'), kCmdPaste},
    {Extended(kScanPageDown), kCmdNextTile},
    {Extended(kScanPageUp), kCmdPreviousTile},
    {Extended(kScanCtrlPageDown), kCmdForwardTen},
    {Extended(kScanCtrlPageUp), kCmdBackTen},
    {Extended(kScanUp), kCmdScrollUp},
    {Extended(kScanDown), kCmdScrollDown},
    {Extended(kScanLeft), kCmdScrollLeft},
    {Extended(kScanRight), kCmdScrollRight},
    {'1', kCmdToolDot},
    {'2', kCmdToolXFill},
    {'3', kCmdToolYFill},
    {'4', kCmdToolPick},
};

}  // namespace

// dispatchCommand asks only when there was no event and the main window is current.
int16_t commandForKey(int16_t key) {
    for (const KeyCommand& k : kKeyCommands)
        if (k.key == key) return k.code;
    return kNoEvent;
}
