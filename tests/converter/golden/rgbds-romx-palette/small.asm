; Game Boy tiles for RGBDS, written by pixdump
; blocks 1 to 2 of small.til, 16 bytes each: the 2-bit-per-pixel rows, top first

SECTION "_8x16 tiles", ROMX, BANK[2]
_8x16_tiles::
	db $00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00
	db $55,$33,$55,$33,$80,$00,$00,$01,$80,$80,$00,$00,$00,$00,$fe,$ff
_8x16_tiles_end::

; Game Boy Color palette: colour-table entries 0 to 3 as RGB555
_8x16_palette::
	dw $0ef7, $0aaf, $0648, $01e0

DEF _8x16_TILE_COUNT EQU 2
