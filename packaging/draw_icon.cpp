// Build-time tool: draws the application icon from its text picture.
//   draw_icon <icon.txt> <scale> <output.png>
// The picture's pixels become scale x scale squares of an RGBA PNG.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "png/png_writer.h"
#include "tilefile/tile_format.h"

namespace {

// Turns a 16 by 16 text picture into a square RGBA PNG. ReadPicture gathers the legend and the
// rows and resolves them to colours, main repeats each colour scale times across and down into one
// flat byte vector, and WritePng describes that vector to the PNG encoder. Problems with the files
// end the process in Fail with status 1, so the two functions return to main only on success.
struct Rgba {
    uint8_t r, g, b, a;
};

[[noreturn]] void Fail(const std::string& where, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", where.c_str(), why.c_str());
    std::exit(1);
}

std::vector<std::vector<Rgba>> ReadPicture(const std::string& path) {
    std::ifstream in(path);
    if (!in) Fail(path, "cannot open");
    std::map<char, Rgba> legend = {{'.', {0, 0, 0, 0}}};
    std::vector<std::string> rows;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::string where = path + ":" + std::to_string(n);
        char c;
        int r, g, b;
        if (line.rfind("colour ", 0) == 0) {
            if (std::sscanf(line.c_str(), "colour %c %d,%d,%d", &c, &r, &g, &b) != 4) Fail(where, "expected colour C R,G,B");
            // Checked while still int: cast to uint8_t first, 256 would wrap to 0 and pass.
            if (r < 0 || r > 63 || g < 0 || g > 63 || b < 0 || b > 63) Fail(where, "intensity outside 0..63");
            legend[c] = {ExpandIntensity(static_cast<uint8_t>(r)), ExpandIntensity(static_cast<uint8_t>(g)),
                         ExpandIntensity(static_cast<uint8_t>(b)), 255};
        } else if (line.rfind("row ", 0) == 0) {
            rows.push_back(line.substr(4));
            if (rows.back().size() != 16) Fail(where, "a row has 16 pixels");
        }
    }
    if (rows.size() != 16) Fail(path, "expected 16 rows");
    std::vector<std::vector<Rgba>> picture;
    for (const std::string& row : rows) {
        picture.emplace_back();
        for (char c : row) {
            // Rows are resolved after the whole file is read, so a colour line may follow the rows
            // that use it, and the last line for a character wins.
            auto found = legend.find(c);
            if (found == legend.end()) Fail(path, std::string("no colour for '") + c + "'");
            picture.back().push_back(found->second);
        }
    }
    return picture;
}

void WritePng(const std::string& path, int size, const std::vector<uint8_t>& rgba) {
    PngPictureRec picture;
    picture.width = size;
    picture.height = size;
    picture.colours = PngColours::rgba;
    picture.pixels = rgba.data();
    std::string problem;
    if (!WritePngFile(path, picture, problem)) Fail(path, problem);
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is no number, which lands in the usage message too.
    if (argc != 4 || std::atoi(argv[2]) < 1) {
        std::fprintf(stderr, "usage: draw_icon <icon.txt> <scale> <output.png>\n");
        return 2;
    }
    std::vector<std::vector<Rgba>> picture = ReadPicture(argv[1]);
    size_t scale = static_cast<size_t>(std::atoi(argv[2]));
    size_t size = 16 * scale;
    std::vector<uint8_t> rgba;
    for (size_t y = 0; y < size; ++y)
        for (size_t x = 0; x < size; ++x) {
            // Integer division picks the source pixel: with scale 4, x from 4 to 7 gives column 1.
            const Rgba& p = picture[y / scale][x / scale];
            rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
        }
    WritePng(argv[3], static_cast<int>(size), rgba);
    return 0;
}
