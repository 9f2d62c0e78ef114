// What the toolkit's files share and the editor does not call: the
// registration rule, the tests on kinds, drawing shared between the
// constructors, state changes and the event loop, where the parts of an
// input box lie, and the event loop's handlers of the other files.
#pragma once

#include <string_view>

#include "toolkit.h"

// ---- Tables -----------------------------------------------------------------
// The registration rule: a full table ends the program with its message;
// otherwise the next entry is taken and its index returned.
template <typename Table>
int16_t RegisterEntry(Table& table) {
    if (table.lastIndex >= Table::kEntries - 1) InternalError(Table::kFullMessage);
    return ++table.lastIndex;
}

// ---- Kinds ------------------------------------------------------------------
inline bool IsMainWindow(WindowKind kind) { return kind == kWindowMain || kind == kWindowMainWithButton; }
// Boxes the user types into (a display box never takes the focus).
inline bool TakesFocus(InputKind kind) { return kind == kInputText || kind == kInputTextSpin; }
inline bool HasSpinButtons(InputKind kind) { return kind == kInputTextSpin || kind == kInputSpin; }

// ---- Drawing ----------------------------------------------------------------
// Callers hide the pointer around these.
// Glyph text whose pixels outside columns clipLeft..clipRight are left out.
void DrawGlyphsClipped(int16_t x, int16_t y, std::string_view text, int clipLeft, int clipRight);
void FillArea(int x1, int y1, int x2, int y2, uint8_t colour);
void DrawPushButtonFace(const PushButtonRec& button);  // bevel, outline, caption
void DrawCheckBoxFace(const CheckBoxRec& box);          // caption and box image
void DrawInputBoxFace(int16_t box);                     // caption, face, text, frame

// ---- Input boxes ------------------------------------------------------------
// Where the parts of an input box lie on the screen, by style.
struct InputGeometry {
    int captionX, captionY;
    int frameX, frameY;
    int textX, textY;
    int backgroundTop, backgroundBottom;  // rows of the text background
    int spinX, upY, downY;
};

InputGeometry InputGeometryOf(const InputBoxRec& box);
// Where the caret stands after the box's text.
int16_t InputEndOfTextX(const InputBoxRec& box);
// Where the caret stands before character `index` of the box's text.
int16_t InputCaretX(const InputBoxRec& box, int index);
// Moves the box's view of its text so that a caret before character `index`
// lies inside the field, showing as much of the text before it as fits.
void ShowInputIndex(InputBoxRec& box, int index);
// Blanks the field and draws the text in view, clipped to the field.
void RedrawInputText(const InputBoxRec& box);

// ---- Events -----------------------------------------------------------------
void ResetEventState();                    // events.cpp
bool InputBoxHit(const InputBoxRec& box);  // events.cpp
void TrackMenu(int16_t header);            // menus.cpp
bool MenuKey(uint8_t key, bool extended);  // menus.cpp
bool MenuWantsKey(uint8_t key, bool extended);  // menus.cpp
void MenuPress();                          // menus.cpp
void CloseOpenMenu();                      // menus.cpp
bool ClickToEdit(int16_t box);             // editing.cpp
bool HandleEditingKey(uint8_t key);        // editing.cpp
void HandleEditingScanCode(uint8_t scan);  // editing.cpp
