// Build-time tool: draws the application icon from its text picture.
//   draw_icon <icon.txt> <scale> <output.png>
// The picture's pixels become scale x scale squares of an RGBA PNG.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

[[noreturn]] void Fail(const std::string& where, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", where.c_str(), why.c_str());
    std::exit(1);
}

uint8_t Expand(int v) { return static_cast<uint8_t>(v << 2 | v >> 4); }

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
            if (r < 0 || r > 63 || g < 0 || g > 63 || b < 0 || b > 63) Fail(where, "intensity outside 0..63");
            legend[c] = {Expand(r), Expand(g), Expand(b), 255};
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
            auto found = legend.find(c);
            if (found == legend.end()) Fail(path, std::string("no colour for '") + c + "'");
            picture.back().push_back(found->second);
        }
    }
    return picture;
}

bool WritePng(const std::string& path, const std::vector<std::vector<uint8_t>>& rows) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> pointers;
    for (const auto& row : rows) pointers.push_back(const_cast<png_bytep>(row.data()));
    if (setjmp(png_jmpbuf(png))) {  // libpng has printed why
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<uint32_t>(rows.size()), static_cast<uint32_t>(rows.size()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::atoi(argv[2]) < 1) {
        std::fprintf(stderr, "usage: draw_icon <icon.txt> <scale> <output.png>\n");
        return 2;
    }
    std::vector<std::vector<Rgba>> picture = ReadPicture(argv[1]);
    size_t scale = static_cast<size_t>(std::atoi(argv[2]));
    std::vector<std::vector<uint8_t>> rows(16 * scale);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < 16 * scale; ++x) {
            const Rgba& p = picture[y / scale][x / scale];
            rows[y].insert(rows[y].end(), {p.r, p.g, p.b, p.a});
        }
    if (!WritePng(argv[3], rows)) Fail(argv[3], "cannot write");
    return 0;
}
