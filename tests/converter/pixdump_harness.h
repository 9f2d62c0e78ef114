// Runs the real pixdump binary in a scratch folder and reads what it left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../scratch_files.h"

struct RunResult {
    int status;          // exit status, or -1 when it did not exit normally
    std::string output;  // everything written to standard output
    std::string errors;  // and to standard error (RunPixdump; on a terminal both are in output)
};

std::string ReadText(const std::string& path);
bool Exists(const std::string& path);
// Every file and folder below dir, as paths relative to it, sorted.
std::vector<std::string> ListTree(const std::string& dir);

// A tile file: 768 colour-table bytes (i % 64) and the given blocks.
std::vector<uint8_t> TileFile(const std::vector<std::vector<uint8_t>>& blocks);

// How a run is set up beyond its folder and arguments.
struct RunSetting {
    std::vector<std::string> environment;  // NAME=value, added for the run
    bool failIo = false;                   // tests/faults' libfail_io.so preloaded
    int uid = -1, gid = -1;                // run as this user and group (needs root)
};

// Runs pixdump with the arguments in dir, standard output into a pipe.
RunResult RunPixdump(const std::string& dir, const std::vector<std::string>& args, const RunSetting& setting = {});
// The same on a pseudo-terminal of 80x25; output holds the raw bytes.
RunResult RunPixdumpOnTerminal(const std::string& dir, const std::vector<std::string>& args);

// The same, stopped (SIGSTOP) as soon as it has written anything to the
// terminal and resumed once that output has been read: atStop holds what it
// had written by the stop; midRun is true when it was stopped before it had
// put outputFile (relative to dir) in place, that is before its end.
struct StoppedRunResult {
    RunResult run;
    std::string atStop;
    bool midRun;
};
StoppedRunResult RunPixdumpOnTerminalStopped(const std::string& dir, const std::vector<std::string>& args,
                                             const std::string& outputFile);

// Runs a program found on PATH (or named by a path) with its output discarded unless it fails,
// in which case the output goes to errors. Returns the exit status, 127 when
// the program was not found.
int RunTool(const std::string& dir, const std::vector<std::string>& argv, std::string& errors);
bool OnPath(const std::string& program);
