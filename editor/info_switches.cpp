/*
 * Compares one string exactly with the two switches and turns the outcome of printing into an exit
 * status: 0 when the text went out, 1 when writing failed, -1 when neither switch matched and main
 * should go on starting.
 */
#include "info_switches.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char kHelp[] =
    "Usage: tessary [FILE[.til]] [/2 | /3]\n"
    "A mouse-driven editor for Game Boy character tiles, 640x480 in 256 colours.\n"
    "  FILE       the tile file to open (when there is none of that name, FILE\n"
    "             with .til in place of its extension); only the first\n"
    "             parameter names a file\n"
    "  /2         32x32 tiles (16 of them)\n"
    "  /3         8x16 tiles (128 of them); without a switch, 8x8 tiles (256)\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "Environment: TESSARY_SCALE, TESSARY_RENDERER, TESSARY_XMS_KB, TESSARY_MOUSE.\n"
    "See tessary(1).\n";

}  // namespace

int AnswerInfoSwitch(const char* first) {
    // The flush belongs to the test: buffered text may fail only on its way out.
    if (std::strcmp(first, "--help") == 0) return std::fputs(kHelp, stdout) < 0 || std::fflush(stdout) != 0;
    if (std::strcmp(first, "--version") == 0)
        return std::printf("tessary %s\n", TESSARY_VERSION) < 0 || std::fflush(stdout) != 0;
    return -1;
}
