// Ordinary memory standing in for an extended-memory driver. Blocks come from
// one pool of the configured size; the largest free block is what is left.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../device/runtime.h"
#include "xms_driver.h"

namespace {

constexpr int kHandles = 32;
constexpr uint16_t kEntrySegment = 0xC800;  // any non-zero far address will do
constexpr uint16_t kEntryOffset = 0x0010;

struct Driver {
    bool configured;
    bool installed;
    uint32_t totalKb;
    uint32_t usedKb;
    std::vector<uint8_t> blocks[kHandles + 1];  // index = handle; empty = free
    // This flag decides whether a handle is taken: a block of 0 KB is an empty vector yet still
    // holds its handle.
    bool inUse[kHandles + 1];
};

Driver driver;

// Reads the environment once; later changes go unseen until XmsDriverReset clears the configured
// flag.
void Configure() {
    if (driver.configured) return;
    driver.configured = true;
    driver.installed = true;
    driver.totalKb = kXmsDefaultKilobytes;
    if (const char* setting = std::getenv("TESSARY_XMS_KB")) {
        if (std::strcmp(setting, "none") == 0) {
            driver.installed = false;
        } else {
            char* end = nullptr;
            unsigned long kb = std::strtoul(setting, &end, 10);
            // The whole setting must be a number: "512" gives 512 KB, while "512k" keeps the
            // default. The cap keeps sizes within the 16-bit registers that report them.
            if (end != setting && *end == '\0') driver.totalKb = kb > 65535 ? 65535 : static_cast<uint32_t>(kb);
        }
    }
}

// The top byte is widened to unsigned first, since shifting a value of 80h or more by 24 would not
// fit a signed int.
uint32_t Get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void Fail(XmsRegisters& regs, uint8_t code) {
    regs.ax = 0;
    regs.bx = code;
}

void Succeed(XmsRegisters& regs) { regs.ax = 1; }

// Resolves one side of a move: a handle's block or conventional memory.
uint8_t* Resolve(uint16_t handle, uint32_t offset, uint32_t length, bool& badHandle) {
    badHandle = false;
    if (handle == 0) return NearPointer(offset, length);
    if (handle > kHandles || !driver.inUse[handle]) {
        badHandle = true;
        return nullptr;
    }
    std::vector<uint8_t>& block = driver.blocks[handle];
    // Testing the offset first keeps the subtraction from wrapping. In a 1024-byte block, offset
    // 1000 leaves 24 bytes, so length 24 passes and 26 is refused.
    if (offset > block.size() || length > block.size() - offset) return nullptr;
    return block.data() + offset;
}

// Checks length, then source, then destination; the first failure sets the error code and nothing
// is copied.
void MoveBlock(XmsRegisters& regs) {
    const uint8_t* r = regs.moveRecord;
    uint32_t length = Get32(r);
    if (length & 1) return Fail(regs, kXmsBadLength);
    bool badHandle;
    uint8_t* source = Resolve(Get16(r + 4), Get32(r + 6), length, badHandle);
    if (!source) return Fail(regs, badHandle ? kXmsBadSourceHandle : kXmsBadSourceOffset);
    uint8_t* dest = Resolve(Get16(r + 10), Get32(r + 12), length, badHandle);
    if (!dest) return Fail(regs, badHandle ? kXmsBadDestHandle : kXmsBadDestOffset);
    // Both sides may lie in the same block and overlap, which memcpy does not allow.
    std::memmove(dest, source, length);
    Succeed(regs);
}

}  // namespace

void XmsMultiplex(uint16_t& ax, uint16_t& es, uint16_t& bx) {
    Configure();
    // AX stays 4300h, so its low byte is 0 and XmsInstalled finds no driver.
    if (!driver.installed) return;  // nobody answers the multiplex call
    if (ax == 0x4300) {
        ax = 0x4380;
    } else if (ax == 0x4310) {
        es = kEntrySegment;
        bx = kEntryOffset;
    }
}

void XmsDriverCall(XmsRegisters& regs) {
    Configure();
    switch (regs.ax >> 8) {
    case 0x08: {
        // Cannot wrap: allocation never takes more than is left, so usedKb stays within totalKb.
        uint32_t free = driver.totalKb - driver.usedKb;
        if (free == 0) return Fail(regs, kXmsOutOfMemory);
        regs.ax = static_cast<uint16_t>(free);
        regs.dx = static_cast<uint16_t>(free);
        return;
    }
    case 0x09: {
        if (regs.dx > driver.totalKb - driver.usedKb) return Fail(regs, kXmsOutOfMemory);
        // Takes the lowest free handle, starting at 1 because 0 means conventional memory.
        for (uint16_t h = 1; h <= kHandles; ++h) {
            if (driver.inUse[h]) continue;
            driver.inUse[h] = true;
            driver.blocks[h].assign(size_t(regs.dx) * 1024, 0);
            driver.usedKb += regs.dx;
            // DX carries the size in and the handle out, so it is overwritten only after the block
            // and usedKb have used the size.
            regs.dx = h;
            return Succeed(regs);
        }
        return Fail(regs, kXmsOutOfHandles);
    }
    case 0x0A: {
        uint16_t h = regs.dx;
        if (h == 0 || h > kHandles || !driver.inUse[h]) return Fail(regs, kXmsBadHandle);
        // The block's size is the only record of how many KB it took, so it must be read before
        // the clear.
        driver.usedKb -= static_cast<uint32_t>(driver.blocks[h].size() / 1024);
        driver.blocks[h].clear();
        driver.blocks[h].shrink_to_fit();
        driver.inUse[h] = false;
        return Succeed(regs);
    }
    case 0x0B:
        return MoveBlock(regs);
    default:
        return Fail(regs, kXmsNotImplemented);
    }
}

void XmsDriverReset() {
    for (int h = 0; h <= kHandles; ++h) {
        driver.blocks[h].clear();
        driver.inUse[h] = false;
    }
    driver.usedKb = 0;
    // Without this, Configure would return at once and keep the old settings.
    driver.configured = false;
    Configure();
}
