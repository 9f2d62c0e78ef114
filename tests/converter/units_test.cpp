// Range numbers, row bytes and names, each as a table of cases.
#include <gtest/gtest.h>

#include "blocks.h"
#include "names.h"
#include "numbers.h"

namespace {

// For a text that must be refused, the value column is only a filler: the check then expects the
// caller's variable to keep what it held before the call.
struct NumberCase {
    const char* text;
    bool parses;
    int value;
};

TEST(PixdumpNumbers, ParsesOnlyBlanksSignAndDigits) {
    // The accepted range is that of a signed 16-bit number, judged with the sign applied: $8000 is
    // 32768 and refused, while -$8000 is -32768 and accepted. Blanks may lead the number but not
    // follow it, and the sign goes before the $.
    const NumberCase cases[] = {
        {"0", true, 0},           {"17", true, 17},           {" 1", true, 1},
        {"  \t-3", true, -3},     {"+5", true, 5},            {"$10", true, 16},
        {"$ff", true, 255},       {"-$10", true, -16},        {"$7FFF", true, 32767},
        {"32767", true, 32767},   {"-32768", true, -32768},   {"-$8000", true, -32768},
        {"000000000000000012", true, 12},
        {"32768", false, 0},      {"-32769", false, 0},       {"$8000", false, 0},
        {"$FFFF", false, 0},      {"99999999999999999999", false, 0},
        {"1x", false, 0},         {"1 ", false, 0},           {"", false, 0},
        {" ", false, 0},          {"-", false, 0},            {"$", false, 0},
        {"--1", false, 0},        {"$-1", false, 0},          {"0x10", false, 0},
        {"10$", false, 0},        {"1e3", false, 0},          {"$g", false, 0},
    };
    for (const NumberCase& c : cases) {
        // 1234 is the result of no case, so a refused text that still writes to its output is
        // caught.
        int16_t value = 1234;
        EXPECT_EQ(ParseRangeNumber(c.text, value), c.parses) << '"' << c.text << '"';
        EXPECT_EQ(value, c.parses ? c.value : 1234) << '"' << c.text << '"';
    }
}

struct RowCase {
    uint8_t pixels[8];
    int low, high;
};

// For pixels 0,1,2,3,0,1,2,3 the low bits read 01010101, which is 85, and the next bits 00110011,
// which is 51.
TEST(PixdumpBlocks, RowBytesTakeTwoLowBitsLeftmostInBit7) {
    const RowCase cases[] = {
        {{3, 3, 3, 3, 3, 3, 3, 3}, 255, 255},
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0, 0},
        {{0, 1, 2, 3, 0, 1, 2, 3}, 85, 51},
        {{4, 5, 6, 255, 4, 5, 6, 255}, 85, 51},  // 4 like 0, 5 like 1, 255 like 3
        {{1, 0, 0, 0, 0, 0, 0, 0}, 128, 0},
        {{0, 0, 0, 0, 0, 0, 0, 2}, 0, 1},
        {{2, 1, 0, 0, 0, 0, 0, 0}, 64, 128},
    };
    for (const RowCase& c : cases) {
        // The row under test in row 5, the others left distinct from it.
        BlockRec block{};
        for (int i = 0; i < kBlockBytes; ++i) block.pixels[i] = static_cast<uint8_t>(i);
        // This must follow the fill above, which would otherwise overwrite the case's pixels at 40
        // to 47.
        for (int col = 0; col < 8; ++col) block.pixels[5 * 8 + col] = c.pixels[col];
        SplitPlanes(block);
        BuildRowBytes(block);
        // Each row has two bytes, low plane first, so row 5 has its pair at 10 and 11.
        EXPECT_EQ(block.rowBytes[10], c.low) << "pixels " << int(c.pixels[0]) << "," << int(c.pixels[1]) << ",...";
        EXPECT_EQ(block.rowBytes[11], c.high) << "pixels " << int(c.pixels[0]) << "," << int(c.pixels[1]) << ",...";
    }
}

struct NameCase {
    const char* input;
    const char* label;
    const char* output;
};

// Dots in folder names do not count: a.b/c.d/Sprites.TIL gives the label Sprites, and its output
// stays in a.b/c.d.
TEST(PixdumpNames, LabelIsTheFileNameUpToItsFirstDotOutputLiesBesideTheInput) {
    const NameCase cases[] = {
        {"tiles.til", "tiles", "tiles.asm"},
        {"tiles", "tiles", "tiles.asm"},
        {"tiles.bak.til", "tiles", "tiles.asm"},
        {"../gfx/tiles.til", "tiles", "../gfx/tiles.asm"},
        {"a.b/c.d/Sprites.TIL", "Sprites", "a.b/c.d/Sprites.asm"},
        {"/abs/x.til", "x", "/abs/x.asm"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(LabelFor(c.input), c.label) << c.input;
        EXPECT_EQ(OutputNameFor(c.input), c.output) << c.input;
    }
}

}  // namespace

namespace {

struct CompanionCase {
    const char* output;
    const char* extension;
    const char* companion;
};

TEST(PixdumpNames, CompanionFilesReplaceOnlyTheFileNamesExtension) {
    const CompanionCase cases[] = {
        {"tiles.c", ".h", "tiles.h"},
        {"src/gfx.tiles.c", ".h", "src/gfx.tiles.h"},
        {"a.b/tiles", ".h", "a.b/tiles.h"},
        {"out/tiles.2bpp", ".pal", "out/tiles.pal"},
        {".hidden", ".h", ".hidden.h"},
    };
    for (const CompanionCase& c : cases) EXPECT_EQ(ReplaceExtension(c.output, c.extension), c.companion) << c.output;
}

}  // namespace
