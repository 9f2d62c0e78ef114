; Game Boy tiles for RGBDS, written by pixdump
; blocks 0 to 3 of small.til, 16 bytes each: the 2-bit-per-pixel rows, top first

SECTION "small tiles", ROM0
small_tiles::
	db $ff,$ff,$ff,$ff,$ff,$ff,$ff,$ff,$ff,$ff,$ff,$ff,$ff,$ff,$ff,$ff
	db $00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00
	db $55,$33,$55,$33,$80,$00,$00,$01,$80,$80,$00,$00,$00,$00,$fe,$ff
	db $55,$66,$55,$66,$55,$66,$55,$66,$55,$66,$55,$66,$55,$66,$55,$66
small_tiles_end::

DEF small_TILE_COUNT EQU 4
