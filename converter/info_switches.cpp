#include "info_switches.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char kHelp[] =
    "Usage: pixdump FILE[.til] FIRST LAST\n"
    "Writes the 8x8 blocks FIRST to LAST of a tile file as Game Boy\n"
    "2-bit-per-pixel tile data in assembler text, to NAME.asm beside the input.\n"
    "Block numbers are decimal, or $ and hexadecimal (-32768 to 32767).\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "See pixdump(1).\n";

}  // namespace

int AnswerInfoSwitch(const char* first) {
    if (std::strcmp(first, "--help") == 0) return std::fputs(kHelp, stdout) < 0 || std::fflush(stdout) != 0;
    if (std::strcmp(first, "--version") == 0)
        return std::printf("pixdump %s\n", TESSARY_VERSION) < 0 || std::fflush(stdout) != 0;
    return -1;
}
