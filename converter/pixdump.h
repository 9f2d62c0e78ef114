// pixdump: turns a range of 8x8 blocks of a tile file into Game Boy
// 2-bit-per-pixel data for an assembler or compiler, showing each block on
// the console.
#pragma once

#include <string>

enum class OutputFormat { kAsm, kRgbds, kC, kTwoBpp };

// The command line, one field per argument: the options before the file
// name, then the three positional parameters.
struct PixdumpOptions {
    OutputFormat format = OutputFormat::kAsm;  // --format=asm|rgbds|c|2bpp
    std::string section = "ROM0";              // --section=ROM0|ROMX|ROMX,BANK[n] (rgbds)
    int bank = -1;                             // --bank=N (c); -1 for none
    bool palette = false;                      // --palette
    std::string label;                         // --label=NAME; "" for the file's base name
    std::string output;                        // --output=PATH; "" for NAME.ext beside the input
    bool quiet = false;                        // --quiet: no console display; messages to stderr
    int argumentCount = 0;   // how many positional arguments were given (further ones are ignored)
    std::string tileFile;    // 1: the tile file, tried as given and then with ".til"
    std::string rangeStart;  // 2: first block, as typed
    std::string rangeEnd;    // 3: last block, as typed
};

// Exit status of a refused run: a message of the command line's checks, a
// bad option, a range outside the file.
constexpr int kExitRefused = 1;

// Reads the options and the positional parameters (argv[0] is the program).
// A bad option is thrown as ProgramEnd (runstop.h) with status kExitRefused;
// --help and --version among the options are answered and thrown as
// ProgramEnd with an empty line.
PixdumpOptions ParseCommandLine(int argc, const char* const* argv);

// The whole run on a started console. A run-time error stop is thrown as
// ProgramEnd after the temporary output is removed; every other end returns
// its exit status (0, or kExitRefused after a message).
int Pixdump(const PixdumpOptions& options);
