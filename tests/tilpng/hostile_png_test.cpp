// PNGs made to cost a reader memory or time: tilpng must refuse or read them
// at the cost of any other PNG, saying why when it refuses. What they cost
// is measured by bench/tilpng_bench; here only the outcome counts, and how
// much of an endless input tilpng takes in.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <future>

#include "hostile_pngs.h"
#include "tilpng_harness.h"

namespace {

class TilpngHostile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeScratchDir();
        signal(SIGPIPE, SIG_IGN);  // the stream's reader goes away early
    }
    void TearDown() override { RemoveTree(dir); }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    std::string dir;
};

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// tilpng in an address space of 32 MiB, where a reader that believed what a
// file claims would fail otherwise or not at all. A sanitizer's run time
// needs far more for itself, so there it runs unbounded.
RunResult RunInLittleMemory(const std::string& dir, const std::vector<std::string>& args) {
#if defined(__SANITIZE_ADDRESS__)
    return RunTilpng(dir, args);
#else
    std::vector<std::string> argv = {"prlimit", "--as=" + std::to_string(32 << 20), TILPNG_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(dir, argv);
#endif
}

TEST_F(TilpngHostile, AChunkClaimingTwoGigabytesIsRefused) {
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT"}) {
        SCOPED_TRACE(type);
        std::string png = hostile::ClaimingChunkPng(type);
        ASSERT_EQ(png.size(), 49u);
        WriteBytes(Path("claim.png"), Bytes(png));
        RunResult run = RunInLittleMemory(dir, {"claim.png", "claim.til"});
        EXPECT_EQ(run.status, 1) << "refused, not crashed";
        EXPECT_EQ(run.err, "tilpng: claim.png: damaged PNG (Read Error)\n");
        EXPECT_EQ(ListDir(dir), std::vector<std::string>{"claim.png"});
    }
}

// Eight gigabytes of zeros behind the picture, streamed through a FIFO: the
// rows are read and nothing after them, or the file is refused once it runs
// past any size a picture of tiles could have. Either way only the first
// megabytes are taken in.
TEST_F(TilpngHostile, EightGigabytesOfZerosAfterTheImageAreNotRead) {
    struct Case {
        const char* what;
        hostile::ZerosShape shape;
        const char* error;  // "" when the picture is read
    } cases[] = {
        {"in IDAT chunks after the picture's", hostile::kZerosInLaterIdats, ""},
        {"in the picture's own 2 GB IDAT chunk and more", hostile::kZerosInTheImageIdat,
         "tilpng: big.png: damaged PNG (longer than 16 MiB)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unlink(Path("big.png").c_str());
        unlink(Path("big.til").c_str());
        ASSERT_EQ(mkfifo(Path("big.png").c_str(), 0644), 0);
        std::future<uint64_t> written =
            std::async(std::launch::async, [&] { return hostile::StreamZerosPng(Path("big.png"), c.shape); });
        // Its indices as they are: the palette is no tile file's.
        RunResult run = RunInLittleMemory(dir, {"--keep-indices", "big.png", "big.til"});
        uint64_t taken = written.get();
        EXPECT_LT(taken, uint64_t{32} << 20) << "bytes written before tilpng stopped reading";
        if (*c.error) {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, c.error);
            EXPECT_EQ(ListDir(dir), std::vector<std::string>{"big.png"});
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<uint8_t> tiles = ReadBytes(Path("big.til"));
        ASSERT_EQ(tiles.size(), 17152u);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                ASSERT_EQ(ShownIndex(tiles, kShapes[0], x, y), hostile::ImageIndex(x, y)) << x << ", " << y;
    }
}

}  // namespace
