// File operations of the converter. Every failure is a run-time error stop.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Opens the named file read-only and closes it again: true when that worked,
// the name is not empty and it does not name a directory.
bool FilePresent(const std::string& name);

struct InputFileRec {
    std::FILE* file;
};

void OpenInput(InputFileRec& input, const std::string& name);
// A position before the first byte of the file is run-time error 131.
void PositionInput(InputFileRec& input, long position);
// Fewer than count bytes is run-time error 100.
void ReadInput(InputFileRec& input, uint8_t* bytes, size_t count);
void CloseInput(InputFileRec& input);

// The output is written to a temporary file beside the target and renamed
// into place by CloseOutput, so that a stop never leaves half a file and an
// existing target stays as it was until the new one is complete.
struct OutputFileRec {
    std::FILE* file;
    std::string targetName;
    std::string tempName;
};

void CreateOutput(OutputFileRec& output, const std::string& targetName);
void WriteOutputLine(OutputFileRec& output, std::string_view line);  // adds CR LF
void CloseOutput(OutputFileRec& output);
// After a stop: closes and removes the temporary file; never stops itself.
void AbandonOutput(OutputFileRec& output);
