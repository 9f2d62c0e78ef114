// Build-time tool: turns the text files of data/ into C++ arrays.
//   embed <data dir> <output .cpp>
// default_palette.txt: "r,g,b" per line, entry 0 first, '#' starts a comment.
// glyphs.txt: "glyph N" then 16 rows of 16 characters; the legend below maps
// characters to pixel values. Glyphs not given are empty.
// about_picture.txt: "legend" and 28 characters, grey levels 0 to 27, then
// 78 rows of 71 characters; a pixel of level k is colour-table entry 128 + k.
// about_greys.txt: 28 numbers 0..63, one per line, for entries 128 to 155.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& file, int line, const std::string& why) {
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, why.c_str());
    std::exit(1);
}

// No pixel value is negative, so -1 is free to mark a character outside the legend.
int PixelValue(char c) {
    switch (c) {
    case '.': return 0;    // empty
    case '+': return 255;  // transparent, counts for width
    case '#': return 252;  // black
    case 'w': return 249;  // white
    case 'l': return 250;  // light grey
    case 'd': return 251;  // dark grey
    case 'b': return 253;  // dark blue
    case 'y': return 254;  // light yellow
    default: return -1;
    }
}

// The result is flat: entry e has its red, green and blue at 3 * e, 3 * e + 1 and 3 * e + 2.
std::vector<int> ReadPalette(const std::string& path) {
    std::ifstream in(path);
    if (!in) Fail(path, 0, "cannot open");
    std::vector<int> values;
    std::string line;
    // The count rises in the loop header, so lines skipped by continue are counted too and
    // messages name the right line.
    for (int n = 1; std::getline(in, line); ++n) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        // The carriage return counts as blank, so an empty line of a CR LF file is skipped too.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        int r, g, b;
        if (std::sscanf(line.c_str(), " %d , %d , %d", &r, &g, &b) != 3) Fail(path, n, "expected r,g,b");
        for (int v : {r, g, b}) {
            if (v < 0 || v > 63) Fail(path, n, "intensity outside 0..63");
            values.push_back(v);
        }
    }
    if (values.size() != 768) Fail(path, 0, "expected 256 entries");
    return values;
}

std::vector<int> ReadGlyphs(const std::string& path) {
    std::ifstream in(path);
    if (!in) Fail(path, 0, "cannot open");
    // Starts as zeros, the value of an empty pixel, which is what glyphs missing from the file
    // keep.
    std::vector<int> set(200 * 256, 0);
    // One element more than there are glyphs, so that a code from 1 to 200 is its own index.
    std::vector<bool> seen(201, false);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // With a start position of 0, rfind tests just the beginning of the line. Pixel rows do
        // not get here, as the loop below reads all 16 of them.
        if (line.rfind("glyph ", 0) != 0) continue;  // anything else is commentary
        // atoi gives 0 when no number follows, and the range test then refuses it.
        int code = std::atoi(line.c_str() + 6);
        if (code < 1 || code > 200) Fail(path, n, "glyph code outside 1..200");
        if (seen[code]) Fail(path, n, "glyph given twice");
        seen[code] = true;
        for (int row = 0; row < 16; ++row) {
            if (!std::getline(in, line)) Fail(path, n, "glyph cut short");
            ++n;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() != 16) Fail(path, n, "a glyph row has 16 characters");
            for (int col = 0; col < 16; ++col) {
                int v = PixelValue(line[col]);
                if (v < 0) Fail(path, n, std::string("unknown pixel character '") + line[col] + "'");
                // Codes start at 1 but the array at 0: glyph 2, row 1, column 3 lies at 256 + 16 +
                // 3 = 275.
                set[(code - 1) * 256 + row * 16 + col] = v;
            }
        }
    }
    return set;
}

constexpr int kPictureWidth = 71, kPictureHeight = 78, kGreyLevels = 28, kFirstGreyEntry = 128;

std::vector<int> ReadAboutPicture(const std::string& path) {
    std::ifstream in(path);
    if (!in) Fail(path, 0, "cannot open");
    std::string legend;
    std::vector<int> picture;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // This test comes before the length test for rows, since a legend line is shorter than a
        // picture row.
        if (line.rfind("legend ", 0) == 0) {
            legend = line.substr(7);
            if (legend.size() != kGreyLevels) Fail(path, n, "the legend has 28 characters");
            // A row beginning with '#' would be skipped above as a comment, so the character
            // cannot stand for a grey.
            if (legend.find('#') != std::string::npos) Fail(path, n, "'#' starts a comment");
            continue;
        }
        if (legend.empty()) Fail(path, n, "the legend comes before the picture");
        if (line.size() != kPictureWidth) Fail(path, n, "a picture row has 71 characters");
        // Checked before the row is added: 71 * 78 = 5538 pixels mean that all the rows are there.
        if (picture.size() == kPictureWidth * kPictureHeight) Fail(path, n, "more than 78 rows");
        for (char c : line) {
            // The place in the legend is the grey level, so the third character is level 2 and
            // entry 130. If a character occurs twice, its first place counts.
            size_t level = legend.find(c);
            if (level == std::string::npos) Fail(path, n, std::string("'") + c + "' is not in the legend");
            picture.push_back(kFirstGreyEntry + static_cast<int>(level));
        }
    }
    if (picture.size() != kPictureWidth * kPictureHeight) Fail(path, 0, "expected 78 rows");
    return picture;
}

std::vector<int> ReadAboutGreys(const std::string& path) {
    std::ifstream in(path);
    if (!in) Fail(path, 0, "cannot open");
    std::vector<int> greys;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        int v;
        char rest;
        // The second conversion is there to fail: "12" gives 1, while "12 x" gives 2 and is
        // refused. Blanks and a carriage return after the number are skipped by the format.
        if (std::sscanf(line.c_str(), " %d %c", &v, &rest) != 1) Fail(path, n, "expected one number");
        if (v < 0 || v > 63) Fail(path, n, "intensity outside 0..63");
        greys.push_back(v);
    }
    if (greys.size() != kGreyLevels) Fail(path, 0, "expected 28 greys");
    return greys;
}

void WriteArray(std::ostream& out, const char* name, const std::vector<int>& values) {
    // A const array at namespace scope is private to its source file in C++. The extern
    // declaration before the definition makes it visible to the rest of the program.
    out << "extern const uint8_t " << name << "[" << values.size() << "];\n";
    out << "const uint8_t " << name << "[" << values.size() << "] = {";
    // Breaks the line after every 32 values; the separator stands before each value, so the last
    // has no comma.
    for (size_t i = 0; i < values.size(); ++i) out << (i == 0 ? "\n" : i % 32 ? "," : ",\n") << values[i];
    out << "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    // A wrong call gives 2, to tell it from the 1 of bad data or a failed write.
    if (argc != 3) {
        std::fprintf(stderr, "usage: embed <data dir> <output.cpp>\n");
        return 2;
    }
    std::string dir = argv[1];
    // Everything is gathered in memory first. A mistake in a text file ends the tool before the
    // output is opened, so an earlier result is not replaced by half a file.
    std::ostringstream out;
    out << "// Generated from data/ by embed; edit the text files, not this.\n#include <cstdint>\n\n";
    WriteArray(out, "kDefaultColourTable", ReadPalette(dir + "/default_palette.txt"));
    WriteArray(out, "kGlyphSet", ReadGlyphs(dir + "/glyphs.txt"));
    WriteArray(out, "kAboutPicture", ReadAboutPicture(dir + "/about_picture.txt"));
    WriteArray(out, "kAboutGreys", ReadAboutGreys(dir + "/about_greys.txt"));
    std::ofstream file(argv[2]);
    file << out.str();
    return file ? 0 : 1;
}
