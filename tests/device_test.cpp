// The device layer: drawing and clipping, images, the colour-table ports,
// the mouse driver and the keyboard.
#include "harness.h"

namespace {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { FreshMachine(); }
};

TEST_F(DeviceTest, BarAndLineIncludeBothCorners) {
    GfxSetFill(1, 7);
    GfxBar(10, 20, 12, 21);
    int count = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) count += Pixel(x, y) == 7;
    EXPECT_EQ(count, 3 * 2);
    EXPECT_EQ(Pixel(10, 20), 7);
    EXPECT_EQ(Pixel(12, 21), 7);
    EXPECT_EQ(Pixel(13, 21), 0);

    GfxSetColour(9);
    GfxLine(100, 50, 100, 54);
    GfxLine(104, 60, 100, 60);
    for (int y = 50; y <= 54; ++y) EXPECT_EQ(Pixel(100, y), 9);
    for (int x = 100; x <= 104; ++x) EXPECT_EQ(Pixel(x, 60), 9);
    EXPECT_EQ(Pixel(100, 55), 0);
    EXPECT_EQ(Pixel(99, 60), 0);
}

TEST_F(DeviceTest, DrawingIsClippedToTheScreen) {
    // Guard bytes on both sides of the framebuffer catch any stray write.
    GfxSetFill(1, 5);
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
    GfxSetFill(1, 1);
    GfxBar(0, 0, 639, 479);
    GfxPutImage(100, 440, image.data(), 0);
    EXPECT_EQ(Pixel(100, 440), 5);
    EXPECT_EQ(Pixel(140, 478), 5);
    EXPECT_EQ(Pixel(141, 478), 1);
    EXPECT_EQ(image[4 + 41 * 79], 0) << "rows below the screen read as 0";
}

TEST_F(DeviceTest, ScreenImageSizeAndRoundTrip) {
    EXPECT_EQ(GfxImageSize(0, 0, 15, 15), 260u);
    EXPECT_EQ(GfxImageSize(0, 0, 639, 79), 51204u);
    for (int x = 0; x < 16; ++x) GfxPutPixel(200 + x, 100 + x / 2, x + 1);
    std::vector<uint8_t> image(GfxImageSize(200, 100, 215, 107));
    GfxGetImage(200, 100, 215, 107, image.data());
    EXPECT_EQ(image[0] | image[1] << 8, 16);
    EXPECT_EQ(image[2] | image[3] << 8, 8);
    GfxPutImage(300, 300, image.data(), 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(Pixel(300 + x, 300 + y), Pixel(200 + x, 100 + y));
}

TEST_F(DeviceTest, ColourTablePortProtocol) {
    // One index write, then 768 data writes fill the whole table in order.
    PortOut(kDacWriteIndexPort, 0);
    for (int i = 0; i < 768; ++i) PortOut(kDacDataPort, static_cast<uint8_t>(i * 7));
    int r, g, b;
    DacRead(1, r, g, b);
    EXPECT_EQ(r, (3 * 7) & 63);
    EXPECT_EQ(g, (4 * 7) & 63);
    EXPECT_EQ(b, (5 * 7) & 63);

    // Values keep six bits; the read index advances after every third access.
    DacWrite(200, 0xFF, 64, 63);
    DacWrite(201, 1, 2, 3);
    PortOut(kDacReadIndexPort, 200);
    std::vector<int> got;
    for (int i = 0; i < 6; ++i) got.push_back(PortIn(kDacDataPort));
    EXPECT_EQ(got, (std::vector<int>{63, 0, 63, 1, 2, 3}));

    // A write sweep past entry 255 wraps to entry 0.
    PortOut(kDacWriteIndexPort, 255);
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
    HeadlessSetMouse({700, 500, 3});
    HostPoll();
    MouseRead(x, y, buttons);
    EXPECT_EQ(x, 639 * 4 - 64);
    EXPECT_EQ(y, 479);
    EXPECT_EQ(buttons, 3);

    HeadlessSetMouse({100, 60, 1});
    MouseRead(x, y, buttons);
    EXPECT_EQ(x, 400) << "x is in quarter pixels";
    EXPECT_EQ(y, 60);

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
    HostPoll();
    HostPoll();
    MouseRead(x, y, buttons);
    EXPECT_EQ(std::vector<int>({x, y, buttons}), (std::vector<int>{824, 53, 0}));
}

TEST_F(DeviceTest, NoMouseDriverWhenTheSettingSaysNone) {
    setenv("TESSARY_MOUSE", "none", 1);
    EXPECT_FALSE(MouseReset());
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
    unsigned char head[8];
    ASSERT_EQ(std::fread(head, 1, 8, f), 8u);
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fclose(f);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head + 1), 3), "PNG");
    EXPECT_GT(size, 640L * 480 * 3);  // stored, uncompressed
}

}  // namespace
