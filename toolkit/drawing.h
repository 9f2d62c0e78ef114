// Drawing shared between the toolkit's constructors, state changes and the
// event loop. Callers hide the pointer around these.
#pragma once

#include "records.h"

void FillArea(int x1, int y1, int x2, int y2, uint8_t colour);
void DrawPushButtonFace(const PushButtonRec& button);  // bevel, outline, caption
void DrawCheckBoxFace(const CheckBoxRec& box);          // caption and box image
void DrawInputBoxFace(int16_t box);                     // caption, face, text, frame
