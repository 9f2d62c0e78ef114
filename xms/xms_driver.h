// The stand-in for an extended-memory driver: ordinary memory behind the
// driver's request interface. TESSARY_XMS_KB gives its size in KB ("none":
// no driver installed), read when the driver is first looked for.
#pragma once

#include <cstdint>

// Standard error numbers that the driver returns in BL.
constexpr uint8_t kXmsNotImplemented = 0x80;
constexpr uint8_t kXmsOutOfMemory = 0xA0;
constexpr uint8_t kXmsOutOfHandles = 0xA1;
constexpr uint8_t kXmsBadHandle = 0xA2;
constexpr uint8_t kXmsBadSourceHandle = 0xA3;
constexpr uint8_t kXmsBadSourceOffset = 0xA4;
constexpr uint8_t kXmsBadDestHandle = 0xA5;
constexpr uint8_t kXmsBadDestOffset = 0xA6;
constexpr uint8_t kXmsBadLength = 0xA7;

constexpr uint16_t kXmsDefaultKilobytes = 16384;

struct XmsRegisters {
    uint16_t ax, bx, dx;
    const uint8_t* moveRecord;  // DS:SI for function 0Bh
};

// INT 2Fh: AX = 4300h answers AL = 80h when installed; 4310h gives ES:BX.
void XmsMultiplex(uint16_t& ax, uint16_t& es, uint16_t& bx);
// The far call to the driver's entry, function number in AH.
void XmsDriverCall(XmsRegisters& regs);
// Tests: drop all blocks and read TESSARY_XMS_KB again.
void XmsDriverReset();
