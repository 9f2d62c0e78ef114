// --help and --version, answered before anything else starts.
#include <cstdio>
#include <cstring>

#include "tilpng.h"

namespace {

constexpr char kHelp[] =
    "Usage: tilpng FILE.til OUT.png [/2 | /3]\n"
    "       tilpng [--keep-indices] IN.png OUT.til [/2 | /3]\n"
    "Writes the tiles of a tile file as an 8-bit indexed PNG carrying the file's\n"
    "colour table, or reads a PNG back into a tile file. An OUT ending in .png\n"
    "chooses the first direction. The picture is 128x128 pixels: rows of 16\n"
    "tiles of 8x8 (the default), of 4 tiles of 32x32 (/2) or of 16 tiles of\n"
    "8x16 (/3), in the editor's order. A PNG that tilpng wrote comes back as it\n"
    "was; any other, of at most four colours, is mapped to the four shades by\n"
    "brightness, lightest to 0, and the mapping is printed.\n"
    "  --keep-indices  take an indexed PNG's indices as they are\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "See tilpng(1).\n";

}  // namespace

// The status is 0 when the text got out and 1 when it did not, because the bool from the write and
// flush checks converts to int. The match is exact and case-sensitive, so "--Help" yields -1.
int AnswerInfoSwitch(const char* first) {
    // Standard output is buffered, so a full disk may show up no earlier than the flush; without
    // fflush here the failed write would still end with status 0.
    if (std::strcmp(first, "--help") == 0) return std::fputs(kHelp, stdout) < 0 || std::fflush(stdout) != 0;
    if (std::strcmp(first, "--version") == 0)
        return std::printf("tilpng %s\n", TESSARY_VERSION) < 0 || std::fflush(stdout) != 0;
    // Negative, so main cannot take it for an exit status.
    return -1;
}
