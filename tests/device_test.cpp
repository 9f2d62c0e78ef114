// The device layer: drawing and clipping, images, the colour-table ports,
// the mouse driver and the keyboard.
#include <algorithm>
#include <functional>

#include "harness.h"

namespace {

class DeviceTest : public ::testing::Test {
protected:
    // Each test starts from a fresh machine; the pixel checks below count on a screen of zeros,
    // and the mouse and keyboard tests on no input left by an earlier test.
    void SetUp() override { FreshMachine(); }
};

TEST_F(DeviceTest, BarAndLineIncludeBothCorners) {
    GfxSetFill(1, 7);
    GfxBar(10, 20, 12, 21);
    // Counting over the whole screen also catches pixels drawn away from the bar: columns 10 to 12
    // and rows 20 to 21 make 6.
    int count = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) count += Pixel(x, y) == 7;
    EXPECT_EQ(count, 3 * 2);
    EXPECT_EQ(Pixel(10, 20), 7);
    EXPECT_EQ(Pixel(12, 21), 7);
    EXPECT_EQ(Pixel(13, 21), 0);

    GfxSetColour(9);
    GfxLine(100, 50, 100, 54);
    // Drawn from right to left, so the end point at x 100 has to be included in this direction
    // too.
    GfxLine(104, 60, 100, 60);
    for (int y = 50; y <= 54; ++y) EXPECT_EQ(Pixel(100, y), 9);
    for (int x = 100; x <= 104; ++x) EXPECT_EQ(Pixel(x, 60), 9);
    EXPECT_EQ(Pixel(100, 55), 0);
    EXPECT_EQ(Pixel(99, 60), 0);
}

TEST_F(DeviceTest, DrawingIsClippedToTheScreen) {
    // Guard bytes on both sides of the framebuffer catch any stray write.
    GfxSetFill(1, 5);
    // Both corners lie off the screen, so the clipped bar fills it with 5; the lines and pixels
    // that follow are judged against that background.
    GfxBar(-50, -50, 700, 900);
    GfxSetColour(6);
    GfxLine(-10, 479, 650, 479);
    GfxLine(639, -100, 639, 1000);
    GfxPutPixel(640, 0, 8);
    GfxPutPixel(-1, 479, 8);
    GfxPutPixel(0, 480, 8);
    std::vector<uint8_t> screen = CaptureScreen();
    EXPECT_EQ(Pixel(0, 0), 5);
    EXPECT_EQ(Pixel(638, 478), 5);
    EXPECT_EQ(Pixel(639, 0), 6);
    EXPECT_EQ(Pixel(0, 479), 6);
    EXPECT_EQ(Pixel(1, 0), 5) << "a pixel off the right edge must not wrap onto the next row";

    // A dialog strip reaching below the screen reads 0 there and is put back
    // without touching anything.
    std::vector<uint8_t> image(GfxImageSize(100, 440, 140, 519));
    GfxGetImage(100, 440, 140, 519, image.data());
    // The screen is overwritten with 1 so that the 5s found after the put can only come from the
    // saved image.
    GfxSetFill(1, 1);
    GfxBar(0, 0, 639, 479);
    GfxPutImage(100, 440, image.data(), 0);
    EXPECT_EQ(Pixel(100, 440), 5);
    EXPECT_EQ(Pixel(140, 478), 5);
    EXPECT_EQ(Pixel(141, 478), 1);
    // The image is 41 pixels wide and 80 rows high after a 4-byte header, so this is the first
    // pixel of its last row, y 519.
    EXPECT_EQ(image[4 + 41 * 79], 0) << "rows below the screen read as 0";
}

TEST_F(DeviceTest, ScreenImageSizeAndRoundTrip) {
    // The size is a 4-byte header plus one byte per pixel: 4 + 16 * 16 = 260, and 4 + 640 * 80 =
    // 51204.
    EXPECT_EQ(GfxImageSize(0, 0, 15, 15), 260u);
    EXPECT_EQ(GfxImageSize(0, 0, 639, 79), 51204u);
    // A staircase of 16 different colours over 8 rows, so an image put back shifted, mirrored or
    // with its sides swapped does not match.
    for (int x = 0; x < 16; ++x) GfxPutPixel(200 + x, 100 + x / 2, x + 1);
    std::vector<uint8_t> image(GfxImageSize(200, 100, 215, 107));
    GfxGetImage(200, 100, 215, 107, image.data());
    // The header holds width and then height, low byte first, as counts of pixels and not as last
    // coordinates.
    EXPECT_EQ(image[0] | image[1] << 8, 16);
    EXPECT_EQ(image[2] | image[3] << 8, 8);
    GfxPutImage(300, 300, image.data(), 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(Pixel(300 + x, 300 + y), Pixel(200 + x, 100 + y));
}

TEST_F(DeviceTest, ColourTablePortProtocol) {
    // One index write, then 768 data writes fill the whole table in order.
    PortOut(kDacWriteIndexPort, 0);
    // Three writes make one entry, so entry 1 takes the writes 3, 4 and 5, with the values 21, 28
    // and 35.
    for (int i = 0; i < 768; ++i) PortOut(kDacDataPort, static_cast<uint8_t>(i * 7));
    int r, g, b;
    DacRead(1, r, g, b);
    EXPECT_EQ(r, (3 * 7) & 63);
    EXPECT_EQ(g, (4 * 7) & 63);
    EXPECT_EQ(b, (5 * 7) & 63);

    // Values keep six bits; the read index advances after every third access.
    DacWrite(200, 0xFF, 64, 63);
    DacWrite(201, 1, 2, 3);
    // One index write serves all six reads: three from entry 200, where 0xFF was cut to 63 and 64
    // to 0, then three from entry 201.
    PortOut(kDacReadIndexPort, 200);
    std::vector<int> got;
    for (int i = 0; i < 6; ++i) got.push_back(PortIn(kDacDataPort));
    EXPECT_EQ(got, (std::vector<int>{63, 0, 63, 1, 2, 3}));

    // A write sweep past entry 255 wraps to entry 0.
    PortOut(kDacWriteIndexPort, 255);
    // Entry 255 takes 10, 11 and 12; the next three values land in entry 0.
    for (int v : {10, 11, 12, 13, 14, 15}) PortOut(kDacDataPort, static_cast<uint8_t>(v));
    DacRead(0, r, g, b);
    EXPECT_EQ(std::vector<int>({r, g, b}), (std::vector<int>{13, 14, 15}));
    WaitRetrace();  // must come back
}

TEST_F(DeviceTest, MouseDriverClampsToItsRanges) {
    ASSERT_TRUE(MouseReset());
    MouseSetXRange(0, 639 * 4 - 64);
    MouseSetYRange(0, 479);
    int x, y, buttons;
    // Beyond both ranges: 700 pixels would be 2800 quarter pixels, over the limit of 2492, and 500
    // is over 479.
    HeadlessSetMouse({700, 500, 3});
    HostPoll();
    MouseRead(x, y, buttons);
    EXPECT_EQ(x, 639 * 4 - 64);
    EXPECT_EQ(y, 479);
    EXPECT_EQ(buttons, 3);

    HeadlessSetMouse({100, 60, 1});
    // Read without a host poll in between: a state set directly counts at once, unlike the queued
    // states further down.
    MouseRead(x, y, buttons);
    EXPECT_EQ(x, 400) << "x is in quarter pixels";
    EXPECT_EQ(y, 60);

    // The mouse does not move here. Narrowing the ranges alone must pull the next reading inside
    // them, from 400 up to 800 and from 60 down to 55.
    MouseSetXRange(200 * 4, 210 * 4);
    MouseSetYRange(50, 55);
    MouseRead(x, y, buttons);
    EXPECT_EQ(x, 800);
    EXPECT_EQ(y, 55);

    // The script: one state per host poll, the last one stays.
    HeadlessQueueMouse({205, 52, 1});
    HeadlessQueueMouse({206, 53, 0});
    HostPoll();
    MouseRead(x, y, buttons);
    EXPECT_EQ(std::vector<int>({x, y, buttons}), (std::vector<int>{820, 52, 1}));
    // The first of these two polls takes the second queued state, 206 * 4 = 824; the other finds
    // the queue empty and must leave that state in place.
    HostPoll();
    HostPoll();
    MouseRead(x, y, buttons);
    EXPECT_EQ(std::vector<int>({x, y, buttons}), (std::vector<int>{824, 53, 0}));
}

TEST_F(DeviceTest, NoMouseDriverWhenTheSettingSaysNone) {
    setenv("TESSARY_MOUSE", "none", 1);
    EXPECT_FALSE(MouseReset());
    // The environment outlives the test, so the setting has to be removed or later tests in this
    // process would find no mouse.
    unsetenv("TESSARY_MOUSE");
    EXPECT_TRUE(MouseReset());
}

TEST_F(DeviceTest, KeyboardGivesExtendedKeysAsZeroAndScanCode) {
    EXPECT_FALSE(KeyPressed());
    HeadlessQueueKeys("a\r");
    HeadlessQueueExtendedKey(72);
    ASSERT_TRUE(KeyPressed());
    std::vector<int> keys;
    while (KeyPressed()) keys.push_back(ReadKey());
    // The extended key takes two reads, 0 and then 72. KeyPressed must stay true between them, or
    // the loop above would stop at the 0.
    EXPECT_EQ(keys, (std::vector<int>{'a', 13, 0, 72}));
}

TEST_F(DeviceTest, ScreenshotIsAPng) {
    DacWrite(1, 63, 0, 0);
    GfxSetFill(1, 1);
    GfxBar(0, 0, 9, 9);
    std::string path = ScreenshotPath("device_red_square");
    ASSERT_TRUE(WriteScreenPng(path));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Enough for the 8-byte signature, the first chunk's length and type of 4 bytes each, and the
    // two 4-byte sizes.
    unsigned char head[24];
    ASSERT_EQ(std::fread(head, 1, 24, f), 24u);
    std::fclose(f);
    // The signature's first byte is not a letter; the name follows it.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head + 1), 3), "PNG");
    // IHDR: width and height as big-endian words at bytes 16 and 20
    EXPECT_EQ(head[18] << 8 | head[19], kScreenWidth);
    // Only the low two bytes of the 4-byte word are compared, enough for a screen size: 480 is 1 *
    // 256 + 224.
    EXPECT_EQ(head[22] << 8 | head[23], kScreenHeight);
}

// Every pixel that differs between two screens lies in one of the areas the
// framebuffer reported changed; returns how many pixels those areas hold.
long ExpectChangesCovered(const std::vector<uint8_t>& before, const std::string& what) {
    // The caller must have set changedCount to 0 when it took the earlier screen, and must not
    // poll the host in between, since presenting empties the list.
    std::vector<uint8_t> after = CaptureScreen();
    int uncovered = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            if (before[y * kScreenWidth + x] == after[y * kScreenWidth + x]) continue;
            bool covered = false;
            for (int i = 0; i < gDevice.changedCount && !covered; ++i) {
                const ScreenArea& a = gDevice.changed[i];
                covered = x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2;
            }
            uncovered += !covered;
        }
    EXPECT_EQ(uncovered, 0) << what << ": changed pixels outside every changed area";
    // Areas that overlap are counted once each, so the sum can exceed the number of distinct
    // pixels; callers compare it with an upper limit.
    long size = 0;
    for (int i = 0; i < gDevice.changedCount; ++i) {
        const ScreenArea& a = gDevice.changed[i];
        EXPECT_TRUE(a.x1 >= 0 && a.y1 >= 0 && a.x2 < kScreenWidth && a.y2 < kScreenHeight && a.x1 <= a.x2 &&
                    a.y1 <= a.y2)
            << what << ": area " << i << " is not on the screen";
        // Both corners belong to the area, hence the + 1 on each side.
        size += long(a.x2 - a.x1 + 1) * (a.y2 - a.y1 + 1);
    }
    return size;
}

void FillWithPattern() {
    // Neighbouring pixels differ, by 7 across and 13 down modulo 256, so pixels copied to a wrong
    // place show up. The framebuffer is written directly, not through the drawing calls.
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) gDevice.pixels[y * kScreenWidth + x] = static_cast<uint8_t>(x * 7 + y * 13);
}

TEST_F(DeviceTest, ChangedAreasCoverWhatEachDrawingChangedAndLittleMore) {
    struct Case {
        const char* what;
        std::function<void()> draw;
        long mostPixels;  // what the areas may hold
    };
    // The limits are the clipped bounding boxes: the bar past the corner keeps 630 to 639 by 470
    // to 479, so 10 * 10, and the diagonal may report its whole box of 31 * 16.
    const Case cases[] = {
        {"bar", [] { GfxBar(30, 40, 10, 20); }, 21 * 21},
        {"bar past the corner", [] { GfxBar(630, 470, 700, 500); }, 10 * 10},
        {"row", [] { GfxLine(-5, 7, 100, 7); }, 101},
        {"column upwards", [] { GfxLine(639, 600, 639, 400); }, 80},
        {"diagonal", [] { GfxLine(10, 10, 40, 25); }, 31 * 16},
        {"pixels along a row of text",
         [] {
             for (int x = 100; x < 300; x += 2) GfxPutPixel(x, 200 + x % 16, 9);
         },
         200 * 16},
        {"two bars far apart",
         [] {
             // Two areas of 100 pixels fit the limit of 200; one box around both bars would hold
             // 610 * 410 and fail.
             GfxBar(0, 0, 9, 9);
             GfxBar(600, 400, 609, 409);
         },
         200},
        {"an image put back across the left edge",
         [] {
             std::vector<uint8_t> image(GfxImageSize(0, 0, 15, 15), 3);
             // The header is written by hand, width 16 and height 16, low byte first; the
             // remaining bytes are pixels of colour 3. Put at x -8, only the right 8 columns are
             // on the screen.
             image[0] = 16;
             image[1] = 0;
             image[2] = 16;
             image[3] = 0;
             GfxPutImage(-8, 100, image.data(), 0);
         },
         8 * 16},
        {"more scattered changes than areas",
         [] {
             // Three times as many scattered pixels as there are slots. The list may then grow as
             // coarse as the whole screen, but it must still cover every change and stay within
             // kChangedAreas.
             for (int i = 0; i < 3 * kChangedAreas; ++i) GfxPutPixel(i * 37 % 640, i * 53 % 480, 1);
         },
         640L * 480},
    };
    for (const Case& c : cases) {
        FillWithPattern();
        // Reset after the pattern is laid, so that the list holds only what the case draws.
        gDevice.changedCount = 0;
        std::vector<uint8_t> before = CaptureScreen();
        GfxSetFill(1, 250);
        GfxSetColour(251);
        c.draw();
        EXPECT_LE(ExpectChangesCovered(before, c.what), c.mostPixels) << c.what;
        EXPECT_LE(gDevice.changedCount, kChangedAreas);
    }
}

TEST_F(DeviceTest, ColourTableChangesTheWholeScreen) {
    // No pixel value changes here, but a changed entry can recolour pixels anywhere, so one area
    // covering the whole screen is expected.
    DacWrite(3, 1, 2, 3);
    ASSERT_EQ(gDevice.changedCount, 1);
    EXPECT_EQ(gDevice.changed[0].x2 - gDevice.changed[0].x1 + 1, kScreenWidth);
    EXPECT_EQ(gDevice.changed[0].y2 - gDevice.changed[0].y1 + 1, kScreenHeight);
}

TEST_F(DeviceTest, ImagesAcrossEveryEdgeCopyOnlyWhatIsOnScreen) {
    struct Rect {
        int x1, y1, x2, y2;
    };
    // Besides crossing each edge, the list has rectangles wholly off the screen and one, 20,30 to
    // 5,10, with its corners swapped.
    const Rect rects[] = {
        {-5, -3, 10, 8},     {630, 470, 650, 490}, {-20, 100, 5, 110}, {100, -10, 110, 2},
        {639, 0, 639, 479},  {700, 10, 710, 20},   {-10, -10, -1, -1}, {20, 30, 5, 10},
    };
    for (const Rect& r : rects) {
        SCOPED_TRACE(::testing::Message() << r.x1 << "," << r.y1 << " to " << r.x2 << "," << r.y2);
        FillWithPattern();
        std::vector<uint8_t> image(GfxImageSize(r.x1, r.y1, r.x2, r.y2));
        GfxGetImage(r.x1, r.y1, r.x2, r.y2, image.data());
        // An image starts at the smaller coordinates whichever way round its corners were given,
        // so the put below needs this corner and not x1, y1.
        int left = std::min(r.x1, r.x2), top = std::min(r.y1, r.y2);
        int w = image[0] | image[1] << 8, h = image[2] | image[3] << 8;
        // The size includes the part off the screen: -5 to 10 is 16 wide. Clipping must not shrink
        // the header, or the rows would no longer line up.
        ASSERT_EQ(w, std::abs(r.x2 - r.x1) + 1);
        ASSERT_EQ(h, std::abs(r.y2 - r.y1) + 1);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) wrong += image[4 + y * w + x] != Pixel(left + x, top + y);
        EXPECT_EQ(wrong, 0) << "got pixels differ from the screen (0 off it)";

        // Put back changed by one: exactly the on-screen part changes.
        for (size_t i = 4; i < image.size(); ++i) ++image[i];
        std::vector<uint8_t> before = CaptureScreen();
        gDevice.changedCount = 0;
        GfxPutImage(left, top, image.data(), 0);
        // Only coverage and bounds matter here, so the returned size is dropped.
        ExpectChangesCovered(before, "put image");
        wrong = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                bool inside = x >= left && x < left + w && y >= top && y < top + h;
                // Inside the rectangle the image's own byte is expected, found past the 4-byte
                // header by row and column; elsewhere the pixel from before the put.
                uint8_t expected = inside ? image[4 + (y - top) * w + (x - left)] : before[y * kScreenWidth + x];
                wrong += Pixel(x, y) != expected;
            }
        EXPECT_EQ(wrong, 0) << "put image wrote the wrong pixels";
    }
}

// The pointer sprite, moved by the toolkit: only its old and new places change.
class PointerAreasTest : public ToolkitTest {};

TEST_F(PointerAreasTest, APointerMoveChangesTheTwoSpriteAreas) {
    OpenWindow(kWindowMain, 0, 0, 639, 479, "Main", 30000);
    HeadlessSetMouse({300, 200, 0});
    // Puts the pointer at its first place, so that the first move below has an old sprite to
    // remove.
    PollPointer();
    // Each move starts where the one before ended, so the order matters: from 100,50 to 103,52 one
    // box of 16 + 3 by 16 + 2 holds both sprites.
    struct Move {
        int x, y;
        long mostPixels;
    };
    // Far apart, two areas of 16 x 16; close by, one around both.
    for (Move m : {Move{100, 50, 2 * 16 * 16}, Move{103, 52, 19 * 18}, Move{620, 470, 2 * 16 * 16}}) {
        SCOPED_TRACE(::testing::Message() << "to " << m.x << "," << m.y);
        HostPoll();  // presents
        // Without an empty list here, areas from the previous round would be charged to this move.
        ASSERT_EQ(gDevice.changedCount, 0);
        std::vector<uint8_t> before = CaptureScreen();
        HeadlessSetMouse({m.x, m.y, 0});
        PollPointer();
        // If the poll drew nothing, the limit below would hold trivially; this makes sure that the
        // pointer did move.
        EXPECT_GT(gDevice.changedCount, 0);
        EXPECT_LE(ExpectChangesCovered(before, "pointer move"), m.mostPixels);
    }
}

}  // namespace
