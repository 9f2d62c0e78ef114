// The README's pictures, drawn on the headless device by driving the editor
// as a user does: the main window in each geometry with a tile on it, and
// the Save dialog.
//   screenshots DIR          writes DIR/editor-8x8.png and the others
//   screenshots --check DIR  fails when a picture in DIR is not what the
//                            editor draws now
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "editor_fixture.h"
#include "png/png_writer.h"
#include "tilefile/tile_format.h"

namespace {

std::string outputDir;
bool checking = false;

// Tile pictures: '.' '+' 'o' '#' are the shades 0 to 3, lightest first.
const char* const kFace[] = {
    "..####..", ".#++++#.", "#+#++#+#", "#++++++#", "#+#++#+#", "#++##++#", ".#++++#.", "..####..",
};
const char* const kRobot[] = {
    "..####..", ".#oooo#.", ".#.#.##.", ".#oooo#.", "..####..", "...##...", ".######.", "#.#++#.#",
    "#.#++#.#", "..#++#..", "..####..", "..#..#..", "..#..#..", ".##..##.", "........", "oooooooo",
};

uint8_t Shade(char c) { return c == '#' ? 3 : c == 'o' ? 2 : c == '+' ? 1 : 0; }

// A house under a sun on a 32 x 32 tile.
uint8_t House(int x, int y) {
    int dx = x - 27, dy = y - 4;
    if (dx * dx + dy * dy <= 9) return dx * dx + dy * dy >= 5 ? 2 : 1;
    if (y >= 27) return (x + y) % 3 ? 2 : 3;
    int half = y - 3;  // the roof widens by one pixel a row
    if (y >= 4 && y <= 13 && x >= 16 - half && x <= 15 + half) return x == 16 - half || x == 15 + half || y == 13 ? 3 : 2;
    if (y >= 14 && x >= 6 && x <= 25) {
        if (x == 6 || x == 25) return 3;
        if (x >= 13 && x <= 18 && y >= 19) return x == 17 && y == 23 ? 1 : 3;
        bool window = (x >= 8 && x <= 11) || (x >= 20 && x <= 23);
        if (window && y >= 16 && y <= 19) return x == 8 || x == 11 || x == 20 || x == 23 || y == 16 || y == 19 ? 3 : 0;
        return 1;
    }
    return 0;
}

// A tile file in the order of the given geometry, tile 0 holding the
// picture, a few tiles after it holding its flipped and shaded copies.
void WriteTiles(const std::string& name, int16_t mode) {
    const TileGeometry& g = kGeometryModes[mode - 1];
    int w = g.tileWidth, h = g.tileHeight;
    std::vector<uint8_t> bytes(kDefaultColourTable, kDefaultColourTable + 768);
    std::vector<uint8_t> pixels(16384, 0);
    for (int t = 0; t < 4; ++t)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sx = t % 2 ? w - 1 - x : x;
                uint8_t v = mode == 2 ? House(sx, y) : Shade((mode == 1 ? kFace : kRobot)[y][sx]);
                int offset = y * w + x;
                if (mode == 2) offset = 64 * (y / 8 * 4 + x / 8) + 8 * (y % 8) + x % 8;  // sixteen 8 x 8 blocks
                pixels[static_cast<size_t>(t * w * h + offset)] = t < 2 ? v : static_cast<uint8_t>(3 - v);
            }
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 17152);
}

std::vector<uint8_t> ScreenRgb(const std::vector<uint8_t>& screen) {
    std::vector<uint8_t> rgb;
    for (uint8_t index : screen)
        for (uint8_t v : gDevice.dac[index]) rgb.push_back(ExpandIntensity(v));
    return rgb;
}

class Screenshots : public EditorTest {
protected:
    void Shoot(const std::string& name) {
        std::vector<uint8_t> screen = ScreenWithoutPointer();
        std::string path = outputDir + "/" + name + ".png";
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (checking) {
            ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path << ": " << image.message;
            image.format = PNG_FORMAT_RGB;
            std::vector<uint8_t> stored(PNG_IMAGE_SIZE(image));
            ASSERT_TRUE(png_image_finish_read(&image, nullptr, stored.data(), 0, nullptr)) << image.message;
            EXPECT_TRUE(stored == ScreenRgb(screen))
                << path << " is not what the editor draws now: run docs/make-screenshots.sh";
            return;
        }
        std::vector<uint8_t> palette;
        for (auto& entry : gDevice.dac)
            for (uint8_t v : entry) palette.push_back(ExpandIntensity(v));
        PngPictureRec picture;
        picture.width = kScreenWidth;
        picture.height = kScreenHeight;
        picture.colours = PngColours::indexed;
        picture.pixels = screen.data();
        picture.palette = palette.data();
        picture.paletteEntries = 256;
        std::string problem;
        ASSERT_TRUE(WritePngFile(path, picture, problem)) << "cannot write " << path << ": " << problem;
    }
};

TEST_F(Screenshots, EditorWith8x8Tiles) {
    WriteTiles("sprites.til", 1);
    Start(1, "sprites.til");
    Shoot("editor-8x8");
}

TEST_F(Screenshots, EditorWith32x32Tiles) {
    WriteTiles("house.til", 2);
    Start(2, "house.til");
    ChooseMenu("Drawing Mode", "xFill");
    Shoot("editor-32x32");
}

TEST_F(Screenshots, EditorWith8x16Tiles) {
    WriteTiles("robot.til", 3);
    Start(3, "robot.til");
    Click(PaletteCell(2), kRightButton);
    Shoot("editor-8x16");
}

TEST_F(Screenshots, SaveDialog) {
    WriteTiles("sprites.til", 1);
    Start(1, "sprites.til");
    Click(Cell(3, 3));
    ChooseMenu("File", "Save...");
    Shoot("dialog-save");
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    checking = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !checking) {
        std::fprintf(stderr, "usage: screenshots [--check] DIR\n");
        return 2;
    }
    char* resolved = realpath(argv[argc - 1], nullptr);
    if (!resolved) return std::fprintf(stderr, "no folder %s\n", argv[argc - 1]), 2;
    outputDir = resolved;
    std::free(resolved);
    // The tile files lie in a scratch folder, so the file box shows bare names.
    char scratch[] = "/tmp/tessary-screenshots-XXXXXX";
    if (!mkdtemp(scratch) || chdir(scratch) != 0) return 2;
    int status = RUN_ALL_TESTS();
    std::system(("rm -rf '" + std::string(scratch) + "'").c_str());
    return status;
}
