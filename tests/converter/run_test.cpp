// The real binary on a table of command lines, its exact output file and
// its final screen.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "pixdump_harness.h"

namespace {

// Runs the pixdump binary on small tile files and checks exit status, screen text, output file and
// folder contents. Block and Blocks make repeatable pixel data, TileFile puts the colour table in
// front, and ExpectedAsm works out the expected text from the same bytes. The table test builds a
// fresh folder for each row, runs once and compares the listings from before and after. The other
// two tests use the hand-made SmallBlocks, whose expected text is written out in full.
std::vector<uint8_t> Block(int seed) {
    std::vector<uint8_t> block(64);
    for (int i = 0; i < 64; ++i) block[i] = static_cast<uint8_t>(seed * 37 + i * 11 + (i * i) % 7);
    return block;
}

// Seeds run on from seedBase: Blocks(2, 100) uses 100 and 101.
std::vector<std::vector<uint8_t>> Blocks(int count, int seedBase) {
    std::vector<std::vector<uint8_t>> blocks;
    for (int n = 0; n < count; ++n) blocks.push_back(Block(seedBase + n));
    return blocks;
}

// Worked out the plain way: bit 7 - c of each row byte is column c.
std::string ExpectedDbLine(const std::vector<uint8_t>& file, long offset) {
    // A row of eight pixels gives two numbers, low from bit 0 and high from bit 1 of each pixel.
    // The row 0,1,2,3,0,1,2,3 gives low = 64 + 16 + 4 + 1 = 85 and high = 32 + 16 + 2 + 1 = 51.
    // The 64 bytes from offset on must lie inside the file.
    std::string line = ".db ";
    for (int r = 0; r < 8; ++r) {
        int low = 0, high = 0;
        for (int c = 0; c < 8; ++c) {
            int p = file[offset + r * 8 + c];
            if (p & 1) low += 128 >> c;
            if (p & 2) high += 128 >> c;
        }
        line += std::to_string(low) + "," + std::to_string(high) + (r < 7 ? "," : "");
    }
    return line;
}

// The .dw number counts sixteen bytes per block: blocks 1 to 16 give 256. A range that ends below
// its start is not refused: 5 to 3 gives (3 - 5 + 1) * 16 = -16 and no .db line.
std::string ExpectedAsm(const std::vector<uint8_t>& file, const std::string& label, int first, int last) {
    std::string text =
        ";This file was produced using PIXDUMP v0.1\r\n"
        ";*****************************************\r\n"
        "\r\n" +
        label + ": .dw " + std::to_string((last - first + 1) * 16) + "\r\n";
    for (int n = first; n <= last; ++n) text += ExpectedDbLine(file, 768 + 64L * n) + "\r\n";
    return text;
}

// Every case starts from the same folder:
//   tiles.til      20 blocks          tiles.bak.til  2 other blocks
//   a.b/tiles.til  2 more blocks      gfx.til/       a directory, not a file
struct RunCase {
    const char* what;
    std::vector<std::string> args;
    // Separate from stop: a run that reports stop 100 or 131 is expected to exit with 1.
    int status;
    const char* message;  // a line that must be on the final screen, or ""
    const char* output;   // the .asm expected, or "" for none
    const char* source;   // the tile file whose blocks it holds
    // The name without folder and extension: a.b/tiles and tiles.bak both give tiles.
    const char* label;
    // The range as numbers, where args holds the text given: " 1" and "$10" are 1 and 16. Unused
    // when output is empty.
    int first, last;
    bool readOnlyInput;   // tiles.til made read-only first
    bool oldAsm;          // a tiles.asm is there before the run
    int stop;             // the code of the run-time error reported, or 0
};

// tiles.til has blocks 0 to 19, so 20 is the first that stops with 100. At the other end, -12
// starts at byte 768 - 768 = 0, inside the colour table, while -13 would start at -64 and stops
// with 131. 32768 is one more than a signed 16-bit number can hold.
const RunCase kRunCases[] = {
    {"no argument", {}, 1, "need a .til file!!!", "", "", "", 0, 0, false, false, 0},
    {"no such file", {"nothing", "0", "0"}, 1, "arrrrgh, can't find the file!!", "", "", "", 0, 0, false, false, 0},
    {"a directory is not a file", {"gfx", "0", "0"}, 1, "arrrrgh, can't find the file!!", "", "", "", 0, 0, false, false, 0},
    {"no range", {"tiles", "1"}, 1, "arrrgh.. gimme a range already!!!", "", "", "", 0, 0, false, false, 0},
    {"first number 1x", {"tiles", "1x", "2"}, 1, "your first range number is stuffed..", "", "", "", 0, 0, false, false, 0},
    {"second number 1x", {"tiles", "1", "1x"}, 1, "your second range number is stuffed..", "", "", "", 0, 0, false, false, 0},
    {"first number out of range", {"tiles", "32768", "0"}, 1, "your first range number is stuffed..", "", "", "", 0, 0, false, false, 0},
    {".til retried", {"tiles", "0", "1"}, 0, "", "tiles.asm", "tiles.til", "tiles", 0, 1, false, false, 0},
    {"name as given", {"tiles.til", "0", "1"}, 0, "", "tiles.asm", "tiles.til", "tiles", 0, 1, false, false, 0},
    {"tiles.bak tries tiles.bak.til", {"tiles.bak", "0", "1"}, 0, "", "tiles.asm", "tiles.bak.til", "tiles", 0, 1, false, false, 0},
    {"one block", {"tiles", "7", "7"}, 0, "", "tiles.asm", "tiles.til", "tiles", 7, 7, false, false, 0},
    {"end below start", {"tiles", "5", "3"}, 0, "", "tiles.asm", "tiles.til", "tiles", 5, 3, false, false, 0},
    {"blank and $10", {"tiles", " 1", "$10"}, 0, "", "tiles.asm", "tiles.til", "tiles", 1, 16, false, false, 0},
    {"last block of the file", {"tiles", "19", "19"}, 0, "", "tiles.asm", "tiles.til", "tiles", 19, 19, false, false, 0},
    {"start inside the colour table", {"tiles", "-12", "0"}, 0, "", "tiles.asm", "tiles.til", "tiles", -12, 0, false, false, 0},
    {"dot in the directory part", {"a.b/tiles", "0", "1"}, 0, "", "a.b/tiles.asm", "a.b/tiles.til", "tiles", 0, 1, false, false, 0},
    {"read-only input", {"tiles", "2", "4"}, 0, "", "tiles.asm", "tiles.til", "tiles", 2, 4, true, false, 0},
    {"overwrites an old output", {"tiles", "2", "2"}, 0, "", "tiles.asm", "tiles.til", "tiles", 2, 2, false, true, 0},
    {"block past the end", {"tiles", "19", "20"}, 1, "", "", "", "", 0, 0, false, false, 100},
    {"past the end keeps the old output", {"tiles", "0", "25"}, 1, "", "", "", "", 0, 0, false, true, 100},
    {"start before the file", {"tiles", "-13", "0"}, 1, "", "", "", "", 0, 0, false, false, 131},
};

// Six characters with the closing zero; the test writes the first five to the file.
const char kOldAsm[] = "old\r\n";

TEST(PixdumpRun, CommandLineCases) {
    // The report must be the last line of the output. Group 1 is the line's start, so the digits
    // are in group 2.
    const std::regex report("(^|\n)Runtime error ([0-9]{3}) at [0-9A-F]{4}:[0-9A-F]{4}\\.\n$");
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE(c.what);
        std::string dir = MakeScratchDir();
        WriteBytes(dir + "/tiles.til", TileFile(Blocks(20, 0)));
        WriteBytes(dir + "/tiles.bak.til", TileFile(Blocks(2, 100)));
        mkdir((dir + "/a.b").c_str(), 0777);
        WriteBytes(dir + "/a.b/tiles.til", TileFile(Blocks(2, 200)));
        mkdir((dir + "/gfx.til").c_str(), 0777);
        if (c.readOnlyInput) chmod((dir + "/tiles.til").c_str(), 0444);
        if (c.oldAsm) WriteBytes(dir + "/tiles.asm", {kOldAsm, kOldAsm + 5});
        std::vector<std::string> before = ListTree(dir);

        RunResult run = RunPixdump(dir, c.args);

        EXPECT_EQ(run.status, c.status);
        // With position 0, rfind can match only at the start, so this checks how the output
        // begins.
        EXPECT_EQ(run.output.rfind("PIXDUMP v1.0", 0), 0u) << run.output;
        if (*c.message) {
            // The line breaks on both sides make the message match a whole line and not part of a
            // longer one.
            EXPECT_NE(run.output.find(std::string("\n") + c.message + "\n"), std::string::npos) << run.output;
        }
        std::smatch match;
        if (c.stop == 0) {
            EXPECT_EQ(run.output.find("Runtime error"), std::string::npos) << run.output;
        } else {
            // ASSERT leaves the test here, since without a match the stoi below would throw on
            // empty text.
            ASSERT_TRUE(std::regex_search(run.output, match, report)) << run.output;
            EXPECT_EQ(std::stoi(match[2]), c.stop);
        }

        std::vector<std::string> after = ListTree(dir);
        if (*c.output) {
            // An old tiles.asm is in the listing already, and adding it again would expect it
            // twice. A new name is sorted in because ListTree returns sorted names.
            if (!c.oldAsm) {
                before.push_back(c.output);
                std::sort(before.begin(), before.end());
            }
            std::vector<uint8_t> source = ReadBytes(dir + "/" + c.source);
            EXPECT_EQ(ReadText(dir + "/" + c.output), ExpectedAsm(source, c.label, c.first, c.last));
        } else if (c.oldAsm) {
            EXPECT_EQ(ReadText(dir + "/tiles.asm"), kOldAsm);
        }
        EXPECT_EQ(after, before) << "files created or left behind";
        RemoveTree(dir);
    }
}

// Blocks all 3, all 0, then rows that show the bit order, the ignored high
// bits and the screen's leftover digits.
std::vector<std::vector<uint8_t>> SmallBlocks() {
    // Only the low two bits reach the output: 254 acts as 2, 255 as 3. In the last row the final
    // 10 lacks bit 0, so the row gives 254 for the low plane and 255 for the high one.
    std::vector<uint8_t> mixed = {
        0, 1, 2,   3,   0, 1, 2,   3,    //
        4, 5, 254, 255, 4, 5, 254, 255,  // like 0,1,2,3
        1, 0, 0,   0,   0, 0, 0,   0,    //
        0, 0, 0,   0,   0, 0, 0,   2,    //
        123, 0, 0, 0,   0, 0, 0,   0,    // 123 has both low bits set
        0, 0, 0,   0,   0, 0, 0,   0,    //
        0, 0, 0,   0,   0, 0, 0,   0,    //
        7, 7, 7,   7,   7, 7, 7,   10,   // 10 is plane 1 only
    };
    return {std::vector<uint8_t>(64, 3), std::vector<uint8_t>(64, 0), mixed};
}

// The expected text is a literal, so a mistake shared by pixdump and ExpectedAsm would still show.
// Three blocks of sixteen bytes give .dw 48.
TEST(PixdumpRun, ExactOutputBytes) {
    std::string dir = MakeScratchDir();
    WriteBytes(dir + "/small.til", TileFile(SmallBlocks()));
    RunResult run = RunPixdump(dir, {"small", "0", "2"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadText(dir + "/small.asm"),
              ";This file was produced using PIXDUMP v0.1\r\n"
              ";*****************************************\r\n"
              "\r\n"
              "small: .dw 48\r\n"
              ".db 255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255\r\n"
              ".db 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n"
              ".db 85,51,85,51,128,0,0,1,128,128,0,0,0,0,254,255\r\n");
    RemoveTree(dir);
}

// The last block stays on screen; values shorter than the ones before them
// leave those values' trailing digits, and a long pixel value runs into the
// columns to its right.
const char kSmallScreen[] =
    "PIXDUMP v1.0 - tile file to Game Boy assembler data\n"
    "usage: pixdump file[.til] first-block last-block\n"
    "\n"
    "\n"
    "01230123            01010101            00110011\n"
    "4522452255          01010101            00110011\n"
    "10000000            10000000            00000000\n"
    "00000002            00000000            00000001\n"
    "10000000            10000000            10000000\n"
    "00000000            00000000            00000000\n"
    "00000000            00000000            00000000\n"
    "777777710           11111110            11111111\n"
    "\n"
    "\n"
    "                           855                 515\n"
    "                           855                 515\n"
    "                           128                 055\n"
    "                           055                 155\n"
    "                           128                 128\n"
    "                           055                 055\n"
    "                           055                 055\n"
    "                           254                 255\n";

// Each pixel value starts one column after the one before, so 4,5,254,255,4,5,254,255 reads
// 4522452255: later values cover the tails of earlier ones. The numbers on the right are
// overwritten from their first digit: 255, then 0, then 85 leave 255, 055, 855.
TEST(PixdumpRun, FinalScreenAsPlainText) {
    std::string dir = MakeScratchDir();
    WriteBytes(dir + "/small.til", TileFile(SmallBlocks()));
    RunResult run = RunPixdump(dir, {"small", "0", "2"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, kSmallScreen);
    RemoveTree(dir);
}

}  // namespace
