/*
 * Ends the program by throwing, so destructors run on the way out; error stops format their line
 * first.
 */
#include "runtime.h"

#include <cstdio>

void EndProgram(std::string line, int status) { throw ProgramEnd{std::move(line), status}; }

std::string RuntimeErrorLine(int code, uint32_t place) {
    char text[64];
    // Place 0x12ABCD prints as 0012:ABCD, code 3 as 003.
    std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.", code, (place >> 16) & 0xFFFF,
                  place & 0xFFFF);
    return text;
}

void RuntimeErrorStop(int code, uint32_t place) { EndProgram(RuntimeErrorLine(code, place), code); }
