// pixdump: turns a range of 8x8 blocks of a tile file into Game Boy
// 2-bit-per-pixel data for an assembler, showing each block on the console.
#pragma once

#include <string>

// The command line, one field per argument.
struct PixdumpOptions {
    int argumentCount = 0;   // how many arguments were given (further ones are ignored)
    std::string tileFile;    // 1: the tile file, tried as given and then with ".til"
    std::string rangeStart;  // 2: first block, as typed
    std::string rangeEnd;    // 3: last block, as typed
};

// The whole run on a started console. A run-time error stop is thrown as
// ProgramEnd (runstop.h) after the temporary output is removed; every other
// end returns.
void Pixdump(const PixdumpOptions& options);
