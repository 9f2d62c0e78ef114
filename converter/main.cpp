#include <unistd.h>

#include <new>

#include "console.h"
#include "info_switches.h"
#include "pixdump.h"
#include "runstop.h"

int main(int argc, char** argv) {
    if (int status = AnswerInfoSwitch(argc > 1 ? argv[1] : ""); status >= 0) return status;
    PixdumpOptions options;
    options.argumentCount = argc - 1;
    if (argc > 1) options.tileFile = argv[1];
    if (argc > 2) options.rangeStart = argv[2];
    if (argc > 3) options.rangeEnd = argv[3];

    ConsoleStart(STDOUT_FILENO, isatty(STDOUT_FILENO) == 1);
    int status = 0;
    std::string report;
    try {
        Pixdump(options);
    } catch (const ProgramEnd& end) {
        report = end.line;
        status = end.status;
    } catch (const std::bad_alloc&) {
        report = RuntimeErrorLine(kErrorHeapExhausted, kPlaceHeap);
        status = kErrorHeapExhausted;
    }
    ConsoleFinish(report);
    return status;
}
