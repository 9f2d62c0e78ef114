/*
 * Makes the text of a run-time error and throws it with its number, which main returns as the exit
 * status. System error codes are first mapped to DOS numbers by DosErrorFromErrno.
 */
#include "runstop.h"

#include <cerrno>
#include <cstdio>

std::string RuntimeErrorLine(int code, uint32_t place) {
    char text[64];
    // Code 100 at kPlaceReadBlock gives "Runtime error 100 at 0000:0215."
    std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.", code, (place >> 16) & 0xFFFF,
                  place & 0xFFFF);
    return text;
}

void RuntimeErrorStop(int code, uint32_t place) { throw ProgramEnd{RuntimeErrorLine(code, place), code}; }

int DosErrorFromErrno(int error) {
    switch (error) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case ENOMEM: return 8;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return kErrorShortWrite;
    default: return 5;  // access denied covers the rest
    }
}
