// Counting versions of the global allocation functions, so that a test can
// see whether code allocates: allocation_counter.cpp, linked into a test
// binary, replaces operator new and delete. Counting is on from the start; a
// test may turn it off around work of its own.
#pragma once

#include <atomic>

extern std::atomic<long> allocations, releases;
extern bool countingAllocations;
