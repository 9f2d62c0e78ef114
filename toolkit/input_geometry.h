// Where the parts of an input box lie on the screen, by style.
#pragma once

#include "records.h"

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
