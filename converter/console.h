// The text console: an 80x25 screen that can be cleared and written at a
// column and row (from 1), standing in for the DOS text screen.
//
// Writes change only the screen's cells. On a terminal the changed rows are
// sent with cursor positioning when ConsoleShow is called (callers ask
// ConsoleScreenDue first, which keeps that to 25 times a second) and once
// more at the end. Otherwise nothing is written while the program runs and
// ConsoleFinish writes the final screen as plain text.
#pragma once

#include <string>
#include <string_view>

constexpr int kConsoleColumns = 80;
constexpr int kConsoleRows = 25;
constexpr int kRefreshIntervalMs = 40;

// outputFd receives everything (nothing at all when it is -1); terminal
// chooses the mirroring mode.
void ConsoleStart(int outputFd, bool terminal);
void ConsoleClear();
void ConsoleGotoXY(int column, int row);
// Writes at the cursor; wraps at the right edge and scrolls at the bottom.
void ConsoleWrite(std::string_view text);
void ConsoleWriteLine(std::string_view text = {});
void ConsoleWriteAt(int column, int row, std::string_view text);
void ConsoleWriteNumberAt(int column, int row, int value);
// True at most once per kRefreshIntervalMs, and only on a terminal: the
// first time it is asked, and then when the interval has passed since the
// screen was last shown.
bool ConsoleScreenDue();
// Sends what changed since the screen was last shown (on a terminal).
void ConsoleShow();
// Brings the output up to date and, when given, writes the report line below
// the screen text.
void ConsoleFinish(std::string_view report);

// The screen as plain text: trailing blanks and trailing empty rows dropped,
// each row ended by a line feed.
std::string ConsoleText();
