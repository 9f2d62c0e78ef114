/*
 * Runs the program from command line to exit status. Options are read before the console starts,
 * so a bad one is reported on standard error; later stops arrive as exceptions and become a report
 * and a status, shown once the console finishes.
 */
#include <unistd.h>

#include <new>

#include "console.h"
#include "info_switches.h"
#include "pixdump.h"
#include "runstop.h"

namespace {

void WriteError(const std::string& line) {
    std::string text = line + "\n";
    (void)!write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (int status = AnswerInfoSwitch(argc > 1 ? argv[1] : ""); status >= 0) return status;
    PixdumpOptions options;
    try {
        options = ParseCommandLine(argc, argv);
    } catch (const ProgramEnd& end) {
        // An empty line means that the switch was already answered and nothing is left to report.
        if (!end.line.empty()) WriteError(end.line);
        return end.status;
    }

    // A quiet run shows nothing, and its stop report goes to standard error.
    ConsoleStart(options.quiet ? -1 : STDOUT_FILENO, !options.quiet && isatty(STDOUT_FILENO) == 1);
    int status = 0;
    std::string report;
    try {
        status = Pixdump(options);
    } catch (const ProgramEnd& end) {
        report = end.line;
        status = end.status;
    } catch (const std::bad_alloc&) {
        // Running out of memory ends like the other run-time errors, with 203 as both number and
        // exit status.
        report = RuntimeErrorLine(kErrorHeapExhausted, kPlaceHeap);
        status = kErrorHeapExhausted;
    }
    ConsoleFinish(options.quiet ? "" : report);
    if (options.quiet && !report.empty()) WriteError(report);
    return status;
}
