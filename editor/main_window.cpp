// The main window and the dispatch of command codes.
#include "../toolkit/toolkit.h"
#include "editor.h"

void buildMainWindow() { EditorState.currentTool = kToolDot; }

void dispatchCommand() {
    if (EventCode >= kFirstAutoCode && EventCode <= kLastAutoCode) CallEventHandler();
}
