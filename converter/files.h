// File operations of the converter. Every failure is a run-time error stop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "../tilefile/safe_output.h"

// Opens the named file read-only and closes it again: true when that worked,
// the name is not empty and it does not name a directory.
bool FilePresent(const std::string& name);

// Reads go through a buffer of their own, so that a block costs a copy and
// not a system call.
constexpr size_t kInputBufferBytes = 65536;

struct InputFileRec {
    int fd = -1;
    size_t next = 0, end = 0;  // the unread part of buffer
    uint8_t buffer[kInputBufferBytes];
};

void OpenInput(InputFileRec& input, const std::string& name);
// A position before the first byte of the file is run-time error 131.
void PositionInput(InputFileRec& input, long position);
// Fewer than count bytes is run-time error 100.
void ReadInput(InputFileRec& input, uint8_t* bytes, size_t count);
void CloseInput(InputFileRec& input);
// Closes the input if it is open; never stops.
void ReleaseInput(InputFileRec& input);

// The output goes through the safe output of tilefile/ (safe_output.h): a
// temporary file beside the target, put in its place by CloseOutput, so that
// a stop never leaves half a file and an existing target stays as it was
// until the new one is complete. Lines are gathered and written in large
// pieces.
constexpr size_t kOutputBufferBytes = 65536;

struct OutputFileRec {
    int fd = -1;  // the temporary file, -1 when none is open
    SafeOutputRec safe;
    size_t used = 0;
    char buffer[kOutputBufferBytes];
};

void CreateOutput(OutputFileRec& output, const std::string& targetName);
void WriteOutputLine(OutputFileRec& output, std::string_view line);  // adds CR LF
void WriteOutputBytes(OutputFileRec& output, const void* bytes, size_t count);  // as they are
void CloseOutput(OutputFileRec& output);
// After a stop: closes and removes the temporary file; never stops itself.
void AbandonOutput(OutputFileRec& output);
