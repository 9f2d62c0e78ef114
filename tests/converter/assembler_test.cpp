// A real Game Boy assembler and linker read the generated file: the linked
// bytes must be the label's .dw count followed by the tile data.
#include <gtest/gtest.h>

#include <random>

#include "pixdump_harness.h"

namespace {

// Data bytes of an Intel hex file, placed by address.
std::vector<uint8_t> HexImage(const std::string& text) {
    // Grows to the highest address a data record reaches; bytes that no record covers stay zero.
    std::vector<uint8_t> image;
    size_t pos = 0;
    while ((pos = text.find(':', pos)) != std::string::npos) {
        // Each byte is two hex digits, counted from just after the colon. In ":10000000" byte 0 is
        // 0x10, so 16 data bytes follow for address 0x0000.
        auto byteAt = [&](size_t k) { return static_cast<uint8_t>(std::stoi(text.substr(pos + 1 + 2 * k, 2), nullptr, 16)); };
        int count = byteAt(0);
        int address = byteAt(1) << 8 | byteAt(2);
        int type = byteAt(3);
        // Type 0 carries data; other records, such as the one that ends the file, place nothing.
        if (type == 0) {
            if (image.size() < static_cast<size_t>(address + count)) image.resize(address + count);
            for (int k = 0; k < count; ++k) image[address + k] = byteAt(4 + k);
        }
        pos += 1;
    }
    return image;
}

TEST(PixdumpAssembler, SdasgbAndSdldgbReadTheOutput) {
    ASSERT_TRUE(OnPath("sdasgb") && OnPath("sdldgb"))
        << "sdasgb and sdldgb (Debian package sdcc) are needed for this test";

    std::mt19937 random(1234);
    std::vector<std::vector<uint8_t>> blocks(300, std::vector<uint8_t>(64));
    // Pixels take any value from 0 to 255, so the expected rows match only if the bits above the
    // low two are ignored.
    for (auto& block : blocks)
        for (uint8_t& p : block) p = static_cast<uint8_t>(random());
    std::string dir = MakeScratchDir();
    WriteBytes(dir + "/sprites.til", TileFile(blocks));
    const int first = 10, last = 265;

    RunResult run = RunPixdump(dir, {"sprites", std::to_string(first), std::to_string(last)});
    ASSERT_EQ(run.status, 0) << run.output;
    std::string errors;
    // The file assembles as it is, into the default code area.
    ASSERT_EQ(RunTool(dir, {"sdasgb", "-o", "sprites.rel", "sprites.asm"}, errors), 0) << errors;
    ASSERT_EQ(RunTool(dir, {"sdldgb", "-n", "-i", "sprites.ihx", "sprites.rel"}, errors), 0) << errors;

    // 256 blocks of 16 bytes make 4096, or 0x1000, which the count word stores low byte first as
    // 00 10.
    int count = (last - first + 1) * 16;
    std::vector<uint8_t> expected = {static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8)};
    for (int n = first; n <= last; ++n)
        for (int r = 0; r < 8; ++r) {
            // The leftmost pixel goes to bit 7. A row starting 1, 2, 3 and then all zeros gives
            // low 0xA0 and high 0x60.
            uint8_t low = 0, high = 0;
            for (int c = 0; c < 8; ++c) {
                low |= (blocks[n][r * 8 + c] & 1) << (7 - c);
                high |= ((blocks[n][r * 8 + c] >> 1) & 1) << (7 - c);
            }
            expected.push_back(low);
            expected.push_back(high);
        }
    std::vector<uint8_t> image = HexImage(ReadText(dir + "/sprites.ihx"));
    ASSERT_EQ(image.size(), expected.size());
    // The message takes off the two count bytes: byte 18 is reported as block 11, row byte 0.
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(image[i], expected[i]) << "first difference at byte " << i << " (block " << first + (int(i) - 2) / 16
                                         << ", row byte " << (int(i) - 2) % 16 << ")";
    // A failed ASSERT returns before this, so the folder then stays on disk.
    RemoveTree(dir);
}

}  // namespace
