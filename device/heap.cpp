// A first-fit heap over one static arena, in 16-byte paragraphs. Block
// records live outside the arena, so every byte of it can be handed out.
#include <algorithm>

#include "runtime.h"

namespace {

constexpr uint32_t kParagraph = 16;
constexpr int kMaxBlocks = 64;
constexpr uint32_t kArenaLinear = 0x10000;  // where the arena lies in real-mode memory

alignas(16) uint8_t arena[kHeapArenaSize];

struct Block {
    uint32_t offset, size;
};

Block blocks[kMaxBlocks];  // in use, sorted by offset
int blockCount;

uint32_t RoundUp(uint32_t size) { return (size + kParagraph - 1) / kParagraph * kParagraph; }

// Start of the gap before block i (i == blockCount: the gap at the end).
uint32_t GapStart(int i) { return i == 0 ? 0 : blocks[i - 1].offset + blocks[i - 1].size; }
uint32_t GapEnd(int i) { return i == blockCount ? kHeapArenaSize : blocks[i].offset; }

}  // namespace

void* HeapAlloc(uint32_t size, uint32_t place) {
    uint32_t need = RoundUp(std::max<uint32_t>(size, 1));
    if (blockCount < kMaxBlocks) {
        for (int i = 0; i <= blockCount; ++i) {
            if (GapEnd(i) - GapStart(i) < need) continue;
            std::copy_backward(blocks + i, blocks + blockCount, blocks + blockCount + 1);
            blocks[i] = {GapStart(i), need};
            ++blockCount;
            return arena + blocks[i].offset;
        }
    }
    RuntimeErrorStop(kErrorHeapExhausted, place);
}

void HeapFree(void* block) {
    if (!block) return;
    auto offset = static_cast<uint32_t>(static_cast<uint8_t*>(block) - arena);
    for (int i = 0; i < blockCount; ++i) {
        if (blocks[i].offset != offset) continue;
        std::copy(blocks + i + 1, blocks + blockCount, blocks + i);
        --blockCount;
        return;
    }
}

uint32_t HeapMaxAvail() {
    uint32_t largest = 0;
    for (int i = 0; i <= blockCount; ++i) largest = std::max(largest, GapEnd(i) - GapStart(i));
    return blockCount < kMaxBlocks ? largest : 0;
}

void HeapReset() { blockCount = 0; }

uint32_t FarAddress(const void* pointer) {
    auto p = static_cast<const uint8_t*>(pointer);
    if (p < arena || p >= arena + kHeapArenaSize) return 0;
    uint32_t linear = kArenaLinear + static_cast<uint32_t>(p - arena);
    return ((linear >> 4) << 16) | (linear & 0xF);
}

uint8_t* NearPointer(uint32_t farAddress, uint32_t length) {
    uint32_t linear = (farAddress >> 16) * 16 + (farAddress & 0xFFFF);
    if (linear < kArenaLinear || linear - kArenaLinear > kHeapArenaSize ||
        length > kHeapArenaSize - (linear - kArenaLinear))
        return nullptr;
    return arena + (linear - kArenaLinear);
}
