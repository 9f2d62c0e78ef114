; The least start-up a C program needs on the Game Boy, for sdcc's sm83
; code: the entry at 0x100, a stack, the copy of initialised data into RAM,
; then main. The areas are named in the order the linker is to place them.
	.module crt0
	.globl _main
	.globl s__INITIALIZER, l__INITIALIZER, s__INITIALIZED

	.area _HEADER (ABS)
	.org 0x100
	nop
	jp init

	.org 0x150
init:
	di
	ld sp, #0xe000
	ld hl, #s__INITIALIZER	; initial values of initialised variables
	ld de, #s__INITIALIZED
	ld bc, #l__INITIALIZER
copy_data:
	ld a, b
	or c
	jr z, run_main
	ld a, (hl+)
	ld (de), a
	inc de
	dec bc
	jr copy_data
run_main:
	call _main
idle:
	halt
	nop
	jr idle

	.area _HOME
	.area _CODE
	.area _INITIALIZER
	.area _GSINIT
	.area _GSFINAL
	.area _DATA
	.area _INITIALIZED
	.area _BSS
	.area _HEAP
