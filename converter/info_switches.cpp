/*
 * Answers a request for help or the version by looking at one argument, before any other option is
 * read. AnswerInfoSwitch prints to standard output and returns an exit status that main passes
 * straight on; a negative result means that the argument was neither switch and the normal run
 * should follow.
 */
#include "info_switches.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char kHelp[] =
    "Usage: pixdump [OPTIONS] FILE[.til] FIRST LAST\n"
    "Writes the 8x8 blocks FIRST to LAST of a tile file as Game Boy\n"
    "2-bit-per-pixel tile data, by default in assembler text to NAME.asm beside\n"
    "the input. Block numbers are decimal, or $ and hexadecimal (-32768 to 32767).\n"
    "  --format=asm     the original assembler text (.db lines), for sdasgb\n"
    "  --format=rgbds   NAME.asm for RGBDS: a SECTION, NAME_tiles:: and db lines\n"
    "  --format=c       NAME.c and NAME.h for GBDK: const uint8_t NAME_tiles[]\n"
    "  --format=2bpp    NAME.2bpp: the bytes alone, for INCBIN\n"
    "  --section=S      RGBDS section: ROM0 (default), ROMX or ROMX,BANK[n]\n"
    "  --bank=N         C: #pragma bank N and BANKREF (GBDK banks 1 to 255)\n"
    "  --palette        also colour-table entries 0 to 3 as a Game Boy Color\n"
    "                   palette (NAME_palette, or NAME.pal beside a .2bpp)\n"
    "  --label=NAME     the label's stem (default: the file's name)\n"
    "  --output=PATH    the output file (for C the .c; the .h goes beside it)\n"
    "  --quiet          no console display; messages go to standard error\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "Exit status 0, 1 when refused (no file, a bad number or option, blocks\n"
    "outside the file), or a run-time error's number. See pixdump(1).\n";

}  // namespace

int AnswerInfoSwitch(const char* first) {
    // The comparison's result becomes the status: 0 when the text got out, 1 when it did not. The
    // flush is part of the test because standard output is buffered, and a full disk may show up
    // only when the buffer is written.
    if (std::strcmp(first, "--help") == 0) return std::fputs(kHelp, stdout) < 0 || std::fflush(stdout) != 0;
    if (std::strcmp(first, "--version") == 0)
        return std::printf("pixdump %s\n", TESSARY_VERSION) < 0 || std::fflush(stdout) != 0;
    // Neither branch above can return a negative number, so -1 is free to mean "not answered".
    return -1;
}
