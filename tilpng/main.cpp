/*
 * Answers an information switch first, otherwise parses the arguments, runs the conversion and
 * turns a thrown ProgramEnd or failed allocation into a message and exit status.
 */
#include <cstdio>
#include <new>

#include "tilpng.h"

int main(int argc, char** argv) {
    if (int status = AnswerInfoSwitch(argc > 1 ? argv[1] : ""); status >= 0) return status;
    try {
        Tilpng(ParseArguments(std::vector<std::string>(argv + 1, argv + argc)));
        return 0;
    } catch (const ProgramEnd& end) {
        std::fprintf(stderr, "%s\n", end.line.c_str());
        return end.status;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "tilpng: out of memory\n");
        return 1;
    }
}
