#include <cstdio>
#include <cstring>
#include <new>

#include "tilpng.h"

namespace {

constexpr char kHelp[] =
    "Usage: tilpng FILE.til OUT.png [/2 | /3]\n"
    "       tilpng IN.png OUT.til [/2 | /3]\n"
    "Writes the tiles of a tile file as an 8-bit indexed PNG carrying the file's\n"
    "colour table, or reads such a PNG back into a tile file. An OUT ending in\n"
    ".png chooses the first direction. The picture is 128x128 pixels: rows of\n"
    "16 tiles of 8x8 (the default), of 4 tiles of 32x32 (/2) or of 16 tiles of\n"
    "8x16 (/3), in the editor's order.\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "See tilpng(1).\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) return std::fputs(kHelp, stdout) < 0;
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) return std::printf("tilpng %s\n", TESSARY_VERSION) < 0;
    try {
        Tilpng(ParseArguments(std::vector<std::string>(argv + 1, argv + argc)));
        return 0;
    } catch (const ProgramEnd& end) {
        std::fprintf(stderr, "%s\n", end.line.c_str());
        return end.status;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "tilpng: out of memory\n");
        return 1;
    }
}
