// Tile files: round trips, the 32 x 32 block order, other geometries, odd
// sizes, names, and saves that must not damage what is on disk.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "editor/editor.h"
#include "editor/tile_file.h"
#include "editor/tile_store.h"
#include "harness.h"

namespace {

// Checks loading and saving of tile files against a running editor, with files built in a
// temporary directory. TileFile and Counting make the input, Start brings up the editor in one
// geometry, and Bank and Palette copy the live pixels and colours for comparison before and after
// a call. A file is a 768-byte colour table followed by pixels in 8 x 8 blocks, while the bank
// keeps each tile row by row, so the two orders differ for 32 x 32 tiles. Refused loads and failed
// saves must leave bank, colours, file name and modified flag as they were.
std::vector<uint8_t> Palette() {
    std::vector<uint8_t> p(768);
    // One index write is enough: the DAC steps through red, green and blue and on to the next
    // entry by itself, so 768 reads cover 256 entries.
    PortOut(kDacReadIndexPort, 0);
    for (uint8_t& v : p) v = PortIn(kDacDataPort);
    return p;
}

// A file of the given pixels behind a recognisable palette.
std::vector<uint8_t> TileFile(const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> bytes(768);
    // The mask keeps each value within 0 to 63, which the loader demands. The table starts 1, 6,
    // 11, and byte 3 is 16.
    for (int i = 0; i < 768; ++i) bytes[i] = static_cast<uint8_t>((i * 5 + 1) & 63);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

// Without i / 256 the bytes would repeat every 256, and data shifted by that much would pass
// unnoticed. With it, byte 0 is 0 and byte 256 is 1.
std::vector<uint8_t> Counting(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return v;
}

class TileFileTest : public ::testing::Test {
protected:
    // Starts untitled in the given mode: 1 for 8 x 8 tiles, 2 for 32 x 32, 3 for 8 x 16. A test
    // that calls it again calls TearDown in between.
    void Start(int16_t mode) {
        FreshMachine();
        startEditor({mode, {}});
    }
    // Some tests shut down themselves before the framework calls this, so ShutdownQuietly must
    // bear a second call.
    void TearDown() override { ShutdownQuietly(); }
    // Returns a copy, so a result taken earlier still holds the old pixels after a load or save.
    // The default length covers the 16384 bytes a save writes; the bank itself is larger.
    std::vector<uint8_t> Bank(size_t n = kTilePixelBytes) { return {TileBank, TileBank + n}; }
    TempDir dir;
};

TEST_F(TileFileTest, RoundTripInEveryGeometry) {
    for (int16_t mode : {1, 2, 3}) {
        Start(mode);
        // Seeding with the mode gives the same pixels on every run, so a failure can be repeated.
        std::mt19937 random(mode);
        for (uint32_t i = 0; i < kTilePixelBytes; ++i) TileBank[i] = static_cast<uint8_t>(random());
        for (int i = 0; i < 256; ++i) DacWrite(i, i & 63, (i * 3) & 63, (i * 7) & 63);
        std::vector<uint8_t> bank = Bank(), palette = Palette();
        std::string path = dir / ("round" + std::to_string(mode));
        // Set by hand so that the false expected below can only come from the save.
        EditorState.modified = true;
        ASSERT_TRUE(SaveTileFile(path));
        EXPECT_FALSE(EditorState.modified);
        EXPECT_EQ(EditorState.fileName.view(), path);
        EXPECT_EQ(ReadFileBytes(path).size(), 17152u) << "no extension added, always 17152 bytes";
        EXPECT_EQ(Bank(), bank) << "the bank is in memory order again after a save";

        // Bank and colours are wiped after the copies were taken; otherwise a load that did
        // nothing would pass.
        std::fill(TileBank, TileBank + kTilePixelBytes, 0);
        for (int i = 0; i < 256; ++i) DacWrite(i, 0, 0, 0);
        ASSERT_TRUE(LoadTileFile(path));
        // Compared byte by byte so that a failure names the tile. With 16 tiles of 1024 bytes,
        // byte 5000 is reported as tile 4.
        for (uint32_t i = 0; i < kTilePixelBytes; ++i)
            ASSERT_EQ(TileBank[i], bank[i]) << "mode " << mode << ", first difference at tile "
                                            << i / (kTilePixelBytes / EditorState.geometry.tileCount);
        EXPECT_EQ(Palette(), palette);
        TearDown();
    }
}

TEST_F(TileFileTest, ThirtyTwoPixelTilesAreStoredAsEightByEightBlocks) {
    Start(2);
    // Each bank pixel holds its tile row, and the file must hold the rows of
    // block s of tile n at 768 + 1024 n + 64 s + 8 k.
    for (int n = 0; n < 16; ++n)
        for (int row = 0; row < 32; ++row)
            for (int col = 0; col < 32; ++col) TileBank[1024 * n + 32 * row + col] = static_cast<uint8_t>(n * 8 + (row * 32 + col) % 7);
    // Tile n holds only values from 8n to 8n + 6, so a byte taken from another tile cannot match.
    std::vector<uint8_t> bank = Bank();
    ASSERT_TRUE(SaveTileFile(dir / "big.til"));
    std::vector<uint8_t> file = ReadFileBytes(dir / "big.til");
    // For n = 1, s = 5, k = 2, c = 3 the file index is 768 + 1024 + 320 + 16 + 3 = 2131. Block 5
    // is second across and second down, so the bank index is 1024 + 256 + 64 + 8 + 3 = 1355, which
    // is row 10, column 11 of tile 1.
    for (int n = 0; n < 16; ++n)
        for (int s = 0; s < 16; ++s)
            for (int k = 0; k < 8; ++k)
                for (int c = 0; c < 8; ++c)
                    ASSERT_EQ(file[768 + 1024 * n + 64 * s + 8 * k + c],
                              bank[1024 * n + 256 * (s / 4) + 32 * k + 8 * (s % 4) + c])
                        << "tile " << n << " block " << s << " row " << k << " column " << c;
}

TEST_F(TileFileTest, AFileOfEightByEightTilesReadIntoOtherGeometries) {
    std::vector<uint8_t> pixels = Counting(kTilePixelBytes);
    WriteFileBytes(dir / "small.til", TileFile(pixels));

    Start(3);  // pairs of 8 x 8 tiles form one 8 x 16 tile, the first on top
    ASSERT_TRUE(LoadTileFile(dir / "small.til"));
    // Both kinds of tile are 8 pixels wide, so two blocks in a row already form the taller tile
    // and no byte moves.
    EXPECT_EQ(Bank(), pixels);
    TearDown();

    Start(2);  // sixteen 8 x 8 tiles form one 32 x 32 tile, four across
    ASSERT_TRUE(LoadTileFile(dir / "small.til"));
    // Small tile t goes to column t % 4 and row t / 4 of the big one. For n = 0, t = 5, r = 2, c =
    // 3, pixel 339 of the file lands at 32 * 10 + 8 + 3 = 331 in the bank.
    for (int n = 0; n < 16; ++n)
        for (int t = 0; t < 16; ++t)
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 8; ++c)
                    ASSERT_EQ(TileBank[1024 * n + 32 * (8 * (t / 4) + r) + 8 * (t % 4) + c],
                              pixels[64 * (16 * n + t) + 8 * r + c]);
}

TEST_F(TileFileTest, ShortAndLongPixelParts) {
    Start(1);
    // The whole bank is filled, beyond the saved part too, so bytes a load did not touch can be
    // recognised.
    std::fill(TileBank, TileBank + kTileBankSize, 0xEE);

    WriteFileBytes(dir / "palette-only.til", TileFile({}));
    ASSERT_TRUE(LoadTileFile(dir / "palette-only.til"));
    EXPECT_EQ(Palette()[3], TileFile({})[3]) << "the colour table is loaded";
    EXPECT_EQ(Bank(), std::vector<uint8_t>(kTilePixelBytes, 0xEE)) << "and the bank kept";

    // 192 bytes are three tiles of 64, so byte 192 is the first one the file does not reach.
    WriteFileBytes(dir / "three-tiles.til", TileFile(Counting(192)));
    ASSERT_TRUE(LoadTileFile(dir / "three-tiles.til"));
    EXPECT_EQ(Bank(192), Counting(192));
    EXPECT_EQ(TileBank[192], 0xEE) << "tiles the file did not reach keep their contents";

    // Only what fits the bank's 64513 bytes is read; nothing past it.
    std::vector<uint8_t> huge = Counting(70000);
    // Of the 70000 pixel bytes the last 5487 do not fit and must be dropped. The load still
    // succeeds, and it fills more than the 16384 bytes a save would write.
    WriteFileBytes(dir / "huge.til", TileFile(huge));
    ASSERT_TRUE(LoadTileFile(dir / "huge.til"));
    EXPECT_EQ(Bank(kTileBankSize), std::vector<uint8_t>(huge.begin(), huge.begin() + kTileBankSize));
}

TEST_F(TileFileTest, UnreadableFilesAreRefusedLikeMissingOnes) {
    Start(1);
    TileBank[5] = 42;
    std::vector<uint8_t> palette = Palette();
    // One byte short of a full colour table. The value 9 is a legal colour, so only the length can
    // cause the refusal.
    WriteFileBytes(dir / "short.til", std::vector<uint8_t>(767, 9));
    WriteFileBytes(dir / "locked.til", TileFile(Counting(100)));
    chmod((dir / "locked.til").c_str(), 0444);
    for (std::string name : {dir / "short.til", dir / "locked.til", dir / "nothing", dir.path()}) {
        EXPECT_FALSE(LoadTileFile(name)) << name;
        EXPECT_EQ(TileBank[5], 42) << name;
        EXPECT_EQ(Palette(), palette) << name;
        EXPECT_EQ(EditorState.fileName.view(), "(untitled)") << name;
    }
}

// What is not a tile file is refused with its reason, and nothing changes:
// a colour table must hold 6-bit values only, and only a plain file is read.
TEST_F(TileFileTest, FilesThatAreNoTileFilesAreRefusedWithTheirReason) {
    Start(1);
    TileBank[5] = 42;
    std::vector<uint8_t> palette = Palette();
    std::vector<uint8_t> lastValue = TileFile(Counting(64));
    // Only the last byte of the table is out of range, and by just one, so the check has to reach
    // the end of the table.
    lastValue[767] = 64;
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Long enough to hold a colour table, so the file is refused for its values and not for its
    // length.
    png.resize(20000, 7);
    WriteFileBytes(dir / "last.til", lastValue);
    WriteFileBytes(dir / "picture.png", png);
    // Opening a pipe for reading normally waits for a writer, and none exists here, so a loader
    // that opened it that way would hang the test.
    ASSERT_EQ(mkfifo((dir / "pipe.til").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.til");
    struct Case {
        std::string name, why;
    };
    // The fourth name has no file of its own; the loader goes on to the .til name, finds the pipe,
    // and the message names the file it found, not the name given.
    const Case cases[] = {
        {dir / "last.til", "Not a tile file (colour values above 63): " + (dir / "last.til")},
        {dir / "picture.png", "Not a tile file (colour values above 63): " + (dir / "picture.png")},
        {dir / "pipe.til", "Not a tile file (a pipe): " + (dir / "pipe.til")},
        {dir / "pipe", "Not a tile file (a pipe): " + (dir / "pipe.til")},
        {dir / "folder.til", "Not a tile file (a folder): " + (dir / "folder.til")},
        {"/dev/null", "Not a tile file (a device): /dev/null"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(LoadTileFile(c.name)) << c.name;
        EXPECT_EQ(TileFileFailure(), c.why);
        // A refused file must be told apart from a missing one, which returns false from
        // LoadTileFile as well.
        EXPECT_FALSE(TileFileMissing());
        EXPECT_EQ(TileBank[5], 42) << c.name;
        EXPECT_EQ(Palette(), palette) << c.name;
        EXPECT_EQ(EditorState.fileName.view(), "(untitled)") << c.name;
    }
    EXPECT_FALSE(LoadTileFile(dir / "nothing"));
    EXPECT_TRUE(TileFileMissing());
    // 63 everywhere is a colour table.
    std::vector<uint8_t> brightest = TileFile(Counting(64));
    // 63 is the highest legal value, so this pins the upper limit from the accepted side.
    std::fill_n(brightest.begin(), 768, 63);
    WriteFileBytes(dir / "bright.til", brightest);
    EXPECT_TRUE(LoadTileFile(dir / "bright.til"));
}

// On the command line the editor starts untitled and says why on standard
// error; a missing file is no news.
TEST_F(TileFileTest, ARefusedFileOnTheCommandLineIsNamedOnStandardError) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G'};
    png.resize(1000, 0);
    WriteFileBytes(dir / "picture.png", png);
    // Each pair is a file name and the exact text expected on standard error; the empty text means
    // start-up stays silent.
    for (auto [name, said] : {std::pair<std::string, std::string>{dir / "picture.png",
                                                                   "tessary: Not a tile file (colour values above "
                                                                   "63): " + (dir / "picture.png") + "\n"},
                              {dir / "nothing.til", ""}}) {
        FreshMachine();
        testing::internal::CaptureStderr();
        startEditor({1, name});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), said);
        EXPECT_EQ(Bank(), std::vector<uint8_t>(kTilePixelBytes, 0));
        // Byte 750 of the picture, the red of entry 250, is 0. Had the refused table reached the
        // DAC, 50 would be gone.
        EXPECT_EQ(gDevice.dac[250][0], 50) << "the interface keeps its colours";
        ShutdownQuietly();
    }
}

TEST_F(TileFileTest, MissingNamesTryTheTilExtension) {
    Start(1);
    WriteFileBytes(dir / "tiles.til", TileFile(Counting(64)));
    struct Case {
        std::string given, loaded;
    };
    for (const Case& c : {Case{dir / "tiles", dir / "tiles.til"}, Case{dir / "tiles.BAK", dir / "tiles.til"},
                          Case{dir / "tiles.til", dir / "tiles.til"}}) {
        // All three cases end in the same name, so it is reset each time; otherwise the name left
        // by the case before would satisfy the check.
        EditorState.fileName = "(untitled)";
        ASSERT_TRUE(LoadTileFile(c.given)) << c.given;
        EXPECT_EQ(EditorState.fileName.view(), c.loaded);
    }
    EXPECT_FALSE(LoadTileFile(dir / "tiles.til.x.y")) << "tries tiles.til.x.til";
}

TEST(StripTileExtension, LooksAtTheLastFourCharactersOnly) {
    struct Case {
        const char* name;
        const char* stripped;
    };
    // In A.BCDE the dot is fifth from the end and stays. The last four characters of A.B.C hold
    // two dots, and the cut is at the last. In dir.d/tile the dot belongs to the folder and is out
    // of reach.
    for (Case c : {Case{"A.BCDE", "A.BCDE"}, Case{"NAME.TIL", "NAME"}, Case{"A.B.C", "A.B"}, Case{"NAME", "NAME"},
                   Case{".til", ""}, Case{"a.b", "a"}, Case{"", ""}, Case{"dir.d/tile", "dir.d/tile"},
                   Case{"x.d/t.t", "x.d/t"}})
        EXPECT_EQ(StripTileExtension(c.name), c.stripped) << c.name;
}

TEST_F(TileFileTest, AFailedSaveLeavesTheOldFileAndTheState) {
    Start(1);
    std::string path = dir / "keep.til";
    std::vector<uint8_t> old = TileFile(Counting(300));
    WriteFileBytes(path, old);
    chmod(path.c_str(), 0444);
    EditorState.modified = true;
    EXPECT_FALSE(SaveTileFile(path)) << "a file that may not be written is refused";
    EXPECT_TRUE(EditorState.modified);
    EXPECT_EQ(EditorState.fileName.view(), "(untitled)");
    EXPECT_EQ(ReadFileBytes(path), old);

    // Two more targets that cannot be written: a name in a folder that does not exist, and a
    // folder itself.
    EXPECT_FALSE(SaveTileFile(dir / "no-such-dir/x.til"));
    EXPECT_FALSE(SaveTileFile(dir.path()));
    EXPECT_TRUE(EditorState.modified);

    // A writable target keeps its permission bits, and no temporary is left.
    chmod(path.c_str(), 0640);
    ASSERT_TRUE(SaveTileFile(path));
    struct stat st{};
    stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadFileBytes(path).size(), 17152u);
    int entries = 0;
    // Each entry that is not a directory adds one, so a leftover temporary would make the count 2.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += !e.is_directory();
    EXPECT_EQ(entries, 1);
}

// Owner, group and bits of an existing file survive a save, whoever runs
// the editor; so do its other names. Needs root to hand files to others.
TEST_F(TileFileTest, ASaveKeepsTheOwnerGroupBitsAndLinksOfTheOldFile) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root";
    Start(1);
    // The other user needs write permission on the directory to create files there during a save.
    chmod(dir.path().c_str(), 0777);
    constexpr uid_t kOwner = 4711, kEditorUser = 4712;
    constexpr gid_t kGroup = 4811;
    struct Case {
        const char* name;
        mode_t mode;
        bool secondLink;
        bool savedByOtherUser;  // who may not give the file to its owner
    };
    // 03664 is 02000 for set-group-id, 01000 for sticky and 0664. In the last two cases the final
    // 6 lets users outside the group write.
    const Case cases[] = {
        {"root saves another user's file", 0640, false, false},
        {"set-group-id and sticky bits", 03664, false, false},
        {"a file with a second name", 0644, true, false},
        {"a user saves another user's writable file", 0666, false, true},
        {"the same with a second name", 0646, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir / "owned.til", link = dir / "other-name.til";
        // The file from the round before has its own owner, bits and perhaps a second link, so
        // both names are removed first. In the first round there is nothing to remove and the
        // failure is ignored.
        unlink(path.c_str());
        unlink(link.c_str());
        WriteFileBytes(path, TileFile(Counting(300)));
        ASSERT_EQ(chown(path.c_str(), kOwner, kGroup), 0);
        // The bits are set after the owner because chown can clear set-id bits.
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        if (c.secondLink) {
            ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
        }
        // The low byte of the mode differs in all five cases, 160 for 0640 and 164 for 0644, so a
        // file left over from another round cannot pass.
        TileBank[7] = static_cast<uint8_t>(c.mode);
        // In mode 1 bank and file share one order, so the bank can be appended as it is; the live
        // colours then replace the made-up table.
        std::vector<uint8_t> expected = TileFile(Bank());
        std::copy_n(Palette().begin(), 768, expected.begin());

        // A file newly created by this user would belong to 4712, so the owner check below holds
        // only if the old file itself receives the new bytes.
        if (c.savedByOtherUser)
            EXPECT_TRUE(RunAs(kEditorUser, kEditorUser, [&] { return SaveTileFile(path); }));
        else
            EXPECT_TRUE(SaveTileFile(path));
        struct stat st{};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kOwner);
        EXPECT_EQ(st.st_gid, kGroup);
        // The mask is wider than 0777 so that the set-id and sticky bits are compared too.
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(ReadFileBytes(path), expected);
        if (c.secondLink) {
            // Putting a new file in place of the path would leave it with one link and the other
            // name with the old tiles.
            EXPECT_EQ(st.st_nlink, 2u);
            EXPECT_EQ(ReadFileBytes(link), expected) << "both names show the new tiles";
        }
        int entries = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += !e.is_directory();
        EXPECT_EQ(entries, c.secondLink ? 2 : 1) << "no temporary left";
    }
}

}  // namespace
