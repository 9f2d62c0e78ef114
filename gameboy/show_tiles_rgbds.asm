; The tile-showing ROM of show_tiles.s for RGBDS: the first 256 8x8 blocks
; of a tile file go to video memory and the background map lays them out 20
; to a row (tile 0 at the top left). The tiles come from pixdump's
; --format=rgbds output, tiles.asm, or with -DBINARY_TILES from its
; --format=2bpp output, tiles.2bpp, by INCBIN. The label stem is my_tiles.
;   rgbasm [-DBINARY_TILES] -o show_tiles.o show_tiles_rgbds.asm
;   rgblink -o tiles.gb show_tiles.o && rgbfix -v -p 0xff tiles.gb

SECTION "Header", ROM0[$100]
	nop
	jp Start
	ds $150 - @, 0		; the cartridge header, filled in by rgbfix

SECTION "Start", ROM0[$150]
Start:
	di
	ld sp, $fffe
.waitVblank			; the screen may only be switched off in vertical blank
	ldh a, [$ff44]		; LY
	cp 144
	jr c, .waitVblank
	xor a
	ldh [$ff40], a		; LCDC: display off

	ld hl, my_tiles_tiles
	ld de, $8000
	ld bc, my_tiles_tiles_end - my_tiles_tiles
.copyTiles
	ld a, [hl+]
	ld [de], a
	inc de
	dec bc
	ld a, b
	or c
	jr nz, .copyTiles

	ld hl, $9800		; background map, 32 entries a row
	xor a
	ld d, 18
.mapRow
	ld e, 20
.mapCell
	ld [hl+], a
	inc a
	dec e
	jr nz, .mapCell
	ld bc, 12		; the 12 entries of the row beyond the screen
	add hl, bc
	dec d
	jr nz, .mapRow

	ld a, %11100100		; BGP: colour 3 darkest ... colour 0 lightest
	ldh [$ff47], a
	xor a
	ldh [$ff42], a		; SCY
	ldh [$ff43], a		; SCX
	ld a, $91		; display on, tiles at $8000, map at $9800, background on
	ldh [$ff40], a
.idle
	halt
	nop
	jr .idle

IF DEF(BINARY_TILES)
SECTION "Tiles", ROM0
my_tiles_tiles::
	INCBIN "tiles.2bpp"
my_tiles_tiles_end::
DEF my_tiles_TILE_COUNT EQU 256
ELSE
	INCLUDE "tiles.asm"
ENDC
	ASSERT my_tiles_TILE_COUNT == 256
	ASSERT my_tiles_tiles_end - my_tiles_tiles == 256 * 16
