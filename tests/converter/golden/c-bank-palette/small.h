// Game Boy tiles for GBDK, written by pixdump
// blocks 0 to 3 of small.til, 16 bytes each: the 2-bit-per-pixel rows, top first
#ifndef MY_TILES_H
#define MY_TILES_H

#include <stdint.h>
#include <gb/gb.h>

#define my_tiles_TILE_COUNT 4

BANKREF_EXTERN(my_tiles_tiles)
extern const uint8_t my_tiles_tiles[];
extern const uint16_t my_tiles_palette[4];

#endif
