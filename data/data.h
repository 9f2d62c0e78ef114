// Constant data the editor carries, compiled from the text files in data/.
#pragma once

#include <cstdint>

extern const uint8_t kDefaultColourTable[768];  // 256 x (red, green, blue), 6-bit
extern const uint8_t kGlyphSet[51200];          // 200 glyphs of 16 x 16 bytes, code 1 first

// The About box: a 71 x 78 picture row by row, top row first, each byte a
// colour-table entry 128..155; and the grey (red = green = blue) that
// entries 128..155 take while the box shows it.
extern const uint8_t kAboutPicture[5538];
extern const uint8_t kAboutGreys[28];
