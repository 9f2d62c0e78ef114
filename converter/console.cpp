/*
 * Keeps a screen of characters in memory, with a cursor that wraps and scrolls, and sends it to a
 * file descriptor. Writes mark a row dirty only when a cell really changes; on a terminal a
 * refresh sends the dirty rows and unmarks them, otherwise the whole text goes out once in
 * ConsoleFinish. The state is one shared record without a lock. ConsoleStart has to come first,
 * since it sets the descriptor, blanks the cells and puts the cursor on the screen.
 */
#include "console.h"

#include <unistd.h>

#include <chrono>
#include <cstring>

namespace {

struct ConsoleRec {
    char cells[kConsoleRows][kConsoleColumns];
    bool dirty[kConsoleRows];
    int column;  // cursor, from 1
    int row;
    int fd;
    bool terminal;
    bool clearPending;  // the terminal still has to be cleared
    bool shownOnce;
    int callsUntilClock;
    std::chrono::steady_clock::time_point lastRefresh;
};

ConsoleRec console{};

// Reading the clock on every question would cost more than a block's work.
constexpr int kCallsPerClockCheck = 16;

// Loops because write may take only part of the bytes. With descriptor -1 the first write fails,
// so nothing is sent.
void WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(console.fd, bytes.data(), bytes.size());
        if (n <= 0) return;  // the console is best effort; a closed terminal is not an error
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

int RowLength(int row) {
    int length = kConsoleColumns;
    while (length > 0 && console.cells[row][length - 1] == ' ') --length;
    return length;
}

int LastUsedRow() {
    int last = -1;
    for (int r = 0; r < kConsoleRows; ++r)
        if (RowLength(r) > 0) last = r;
    return last;
}

// For values from 0 up only. Digits are produced lowest first and appended in reverse; the do loop
// makes 0 come out as one digit.
void AppendNumber(std::string& out, int value) {
    char digits[16];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0) out += digits[--n];
}

void RefreshTerminal() {
    std::string out;
    // The clear has to precede the rows in the string, or it would wipe what they draw.
    if (console.clearPending) {
        out += "\x1b[H\x1b[2J";
        console.clearPending = false;
    }
    for (int r = 0; r < kConsoleRows; ++r) {
        if (!console.dirty[r]) continue;
        console.dirty[r] = false;
        out += "\x1b[";
        AppendNumber(out, r + 1);
        out += ";1H";
        out.append(console.cells[r], static_cast<size_t>(RowLength(r)));
        // Only the used part of the row was sent, so the rest is erased; a row that shrank from 10
        // characters to 4 would otherwise keep 6 old ones on the terminal.
        out += "\x1b[K";
    }
    WriteAll(out);
    console.shownOnce = true;
    console.lastRefresh = std::chrono::steady_clock::now();
}

void NewLine() {
    console.column = 1;
    if (console.row < kConsoleRows) {
        ++console.row;
        return;
    }
    // On the bottom row the cursor stays and the text moves up one row instead. The terminal is
    // not scrolled along with it, so every row has to be sent again.
    std::memmove(console.cells[0], console.cells[1], sizeof console.cells - sizeof console.cells[0]);
    std::memset(console.cells[kConsoleRows - 1], ' ', kConsoleColumns);
    for (bool& d : console.dirty) d = true;
}

}  // namespace

void ConsoleStart(int outputFd, bool terminal) {
    console.fd = outputFd;
    console.terminal = terminal;
    console.shownOnce = false;
    // Lets the very first ConsoleScreenDue question through the countdown.
    console.callsUntilClock = 1;
    ConsoleClear();
}

void ConsoleClear() {
    std::memset(console.cells, ' ', sizeof console.cells);
    // Nothing needs sending for the blank rows, because the pending clear empties the terminal
    // before the next rows are drawn.
    for (bool& d : console.dirty) d = false;
    console.column = 1;
    console.row = 1;
    console.clearPending = true;
}

void ConsoleGotoXY(int column, int row) {
    // A place off the screen leaves the cursor where it was, and ConsoleWriteAt then writes there.
    if (column < 1 || column > kConsoleColumns || row < 1 || row > kConsoleRows) return;
    console.column = column;
    console.row = row;
}

void ConsoleWrite(std::string_view text) {
    for (char c : text) {
        if (c == '\n') {
            NewLine();
            continue;
        }
        char& cell = console.cells[console.row - 1][console.column - 1];
        if (cell != c) {
            cell = c;
            console.dirty[console.row - 1] = true;
        }
        // Wraps as soon as column 80 is filled, not at the next character, so writing the last
        // cell of row 25 scrolls at once.
        if (++console.column > kConsoleColumns) NewLine();
    }
}

void ConsoleWriteLine(std::string_view text) {
    ConsoleWrite(text);
    NewLine();
}

void ConsoleWriteAt(int column, int row, std::string_view text) {
    ConsoleGotoXY(column, row);
    ConsoleWrite(text);
}

void ConsoleWriteNumberAt(int column, int row, int value) {
    char digits[12];
    int n = sizeof digits;
    bool negative = value < 0;
    // Negating as unsigned also works for the lowest int, whose magnitude an int cannot hold. Ten
    // digits and a sign fit in the 12 characters.
    unsigned magnitude = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[--n] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (negative) digits[--n] = '-';
    ConsoleWriteAt(column, row, std::string_view(digits + n, sizeof digits - n));
}

bool ConsoleScreenDue() {
    // After a question that gets past here, the next 15 return false without reading the clock.
    if (!console.terminal || --console.callsUntilClock > 0) return false;
    console.callsUntilClock = kCallsPerClockCheck;
    return !console.shownOnce ||
           std::chrono::steady_clock::now() - console.lastRefresh >= std::chrono::milliseconds(kRefreshIntervalMs);
}

void ConsoleShow() {
    if (console.terminal) RefreshTerminal();
}

std::string ConsoleText() {
    std::string text;
    int last = LastUsedRow();
    for (int r = 0; r <= last; ++r) {
        text.append(console.cells[r], static_cast<size_t>(RowLength(r)));
        text += '\n';
    }
    return text;
}

void ConsoleFinish(std::string_view report) {
    if (!console.terminal) {
        std::string text = ConsoleText();
        if (!report.empty()) {
            text += report;
            text += '\n';
        }
        WriteAll(text);
        return;
    }
    RefreshTerminal();
    // Leave the cursor below the screen text, so that the report and the
    // shell's prompt do not overwrite the last block shown.
    std::string out;
    int last = LastUsedRow();
    if (last >= 0) {
        // Row last + 1 is the last used one counted from 1, and the line feed steps below it,
        // scrolling if that is the terminal's bottom line.
        out += "\x1b[";
        AppendNumber(out, last + 1);
        out += ";1H\r\n";
    } else {
        out += "\x1b[H";
    }
    if (!report.empty()) {
        out += report;
        out += "\r\n";
    }
    WriteAll(out);
}
