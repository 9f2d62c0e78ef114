; A tiny Game Boy ROM that shows a tile set: the first 256 8x8 blocks of a
; tile file, converted by pixdump into tiles.asm, go to video memory, and the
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

	ld hl, #tiles + 2	; behind pixdump's byte count
	ld de, #0x8000
	ld bc, #4096		; 256 tiles of 16 bytes
copy_tiles:
	ld a, (hl+)
	ld (de), a
	inc de
	dec bc
	ld a, b
	or c
	jr nz, copy_tiles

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
