// The extended memory client: installation check, largest free block,
// allocate, release and block moves through the extended-memory driver.
// Sizes are in KB, moves in bytes; handle 0 is never valid. Failures come
// back as 0 or false, with the driver's code in XmsErrorCode.
#pragma once

#include <cstdint>

extern uint8_t XmsErrorCode;

// The unit's start-up: clears the text screen (on a terminal), forgets any
// driver entry and writes the two-line banner.
void XmsInitUnit();

bool XmsInstalled();
uint16_t XmsLargestFree();
uint16_t XmsAllocate(uint16_t kilobytes);
bool XmsRelease(uint16_t handle);
// Conventional memory to an extended block, and back.
bool XmsStore(const void* source, uint32_t length, uint16_t handle, uint32_t offset);
bool XmsFetch(uint16_t handle, uint32_t offset, uint32_t length, void* destination);
