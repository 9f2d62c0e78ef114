// The console on a terminal: what the terminal shows at the end must be the
// screen that the plain-text run writes, and a long run must not flood it.
#include <gtest/gtest.h>

#include <cctype>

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
        {"a message", 2, {"tiles"}, 0},
        {"a few blocks", 4, {"tiles", "0", "3"}, 0},
        {"a stop with its report below the screen", 2, {"tiles", "0", "5"}, 100},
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

}  // namespace
