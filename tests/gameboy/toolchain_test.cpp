// pixdump's and tilpng's files read by the Game Boy toolchains themselves:
// RGBDS (built from ../shared by the rgbds_build test; these tests skip
// without it), sdcc for the sm83, and the host's gcc for the C.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "pixdump_harness.h"

namespace {

const std::string kRgbds = RGBDS_BIN;

bool HaveRgbds() { return access((kRgbds + "/rgbasm").c_str(), X_OK) == 0; }

#define SKIP_WITHOUT_RGBDS()                                                                             \
    if (!HaveRgbds())                                                                                    \
    GTEST_SKIP() << "RGBDS is not built: ../shared/tools/rgbds is missing beside the project (a clone " \
                    "of its own); CI has it"

// Blocks of random pixels; bits above the lowest two only where the tools
// that read them are pixdump's alone.
std::vector<std::vector<uint8_t>> RandomBlocks(int count, bool highBits) {
    std::mt19937 random(99);
    std::vector<std::vector<uint8_t>> blocks(count, std::vector<uint8_t>(64));
    for (auto& block : blocks)
        for (uint8_t& p : block) p = static_cast<uint8_t>(highBits ? random() : random() % 4);
    return blocks;
}

// The 2bpp bytes worked out the plain way.
std::vector<uint8_t> TwoBpp(const std::vector<std::vector<uint8_t>>& blocks, int first, int last) {
    std::vector<uint8_t> bytes;
    for (int n = first; n <= last; ++n)
        for (int r = 0; r < 8; ++r) {
            uint8_t low = 0, high = 0;
            for (int c = 0; c < 8; ++c) {
                low = static_cast<uint8_t>(low | (blocks[n][r * 8 + c] & 1) << (7 - c));
                high = static_cast<uint8_t>(high | (blocks[n][r * 8 + c] >> 1 & 1) << (7 - c));
            }
            bytes.push_back(low);
            bytes.push_back(high);
        }
    return bytes;
}

void Pixdump(const std::string& dir, const std::vector<std::string>& args) {
    RunResult run = RunPixdump(dir, args);
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
}

// A host program that holds the C arrays against the .2bpp and .pal of the
// same blocks.
const char kCheckProgram[] =
    "#include <stdio.h>\n"
    "#include \"gfx.h\"\n"
    "int main(void) {\n"
    "    unsigned char bytes[65536], pal[8];\n"
    "    FILE *f = fopen(\"gfx.2bpp\", \"rb\"), *p = fopen(\"gfx.pal\", \"rb\");\n"
    "    size_t n = fread(bytes, 1, sizeof bytes, f), i;\n"
    "    if (n != tiles_TILE_COUNT * 16 || fread(pal, 1, 8, p) != 8) return 2;\n"
    "    for (i = 0; i < n; i++)\n"
    "        if (bytes[i] != tiles_tiles[i]) return 3;\n"
    "    for (i = 0; i < 4; i++)\n"
    "        if ((pal[2 * i] | pal[2 * i + 1] << 8) != tiles_palette[i]) return 4;\n"
    "    return 0;\n"
    "}\n";

TEST(Toolchain, TheCCompilesWithSdccAndGccAndHoldsThe2bppBytes) {
    ASSERT_TRUE(OnPath("sdcc") && OnPath("gcc")) << "sdcc and gcc are needed";
    std::string dir = MakeScratchDir();
    auto blocks = RandomBlocks(40, true);
    WriteBytes(dir + "/tiles.til", TileFile(blocks));
    Pixdump(dir, {"--format=c", "--palette", "--output=gfx.c", "tiles", "3", "39"});
    Pixdump(dir, {"--format=2bpp", "--palette", "--output=gfx.2bpp", "tiles", "3", "39"});
    EXPECT_EQ(ReadBytes(dir + "/gfx.2bpp"), TwoBpp(blocks, 3, 39));
    // TileFile's colour table is i % 64: entry k is 3k, 3k + 1, 3k + 2, halved.
    EXPECT_EQ(ReadBytes(dir + "/gfx.pal"), (std::vector<uint8_t>{0x00, 0x04, 0x41, 0x08, 0x63, 0x10, 0xa4, 0x14}));

    std::string errors;
    EXPECT_EQ(RunTool(dir, {"sdcc", "-msm83", "-c", "gfx.c"}, errors), 0) << errors;
    WriteBytes(dir + "/check.c", std::vector<uint8_t>(kCheckProgram, kCheckProgram + sizeof kCheckProgram - 1));
    const std::vector<std::string> gcc = {"gcc", "-std=c99", "-Wall", "-Wextra", "-Werror"};
    std::vector<std::string> compile = gcc, link = gcc;
    compile.insert(compile.end(), {"-c", "gfx.c", "-o", "gfx.o"});
    link.insert(link.end(), {"check.c", "gfx.o", "-o", "check"});
    ASSERT_EQ(RunTool(dir, compile, errors), 0) << errors;
    ASSERT_EQ(RunTool(dir, link, errors), 0) << errors;
    EXPECT_EQ(RunTool(dir, {"./check"}, errors), 0) << "the C arrays differ from the .2bpp and .pal";
    RemoveTree(dir);
}

TEST(Toolchain, ABankedCGoesIntoItsBankWithSdcc) {
    ASSERT_TRUE(OnPath("sdcc")) << "sdcc is needed";
    std::string dir = MakeScratchDir();
    WriteBytes(dir + "/tiles.til", TileFile(RandomBlocks(4, false)));
    Pixdump(dir, {"--format=c", "--bank=3", "tiles", "0", "3"});
    // GBDK's header defines the two macros; this stand-in lets sdcc alone
    // show where #pragma bank puts the data.
    mkdir((dir + "/gb").c_str(), 0777);
    const std::string stub = "#define BANKREF(name)\n#define BANKREF_EXTERN(name)\n";
    WriteBytes(dir + "/gb/gb.h", std::vector<uint8_t>(stub.begin(), stub.end()));
    std::string errors;
    ASSERT_EQ(RunTool(dir, {"sdcc", "-msm83", "-I.", "-c", "tiles.c"}, errors), 0) << errors;
    std::string assembly = ReadText(dir + "/tiles.asm");
    size_t label = assembly.find("\n_tiles_tiles:");
    ASSERT_NE(label, std::string::npos);
    EXPECT_EQ(assembly.rfind(".area", label), assembly.rfind(".area _CODE_3", label)) << assembly;
    RemoveTree(dir);
}

// An RGBDS source placed in bank 2 of a ROM: the bank holds the tile bytes
// and the palette words, and every label form assembles.
TEST(Toolchain, RgbdsAssemblesAndLinksEveryLabel) {
    SKIP_WITHOUT_RGBDS();
    const std::string longName = "long-" + std::string(246, 'a');
    const char* names[] = {"my-tiles", "8x16", "(untitled)"};
    std::vector<std::string> all(std::begin(names), std::end(names));
    all.push_back(longName);
    auto blocks = RandomBlocks(20, true);
    for (const std::string& name : all) {
        SCOPED_TRACE(name.substr(0, 20));
        std::string dir = MakeScratchDir();
        WriteBytes(dir + "/" + name + ".til", TileFile(blocks));
        Pixdump(dir, {"--format=rgbds", "--section=ROMX,BANK[2]", "--palette", "--output=gfx.asm", name, "5", "19"});
        std::string errors;
        ASSERT_EQ(RunTool(dir, {kRgbds + "/rgbasm", "-o", "gfx.o", "gfx.asm"}, errors), 0) << errors;
        ASSERT_EQ(RunTool(dir, {kRgbds + "/rgblink", "-o", "gfx.gb", "gfx.o"}, errors), 0) << errors;
        std::vector<uint8_t> rom = ReadBytes(dir + "/gfx.gb"), expected = TwoBpp(blocks, 5, 19);
        for (uint8_t b : {0x00, 0x04, 0x41, 0x08, 0x63, 0x10, 0xa4, 0x14}) expected.push_back(b);
        ASSERT_GE(rom.size(), 0x8000 + expected.size());
        EXPECT_EQ(std::vector<uint8_t>(rom.begin() + 0x8000, rom.begin() + 0x8000 + expected.size()), expected);
        RemoveTree(dir);
    }
}

// rgbgfx reading tilpng's picture of a tile file gives pixdump's bytes.
TEST(Toolchain, RgbgfxReadsTilpngsPngAsPixdumpsBytes) {
    SKIP_WITHOUT_RGBDS();
    std::string dir = MakeScratchDir();
    auto blocks = RandomBlocks(256, false);
    WriteBytes(dir + "/tiles.til", TileFile(blocks));
    std::string errors;
    ASSERT_EQ(RunTool(dir, {TILPNG_BINARY, "tiles.til", "tiles.png"}, errors), 0) << errors;
    ASSERT_EQ(RunTool(dir, {kRgbds + "/rgbgfx", "-o", "rgbgfx.2bpp", "tiles.png"}, errors), 0) << errors;
    Pixdump(dir, {"--format=2bpp", "tiles", "0", "255"});
    EXPECT_EQ(ReadBytes(dir + "/rgbgfx.2bpp"), ReadBytes(dir + "/tiles.2bpp"));
    EXPECT_EQ(ReadBytes(dir + "/tiles.2bpp"), TwoBpp(blocks, 0, 255));
    RemoveTree(dir);
}

}  // namespace
