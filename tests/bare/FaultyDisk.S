// A BIOS whose disk reads fail, standing in for real drives: the first sector of a
// test image. Loaded at 0000:7C00h by the real BIOS, it takes 1 KiB off the top of
// conventional memory (as a BIOS's own data does), moves there, hooks int 13h,
// reads the image's real boot sector (kept at the sector the settings name) to
// 0000:7C00h, and starts it as a BIOS would, 0000:7C00h or 07C0:0000h, on a stack
// of its own.
//
// The hook fails every failEvery-th read (AH=02h or 42h), the first included
// (0: none), as a floppy does while its motor spins up: carry set, AH = 80h (time
// out), AL = 0, and CX and DX changed, as a BIOS may leave them. A reset (AH=00h)
// answers AX = 0 with carry clear, or with resetFails carry set and AH = 80h.
// Everything else goes to the BIOS.
#undef i386  // the preprocessor's name for the target, not the .arch below
    .code16
    .arch i386
    .section .text
    .globl _start
_start:
    jmp begin
    .ascii "FLT1"
failEvery:  .byte 0
resetFails: .byte 0
entryFar:   .byte 0     // 1: enter at 07C0:0000h
bootSector: .word 0     // where the real boot sector lies
noExtensions: .byte 0
reads:      .byte 0
biosDisk:   .long 0

begin:
    ljmp $0x07C0, $1f
1:  cli
    xorw %ax, %ax
    movw %ax, %ds
    movw %ax, %ss
    movw $0x7C00, %sp
    sti
    push %dx
    decw 0x413                   // one KiB less for whoever comes next
    movw 0x413, %ax
    shlw $6, %ax
    movw %ax, %es
    push %cs
    pop %ds
    xorw %si, %si
    xorw %di, %di
    movw $256, %cx
    cld
    rep movsw
    push %es
    push $moved
    lret
moved:
    push %cs
    pop %ds
    xorw %ax, %ax
    movw %ax, %es
    movl %es:0x13 * 4, %eax
    movl %eax, biosDisk
    pop %dx
    movw bootSector, %ax         // sector AX of a 1.44 MB floppy: C, H, S by 18 and 2
    movb $18, %cl
    divb %cl
    movb %ah, %cl
    incb %cl
    xorb %ah, %ah
    movb $2, %ch
    divb %ch
    movb %al, %ch
    movb %ah, %dh
    movw $0x7C00, %bx
    push %dx
    testb $0x80, %dl
    jz 2f
    movw bootSector, %ax         // a hard disk: by LBA, as QEMU's BIOS has it
    push $0
    push $0
    push $0
    push %ax
    push %es
    push %bx
    push $1
    push $0x10
    movw %sp, %si
    push %ss
    pop %ds
    movb $0x42, %ah
    int $0x13
    addw $16, %sp
    push %cs
    pop %ds
    jmp 3f
2:  movw $0x0201, %ax
    int $0x13
3:  pop %dx
    cli
    movw $hook, %es:0x13 * 4
    movw %cs, %es:0x13 * 4 + 2
    movw $0x3000, %ax            // another stack than the BIOS's
    movw %ax, %ss
    movw $0x1000, %sp
    sti
    cmpb $0, entryFar
    jne 4f
    ljmp $0, $0x7C00
4:  ljmp $0x07C0, $0

hook:
    cmpb $0x00, %ah
    je reset
    cmpb $0x41, %ah
    jne 1f
    cmpb $0, %cs:noExtensions
    je toBios
    movw $0x0100, %ax            // no such function
    jmp failed
1:  cmpb $0x02, %ah
    je read
    cmpb $0x42, %ah
    je read
toBios:
    ljmp *%cs:biosDisk
read:
    cmpb $0, %cs:failEvery
    je toBios
    push %ax
    movb %cs:reads, %al
    incb %cs:reads
    xorb %ah, %ah
    divb %cs:failEvery
    testb %ah, %ah
    pop %ax
    jnz toBios
    movw $0x8000, %ax
    movw $0xDEAD, %cx
    movw $0xBEEF, %dx
    jmp failed
reset:
    xorw %ax, %ax
    cmpb $0, %cs:resetFails
    je succeeded
    movb $0x80, %ah
failed:
    push %bp
    movw %sp, %bp
    orb $1, 6(%bp)               // the caller's carry
    pop %bp
    iret
succeeded:
    push %bp
    movw %sp, %bp
    andb $0xFE, 6(%bp)
    pop %bp
    iret

    .org 510
    .byte 0x55, 0xAA
