// The glyph set: font advances, font metrics, the fixed-role images and how
// the icons sit on their buttons; and a font sheet written as a PNG to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "data/data.h"
#include "device/backend.h"
#include "device/device.h"
#include "toolkit/toolkit.h"

namespace {

// Palette indexes. SetInterfaceColours loads the first six into the palette for the font sheet.
// kCountsOnly gets no colour there, and the checks below treat it as a pixel without ink.
constexpr uint8_t kWhite = 249, kLightGrey = 250, kDarkGrey = 251, kBlack = 252, kDarkBlue = 253,
                  kLightYellow = 254, kCountsOnly = 255;

// Glyphs lie one after another, 256 bytes each, starting with code 1, so code 0 would index before
// the table. For 'A' (65), row 3, column 2 the index is 64 * 256 + 3 * 16 + 2 = 16434. Row and
// column must stay within 0 to 15, or the read lands in another row or glyph.
uint8_t Px(int code, int row, int col) { return kGlyphSet[(code - 1) * 256 + row * 16 + col]; }

// Rows and columns that hold drawn pixels (not 0, not 255).
struct Ink {
    // The bounds start inside out, so the first inked pixel sets all four. A glyph without ink
    // keeps top 16 and bottom -1.
    int top = 16, bottom = -1, left = 16, right = -1;
};

Ink InkOf(int code) {
    Ink ink;
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col) {
            uint8_t v = Px(code, row, col);
            if (v == 0 || v == kCountsOnly) continue;
            ink.top = std::min(ink.top, row);
            ink.bottom = std::max(ink.bottom, row);
            ink.left = std::min(ink.left, col);
            ink.right = std::max(ink.right, col);
        }
    return ink;
}

// Codes 128 and 129 may turn negative as a char but keep their byte, so readers must go back
// through unsigned char to get the code again.
std::string Glyph(int code) { return std::string(1, static_cast<char>(code)); }

// An advance is the distance in pixels from the start of one character to the start of the next,
// its empty gap column included.
struct WidthGroup {
    int advance;
    const char* characters;
};

constexpr WidthGroup kAdvances[] = {
    {3, "!'.:Iil|"},
    {4, "(),;[]j"},
    {5, "-/1frt{}\\`"},
    {6, "^~"},
    {7, "$*+023456789<=>?Jabcdeghknopqsuvyz\""},
    {8, "&CEFLS"},
    {9, "#ABDGHKNOPQTUVx_"},
    {10, "RXZ"},
    {11, "MYmw"},
    {12, "%W"},
    {13, "@"},
};

class GlyphSetTest : public ::testing::Test {
protected:
    // Points the toolkit at the same table Px reads, so that the widths measured and the pixels
    // inspected belong to the same glyphs.
    void SetUp() override { Toolkit.glyphSet = kGlyphSet; }
};

// The set works both ways: a failed insert shows a character listed in two groups, and the loop
// over 33 to 126 finds any that no group lists.
TEST_F(GlyphSetTest, EveryPrintableCharacterHasItsAdvance) {
    std::set<int> seen;
    for (const WidthGroup& group : kAdvances)
        for (const char* c = group.characters; *c; ++c) {
            int code = static_cast<unsigned char>(*c);
            EXPECT_TRUE(seen.insert(code).second) << "listed twice: " << *c;
            EXPECT_EQ(TextWidth(Glyph(code)), group.advance) << "character " << *c;
        }
    for (int code = 33; code <= 126; ++code) EXPECT_TRUE(seen.count(code)) << "not listed: " << char(code);
    // O advances 9 and k advances 7, so 16 shows that a string's width is the plain sum of its
    // advances.
    EXPECT_EQ(TextWidth("Ok"), 16);
}

// Ties each glyph's pixels to its measured width, so that no pixel lies where the width scan would
// miss it.
TEST_F(GlyphSetTest, FontIsBlackAndHidesNothingAfterItsEnd) {
    for (int code = 33; code <= 126; ++code) {
        int advance = TextWidth(Glyph(code));
        bool anyInk = false;
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 16; ++col) {
                uint8_t v = Px(code, row, col);
                EXPECT_TRUE(v == 0 || v == kBlack || v == kCountsOnly)
                    << char(code) << " row " << row << " col " << col << " value " << int(v);
                // The scan never reaches past the first empty column.
                if (col >= advance - 1) {
                    // The last column of the advance is the empty one. '!' advances 3, so columns
                    // 0 and 1 may hold pixels, while 2 to 15 must be 0; even a counts-only pixel
                    // fails there.
                    EXPECT_EQ(v, 0) << char(code) << " row " << row << " col " << col;
                }
                // Counts-only pixels do not set this, so a glyph that has width but shows nothing
                // fails below.
                anyInk |= v == kBlack;
            }
        EXPECT_TRUE(anyInk) << char(code);
    }
}

TEST_F(GlyphSetTest, FontKeepsItsLines) {
    struct Metric {
        const char* characters;
        int top, bottom;  // first and last row with ink; -1: not checked
    };
    // Capitals and digits fill ten rows, 3 to 12, and x-height letters seven, 6 to 12. Q, f, i and
    // t are in no list, so their lines are not checked here; for j just the bottom row is.
    const Metric metrics[] = {
        {"ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789", 3, 12},  // cap height
        {"bdhkl", 3, 12},                                 // ascenders
        {"acemnorsuvwxz", 6, 12},                        // x-height
        {"gpqy", 6, 15},                                  // descenders
        {"j", -1, 15},
    };
    for (const Metric& m : metrics)
        for (const char* c = m.characters; *c; ++c) {
            Ink ink = InkOf(static_cast<unsigned char>(*c));
            if (m.top >= 0) {
                EXPECT_EQ(ink.top, m.top) << *c;
            }
            if (m.bottom >= 0) {
                EXPECT_EQ(ink.bottom, m.bottom) << *c;
            }
        }
}

TEST_F(GlyphSetTest, CheckBoxImages) {
    struct Box {
        int code;
        bool checked;
        uint8_t face;
    };
    // Codes 2 and 3 are the checked box with a white and a grey face, 4 and 5 the unchecked box
    // with the same two faces.
    for (Box box : {Box{2, true, kWhite}, Box{3, true, kLightGrey}, Box{4, false, kWhite},
                    Box{5, false, kLightGrey}}) {
        bool mark = false;
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 16; ++col) {
                uint8_t v = Px(box.code, row, col);
                // The box is 13 x 13 pixels, columns 0 to 12 and rows 3 to 15, at the bottom left
                // of the cell.
                bool inBox = col <= 12 && row >= 3;
                if (!inBox) {
                    // The margin must be real light grey, not 0: the image brings its own
                    // background along.
                    EXPECT_EQ(v, kLightGrey) << box.code << " row " << row << " col " << col;
                    continue;
                }
                EXPECT_NE(v, 0) << box.code << " row " << row << " col " << col;
                // The 9 x 9 face lies inside a frame two pixels wide. Black counts as the mark
                // only here, so dark frame pixels cannot pass for one.
                bool inFace = col >= 2 && col <= 10 && row >= 5 && row <= 13;
                if (inFace) {
                    if (v == kBlack) {
                        mark = true;
                    } else {
                        EXPECT_EQ(v, box.face) << box.code << " row " << row << " col " << col;
                    }
                }
            }
        // Fails both for a checked box without black in its face and for an unchecked box with
        // any.
        EXPECT_EQ(mark, box.checked) << box.code;
        // Sunken: dark top-left edge, white bottom-right edge.
        EXPECT_EQ(Px(box.code, 3, 0), kDarkGrey);
        EXPECT_EQ(Px(box.code, 15, 12), kWhite);
    }
    // Pressing changes only the face, not the frame or the mark.
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col) {
            // A pixel may differ between codes 2 and 3 in one way only, white turning to light
            // grey. Any other difference means the frame or the mark moved.
            bool faceColour = Px(2, row, col) == kWhite && Px(3, row, col) == kLightGrey;
            if (!faceColour) {
                EXPECT_EQ(Px(2, row, col), Px(3, row, col)) << row << "," << col;
            }
        }
}

TEST_F(GlyphSetTest, CaretShownAndErased) {
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col) {
            // The bar is column 0, rows 2 to 14. Code 10 alternates dark blue on even rows with
            // light yellow on odd ones; code 11 is yellow throughout. Both must cover the same
            // pixels, or drawing 11 over 10 would leave blue behind.
            bool bar = col == 0 && row >= 2 && row <= 14;
            uint8_t shown = bar ? (row % 2 == 0 ? kDarkBlue : kLightYellow) : 0;
            EXPECT_EQ(Px(10, row, col), shown) << row << "," << col;
            EXPECT_EQ(Px(11, row, col), bar ? kLightYellow : 0) << row << "," << col;
        }
}

TEST_F(GlyphSetTest, PointerIsAnOutlinedArrowFromItsTopLeftPixel) {
    Ink ink = InkOf(22);
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.right, 10);
    EXPECT_EQ(ink.top, 0);
    EXPECT_EQ(ink.bottom, 15);
    EXPECT_EQ(Px(22, 0, 0), kWhite);  // the hot spot is drawn
    int black = 0;
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col) {
            uint8_t v = Px(22, row, col);
            EXPECT_TRUE(v == 0 || v == kWhite || v == kBlack) << row << "," << col;
            if (v != kBlack) continue;
            ++black;
            // The black fill is closed in by the white outline on every side.
            const int near[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            for (auto [dr, dc] : near) {
                int r = row + dr, c = col + dc;
                // Neighbours outside the cell count as empty, so black on the cell's border fails.
                // The test also keeps Px in range: column -1 would otherwise read the end of the
                // row above.
                uint8_t n = r < 0 || r > 15 || c < 0 || c > 15 ? 0 : Px(22, r, c);
                EXPECT_TRUE(n == kWhite || n == kBlack) << row << "," << col;
            }
        }
    // Without a minimum, a pointer with no black at all would pass the outline check, since that
    // looks at black pixels only.
    EXPECT_GT(black, 30);
}

// Captions are placed at x + (w - TextWidth) / 2, y + (h - 16) / 2; the face
// inside the raised bevel runs from 2 to w - 2 and from 2 to h - 2.
TEST_F(GlyphSetTest, IconsSitCentredInsideTheirButtons) {
    struct Placement {
        int code, width, height;
    };
    const Placement placements[] = {
        {12, 11, 11}, {13, 11, 11}, {23, 19, 19},  {24, 19, 19},  {25, 19, 19},
        {26, 19, 19}, {27, 19, 19}, {128, 18, 20}, {129, 18, 20},
    };
    for (Placement p : placements) {
        int width = TextWidth(Glyph(p.code));
        // Division rounds toward zero, so an 11-pixel-high button gives (11 - 16) / 2 = -2: the
        // cell starts two rows above the button. Its ink must then lie in rows 4 to 11 to stay on
        // the face.
        int ox = (p.width - width) / 2, oy = (p.height - 16) / 2;
        Ink ink = InkOf(p.code);
        ASSERT_LE(ink.right, width - 2) << p.code;  // drawn, not cut off by an empty column
        int left = ox + ink.left, right = ox + ink.right, top = oy + ink.top, bottom = oy + ink.bottom;
        EXPECT_GE(left, 2) << p.code;
        EXPECT_LE(right, p.width - 2) << p.code;
        EXPECT_GE(top, 2) << p.code;
        EXPECT_LE(bottom, p.height - 2) << p.code;
        int marginLeft = left - 2, marginRight = p.width - 2 - right;
        // Halving an odd remainder loses half a pixel, so the side margins may differ by one.
        // Vertically just the limits are checked, not the centring.
        EXPECT_LE(std::abs(marginLeft - marginRight), 1) << p.code;
    }
    // The arrows are black on the button face.
    for (int code : {12, 13, 24, 25, 26, 27, 128, 129})
        for (int i = 0; i < 256; ++i) {
            uint8_t v = kGlyphSet[(code - 1) * 256 + i];
            EXPECT_TRUE(v == 0 || v == kBlack || v == kCountsOnly) << code;
        }
}

// ---- Font sheet ---------------------------------------------------------------

void SetInterfaceColours() {
    // Red, green and blue run from 0 to 63, as in a VGA palette.
    DacWrite(kWhite, 63, 63, 63);
    DacWrite(kLightGrey, 50, 50, 50);
    DacWrite(kDarkGrey, 33, 33, 33);
    DacWrite(kBlack, 0, 0, 0);
    DacWrite(kDarkBlue, 0, 0, 32);
    DacWrite(kLightYellow, 63, 63, 50);
    // The values are matched by position, so their order has to follow the fields of
    // ToolkitColours.
    ToolkitColours = {kWhite, kLightGrey, kDarkGrey, kBlack, kDarkBlue, kLightYellow};
}

// Both corners are painted, so an area w pixels wide ends at x + w - 1. The fill colour stays set
// afterwards.
void Fill(int x1, int y1, int x2, int y2, uint8_t colour) {
    GfxSetFill(1, colour);
    GfxBar(x1, y1, x2, y2);
}

// A push button drawn as the toolkit draws one: face, default outline for
// the default style, raised bevel, caption centred.
void Button(int x, int y, int w, int h, ButtonStyle style, const std::string& caption) {
    // The face goes first because it would cover the frame, bevel and caption. It runs to x + w
    // and y + h inclusive: a button of width 75 at x = 4 paints columns 4 to 79, which is 76
    // pixels.
    Fill(x, y, x + w, y + h, kLightGrey);
    if (style == kButtonDefault) DrawDefaultFrame(x, y, w, h);
    DrawRaised(x + 1, y + 1, w - 2, h - 2);
    DrawGlyphs(x + (w - TextWidth(caption)) / 2, y + (h - 16) / 2, caption);
}

// Draws text at 1:1 in a scratch strip and copies it enlarged to (x, y).
void EnlargedText(int x, int y, const std::string& text, int scale) {
    // The strip is the bottom 16 rows of the screen. The enlarged copy must end above it, or it
    // would overwrite the source while that is still being read, and the closing fill would erase
    // part of it.
    const int scratchY = kScreenHeight - 16;
    int width = TextWidth(text);
    // Clears what the strip held before, since the copy takes background pixels as well as ink.
    Fill(0, scratchY, kScreenWidth - 1, kScreenHeight - 1, kLightGrey);
    DrawText(0, scratchY, text, kBlack);
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < width; ++col)
            Fill(x + col * scale, y + row * scale, x + col * scale + scale - 1, y + row * scale + scale - 1,
                 static_cast<uint8_t>(GfxGetPixel(col, scratchY + row)));
    Fill(0, scratchY, kScreenWidth - 1, kScreenHeight - 1, kLightGrey);
}

std::string Codes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s += static_cast<char>(c);
    return s;
}

TEST(FontSheet, WritesPng) {
    HeadlessReset();
    // This test does not use the fixture, so it has to set the glyph set itself before any text is
    // measured or drawn.
    Toolkit.glyphSet = kGlyphSet;
    SetInterfaceColours();
    Fill(0, 0, kScreenWidth - 1, kScreenHeight - 1, kLightGrey);

    // Two lines of 47 characters each, 33 to 79 and 80 to 126. The first is compared with the
    // glyph table at the end.
    std::string first, second;
    for (int c = 33; c <= 79; ++c) first += static_cast<char>(c);
    for (int c = 80; c <= 126; ++c) second += static_cast<char>(c);
    DrawText(4, 4, first, kBlack);
    DrawText(4, 22, second, kBlack);
    const char* samples[] = {
        "The quick brown fox jumps over the lazy dog. 0O 1lI |!i 8B 5S 2Z",
        "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG? (x+y) = [a-b]; {c} 100% @me #3 $4 & ~^",
        "File  Edit  Tile  Palette  Help  Open...  Save as...  Ok  Cancel  Rotate  Flip x  Flip y",
        "Tile: 255/256   xFill yFill Dot Pick  R: 63 G: 0 B: 32  \"quoted\" 'single' `grave`  C:\\TILES\\game.til",
        "Minimum Wave Xylophone Zigzag Rhythm jigsaw quiz  Illegal 1011 OIO 0O0  a_b  3x3",
    };
    int y = 40;
    for (const char* s : samples) {
        DrawText(4, y, s, kBlack);
        y += 18;
    }
    DrawText(4, y, "Do you want to save the changes to untitled.til?", kDarkBlue);
    y += 20;

    int x = 4;
    for (int code : {2, 3, 4, 5, 10, 11, 12, 13, 22, 23, 24, 25, 26, 27, 128, 129}) {
        DrawGlyphs(x, y, Codes({code}));
        x += 20;
    }
    y += 22;

    // From here the icon buttons have the same sizes as in the centring test, so the sheet shows
    // the placements checked there.
    Button(4, y, 75, 24, kButtonDefault, "Ok");
    Button(90, y, 75, 24, kButtonPlain, "Cancel");
    Button(180, y + 2, 19, 19, kButtonPlain, Codes({23}));
    x = 214;
    for (int code : {24, 25, 26, 27}) {
        Button(x, y + 2, 19, 19, kButtonDefault, Codes({code}));
        x += 29;
    }
    for (int code : {129, 128}) {
        Button(x, y + 2, 18, 20, kButtonDefault, Codes({code}));
        x += 29;
    }
    Button(x, y, 11, 11, kButtonDefault, Codes({12}));
    // The upper face paints rows y to y + 11, so y + 12 puts the lower button directly beneath it
    // without overlap.
    Button(x, y + 12, 11, 11, kButtonDefault, Codes({13}));
    x += 24;
    DrawGlyphs(x, y + 4, Codes({2}));
    DrawGlyphs(x + 20, y + 5, "Grid lines");
    DrawGlyphs(x + 90, y + 4, Codes({4}));
    DrawGlyphs(x + 110, y + 5, "Show 3x3");
    y += 32;

    Fill(4, y, 635, y + 17, kDarkBlue);
    DrawText(12, y + 1, "Tessary - C:\\TILES\\GAME.TIL  (8 x 8, 256 tiles)", kWhite);
    y += 24;

    for (int part = 0; part < 4; ++part) {
        std::string line;
        // Parts hold 24 characters each, except the last: it starts at 105 and stops at 126,
        // leaving 22.
        for (int c = 33 + part * 24; c < 33 + (part + 1) * 24 && c <= 126; ++c) line += static_cast<char>(c);
        EnlargedText(4, y, line, 3);
        // 16 rows enlarged three times take 48.
        y += 48;
    }
    // With the steps above y ends at 420. Anything added to the sheet moves this on, and the
    // enlarged lines must also stay clear of the scratch strip.
    ASSERT_LE(y, kScreenHeight);

    // The first line shows each glyph's black pixels at its advance.
    int gx = 4;
    // Runs after the whole sheet is drawn, so it also notices later drawing that spilled onto the
    // first line. The start at (4, 4) must match the DrawText call for that line.
    for (char ch : first) {
        int code = static_cast<unsigned char>(ch);
        int advance = TextWidth(Glyph(code));
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < advance - 1; ++col) {
                // DrawText should leave the background alone wherever the glyph is not black,
                // counts-only pixels included.
                uint8_t expected = Px(code, row, col) == kBlack ? kBlack : kLightGrey;
                ASSERT_EQ(GfxGetPixel(gx + col, 4 + row), expected) << ch << " row " << row << " col " << col;
            }
        gx += advance;
    }
    EXPECT_EQ(gx - 4, TextWidth(first));

    std::string dir = TEST_OUTPUT_DIR;
    std::system(("mkdir -p '" + dir + "'").c_str());
    std::string path = dir + "/font_sheet.png";
    // Removes the sheet of an earlier run, so that the file opened below can only come from this
    // one.
    std::remove(path.c_str());
    ASSERT_TRUE(WriteScreenPng(path));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    unsigned char signature[8] = {};
    size_t got = std::fread(signature, 1, 8, file);
    std::fclose(file);
    ASSERT_EQ(got, 8u);
    // A PNG starts with a non-text byte, so the letters are at positions 1 to 3.
    EXPECT_EQ(signature[1], 'P');
    EXPECT_EQ(signature[2], 'N');
    EXPECT_EQ(signature[3], 'G');
}

}  // namespace
