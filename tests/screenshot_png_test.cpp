// The screenshot writer, judged by a real PNG decoder: every pixel of the
// written file is the screen's index seen through the colour table.
#include <png.h>

#include "harness.h"

namespace {

TEST(ScreenshotPng, DecodesToTheScreenThroughTheColourTable) {
    FreshMachine();
    GfxInit(GfxInstallDriver("VESA"), 2, "");
    // Components stay within 0 to 63, and red plus blue is always 63, so the two never match and
    // swapping them would show in every pixel.
    for (int i = 0; i < 256; ++i) DacWrite(i, i % 64, (i * 7) % 64, 63 - i % 64);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) GfxPutPixel(x, y, (x * 3 + y * 5) % 256);
    TempDir dir;
    ASSERT_TRUE(WriteScreenPng(dir / "screen.png"));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir / "screen.png").c_str())) << image.message;
    ASSERT_EQ(image.width, unsigned(kScreenWidth));
    ASSERT_EQ(image.height, unsigned(kScreenHeight));
    // Must be set before the buffer is sized, since PNG_IMAGE_SIZE depends on it; libpng then
    // converts whatever the file stores to three bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;

    // Widens six bits to eight by repeating the top two: 0 stays 0, 42 gives 170, 63 gives 255.
    auto expand = [](int v) { return (v << 2) | (v >> 4); };
    int wrong = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            int r, g, b;
            DacRead(GfxGetPixel(x, y), r, g, b);
            const uint8_t* p = &rgb[3 * (y * kScreenWidth + x)];
            // Counts a pixel once however many components differ, so a bad image gives one
            // failure.
            wrong += p[0] != expand(r) || p[1] != expand(g) || p[2] != expand(b);
        }
    EXPECT_EQ(wrong, 0);
    GfxClose();
}

}  // namespace
