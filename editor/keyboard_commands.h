// The keys that stand for commands while the main window is on top and no
// input box is being edited.
#pragma once

#include <cstdint>

// The command code of a key as the toolkit hands it out (TakeKey), or
// kNoEvent for a key that means nothing here.
int16_t commandForKey(int16_t key);
// The command the last dispatchCommand ran: the event's code, or the code of
// the key that came with no event.
extern int16_t lastCommand;
