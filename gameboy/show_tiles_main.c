/* The tile-showing ROM of show_tiles.s in C: the first 256 8x8 blocks of a
 * tile file, converted by pixdump --format=c into my-tiles.c and my-tiles.h,
 * go to video memory, and the background map lays them out 20 to a row. */
#include <stdint.h>

#include "my-tiles.h"

#define REGISTER(address) (*(volatile uint8_t *)(address))
#define LY REGISTER(0xff44)
#define LCDC REGISTER(0xff40)
#define BGP REGISTER(0xff47)
#define SCY REGISTER(0xff42)
#define SCX REGISTER(0xff43)

void main(void)
{
    volatile uint8_t *vram = (volatile uint8_t *)0x8000;
    volatile uint8_t *map = (volatile uint8_t *)0x9800;
    uint16_t i;
    uint8_t x, y, tile = 0;

    while (LY < 144) {
    } /* the screen may only be switched off in vertical blank */
    LCDC = 0;
    for (i = 0; i < my_tiles_TILE_COUNT * 16; i++) vram[i] = my_tiles_tiles[i];
    for (y = 0; y < 18; y++)
        for (x = 0; x < 20; x++) map[y * 32 + x] = tile++;
    BGP = 0xe4; /* colour 3 darkest ... colour 0 lightest */
    SCY = 0;
    SCX = 0;
    LCDC = 0x91; /* display on, tiles at 0x8000, map at 0x9800, background on */
    for (;;) {
    }
}
