// The console on a terminal: what the terminal shows at the end must be the
// screen that the plain-text run writes, and a long run must not flood it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "pixdump_harness.h"

namespace {

// Just enough of a terminal for what the console sends: printable text, CR,
// LF (scrolling at the bottom), ESC[H, ESC[r;cH, ESC[2J and ESC[K.
struct TerminalRec {
    std::string rows[25];
    int row = 0, column = 0;
    bool unknownSequence = false;
};

void LineFeed(TerminalRec& t) {
    if (t.row < 24) {
        ++t.row;
        return;
    }
    for (int r = 0; r < 24; ++r) t.rows[r] = t.rows[r + 1];
    t.rows[24].clear();
}

void Feed(TerminalRec& t, const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        char ch = bytes[i];
        if (ch == '\r') {
            t.column = 0;
        } else if (ch == '\n') {
            LineFeed(t);
        } else if (ch == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            size_t j = i + 2;
            std::string params;
            while (j < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';'))
                params += bytes[j++];
            char final = j < bytes.size() ? bytes[j] : '\0';
            if (final == 'H') {
                size_t semi = params.find(';');
                t.row = params.empty() ? 0 : std::stoi(params.substr(0, semi)) - 1;
                t.column = semi == std::string::npos ? 0 : std::stoi(params.substr(semi + 1)) - 1;
            } else if (final == 'J' && params == "2") {
                for (std::string& r : t.rows) r.clear();
            } else if (final == 'K' && params.empty()) {
                if (t.rows[t.row].size() > static_cast<size_t>(t.column)) t.rows[t.row].resize(t.column);
            } else {
                t.unknownSequence = true;
            }
            i = j;
        } else {
            std::string& r = t.rows[t.row];
            if (r.size() <= static_cast<size_t>(t.column)) r.resize(t.column + 1, ' ');
            r[t.column] = ch;
            if (++t.column >= 80) {
                t.column = 0;
                LineFeed(t);
            }
        }
    }
}

// The terminal's rows in the plain-text form, and the row of the cursor.
std::string Shown(const TerminalRec& t, int& lastRow) {
    lastRow = -1;
    for (int r = 0; r < 25; ++r)
        if (t.rows[r].find_last_not_of(' ') != std::string::npos) lastRow = r;
    std::string text;
    for (int r = 0; r <= lastRow; ++r) {
        std::string row = t.rows[r];
        row.erase(row.find_last_not_of(' ') + 1);
        text += row + "\n";
    }
    return text;
}

std::vector<std::vector<uint8_t>> Pattern(int count) {
    std::vector<std::vector<uint8_t>> blocks;
    for (int n = 0; n < count; ++n) {
        std::vector<uint8_t> block(64);
        for (int i = 0; i < 64; ++i) block[i] = static_cast<uint8_t>((n * 5 + i * 3) % 256);
        blocks.push_back(block);
    }
    return blocks;
}

struct TerminalCase {
    const char* what;
    int blocks;  // in the tile file
    std::vector<std::string> args;
    int status;
};

TEST(PixdumpTerminal, ShowsTheSameFinalScreenAsThePlainRun) {
    const TerminalCase cases[] = {
        {"a message", 2, {"tiles"}, 1},
        {"a few blocks", 4, {"tiles", "0", "3"}, 0},
        {"a stop with its report below the screen", 2, {"tiles", "0", "5"}, 1},
    };
    for (const TerminalCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = MakeScratchDir();
        WriteBytes(dir + "/tiles.til", TileFile(Pattern(c.blocks)));
        RunResult plain = RunPixdump(dir, c.args);
        RunResult shown = RunPixdumpOnTerminal(dir, c.args);
        EXPECT_EQ(plain.status, c.status);
        EXPECT_EQ(shown.status, c.status);
        EXPECT_EQ(shown.output.rfind("\x1b[H\x1b[2J", 0), 0u) << "the screen is cleared first";

        TerminalRec terminal;
        Feed(terminal, shown.output);
        EXPECT_FALSE(terminal.unknownSequence);
        int lastRow = 0;
        EXPECT_EQ(Shown(terminal, lastRow), plain.output);
        EXPECT_GT(terminal.row, lastRow) << "the cursor ends below the text, so a prompt overwrites nothing";
        RemoveTree(dir);
    }
}

TEST(PixdumpTerminal, ManyBlocksDoNotFloodTheTerminal) {
    std::string dir = MakeScratchDir();
    WriteBytes(dir + "/tiles.til", TileFile(Pattern(4096)));
    RunResult plain = RunPixdump(dir, {"tiles", "0", "4095"});
    RunResult shown = RunPixdumpOnTerminal(dir, {"tiles", "0", "4095"});
    EXPECT_EQ(shown.status, 0);
    TerminalRec terminal;
    Feed(terminal, shown.output);
    int lastRow = 0;
    EXPECT_EQ(Shown(terminal, lastRow), plain.output) << "the last block converted stays visible";
    // Mirroring every write would send some 8 MB; refreshing the changed rows
    // at a bounded rate sends a few KB per refresh.
    EXPECT_LT(shown.output.size(), 1000000u);
    RemoveTree(dir);
}

// The rows of the block display (5 to 22) as the plain-text lines of the
// screen, blanks at the ends dropped.
std::string DisplayRows(const std::string rows[], int first) {
    std::string text;
    for (int r = first; r < first + 18; ++r) {
        std::string row = rows[r];
        row.erase(row.find_last_not_of(' ') + 1);
        text += row + "\n";
    }
    return text;
}

// What writing the blocks one after another leaves on the screen's rows 5 to
// 22: the model the console must follow, block by block.
struct BlockScreenRec {
    std::string rows[18] = {};
    BlockScreenRec() {
        for (std::string& r : rows) r.assign(80, ' ');
    }
    void Number(int column, int row, int value) {
        std::string digits = std::to_string(value);
        rows[row - 5].replace(column - 1, digits.size(), digits);
    }
    void Write(const std::vector<uint8_t>& pixels) {
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                int p = pixels[r * 8 + c];
                Number(c + 1, r + 5, p);
                Number(c + 21, r + 5, p & 1);
                Number(c + 41, r + 5, (p >> 1) & 1);
            }
        for (int r = 0; r < 8; ++r) {
            int low = 0, high = 0;
            for (int c = 0; c < 8; ++c) {
                low |= (pixels[r * 8 + c] & 1) << (7 - c);
                high |= ((pixels[r * 8 + c] >> 1) & 1) << (7 - c);
            }
            Number(28, r + 15, low);
            Number(48, r + 15, high);
        }
    }
};

TEST(PixdumpTerminal, ScreensShownDuringALongRunAreScreensOfBlocks) {
    const int kBlocks = 32768;
    std::vector<std::vector<uint8_t>> blocks = Pattern(kBlocks);
    std::string dir = MakeScratchDir();
    WriteBytes(dir + "/tiles.til", TileFile(blocks));
    const std::vector<std::string> args = {"tiles", "0", std::to_string(kBlocks - 1)};
    RunResult plain = RunPixdump(dir, args);
    std::remove((dir + "/tiles.asm").c_str());

    // The stop has to land before the end of the run; a busy machine may
    // let a run finish first.
    StoppedRunResult stopped{};
    for (int attempt = 0; attempt < 5 && !stopped.midRun; ++attempt) {
        stopped = RunPixdumpOnTerminalStopped(dir, args, "tiles.asm");
        ASSERT_EQ(stopped.run.status, 0);
        if (!stopped.midRun) std::remove((dir + "/tiles.asm").c_str());
    }
    ASSERT_TRUE(stopped.midRun) << "no run could be stopped before its end";

    TerminalRec atStop, atEnd;
    Feed(atStop, stopped.atStop);
    Feed(atEnd, stopped.run.output);
    EXPECT_FALSE(atStop.unknownSequence || atEnd.unknownSequence);
    int lastRow = 0;
    EXPECT_EQ(Shown(atEnd, lastRow), plain.output);
    std::string banner = plain.output.substr(0, plain.output.find("\n\n") + 2);
    EXPECT_EQ(Shown(atStop, lastRow).substr(0, banner.size()), banner);

    std::string shownAtStop = DisplayRows(atStop.rows, 4), shownAtEnd = DisplayRows(atEnd.rows, 4);
    BlockScreenRec model;
    int stopBlock = -1;
    for (int n = 0; n < kBlocks; ++n) {
        model.Write(blocks[n]);
        if (stopBlock < 0 && DisplayRows(model.rows, 0) == shownAtStop) stopBlock = n;
    }
    EXPECT_GE(stopBlock, 0) << "the screen at the stop is the screen of no block:\n" << shownAtStop;
    EXPECT_EQ(shownAtEnd, DisplayRows(model.rows, 0)) << "the end shows the last block";
    RemoveTree(dir);
}

}  // namespace
