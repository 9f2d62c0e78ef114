// Recovery files: the unsaved tiles and colours kept when the program is
// made to end (a signal, the display gone), and offered at the next start.
#pragma once

#include <string>
#include <string_view>

// The folder: $XDG_STATE_HOME/tessary, else ~/.local/state/tessary.
std::string recoveryFolder();
// The file the work would be kept in now: NAME-YYYYMMDD-HHMMSS.til after
// the tile set's name ("untitled" without one), in the folder.
std::string recoveryFileName(std::string_view setName);

// With unsaved changes: writes the whole tile set and colour table as a
// tile file in the folder and names it in one line on standard error.
// Without changes nothing is written. Never throws.
void keepUnsavedWork();

// At start-up, over the main window: each recovered file in turn, with its
// name and time, and "Open" (loaded as by Open, with its original name and
// marked changed), "Keep" (asked again next time) or "Delete". Files are
// deleted only by "Delete".
void offerRecoveredWork();
