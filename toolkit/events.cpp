// The event state and the event loop.
#include "../device/device.h"
#include "internal.h"

int16_t EventCode = kNoEvent;
bool quitRequested;
bool leftHeld, rightHeld;
EventStateRec Events;

void ForgetOpenMenu();  // menus.cpp

namespace {
int16_t untakenKey = kNoKey;
// A key read and not yet handled (a close request came first), as
// kExtendedKey plus the scan code for an extended key.
int16_t pendingKey = kNoKey;
}  // namespace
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
    untakenKey = pendingKey = kNoKey;
    ForgetOpenMenu();
}

void IgnoreEvent() {}

void CallEventHandler() {
    if (EventCode >= kFirstAutoCode && EventCode <= kLastAutoCode) EventHandlerTable[EventCode - kFirstAutoCode]();
}

bool PointerInRect(int16_t x, int16_t y, int16_t w, int16_t h) {
    return x <= Pointer.x && Pointer.x <= x + w && y <= Pointer.y && Pointer.y <= y + h;
}

namespace {

constexpr uint8_t kEscapeKey = 27;

// What Escape does in a dialog box: its "Cancel" button, or the one button
// of a box that has only one; kNoEvent elsewhere.
int16_t DialogCancelCode() {
    if (WindowTable.lastIndex < 0) return kNoEvent;
    WindowKind kind = WindowTable[Events.currentWindow].kind;
    if (kind != kWindowDialog && kind != kWindowCentredDialog) return kNoEvent;
    int16_t cancel = kNoEvent, only = kNoEvent;
    int buttons = 0;
    for (int i = 0; i <= PushButtonTable.lastIndex; ++i) {
        const PushButtonRec& b = PushButtonTable[i];
        if (b.window != Events.currentWindow || b.enabled != 1) continue;
        ++buttons;
        only = b.eventCode;
        if (b.caption.view() == "Cancel") cancel = b.eventCode;
    }
    return cancel != kNoEvent ? cancel : buttons == 1 ? only : kNoEvent;
}

int16_t NextKey() {
    int16_t key = pendingKey;
    pendingKey = kNoKey;
    if (key != kNoKey || !KeyPressed()) return key;
    uint8_t code = ReadKey();
    return code != 0 ? code : static_cast<int16_t>(kExtendedKey + ReadKey());
}

bool Responds(int16_t window, uint8_t enabled) { return enabled == 1 && window == Events.currentWindow; }

void ParkCaret() {
    if (Caret.x != kCaretParkedX) MoveCaret(kCaretParkedX, 0);
}

// What any left press does before the walk: editing ends without an event
// and the caret goes. Done before a dialog box can open over the caret, so
// that erasing it later does not draw into the dialog.
void StartLeftPress() {
    Events.editing = false;
    ParkCaret();
}

// The system window's close button: a press of the main window's title-bar
// button, so that it takes the same path as Quit. Without such a button
// there is nothing to ask, and the loop simply ends. While a dialog box is
// open that button does not respond, so the request waits for it to close:
// a Quit in the middle of a dialog would open a second one. Like a real
// press it ends editing first, so the box the user was typing into no
// longer takes keys once the application opens its prompt.
bool TakeWindowClose() {
    if (WindowTable.lastIndex >= 0) {
        if (!IsMainWindow(WindowTable[Events.currentWindow].kind)) return false;
    }
    if (!TakeCloseRequest()) return false;
    CloseOpenMenu();
    for (int i = 0; i <= WindowTable.lastIndex; ++i) {
        if (WindowTable[i].kind != kWindowMainWithButton) continue;
        // Its title-bar button is the first push button the window got.
        for (int b = 0; b <= PushButtonTable.lastIndex; ++b) {
            if (PushButtonTable[b].window != i) continue;
            StartLeftPress();
            EventCode = PushButtonTable[b].eventCode;
            return true;
        }
    }
    quitRequested = true;
    return true;
}

bool ClickBoxHit(const ClickBoxRec& c) {
    return Responds(c.window, c.enabled) &&
           PointerInRect(c.x, c.y, c.width - (c.style == kClickGrid ? 5 : 4), c.height - 3);
}

void PressClickBox(ClickBoxRec& c, int16_t code, bool held) {
    EventCode = code;
    c.clickX = static_cast<int16_t>(Pointer.x - c.x);
    c.clickY = static_cast<int16_t>(Pointer.y - c.y);
    if (held && c.style == kClickGrid)
        PointerLimit(c.x + 2, c.y + 2, c.x + c.width - 5, c.y + c.height - 3);
}

void PressedLook(const PushButtonRec& b) {
    HidePointer();
    DrawRect(b.x + 2, b.y + 2, b.width - 3, b.height - 3, ToolkitColours.lightGrey);
    GfxPutImage(b.x + 3, b.y + 3, Toolkit.stripBuffer, 0);
    DrawSunken(b.x + 1, b.y + 1, b.width - 2, b.height - 2);
    ShowPointer();
}

void RaisedLook(const PushButtonRec& b) {
    HidePointer();
    DrawRect(b.x + 2, b.y + 2, b.width - 4, b.height - 4, ToolkitColours.lightGrey);
    GfxPutImage(b.x + 2, b.y + 2, Toolkit.stripBuffer, 0);
    DrawRaised(b.x + 1, b.y + 1, b.width - 2, b.height - 2);
    ShowPointer();
}

void PressPushButton(const PushButtonRec& b) {
    HidePointer();
    GfxGetImage(b.x + 2, b.y + 2, b.x + b.width - 3, b.y + b.height - 3, Toolkit.stripBuffer);
    ShowPointer();
    PressedLook(b);
    bool pressed = true;
    for (;;) {
        PollPointer();
        if (!Pointer.left) break;
        bool inside = PointerInRect(b.x, b.y, b.width, b.height);
        if (inside && !pressed) PressedLook(b);
        if (!inside && pressed) RaisedLook(b);
        pressed = inside;
    }
    if (PointerInRect(b.x, b.y, b.width, b.height)) EventCode = b.eventCode;
    RaisedLook(b);
}

void DrawBoxImage(const CheckBoxRec& c, bool pressed) {
    // Normal and pressed images: glyphs 2 and 3 when checked, 4 and 5 when not.
    char glyph = static_cast<char>((c.checked == 1 ? 2 : 4) + (pressed ? 1 : 0));
    HidePointer();
    DrawGlyphs(c.x, c.y, std::string_view(&glyph, 1));
    ShowPointer();
}

void PressCheckBox(CheckBoxRec& c) {
    DrawBoxImage(c, true);
    bool pressed = true;
    for (;;) {
        PollPointer();
        if (!Pointer.left) break;
        bool inside = PointerInRect(c.x, c.y, c.width, c.height);
        if (inside != pressed) DrawBoxImage(c, inside);
        pressed = inside;
    }
    if (PointerInRect(c.x, c.y, c.width, c.height)) c.checked = c.checked == 0 ? 1 : 0;
    DrawBoxImage(c, false);
    EventCode = c.eventCode;
}

// The left-button walk; true when a control took the press.
bool WalkLeft() {
    for (int i = 0; i <= ClickBoxTable.lastIndex; ++i) {
        ClickBoxRec& c = ClickBoxTable[i];
        if (!ClickBoxHit(c)) continue;
        PressClickBox(c, c.leftCode, leftHeld);
        return true;
    }
    for (int i = 0; i <= MenuHeaderTable.lastIndex; ++i) {
        const MenuHeaderRec& h = MenuHeaderTable[i];
        if (!Responds(h.window, h.enabled) || !PointerInRect(h.x, h.y, h.width, h.height)) continue;
        TrackMenu(static_cast<int16_t>(i));
        return true;
    }
    for (int i = 0; i <= PushButtonTable.lastIndex; ++i) {
        const PushButtonRec& b = PushButtonTable[i];
        if (!Responds(b.window, b.enabled) || !PointerInRect(b.x, b.y, b.width, b.height)) continue;
        PressPushButton(b);
        return true;
    }
    for (int i = 0; i <= CheckBoxTable.lastIndex; ++i) {
        CheckBoxRec& c = CheckBoxTable[i];
        if (!Responds(c.window, c.enabled) || !PointerInRect(c.x, c.y, c.width, c.height)) continue;
        PressCheckBox(c);
        return true;
    }
    for (int i = 0; i <= InputBoxTable.lastIndex; ++i)
        if (ClickToEdit(static_cast<int16_t>(i))) return true;
    return false;
}

}  // namespace

bool InputBoxHit(const InputBoxRec& b) {
    if (!Responds(b.window, b.enabled) || !TakesFocus(b.kind)) return false;
    return b.style == kCaptionAbove ? PointerInRect(b.x, b.y, b.width, b.height + 19)
                        : PointerInRect(b.x, b.y, b.width + b.captionWidth, b.height);
}

int16_t TakeKey() {
    int16_t key = untakenKey;
    untakenKey = kNoKey;
    return key;
}

void PollEvent() {
    untakenKey = kNoKey;
    leftHeld = rightHeld = false;
    EventCode = kNoEvent;

    int16_t key = NextKey();
    bool extended = key >= kExtendedKey;
    auto code = static_cast<uint8_t>(key);
    bool escape = key == kEscapeKey && DialogCancelCode() != kNoEvent;
    // A key for the application is the whole call: it ends before the mouse
    // is read, so that a press arriving with it waits for the next call
    // instead of being passed over. A box being edited takes every key, so
    // typing never reaches the commands the keys stand for outside it.
    if (key != kNoKey && !Events.editing && !escape && !MenuWantsKey(code, extended)) {
        Events.lastKey = code;
        untakenKey = key;
        return;
    }

    PollPointer();
    if (TakeWindowClose()) {
        pendingKey = key;
        return;
    }
    if (!Events.editing) ParkCaret();

    if (key != kNoKey) {
        Events.lastKey = code;
        if (MenuKey(code, extended)) return;
        if (escape) {
            Events.editing = false;
            EventCode = DialogCancelCode();
            ParkCaret();
            return;
        }
        if (Events.editing) {
            if (extended) HandleEditingScanCode(code);
            else if (HandleEditingKey(code)) return;
        }
    }

    // An open menu takes every press until it closes.
    if (MenuStaysOpen()) {
        if (Pointer.left) {
            StartLeftPress();
            MenuPress();
        }
        Events.leftWasDown = Pointer.left != 0;
        return;
    }

    if (Pointer.left) {
        leftHeld = Events.leftWasDown;
        Events.leftWasDown = true;
        StartLeftPress();
        if (WalkLeft()) return;
    } else {
        Events.leftWasDown = false;
    }

    PollPointer();
    if (Pointer.right) {
        rightHeld = Events.rightWasDown;
        Events.rightWasDown = true;
        for (int i = 0; i <= ClickBoxTable.lastIndex; ++i) {
            ClickBoxRec& c = ClickBoxTable[i];
            if (!ClickBoxHit(c)) continue;
            PressClickBox(c, c.rightCode, rightHeld);
            break;
        }
    } else {
        Events.rightWasDown = false;
        PointerFullRange();
    }
}
