// The options before the file name: labels made valid in every format,
// exit statuses, and --quiet in a pipe and on a terminal.
#include <gtest/gtest.h>

#include <regex>

#include "pixdump_harness.h"

namespace {

// Two 8x8 blocks using just the pixel values 0 to 3. The first repeats 0, 1, 2, 3 across each row;
// the second has pairs of equal rows, from 3 at the top down to 0.
std::vector<std::vector<uint8_t>> TwoBlocks() {
    std::vector<uint8_t> a(64), b(64);
    for (int i = 0; i < 64; ++i) {
        a[i] = static_cast<uint8_t>(i % 4);
        b[i] = static_cast<uint8_t>(3 - i / 16);
    }
    return {a, b};
}

// One tile file name and the label expected from it, which the checks look for in each format's
// output.
struct LabelCase {
    std::string fileName;  // of the tile file, without ".til"
    std::string label;
};

// The label of each format is a name every assembler and compiler takes:
// the default format still assembles with sdasgb and the C with sdcc.
TEST(PixdumpLabels, EveryFormatGivesAValidIdentifier) {
    // Missing tools fail the test instead of skipping it.
    ASSERT_TRUE(OnPath("sdasgb") && OnPath("sdcc")) << "sdasgb and sdcc (Debian package sdcc) are needed";
    const std::string longName = "long-" + std::string(246, 'a');  // 255 characters with ".til"
    // A character that an identifier cannot hold becomes an underscore, and a leading digit gets
    // one put before it. The long name has 5 + 246 = 251 characters; its label keeps 5 + 235 =
    // 240.
    const LabelCase cases[] = {
        {"my-tiles", "my_tiles"},
        {"8x16", "_8x16"},
        {"(untitled)", "_untitled_"},
        {"Sprites_2", "Sprites_2"},
        {longName, "long_" + std::string(235, 'a')},  // cut to 240
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.fileName.substr(0, 20));
        std::string dir = MakeScratchDir();
        WriteBytes(dir + "/" + c.fileName + ".til", TileFile(TwoBlocks()));
        // One run of the converter: the options to pass, the file to open afterwards and the text
        // it must contain.
        struct FormatCheck {
            std::vector<std::string> options;
            std::string file, text;
        };
        // The texts include their line ends, so the default format must write CR LF and the other
        // two LF. The count 32 is two blocks of 16 bytes.
        const FormatCheck checks[] = {
            {{"--palette"}, c.fileName + ".asm", "\r\n" + c.label + ": .dw 32\r\n"},
            {{"--format=rgbds"}, c.fileName + ".asm", "\n" + c.label + "_tiles::\n"},
            {{"--format=c", "--palette"}, c.fileName + ".h", "\n#define " + c.label + "_TILE_COUNT 2\n"},
        };
        std::string errors;
        for (const FormatCheck& f : checks) {
            std::vector<std::string> args = f.options;
            // Options go first, then the file name and the block range.
            args.insert(args.end(), {c.fileName, "0", "1"});
            RunResult run = RunPixdump(dir, args);
            ASSERT_EQ(run.status, 0) << run.output;
            EXPECT_NE(ReadText(dir + "/" + f.file).find(f.text), std::string::npos) << f.file;
            // Picks the default format alone, because the C check has --palette as its second
            // option. The assembling has to happen inside this pass: the rgbds run that follows
            // writes to the same .asm name.
            if (f.options[0] == "--palette") {
                EXPECT_NE(ReadText(dir + "/" + f.file).find("\r\n" + c.label + "_palette: .dw "), std::string::npos);
                // Under a short name: the tools' own buffers do not hold a long one.
                WriteBytes(dir + "/check.asm", ReadBytes(dir + "/" + f.file));
                EXPECT_EQ(RunTool(dir, {"sdasgb", "-o", "check.rel", "check.asm"}, errors), 0) << errors;
            }
        }
        // The .c file comes from the last check's run, which also wrote the .h. With -c the
        // compiler stops before linking, so no main function is needed.
        WriteBytes(dir + "/check.c", ReadBytes(dir + "/" + c.fileName + ".c"));
        EXPECT_EQ(RunTool(dir, {"sdcc", "-msm83", "-c", "check.c"}, errors), 0) << errors;
        RemoveTree(dir);
    }
}

// One command line with its expected exit status and messages. An empty "shown" leaves the console
// text unchecked, while an empty "errors" demands that standard error is empty.
struct StatusCase {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* shown;   // on the console (standard output), or ""
    const char* errors;  // on standard error, or ""
};

TEST(PixdumpStatus, FailuresEndWithANonZeroStatus) {
    const char* kReport = "Runtime error 100 at 0000:0215.";
    // The tile file holds blocks 0 and 1, so a range ending at 2 runs past it. Conversion failures
    // are expected on the console, or on standard error under --quiet; rejected options go to
    // standard error either way.
    const StatusCase cases[] = {
        {"converted", {"--format=2bpp", "tiles", "0", "1"}, 0, "", ""},
        {"no file name", {"--format=c"}, 1, "\nneed a .til file!!!\n", ""},
        {"missing file", {"missing", "0", "1"}, 1, "\narrrrgh, can't find the file!!\n", ""},
        {"bad number", {"tiles", "0", "1x"}, 1, "\nyour second range number is stuffed..\n", ""},
        {"range past the end", {"tiles", "0", "2"}, 1, kReport, ""},
        {"range before the file", {"--format=rgbds", "tiles", "-13", "0"}, 1, "Runtime error 131 at ", ""},
        {"empty range for C", {"--format=c", "tiles", "1", "0"}, 1, "\nyour range ends before it starts..\n", ""},
        {"a .c named .h", {"--format=c", "--output=gfx.h", "tiles", "0", "1"}, 1, "written over by its own", ""},
        {"quiet: missing file", {"--quiet", "missing", "0", "1"}, 1, "", "arrrrgh, can't find the file!!\n"},
        {"quiet: past the end", {"--quiet", "--format=c", "tiles", "0", "2"}, 1, "", kReport},
        {"unknown option", {"--colour", "tiles", "0", "1"}, 1, "", "pixdump: unknown option --colour"},
        {"unknown format", {"--format=bmp", "tiles", "0", "1"}, 1, "", "unknown format bmp"},
        {"section without rgbds", {"--section=ROMX", "tiles", "0", "1"}, 1, "", "--section is for --format=rgbds"},
        {"bad section", {"--format=rgbds", "--section=ROMX,BANK[0]", "tiles", "0", "1"}, 1, "", "is not ROM0"},
        {"bad bank", {"--format=c", "--bank=x", "tiles", "0", "1"}, 1, "", "is not a bank number"},
        {"value for a switch", {"--quiet=yes", "tiles", "0", "1"}, 1, "", "--quiet takes no value"},
        {"-- ends the options", {"--", "--tiles", "0", "1"}, 0, "", ""},
        {"help among the options", {"--quiet", "--help"}, 0, "Usage: pixdump [OPTIONS] FILE", ""},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = MakeScratchDir();
        WriteBytes(dir + "/tiles.til", TileFile(TwoBlocks()));
        // Needed by the case where "--" ends the options and "--tiles" is then read as a file
        // name.
        WriteBytes(dir + "/--tiles.til", TileFile(TwoBlocks()));
        RunResult run = RunPixdump(dir, c.args);
        EXPECT_EQ(run.status, c.status);
        if (*c.shown) {
            EXPECT_NE(run.output.find(c.shown), std::string::npos) << run.output;
        }
        // The size test leaves out "--quiet --help", which has two arguments and still prints its
        // usage text. Reading args[0] relies on every case having at least one argument.
        bool quiet = c.args[0] == "--quiet" && c.args.size() > 2;
        if (quiet || *c.errors) {
            EXPECT_EQ(run.output, "") << "nothing on the console";
        }
        if (*c.errors) {
            EXPECT_NE(run.errors.find(c.errors), std::string::npos) << run.errors;
        } else {
            EXPECT_EQ(run.errors, "");
        }
        // A failing run must leave just the two input files. The lists are compared in order, and
        // "-" sorts before "t".
        if (c.status != 0) {
            EXPECT_EQ(ListTree(dir), (std::vector<std::string>{"--tiles.til", "tiles.til"})) << "no file written";
        }
        RemoveTree(dir);
    }
}

// The output folder does not exist, so the run stops with error 3 and exits with 3, unlike errors
// 100 and 131 in the table above, which exit with 1. The address after "at" is not compared.
TEST(PixdumpStatus, ARunTimeStopKeepsItsNumber) {
    std::string dir = MakeScratchDir();
    WriteBytes(dir + "/tiles.til", TileFile(TwoBlocks()));
    RunResult run = RunPixdump(dir, {"--format=c", "--output=no/such/folder/gfx.c", "tiles", "0", "1"});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.output.find("Runtime error 003 at "), std::string::npos) << run.output;
    RemoveTree(dir);
}

// On a terminal a quiet run sends nothing at all, not even the clearing of
// the screen; a failure sends only its line.
TEST(PixdumpQuiet, OnATerminalOnlyAFailureIsShown) {
    std::string dir = MakeScratchDir();
    WriteBytes(dir + "/tiles.til", TileFile(TwoBlocks()));
    // Empty output alone would also fit a run that did nothing, so the written file is checked
    // too.
    RunResult done = RunPixdumpOnTerminal(dir, {"--quiet", "--format=rgbds", "tiles", "0", "1"});
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.output, "");
    EXPECT_TRUE(Exists(dir + "/tiles.asm"));
    RunResult failed = RunPixdumpOnTerminal(dir, {"--quiet", "tiles", "1", "5"});
    EXPECT_EQ(failed.status, 1);
    // Compared whole, so any extra byte, such as a screen clearing sequence, fails the test. On
    // the terminal the line arrives in output, whereas the piped quiet runs have it in errors.
    EXPECT_EQ(failed.output, "Runtime error 100 at 0000:0215.\r\n");
    RunResult shown = RunPixdumpOnTerminal(dir, {"--format=rgbds", "tiles", "0", "1"});
    // Searching backwards from position 0 can match only at the very start, so the output must
    // begin with cursor home and erase screen.
    EXPECT_EQ(shown.output.rfind("\x1b[H\x1b[2J", 0), 0u) << "without --quiet the screen is shown as before";
    RemoveTree(dir);
}

}  // namespace
