// Toolkit start-up and shutdown, its fatal messages, the heap figure.
#include "editor/editor.h"
#include "editor/tile_store.h"
#include "harness.h"

namespace {

// Runs toolkit and editor start-up on the headless machine and checks what remains after success,
// a fatal error or shutdown. Calls that end the program go through ExpectEnd, which hands back the
// printed line and exit status, so a test can still inspect the toolkit and the heap afterwards.
// Tests that want another memory size or no mouse set an environment variable before start-up.
// TearDown stops the toolkit even if a test has already stopped it or never started it, so
// ToolkitStop must accept both.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { FreshMachine(); }
    void TearDown() override {
        ToolkitStop();
        FreshMachine();
    }
    // The size is set first, then driver and unit are initialised again, so that ToolkitStart
    // meets this size and not the one left by SetUp.
    ProgramEnd StartWithXms(const char* kb) {
        setenv("TESSARY_XMS_KB", kb, 1);
        XmsDriverReset();
        XmsInitUnit();
        return ExpectEnd([] { ToolkitStart(2, kGlyphSet, nullptr, "VESA"); });
    }
};

TEST_F(StartupTest, ExtendedMemoryMessages) {
    struct Case {
        const char* kb;
        const char* line;
    };
    // 319 is one below the 320 with which the next test starts, so the two tests pin the limit
    // from both sides.
    for (Case c : {Case{"none", "Error: himem.sys or emm386 need to be loaded. sorry"},
                   Case{"319", "Error: not enough contiguous xms memory available"}}) {
        ProgramEnd end = StartWithXms(c.kb);
        EXPECT_EQ(end.line, c.line) << c.kb;
        EXPECT_EQ(end.status, 1);
        EXPECT_FALSE(Toolkit.started) << "graphics are left before the message";
        EXPECT_EQ(HeapMaxAvail(), kHeapArenaSize) << "the buffers are freed";
    }
}

TEST_F(StartupTest, ExactlyEnoughExtendedMemoryStarts) {
    setenv("TESSARY_XMS_KB", "320", 1);
    XmsDriverReset();
    XmsInitUnit();
    ToolkitStart(2, kGlyphSet, nullptr, "VESA");
    EXPECT_TRUE(Toolkit.started);
    EXPECT_NE(Toolkit.stripStoreHandle, 0);
    EXPECT_EQ(XmsLargestFree(), 10) << "one 310 KB block is claimed";
    ToolkitStop();
    EXPECT_EQ(XmsLargestFree(), 320) << "and released at the end";
}

TEST_F(StartupTest, StartSetsColoursScreenAndEventState) {
    // A wrong colour is planted in entry 252 so that reading black there later proves start-up
    // wrote it.
    DacWrite(252, 9, 9, 9);
    ToolkitStart(2, kGlyphSet, nullptr, "VESA");
    struct Role {
        uint8_t index, r, g, b;
    };
    EXPECT_EQ(ToolkitColours.white, 249);
    EXPECT_EQ(ToolkitColours.lightYellow, 254);
    for (Role c : {Role{249, 63, 63, 63}, Role{250, 50, 50, 50}, Role{251, 33, 33, 33}, Role{252, 0, 0, 0},
                   Role{253, 0, 0, 32}, Role{254, 63, 63, 50}}) {
        int r, g, b;
        DacRead(c.index, r, g, b);
        EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({c.r, c.g, c.b})) << int(c.index);
    }
    // The pointer is hidden first because its own pixels would fail the background check. Every
    // seventh pixel both ways gives 69 rows of 92 samples.
    HidePointer();
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 7) ASSERT_EQ(Pixel(x, y), 252) << x << "," << y;
    EXPECT_EQ(Caret.x, 1800);
    EXPECT_EQ(EventCode, 30000);
    EXPECT_EQ(PushButtonTable.lastIndex, -1);
    EXPECT_EQ(NextEventCode(), 30001);
    for (int i = 0; i < 21504; ++i) ASSERT_EQ(Toolkit.listBuffer[i], 0);
}

TEST_F(StartupTest, NoMouseLeavesThePointerInTheMiddle) {
    setenv("TESSARY_MOUSE", "none", 1);
    // The device reports a position and a pressed button, yet the poll below must return neither,
    // as the mouse is switched off.
    HeadlessSetMouse({10, 10, 1});
    ToolkitStart(2, kGlyphSet, nullptr, "VESA");
    PollPointer();
    EXPECT_EQ(Pointer.x, 311);
    EXPECT_EQ(Pointer.y, 239);
    EXPECT_EQ(Pointer.left, 0);
}

TEST_F(StartupTest, InternalErrorStopsTheToolkitFirst) {
    ToolkitStart(2, kGlyphSet, nullptr, "VESA");
    ProgramEnd end = ExpectEnd([] { InternalError(16); });
    EXPECT_EQ(end.line, "Internal error #16: Error coping/retriving extended memory!");
    EXPECT_EQ(end.status, 1);
    EXPECT_FALSE(Toolkit.started);
    EXPECT_EQ(InternalErrorMessage(12), "Only one menubar can be initalised at a time!");
}

TEST_F(StartupTest, HeapExhaustionIsRuntimeError203) {
    // One byte more than the arena can never fit. The second argument comes back in the message as
    // its high and low 16 bits, 1234:5678.
    ProgramEnd end = ExpectEnd([] { HeapAlloc(kHeapArenaSize + 1, 0x12345678); });
    EXPECT_EQ(end.line, "Runtime error 203 at 1234:5678.");
    EXPECT_EQ(end.status, 203);
}

TEST(FileExists, RefusesWhatCannotBeOpenedForWriting) {
    TempDir dir;
    std::string file = dir / "tiles.til", readOnly = dir / "locked.til";
    std::fclose(std::fopen(file.c_str(), "w"));
    std::fclose(std::fopen(readOnly.c_str(), "w"));
    // Root may open a 0444 file for writing, so for root the refusal below has to come from the
    // permission bits, not from a failed open.
    chmod(readOnly.c_str(), 0444);
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(dir.path())) << "a directory";
    EXPECT_FALSE(FileExists(dir / "missing.til"));
    EXPECT_FALSE(FileExists(readOnly)) << "read-only, whoever runs the test";
}

// The editor's whole life on the headless device: start, a closed window,
// shutdown with the heap figure.
TEST_F(StartupTest, EditorPrintsTheLargestFreeBlockBeforeFreeing) {
    startEditor(parseCommandLine({}));
    EXPECT_EQ(EditorState.fileName.view(), "(untitled)");
    EXPECT_EQ(EditorState.geometry.cellSize, 36);
    // The close is requested before the loop starts; the loop then sees it and returns.
    HeadlessRequestClose();
    runMainLoop();
    EXPECT_TRUE(quitRequested);

    // Each block is rounded up to a multiple of 16 bytes: 5005 counts as 5008, 4 + 64 * 64 = 4100
    // as 4112, and 64000 stays as it is.
    auto para = [](uint32_t n) { return (n + 15) / 16 * 16; };
    uint32_t inUse = para(64000) * 2 + para(21504) + para(5005) + para(kTileBankSize) + para(4 + 64 * 64);
    testing::internal::CaptureStdout();
    uint32_t figure = shutdownEditor();
    std::string out = testing::internal::GetCapturedStdout();
    // The figure is the largest single block, so this equality also requires the free memory to be
    // in one piece.
    EXPECT_EQ(figure, kHeapArenaSize - inUse);
    EXPECT_EQ(out, std::to_string(figure) + "\n");
    EXPECT_EQ(HeapMaxAvail(), kHeapArenaSize);
}

TEST_F(StartupTest, ShadesReplaceTheFirstFourColoursOfTheDefaultTable) {
    startEditor(parseCommandLine({}));
    int r, g, b;
    // Entry 2 lies among the four replaced colours, entry 4 is the first one after them, and 255
    // is the end of the table.
    DacRead(2, r, g, b);
    EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({16, 36, 2}));
    DacRead(4, r, g, b);
    EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({42, 0, 0})) << "default table entry 4";
    DacRead(255, r, g, b);
    EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({45, 3, 45}));
    ShutdownQuietly();
}

}  // namespace
