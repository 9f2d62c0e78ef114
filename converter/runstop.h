// How pixdump ends early: the run-time error stop.
#pragma once

#include <cstdint>
#include <string>

// Every fatal end is thrown as ProgramEnd and caught in main, which shows the
// final screen, writes the line and returns the status.
#include "../tilefile/program_end.h"

// Fixed place codes of the failure sites (segment in the high 16 bits),
// shown as SSSS:OOOO in the report.
enum FailurePlace : uint32_t {
    kPlaceOpenInput = 0x0000'0142,
    kPlacePositionInput = 0x0000'0167,
    kPlaceCreateOutput = 0x0000'01A9,
    kPlaceWriteOutput = 0x0000'01D3,
    kPlaceReadBlock = 0x0000'0215,
    kPlaceCloseOutput = 0x0000'02E8,
    kPlaceCloseInput = 0x0000'0301,
    kPlaceHeap = 0x0000'0000,
};

constexpr int kErrorShortRead = 100;
constexpr int kErrorShortWrite = 101;
// DOS's "seek to a negative offset"; pixdump stops with it for a range start
// whose block would begin before the first byte of the file.
constexpr int kErrorNegativeSeek = 131;
constexpr int kErrorHeapExhausted = 203;

// "Runtime error NNN at SSSS:OOOO."
std::string RuntimeErrorLine(int code, uint32_t place);
[[noreturn]] void RuntimeErrorStop(int code, uint32_t place);

// DOS error numbers for host errno values (2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, ...).
int DosErrorFromErrno(int error);
