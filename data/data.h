// Constant data the editor carries, compiled from the text files in data/.
#pragma once

#include <cstdint>

extern const uint8_t kDefaultColourTable[768];  // 256 x (red, green, blue), 6-bit
extern const uint8_t kGlyphSet[51200];          // 200 glyphs of 16 x 16 bytes, code 1 first
