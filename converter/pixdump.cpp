#include "pixdump.h"

#include <cstdint>

#include "blocks.h"
#include "console.h"
#include "display.h"
#include "files.h"
#include "names.h"
#include "numbers.h"
#include "runstop.h"

namespace {

void Convert(const std::string& inputName, int16_t start, int16_t end) {
    InputFileRec input;
    OutputFileRec output;
    BlockDisplayRec display;
    DisplayStart(display);
    try {
        OpenInput(input, inputName);
        PositionInput(input, BlockPosition(start));
        CreateOutput(output, OutputNameFor(inputName));
        WriteOutputLine(output, ";This file was produced using PIXDUMP v0.1");
        WriteOutputLine(output, ";*****************************************");
        WriteOutputLine(output, "");
        int count = (end - start + 1) * kRowBytesPerBlock;
        WriteOutputLine(output, LabelFor(inputName) + ": .dw " + std::to_string(count));
        BlockRec block{};
        char line[kDbLineMost + 1];
        for (int n = start; n <= end; ++n) {
            ReadInput(input, block.pixels, kBlockBytes);
            SplitPlanes(block);
            BuildRowBytes(block);
            DisplayNote(display, block);
            if (ConsoleScreenDue()) {
                DisplayShow(display);
                ConsoleShow();
            }
            WriteOutputLine(output, std::string_view(line, static_cast<size_t>(FormatDbLine(block, line))));
        }
        DisplayShow(display);
        CloseOutput(output);
        CloseInput(input);
    } catch (...) {
        DisplayShow(display);
        AbandonOutput(output);
        ReleaseInput(input);
        throw;
    }
}

}  // namespace

void Pixdump(const PixdumpOptions& options) {
    ConsoleClear();
    ConsoleWriteLine("PIXDUMP v1.0 - tile file to Game Boy assembler data");
    ConsoleWriteLine("usage: pixdump file[.til] first-block last-block");
    ConsoleWriteLine();

    if (options.argumentCount < 1) {
        ConsoleWriteLine("need a .til file!!!");
        return;
    }
    std::string inputName = CutName(options.tileFile);
    if (!FilePresent(inputName)) {
        inputName = CutName(inputName + ".til");
        if (!FilePresent(inputName)) {
            ConsoleWriteLine("arrrrgh, can't find the file!!");
            ConsoleWriteLine();
            return;
        }
    }
    if (options.argumentCount < 3) {
        ConsoleWriteLine("arrrgh.. gimme a range already!!!");
        ConsoleWriteLine();
        return;
    }
    int16_t start = 0, end = 0;
    if (!ParseRangeNumber(options.rangeStart, start)) {
        ConsoleWriteLine("your first range number is stuffed..");
        ConsoleWriteLine();
        return;
    }
    if (!ParseRangeNumber(options.rangeEnd, end)) {
        ConsoleWriteLine("your second range number is stuffed..");
        ConsoleWriteLine();
        return;
    }
    Convert(inputName, start, end);
}
