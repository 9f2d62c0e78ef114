// Disabling greys a control out with a light grey stipple; enabling draws it
// again over the stipple without clearing the background.
#include "internal.h"

namespace {

// Does not touch the pointer; SetControl hides it around the call, also when the call comes by way
// of SetInputBox.
void SetPushButton(int16_t index, bool enable) {
    PushButtonRec& b = PushButtonTable[index];
    // Without this return, a repeated call would draw over a control that is already in the wanted
    // state.
    if (b.enabled == (enable ? 1 : 0)) return;
    b.enabled = enable ? 1 : 0;
    if (enable) {
        DrawPushButtonFace(b);
    } else if (b.style == kButtonDefault) {
        DrawStipple(b.x, b.y - 1, b.width, b.height + 1, ToolkitColours.lightGrey);
    }
}

void SetCheckBox(int16_t index, bool enable) {
    CheckBoxRec& c = CheckBoxTable[index];
    if (c.enabled == (enable ? 1 : 0)) return;
    c.enabled = enable ? 1 : 0;
    if (enable)
        DrawCheckBoxFace(c);
    else
        DrawStipple(c.x, c.y, c.width, c.height, ToolkitColours.lightGrey);
}

// The stippled area depends on where the caption is: 20 pixels are added to the height when it
// stands above the box, and captionWidth to the width otherwise.
void SetInputBox(int16_t index, bool enable) {
    InputBoxRec& b = InputBoxTable[index];
    // Also skips the spin buttons, which are expected to share the state of their box.
    if (b.enabled == (enable ? 1 : 0)) return;
    b.enabled = enable ? 1 : 0;
    if (enable)
        DrawInputBoxFace(index);
    else if (b.style == kCaptionAbove)
        DrawStipple(b.x, b.y, b.width, b.height + 20, ToolkitColours.lightGrey);
    else
        DrawStipple(b.x, b.y, b.captionWidth + b.width, b.height + 1, ToolkitColours.lightGrey);
    // Spin buttons are push buttons with entries of their own, so they must follow the box.
    // upButton and downButton are read just for kinds that have them.
    if (HasSpinButtons(b.kind)) {
        SetPushButton(b.upButton, enable);
        SetPushButton(b.downButton, enable);
    }
}

// One hide and show pair covers the whole change, including an input box with both its spin
// buttons.
void SetControl(ControlKind kind, int16_t index, bool enable) {
    HidePointer();
    switch (kind) {
    case kKindPushButton: SetPushButton(index, enable); break;
    case kKindCheckBox: SetCheckBox(index, enable); break;
    case kKindInputBox: SetInputBox(index, enable); break;
    // Other kinds are ignored without an error, and their records stay as they were.
    default: break;
    }
    ShowPointer();
}

}  // namespace

void DisableControl(ControlKind kind, int16_t index) { SetControl(kind, index, false); }
void EnableControl(ControlKind kind, int16_t index) { SetControl(kind, index, true); }
