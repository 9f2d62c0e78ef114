// The PNG writer, judged by libpng's reader: each kind of picture comes back
// with every pixel as given, 8 bits deep and of its own colour type.
#include "png/png_writer.h"
#include "tilefile/tile_format.h"

#include <gtest/gtest.h>
#include <png.h>

namespace {

// Builds small pictures from a formula of the coordinates, encodes them with EncodePng and lets
// libpng decode the result for comparison. ColourAt is used twice, once to fill the pixels and
// once to check the decoded ones, so no reference images are needed. The other two tests cover the
// edges: pictures EncodePng must turn down, and the widening of six-bit intensities by
// ExpandIntensity.
struct EncodedCaseRec {
    const char* name;
    PngColours colours;
    int width, height;
    int paletteEntries;
    int colourTypeByte;  // in IHDR
};

// The colour of pixel (x, y) of the case, as red, green, blue, alpha.
void ColourAt(const EncodedCaseRec& c, int x, int y, uint8_t rgba[4]) {
    // The sum wraps at 256: x = 10, y = 0 gives 370, kept as 114. With a palette of 4 entries that
    // becomes index 114 % 4 = 2.
    uint8_t v = static_cast<uint8_t>(x * 37 + y * 11);
    if (c.colours == PngColours::indexed) v = static_cast<uint8_t>(v % c.paletteEntries);
    rgba[0] = v;
    rgba[1] = static_cast<uint8_t>(255 - v);
    rgba[2] = static_cast<uint8_t>(v * 3);
    rgba[3] = c.colours == PngColours::rgba ? static_cast<uint8_t>(x * 50) : 255;
}

TEST(PngWriter, EveryKindOfPictureDecodesAsGiven) {
    const EncodedCaseRec cases[] = {
        {"indexed, 256 entries", PngColours::indexed, 640, 480, 256, 3},
        {"indexed, 4 entries", PngColours::indexed, 128, 128, 4, 3},
        {"RGB", PngColours::rgb, 160, 144, 0, 2},
        {"RGB with alpha", PngColours::rgba, 5, 3, 0, 6},
        {"one pixel", PngColours::rgb, 1, 1, 0, 2},
    };
    for (const EncodedCaseRec& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> palette, pixels;
        // These three formulas must match ColourAt, or indexed pictures decode to other colours.
        // Entry 100 is red 100, green 155, blue 300 - 256 = 44.
        for (int i = 0; i < c.paletteEntries; ++i)  // entry i: the colour of value i
            palette.insert(palette.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                           static_cast<uint8_t>(i * 3)});
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                uint8_t rgba[4];
                ColourAt(c, x, y, rgba);
                // Red equals v in ColourAt, so for an indexed picture rgba[0] is the palette index
                // itself.
                if (c.colours == PngColours::indexed)
                    pixels.push_back(rgba[0]);
                else
                    pixels.insert(pixels.end(), rgba, rgba + (c.colours == PngColours::rgb ? 3 : 4));
            }
        PngPictureRec picture;
        picture.width = c.width;
        picture.height = c.height;
        picture.colours = c.colours;
        picture.pixels = pixels.data();
        picture.palette = palette.data();
        picture.paletteEntries = c.paletteEntries;
        std::vector<uint8_t> bytes;
        std::string problem;
        ASSERT_TRUE(EncodePng(picture, bytes, problem)) << problem;
        // The signature takes 8 bytes and the IHDR chunk 25. Its data starts at offset 16 with
        // width and height, 4 bytes each, which puts the depth at 24 and the colour type at 25.
        ASSERT_GT(bytes.size(), 33u);
        EXPECT_EQ(bytes[24], 8) << "bit depth";
        EXPECT_EQ(bytes[25], c.colourTypeByte) << "colour type";

        // libpng wants the structure zeroed and its version set before reading begins.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) << image.message;
        EXPECT_EQ(image.width, unsigned(c.width));
        EXPECT_EQ(image.height, unsigned(c.height));
        if (c.colours == PngColours::indexed) {
            EXPECT_EQ(image.colormap_entries, unsigned(c.paletteEntries));
        }
        // The format must be set before PNG_IMAGE_SIZE, which computes from it. Asking for RGBA
        // gives four bytes a pixel in each case, with alpha 255 for opaque pictures, so one
        // comparison serves them all.
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> decoded(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr)) << image.message;
        // Mismatches are counted and reported once, since a check per pixel could print 307200
        // failures for the 640 by 480 picture.
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                uint8_t rgba[4];
                ColourAt(c, x, y, rgba);
                wrong += !std::equal(rgba, rgba + 4, &decoded[4 * static_cast<size_t>(y * c.width + x)]);
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PngWriter, RefusedPicturesGiveAReasonAndNoBytes) {
    uint8_t pixels[12] = {}, palette[3] = {};
    struct {
        const char* name;
        PngPictureRec picture;
    } cases[] = {
        {"no width", {0, 2, PngColours::rgb, pixels, nullptr, 0}},
        {"no pixels", {2, 2, PngColours::rgb, nullptr, nullptr, 0}},
        {"empty palette", {2, 2, PngColours::indexed, pixels, palette, 0}},
        {"palette of 257", {2, 2, PngColours::indexed, pixels, palette, 257}},
        {"no palette", {2, 2, PngColours::indexed, pixels, nullptr, 4}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand, so that finding it empty shows EncodePng cleared it.
        std::vector<uint8_t> bytes = {1, 2, 3};
        std::string problem;
        EXPECT_FALSE(EncodePng(c.picture, bytes, problem));
        EXPECT_FALSE(problem.empty());
        EXPECT_TRUE(bytes.empty());
    }
}

// The results agree with repeating the top two of six bits below the value: 16 gives 16 * 4 + 1 =
// 65. An input of 127, beyond six bits, must still give 255.
TEST(PngWriter, IntensitiesExpandFromSixBitsToEight) {
    const uint8_t cases[][2] = {{0, 0}, {1, 4}, {16, 65}, {32, 130}, {62, 251}, {63, 255}, {64 + 63, 255}};
    for (auto& c : cases) EXPECT_EQ(ExpandIntensity(c[0]), c[1]) << int(c[0]);
}

}  // namespace
