; A tiny Game Boy ROM that shows a tile set: the 8x8 blocks of a tile file
; that pixdump converted into tiles.asm (as many as its byte count gives, at
; most 256) go to video memory, the tiles after them stay blank, and the
; background map lays them out 20 to a row across the 20 x 18 tile screen
; (tile 0 at the top left; after tile 255 the count starts again at 0).
; The palette register maps colour 0 to the lightest shade, 3 to the darkest,
; as the editor shows them.
	.area _HEADER (ABS)
	.org 0x100
	nop
	jp start

	.org 0x150
start:
	di
	ld sp, #0xfffe
wait_vblank:			; the screen may only be switched off in vertical blank
	ldh a, (0x44)		; LY
	cp #144
	jr c, wait_vblank
	xor a
	ldh (0x40), a		; LCDC: display off

	ld hl, #0x8000		; all 256 tiles blank (colour 0) first
	ld bc, #4096
clear_tiles:
	xor a
	ld (hl+), a
	dec bc
	ld a, b
	or c
	jr nz, clear_tiles

	ld hl, #tiles		; pixdump's byte count, then the bytes
	ld a, (hl+)
	ld c, a
	ld a, (hl+)
	ld b, a
	cp #0x10		; at most the 4096 bytes of 256 tiles
	jr c, count_ok
	ld bc, #4096
count_ok:
	ld a, b
	or c
	jr z, tiles_done
	ld de, #0x8000
copy_tiles:
	ld a, (hl+)
	ld (de), a
	inc de
	dec bc
	ld a, b
	or c
	jr nz, copy_tiles
tiles_done:

	ld hl, #0x9800		; background map, 32 entries a row
	xor a
	ld d, #18
map_row:
	ld e, #20
map_cell:
	ld (hl+), a
	inc a
	dec e
	jr nz, map_cell
	ld bc, #12		; the 12 entries of the row beyond the screen
	add hl, bc
	dec d
	jr nz, map_row

	ld a, #0xe4		; BGP: colour 3 darkest ... colour 0 lightest
	ldh (0x47), a
	xor a
	ldh (0x42), a		; SCY
	ldh (0x43), a		; SCX
	ld a, #0x91		; display on, tiles at 0x8000, map at 0x9800, background on
	ldh (0x40), a
idle:
	halt
	nop
	jr idle

	.include "tiles.asm"
