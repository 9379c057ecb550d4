// The first sector of littleintro.img: a FAT12 boot record for a 1.44 MB floppy.
// The BIOS loads it at 0000:7C00h (or 07C0:0000h); it reads the stub (the reserved
// sectors after it) to STUB_ADDRESS, checks the stub's sum, and jumps to it with DL
// the boot drive and SI the address of readSector, through which the stub finds
// and reads LITTLE.COM on the FAT.
//
// Only 8086 instructions (.arch i8086), so that the stub can still tell an older PC
// that it needs a 386. A floppy (drive below 80h, a CD's floppy emulation too) is
// read by the BPB's geometry: the BIOS reports the drive's, not the disk's (a 2.88 MB
// drive holding a 1.44 MB disk). A hard disk (a USB stick, mostly) is read by LBA
// where int 13h has the extensions, else by the geometry AH=08h reports for it.
// A read that fails (a floppy's first, while its motor spins up) is retried after a
// reset of the drive, with its own sector, drive and buffer; after the last try one
// line says so.
#include "Layout.h"
    .code16
    .arch i8086
    .section .text
    .globl _start
_start:
    jmp main
    nop

// The BIOS parameter block. make_image.py fills in the reserved sectors (1 + the
// stub's) and the stub's sum; the rest is a standard 1.44 MB floppy.
    .ascii "LITTLE  "
bytesPerSector:    .word SECTOR_BYTES
sectorsPerCluster: .byte 1
reservedSectors:   .word 1
fatCount:          .byte 2
rootEntries:       .word 224
totalSectors:      .word 2880
mediaType:         .byte 0xF0
sectorsPerFat:     .word 9
sectorsPerTrack:   .word 18
heads:             .word 2
hiddenSectors:     .long 0
totalSectors32:    .long 0
driveNumber:       .byte 0
                   .byte 0
bootSignature:     .byte 0x29
volumeId:          .long 0x4C49544C
volumeLabel:       .ascii "LITTLEINTRO"
fileSystem:        .ascii "FAT12   "
// The sum of the stub's words, modulo 65536, filled in by make_image.py.
stubChecksum:      .word 0
useLba:            .byte 0

    .set TRIES, 4

main:
    ljmp $0, $normalized         // CS = 0 whichever way the BIOS came in
normalized:
    cli
    xorw %ax, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %ss
    movw $STACK_TOP, %sp
    sti
    cld
    movb %dl, driveNumber
    testb $0x80, %dl
    jz readStub
    movb $0x41, %ah              // the extensions: BX AA55h back, and bit 0 of CX for AH=42h
    movw $0x55AA, %bx
    int $0x13
    jc chsGeometry
    cmpw $0xAA55, %bx
    jne chsGeometry
    testb $1, %cl
    jz chsGeometry
    incb useLba
    jmp readStub
chsGeometry:
    movb $0x08, %ah
    movb driveNumber, %dl
    int $0x13
    jc readStub
    andw $0x3F, %cx
    jz readStub
    movw %cx, sectorsPerTrack
    movb %dh, %dl
    xorb %dh, %dh
    incw %dx
    movw %dx, heads

readStub:
    xorw %ax, %ax
    movw %ax, %es
    movw reservedSectors, %cx
    decw %cx
    movw $STUB_ADDRESS, %bx
    incw %ax
1:  call readSector
    jc cannotRead
    incw %ax
    addw $SECTOR_BYTES, %bx
    loop 1b
    movw $STUB_ADDRESS, %si
    movw reservedSectors, %cx
    decw %cx
    movb %cl, %ch                // 256 words a sector
    xorb %cl, %cl
    xorw %dx, %dx
2:  lodsw
    addw %ax, %dx
    loop 2b
    cmpw stubChecksum, %dx
    jne damaged
    movb driveNumber, %dl
    movw $readSector, %si
    ljmp $0, $STUB_ADDRESS

// readSector: sector AX of the disk (counted from 0) to ES:BX. Carry set when
// every try failed. Keeps every register.
    .globl readSector
readSector:
    push %ax
    push %cx
    push %dx
    push %si
    push %di
    push %bp
    movw %sp, %bp
    movw $TRIES, %di
tryRead:
    movw 10(%bp), %ax            // the sector again, whatever the last try left in AX
    cmpb $0, useLba
    je readByChs
    xorw %dx, %dx                // the disk address packet: 16 bytes, 1 sector to ES:BX, LBA AX
    push %dx
    push %dx
    push %dx
    push %ax
    push %es
    push %bx
    incw %dx
    push %dx
    movb $0x10, %dl
    push %dx
    movw %sp, %si
    movb $0x42, %ah
    movb driveNumber, %dl
    int $0x13
    movw %bp, %sp
    jmp tried
readByChs:
    // sector = (cylinder × heads + head) × sectorsPerTrack + (CHS sector − 1)
    xorw %dx, %dx
    divw sectorsPerTrack
    movb %dl, %cl
    incb %cl                     // CL bits 0-5: the sector, from 1
    xorw %dx, %dx
    divw heads
    movb %al, %ch                // CH: the cylinder's low 8 bits, CL bits 6-7 its top 2
    rorb $1, %ah
    rorb $1, %ah
    andb $0xC0, %ah
    orb %ah, %cl
    movb %dl, %dh
    movb driveNumber, %dl
    movw $0x0201, %ax
    int $0x13
tried:
    jnc 1f
    xorb %ah, %ah                // reset the drive, whatever it answers, and try again
    movb driveNumber, %dl
    int $0x13
    decw %di
    jnz tryRead
    stc
1:  pop %bp
    pop %di
    pop %si
    pop %dx
    pop %cx
    pop %ax
    ret

cannotRead:
    movw $cannotReadText, %si
    jmp 1f
damaged:
    movw $damagedText, %si
1:  lodsb
    orb %al, %al
    jz 2f
    movb $0x0E, %ah
    movw $7, %bx
    int $0x10
    jmp 1b
2:  hlt                          // interrupts on: Ctrl+Alt+Del still restarts
    jmp 2b

cannotReadText: .asciz "\r\nThe disk cannot be read. Ctrl+Alt+Del restarts the PC."
damagedText:    .asciz "\r\nThe disk's boot code is damaged. Ctrl+Alt+Del restarts the PC."

    .org 510
    .byte 0x55, 0xAA
