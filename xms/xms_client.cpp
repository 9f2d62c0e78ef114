/*
 * Turns extended-memory operations into register requests for the driver in xms_driver. Queries,
 * allocation, release and moves first pass through Prologue, which clears the error code and looks
 * for a driver if no entry is stored yet, then through Request, which makes the call and keeps the
 * error number. Moves also fill one shared 16-byte record that the driver reads during the call,
 * so two moves must not run at once.
 */
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "../device/runtime.h"
#include "xms.h"
#include "xms_driver.h"

uint8_t XmsErrorCode;

namespace {

struct FarCode {
    uint16_t segment, offset;
};

FarCode XmsEntry;

// The driver's move structure, little-endian and packed: length, source
// handle and offset, destination handle and offset.
uint8_t XmsMoveRecord[16];

void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
    Put16(p, static_cast<uint16_t>(v));
    Put16(p + 2, static_cast<uint16_t>(v >> 16));
}

// Shared prologue: false when no driver can be found.
bool Prologue() {
    // Stays 0 when no driver is found, so a failure with code 0 means nobody answered, not that a
    // request was refused.
    XmsErrorCode = 0;
    return XmsEntry.segment != 0 || XmsInstalled();
}

XmsRegisters Request(uint8_t function, uint16_t dx) {
    XmsRegisters regs{static_cast<uint16_t>(function << 8), 0, dx, XmsMoveRecord};
    XmsDriverCall(regs);
    // BX holds an error number only when AX comes back 0.
    if (regs.ax == 0) XmsErrorCode = static_cast<uint8_t>(regs.bx);
    return regs;
}

bool Move(uint32_t length, uint16_t sourceHandle, uint32_t sourceOffset, uint16_t destHandle,
          uint32_t destOffset) {
    if (!Prologue()) return false;
    Put32(XmsMoveRecord, length);
    Put16(XmsMoveRecord + 4, sourceHandle);
    Put32(XmsMoveRecord + 6, sourceOffset);
    Put16(XmsMoveRecord + 10, destHandle);
    Put32(XmsMoveRecord + 12, destOffset);
    return Request(0x0B, 0).ax != 0;
}

}  // namespace

void XmsInitUnit() {
    // Redirected output gets the banner without escape codes.
    if (isatty(STDOUT_FILENO)) std::fputs("\x1b[2J\x1b[H", stdout);
    XmsEntry = {0, 0};
    XmsErrorCode = 0;
    std::puts("XMS client 1.0 - extended memory for the windowing toolkit");
    std::puts("Keeps the screen under dialog boxes in extended memory");
    std::fflush(stdout);
}

bool XmsInstalled() {
    XmsErrorCode = 0;
    uint16_t ax = 0x4300, es = 0, bx = 0;
    XmsMultiplex(ax, es, bx);
    if ((ax & 0xFF) == 0x80) {
        ax = 0x4310;
        XmsMultiplex(ax, es, bx);
        XmsEntry = {es, bx};
    }
    return XmsEntry.segment != 0;
}

uint16_t XmsLargestFree() {
    if (!Prologue()) return 0;
    return Request(0x08, 0).ax;
}

uint16_t XmsAllocate(uint16_t kilobytes) {
    if (!Prologue()) return 0;
    XmsRegisters regs = Request(0x09, kilobytes);
    return regs.ax != 0 ? regs.dx : 0;
}

bool XmsRelease(uint16_t handle) {
    if (!Prologue()) return false;
    return Request(0x0A, handle).ax != 0;
}

// Handle 0 stands for conventional memory, and the offset field then carries the address itself.
bool XmsStore(const void* source, uint32_t length, uint16_t handle, uint32_t offset) {
    return Move(length, 0, FarAddress(source), handle, offset);
}

bool XmsFetch(uint16_t handle, uint32_t offset, uint32_t length, void* destination) {
    return Move(length, handle, offset, 0, FarAddress(destination));
}
