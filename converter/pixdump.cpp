/*
 * Carries out one conversion. Pixdump checks the arguments in a fixed order and refuses at the
 * first mistake, before any output is created; Convert then streams the blocks one at a time from
 * the input through the plane and row steps to the chosen format's functions. Failures travel as
 * exceptions through Convert, which cleans up, and Pixdump, which adjusts the exit status.
 */
#include "pixdump.h"

#include <unistd.h>

#include <cstdint>

#include "blocks.h"
#include "console.h"
#include "display.h"
#include "files.h"
#include "formats.h"
#include "names.h"
#include "numbers.h"
#include "runstop.h"

namespace {

// A refusal: the message on the console as always and, for a quiet run, on
// standard error.
int Refuse(const PixdumpOptions& options, const char* message, bool blankLine = true) {
    ConsoleWriteLine(message);
    if (blankLine) ConsoleWriteLine();
    if (options.quiet) {
        std::string line = std::string(message) + "\n";
        (void)!write(STDERR_FILENO, line.data(), line.size());
    }
    return kExitRefused;
}

std::string OutputName(const PixdumpOptions& options, const std::string& inputName, const FormatRec& format) {
    // A given path is used as it stands, without adding an extension.
    return options.output.empty() ? OutputNameFor(inputName, format.extension) : CutName(options.output);
}

void Convert(const PixdumpOptions& options, const std::string& inputName, int16_t start, int16_t end) {
    const FormatRec& format = FormatFor(options.format);
    ConversionRec run{options.format, MendLabel(options.label), inputName, start, end, options.palette, {},
                      options.section, options.bank};
    // MendLabel has turned an empty label into "_" by now, so the test looks at the option and not
    // at run.label.
    if (options.label.empty()) run.label = LabelFor(inputName);
    std::string outputName = OutputName(options, inputName, format);
    bool companion = HasCompanion(format, options.palette);

    // Declared outside the try block so that the handler can reach them. Their buffers take about
    // 192 KB of stack.
    InputFileRec input;
    OutputFileRec output, second;
    BlockDisplayRec display;
    DisplayStart(display);
    bool show = !options.quiet;
    try {
        OpenInput(input, inputName);
        // The colours are the first bytes of the file, so they are read before the input is moved
        // to the first block.
        if (options.palette) {
            uint8_t colours[kPaletteSourceBytes];
            ReadInput(input, colours, sizeof colours);
            PaletteWords(colours, run.paletteWords);
        }
        PositionInput(input, BlockPosition(start));
        CreateOutput(output, outputName);
        format.begin(output, run);
        BlockRec block{};
        // The counter is an int because a 16-bit one could not pass an end of 32767. With the end
        // before the start the loop does not run, and just the format's beginning and end are
        // written.
        for (int n = start; n <= end; ++n) {
            ReadInput(input, block.pixels, kBlockBytes);
            SplitPlanes(block);
            BuildRowBytes(block);
            if (show) {
                // Every block is noted, but drawn only when a screen is due, so a long run is not
                // slowed by its display.
                DisplayNote(display, block);
                if (ConsoleScreenDue()) {
                    DisplayShow(display);
                    ConsoleShow();
                }
            }
            format.block(output, block);
        }
        format.end(output, run);
        // Brings up what was noted after the last due screen.
        DisplayShow(display);
        CloseOutput(output);
        // One output is open at a time: the companion (header or palette)
        // follows once the main file is in place.
        if (companion) {
            CreateOutput(second, ReplaceExtension(outputName, format.companionExtension));
            format.companion(second, run);
            CloseOutput(second);
        }
        CloseInput(input);
    } catch (...) {
        // The display is brought up to date here too, so that the final screen goes with the error
        // report. The clean-up functions do not stop themselves, so the original exception
        // survives to be thrown on.
        DisplayShow(display);
        AbandonOutput(output);
        AbandonOutput(second);
        ReleaseInput(input);
        throw;
    }
}

}  // namespace

int Pixdump(const PixdumpOptions& options) {
    ConsoleClear();
    ConsoleWriteLine("PIXDUMP v1.0 - tile file to Game Boy assembler data");
    ConsoleWriteLine("usage: pixdump file[.til] first-block last-block");
    ConsoleWriteLine();

    if (options.argumentCount < 1) return Refuse(options, "need a .til file!!!", false);
    // The name is cut again after ".til" is added, so one that already fills 255 characters is
    // simply tried a second time.
    std::string inputName = CutName(options.tileFile);
    if (!FilePresent(inputName)) {
        inputName = CutName(inputName + ".til");
        if (!FilePresent(inputName)) return Refuse(options, "arrrrgh, can't find the file!!");
    }
    // One number without the other is refused as well. The file is looked for first, so a wrong
    // name is reported even when the range is missing.
    if (options.argumentCount < 3) return Refuse(options, "arrrgh.. gimme a range already!!!");
    int16_t start = 0, end = 0;
    if (!ParseRangeNumber(options.rangeStart, start)) return Refuse(options, "your first range number is stuffed..");
    if (!ParseRangeNumber(options.rangeEnd, end)) return Refuse(options, "your second range number is stuffed..");
    // Only the original text can hold no blocks: a C array, for one, cannot.
    if (end < start && options.format != OutputFormat::kAsm)
        return Refuse(options, "your range ends before it starts..");
    // The names are compared before anything is written. With --format=c and --output=tiles.h, the
    // header would get the name tiles.h too and replace the code.
    const FormatRec& format = FormatFor(options.format);
    std::string outputName = OutputName(options, inputName, format);
    if (HasCompanion(format, options.palette) &&
        ReplaceExtension(outputName, format.companionExtension) == outputName)
        return Refuse(options, "your output would be written over by its own companion file..");
    try {
        Convert(options, inputName, start, end);
    } catch (ProgramEnd& stop) {
        // Blocks outside the file are the user's mistake like a bad number;
        // the report names the stop as it always did.
        if (stop.status == kErrorShortRead || stop.status == kErrorNegativeSeek) stop.status = kExitRefused;
        // The exception was caught by reference, so the changed status goes on to main with the
        // report unchanged.
        throw;
    }
    return 0;
}
