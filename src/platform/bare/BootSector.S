// The first sector of littleintro.img: a FAT12 boot record for a 1.44 MB floppy.
// The BIOS loads it at 0000:7C00h; it reads the stub (the reserved sectors after
// it) to 0000:0500h and the LITTLE.COM file (contiguous, from the first data
// cluster) to 0000:2000h, and jumps to the stub with DL the boot drive.
//
// Only 8086 instructions (.arch i8086), so that the stub can still tell an older PC
// that it needs a 386. Sectors are read one at a time by cylinder, head and sector
// from the geometry the BIOS reports (the BPB's when it reports none), with three
// tries each: a USB stick that the firmware shows as a floppy or a hard disk reads
// the same way.
    .code16
    .arch i8086
    .section .text
    .globl _start
_start:
    jmp main
    nop

// The BIOS parameter block. make_image.py fills in the reserved sectors (1 + the
// stub's) and the file's place; the rest is a standard 1.44 MB floppy.
    .ascii "LITTLE  "
bytesPerSector:    .word 512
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
// Offset 62: where LITTLE.COM lies, filled in by make_image.py.
comSector:         .word 0
comSectors:        .word 0

    .set STUB_ADDRESS, 0x0500
    .set COM_ADDRESS, 0x2000

main:
    cli
    xorw %ax, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %ss
    movw $0x7C00, %sp
    sti
    cld
    movb %dl, driveNumber
    // The geometry as the BIOS sees the drive, when it says.
    movb $0x08, %ah
    int $0x13
    jc 1f
    andw $0x3F, %cx
    jz 1f
    movw %cx, sectorsPerTrack
    movb %dh, %dl
    xorb %dh, %dh
    incw %dx
    movw %dx, heads
1:  xorw %ax, %ax
    movw %ax, %es
    movw $1, %ax
    movw reservedSectors, %cx
    decw %cx
    movw $STUB_ADDRESS, %bx
    call readSectors
    movw comSector, %ax
    movw comSectors, %cx
    movw $COM_ADDRESS, %bx
    call readSectors
    movb driveNumber, %dl
    ljmp $0, $STUB_ADDRESS

// Reads CX sectors from sector AX on to ES:BX.
readSectors:
    jcxz 3f
1:  push %ax
    push %cx
    movw $3, %si
2:  push %ax
    xorw %dx, %dx
    divw sectorsPerTrack
    movb %dl, %cl
    incb %cl
    xorw %dx, %dx
    divw heads
    movb %al, %ch
    rorb $1, %ah
    rorb $1, %ah
    andb $0xC0, %ah
    orb %ah, %cl
    movb %dl, %dh
    movb driveNumber, %dl
    movw $0x0201, %ax
    int $0x13
    pop %ax
    jnc 4f
    xorb %ah, %ah
    int $0x13
    decw %si
    jnz 2b
    movw $diskError, %si
    jmp halt
4:  pop %cx
    pop %ax
    incw %ax
    addw $512, %bx
    loop 1b
3:  ret

halt:
    lodsb
    orb %al, %al
    jz 5f
    movb $0x0E, %ah
    movw $7, %bx
    int $0x10
    jmp halt
5:  cli
    hlt
    jmp 5b

diskError: .asciz "littleintro: the disk cannot be read."

    .org 510
    .byte 0x55, 0xAA
