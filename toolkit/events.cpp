// The event state and the event loop.
#include "../device/device.h"
#include "toolkit.h"

int16_t EventCode = kNoEvent;
bool quitRequested;
bool leftHeld, rightHeld;
EventStateRec Events;
EventHandler EventHandlerTable[kAutoCodes];
int16_t EventOwnerTable[kAutoCodes];

void ResetEventState() {
    EventCode = kNoEvent;
    quitRequested = false;
    leftHeld = rightHeld = false;
    Events = {};
    Events.editedBox = -1;
    Events.nextAutoCode = kNoEvent;
    Events.openHeader = Events.highlightedItem = Events.highlightedItemHeader = -1;
    for (EventHandler& h : EventHandlerTable) h = IgnoreEvent;
    for (int16_t& owner : EventOwnerTable) owner = -1;
}

void IgnoreEvent() {}

void CallEventHandler() {
    if (EventCode >= kFirstAutoCode && EventCode <= kLastAutoCode) EventHandlerTable[EventCode - kFirstAutoCode]();
}

bool PointerInRect(int16_t x, int16_t y, int16_t w, int16_t h) {
    return x <= Pointer.x && Pointer.x <= x + w && y <= Pointer.y && Pointer.y <= y + h;
}

namespace {

// The system window's close button: a press of the main window's title-bar
// button, so that it takes the same path as Quit. Without such a button
// there is nothing to ask, and the loop simply ends.
bool TakeWindowClose() {
    if (!TakeCloseRequest()) return false;
    for (int i = 0; i <= WindowTable.lastIndex; ++i) {
        if (WindowTable[i].kind != 4) continue;
        // Its title-bar button is the first push button the window got.
        for (int b = 0; b <= PushButtonTable.lastIndex; ++b) {
            if (PushButtonTable[b].window != i) continue;
            EventCode = PushButtonTable[b].eventCode;
            return true;
        }
    }
    quitRequested = true;
    return true;
}

}  // namespace

void PollEvent() {
    leftHeld = rightHeld = false;
    PollPointer();
    EventCode = kNoEvent;
    if (TakeWindowClose()) return;
}
