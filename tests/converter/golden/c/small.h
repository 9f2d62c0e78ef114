// Game Boy tiles for GBDK, written by pixdump
// blocks 0 to 3 of small.til, 16 bytes each: the 2-bit-per-pixel rows, top first
#ifndef SMALL_H
#define SMALL_H

#include <stdint.h>

#define small_TILE_COUNT 4

extern const uint8_t small_tiles[];

#endif
