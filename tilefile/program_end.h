// How each of the programs ends early.
#pragma once

#include <string>

// Every fatal end is thrown as this and caught in main, which writes the
// line (if any) in the program's own way and returns the status.
struct ProgramEnd {
    std::string line;  // without its line end; empty when nothing is written
    int status;
};
