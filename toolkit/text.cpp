// Glyph text. A glyph's columns are scanned from the left; it ends at its
// first empty column, so it advances by its leading non-empty columns plus
// one (a full 16-column glyph by 17). Value 255 is transparent but counts.
#include <climits>

#include "../device/device.h"
#include "internal.h"
#include "toolkit.h"

namespace {

enum class Mode { Colour, Glyphs, Measure };

uint8_t MapSixteen(uint8_t v) {
    switch (v) {
    case 249: return 15;
    case 250: return 7;
    case 251: return 8;
    case 252: return 16;
    case 253: return 1;
    case 254: return 14;
    default: return v;
    }
}

// Pixels outside columns clipLeft..clipRight are not drawn.
int16_t Scan(int16_t x, int16_t y, std::string_view text, Mode mode, uint8_t colour, int clipLeft = INT_MIN,
             int clipRight = INT_MAX) {
    int start = x, px = x;
    for (unsigned char c : text) {
        if (c == 32) {
            px += 3;
            continue;
        }
        if (c == 0 || c > 200) continue;  // not a glyph of the set
        const uint8_t* glyph = Toolkit.glyphSet + (c - 1) * 256;
        for (int j = 0; j < 16; ++j) {
            bool column = false;
            for (int k = 0; k < 16; ++k) {
                uint8_t v = glyph[k * 16 + j];
                if (v == 0) continue;
                column = true;
                if (v == 255 || mode == Mode::Measure || px < clipLeft || px > clipRight) continue;
                uint8_t drawn = mode == Mode::Colour ? colour : Toolkit.sixteenColours ? MapSixteen(v) : v;
                GfxPutPixel(px, y + k, drawn);
            }
            ++px;
            if (j == 15 && column) ++px;
            if (!column) break;
        }
    }
    return static_cast<int16_t>(px - start);
}

}  // namespace

void DrawText(int16_t x, int16_t y, std::string_view text, uint8_t colour) {
    Scan(x, y, text, Mode::Colour, colour);
}

void DrawGlyphs(int16_t x, int16_t y, std::string_view text) { Scan(x, y, text, Mode::Glyphs, 0); }

void DrawGlyphsClipped(int16_t x, int16_t y, std::string_view text, int clipLeft, int clipRight) {
    Scan(x, y, text, Mode::Glyphs, 0, clipLeft, clipRight);
}

int16_t TextWidth(std::string_view text) { return Scan(0, 0, text, Mode::Measure, 0); }

void DrawCentredText(int16_t window, int16_t y, std::string_view text) {
    const WindowRec& w = WindowTable[window];
    DrawGlyphs(static_cast<int16_t>(w.x + w.width / 2 - TextWidth(text) / 2), y, text);
}
