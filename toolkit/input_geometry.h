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
