// The run time: how the program ends, the run-time error stop, and the heap.
#pragma once

#include <cstdint>
#include <string>

// Every fatal end of the program is thrown as ProgramEnd and caught in main,
// which leaves graphics mode, writes the line (if any) and returns the status.
#include "../tilefile/program_end.h"

[[noreturn]] void EndProgram(std::string line, int status);

// "Runtime error NNN at SSSS:OOOO." with the error number as exit status.
// place is a fixed code per failure site: segment in the high 16 bits.
[[noreturn]] void RuntimeErrorStop(int code, uint32_t place);
std::string RuntimeErrorLine(int code, uint32_t place);

constexpr int kErrorShortRead = 100;
constexpr int kErrorShortWrite = 101;
constexpr int kErrorHeapExhausted = 203;

// The heap: one fixed arena standing in for the real-mode heap, so that the
// largest free block means the same as it did there. Exhausting it is
// run-time error 203. The arena also serves as the program's conventional
// memory: far addresses handed to the extended-memory driver point into it.
constexpr uint32_t kHeapArenaSize = 393216;  // 384 KB

void* HeapAlloc(uint32_t size, uint32_t place);
void HeapFree(void* block);
uint32_t HeapMaxAvail();  // bytes of the largest block HeapAlloc could return
void HeapReset();         // tests: forget every allocation

// Real-mode far addresses (segment:offset) of bytes in the arena; 0 for a
// pointer outside it. NearPointer returns nullptr for an address outside.
uint32_t FarAddress(const void* pointer);
uint8_t* NearPointer(uint32_t farAddress, uint32_t length);
