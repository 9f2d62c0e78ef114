// Helpers for the toolkit's drawing tests: glyphs that are easy to find on
// the screen, a pointer parked out of the way, and whole-screen snapshots.
//
// A ruler glyph has one marker pixel at its origin (row 0, column 0) and
// transparent pixels after it up to a chosen advance, so a caption made of
// rulers shows exactly where the text was drawn and how wide it measured,
// whatever the real font looks like.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "harness.h"
#include "toolkit/internal.h"

constexpr uint8_t kMarkColour = 7;   // not one of the toolkit's colours
constexpr char kMark = '\x01';       // advance 2
constexpr char kWide = '\x96';       // glyph 150, advance 13
constexpr uint8_t kCheckedMark = 30;    // glyph 2 in the marked set
constexpr uint8_t kUncheckedMark = 40;  // glyph 4 in the marked set

using GlyphArray = std::array<uint8_t, kGlyphSetSize>;

inline uint8_t* GlyphOf(GlyphArray& set, int code) { return set.data() + (code - 1) * 256; }

// advance 1 leaves the glyph empty; advance 17 fills all 16 columns.
inline void SetRuler(GlyphArray& set, int code, int advance, uint8_t value) {
    uint8_t* g = GlyphOf(set, code);
    std::fill(g, g + 256, 0);
    if (advance < 2) return;
    g[0] = value;
    for (int j = 1; j < advance - 1 && j < 16; ++j) g[j] = 255;
}

// Moves the pointer to the bottom-right corner, where it covers only row 479
// from column 623 to 638, which no test draws on.
inline void ParkPointer() {
    HeadlessSetMouse({623, 479, 0});
    PollPointer();
}

inline void MovePointer(int x, int y) {
    HeadlessSetMouse({x, y, 0});
    PollPointer();
}

// Expected colours at screen points.
struct ColourAt {
    int x, y, colour;
};

inline void ExpectPixels(std::initializer_list<ColourAt> spots) {
    for (const ColourAt& s : spots) EXPECT_EQ(Pixel(s.x, s.y), s.colour) << "at (" << s.x << ", " << s.y << ")";
}

// Where two screens differ first, for failure messages.
inline std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int count = 0;
    size_t first = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i] && count++ == 0) first = i;
    if (count == 0) return "screens equal";
    return std::to_string(count) + " pixels differ, first at (" + std::to_string(first % kScreenWidth) +
           ", " + std::to_string(first / kScreenWidth) + "): " + std::to_string(a[first]) + " vs " +
           std::to_string(b[first]);
}

// Whole screens compared, with the first difference on failure.
inline ::testing::AssertionResult SameScreen(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << FirstDifference(a, b);
}

// The toolkit started with the real glyph set plus rulers on free codes and
// marker check-box images, the pointer parked.
class MarkedToolkitTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        std::copy(kGlyphSet, kGlyphSet + kGlyphSetSize, glyphs.begin());
        SetRuler(glyphs, 1, 2, kMarkColour);
        SetRuler(glyphs, 150, 13, kMarkColour);
        SetRuler(glyphs, 2, 2, kCheckedMark);
        SetRuler(glyphs, 4, 2, kUncheckedMark);
        Toolkit.glyphSet = glyphs.data();
        ParkPointer();
    }
    GlyphArray glyphs{};
};
