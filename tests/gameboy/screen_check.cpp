// The tiles as a Game Boy must show them, against a screenshot of one.
//   screen_check tiles OUT.til
//     writes a tile file of 256 tiles that each show their number in hex,
//     over rows of the four shades that differ from tile to tile
//   screen_check compare FILE.til SHOT.png EXPECTED.png [FIRST LAST]
//     compares a 160 x 144 screenshot of the ROM from gameboy/show_tiles.s
//     holding blocks FIRST to LAST (by default 0 to 255) with those tiles
//     drawn in the editor's four shades and the tiles after them blank
//     (written to EXPECTED.png); the emulator's four colours are matched to
//     the shade indices by brightness, lightest first. Exit status 0 when
//     every pixel agrees.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "png/png_writer.h"
#include "tilefile/tile_format.h"

namespace {

constexpr int kWidth = 160, kHeight = 144;
constexpr uint8_t kShades[4][3] = {{47, 47, 7}, {31, 42, 5}, {16, 36, 2}, {0, 31, 0}};

// Hex digits of 3 x 5 pixels, one row of three bits per line, top first.
constexpr uint8_t kDigits[16][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6},
    {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4},
};

int ShownTile(int x, int y) { return (y / 8 * 20 + x / 8) % 256; }

std::vector<uint8_t> NumberedTiles() {
    std::vector<uint8_t> file;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) file.push_back(i < 4 ? kShades[i][c] : static_cast<uint8_t>(i % 64));
    for (int n = 0; n < 256; ++n) {
        uint8_t tile[8][8] = {};
        int paper = n / 16 % 3;  // never 3, the ink
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 8; ++x) {
                int digit = x < 4 ? n >> 4 : n & 15, bit = x < 4 ? x : x - 4;
                tile[y][x] = bit < 3 && (kDigits[digit][y] >> (2 - bit) & 1) ? 3 : paper;
            }
        for (int x = 0; x < 8; ++x) {
            tile[5][x] = static_cast<uint8_t>(paper);
            tile[6][x] = static_cast<uint8_t>(x / 2);
            tile[7][x] = static_cast<uint8_t>((n + x) % 4);
        }
        for (auto& row : tile) file.insert(file.end(), row, row + 8);
    }
    file.resize(768 + 16384, 0);
    return file;
}

bool WriteRgbPng(const std::string& path, const std::vector<uint8_t>& rgb) {
    PngPictureRec picture;
    picture.width = kWidth;
    picture.height = kHeight;
    picture.colours = PngColours::rgb;
    picture.pixels = rgb.data();
    std::string problem;
    return WritePngFile(path, picture, problem);
}

int Compare(const std::string& tilePath, const std::string& shotPath, const std::string& expectedPath, int first,
            int last) {
    std::ifstream in(tilePath, std::ios::binary);
    std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (file.size() < 768 + 4096) return std::fprintf(stderr, "%s: fewer than 256 blocks\n", tilePath.c_str()), 2;

    std::vector<uint8_t> expectedRgb;
    std::vector<int> expected;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            int tile = ShownTile(x, y);  // blank past the blocks; pixdump keeps bits 0 and 1
            int index = tile > last - first ? 0 : file[768 + (first + tile) * 64 + y % 8 * 8 + x % 8] & 3;
            expected.push_back(index);
            for (uint8_t v : kShades[index]) expectedRgb.push_back(ExpandIntensity(v));
        }
    if (!WriteRgbPng(expectedPath, expectedRgb)) return std::fprintf(stderr, "cannot write %s\n", expectedPath.c_str()), 2;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, shotPath.c_str()))
        return std::fprintf(stderr, "%s: %s\n", shotPath.c_str(), image.message), 1;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> shot(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, shot.data(), 0, nullptr))
        return std::fprintf(stderr, "%s: %s\n", shotPath.c_str(), image.message), 1;
    if (image.width != kWidth || image.height != kHeight)
        return std::fprintf(stderr, "screenshot is %ux%u, not %dx%d\n", image.width, image.height, kWidth, kHeight), 1;

    std::map<uint32_t, int> seen;
    for (size_t i = 0; i < shot.size(); i += 3) seen[uint32_t(shot[i]) << 16 | shot[i + 1] << 8 | shot[i + 2]] = 0;
    if (seen.size() != 4) return std::fprintf(stderr, "the screenshot shows %zu colours, not 4\n", seen.size()), 1;
    std::vector<std::pair<int, uint32_t>> byBrightness;
    for (auto& [rgb, ignored] : seen)
        byBrightness.push_back({299 * int(rgb >> 16) + 587 * int(rgb >> 8 & 255) + 114 * int(rgb & 255), rgb});
    std::sort(byBrightness.rbegin(), byBrightness.rend());
    for (int k = 0; k < 4; ++k) {
        seen[byBrightness[k].second] = k;
        std::printf("shade %d shows as #%06X\n", k, byBrightness[k].second);
    }

    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            size_t i = 3 * static_cast<size_t>(y * kWidth + x);
            int shown = seen[uint32_t(shot[i]) << 16 | shot[i + 1] << 8 | shot[i + 2]];
            if (shown != expected[y * kWidth + x] && wrong++ < 5)
                std::fprintf(stderr, "pixel (%d, %d) of tile %d shows shade %d, the tile has %d\n", x, y,
                             ShownTile(x, y), shown, expected[y * kWidth + x]);
        }
    if (wrong) return std::fprintf(stderr, "%d of %d pixels differ\n", wrong, kWidth * kHeight), 1;
    std::printf("all %d pixels show the tiles' shades\n", kWidth * kHeight);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "tiles") == 0) {
        std::vector<uint8_t> file = NumberedTiles();
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        return out ? 0 : 2;
    }
    if ((argc == 5 || argc == 7) && std::strcmp(argv[1], "compare") == 0) {
        int first = argc == 7 ? std::atoi(argv[5]) : 0, last = argc == 7 ? std::atoi(argv[6]) : 255;
        if (first < 0 || last < first || last > 255) return std::fprintf(stderr, "blocks 0 to 255 only\n"), 2;
        return Compare(argv[2], argv[3], argv[4], first, last);
    }
    std::fprintf(stderr, "usage: screen_check tiles OUT.til | compare FILE.til SHOT.png EXPECTED.png [FIRST LAST]\n");
    return 2;
}
