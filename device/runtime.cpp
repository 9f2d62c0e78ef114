#include "runtime.h"

#include <cerrno>
#include <cstdio>

void EndProgram(std::string line, int status) { throw ProgramEnd{std::move(line), status}; }

std::string RuntimeErrorLine(int code, uint32_t place) {
    char text[64];
    std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.", code, (place >> 16) & 0xFFFF,
                  place & 0xFFFF);
    return text;
}

void RuntimeErrorStop(int code, uint32_t place) { EndProgram(RuntimeErrorLine(code, place), code); }

int DosErrorFromErrno(int error) {
    switch (error) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EINVAL: return 12;
    case EXDEV: return 17;
    case ENOSPC: return 101;
    default: return 5;
    }
}
