// Drawing shared between the toolkit's constructors, state changes and the
// event loop. Callers hide the pointer around these.
#pragma once

#include <string_view>

#include "records.h"

// Glyph text whose pixels outside columns clipLeft..clipRight are left out.
void DrawGlyphsClipped(int16_t x, int16_t y, std::string_view text, int clipLeft, int clipRight);
void FillArea(int x1, int y1, int x2, int y2, uint8_t colour);
void DrawPushButtonFace(const PushButtonRec& button);  // bevel, outline, caption
void DrawCheckBoxFace(const CheckBoxRec& box);          // caption and box image
void DrawInputBoxFace(int16_t box);                     // caption, face, text, frame
