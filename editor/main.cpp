// tessary: a tile editor for Game Boy character tiles.
#include <cstdio>
#include <string>
#include <vector>

#include "../device/device.h"
#include "../device/runtime.h"
#include "../device/window.h"
#include "../xms/xms.h"
#include "editor.h"
#include "info_switches.h"
#include "recovery.h"

int main(int argc, char** argv) {
    if (int status = AnswerInfoSwitch(argc > 1 ? argv[1] : ""); status >= 0) return status;
    try {
        InstallWindowBackend();
        CatchEndSignals();
        XmsInitUnit();
        CommandLine commandLine = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        startEditor(commandLine);
        offerRecoveredWork();
        runMainLoop();
        shutdownEditor();
        return 0;
    } catch (const ProgramEnd& end) {
        // A signal or the display gone: the work is kept before anything ends.
        if (HostEndStatus() != 0) keepUnsavedWork();
        GfxClose();
        if (!end.line.empty()) std::printf("%s\n", end.line.c_str());
        std::fflush(stdout);
        return end.status;
    }
}
