// cpuClass: which kind of processor this is, told by the flags register alone, as
// an 8086 can run it. Returns AL = 0 for an 8086 or 8088 (and the 186), 2 for a 286,
// 3 for a 386 or later. Keeps every other register and the flags as they were.
//
// An 8086 holds bits 12 to 15 of the flags set whatever is loaded into them; a 286
// in real mode holds them clear; a 386 keeps what real mode writes to bits 12 to 14
// (the I/O privilege level and the nested-task flag).
    .code16
    .arch i8086
    .section .text
    .globl cpuClass
cpuClass:
    pushf
    push %bx
    push %cx
    pushf
    pop %bx
    movw %bx, %cx
    andw $0x0FFF, %cx
    push %cx
    popf
    pushf
    pop %cx
    andw $0xF000, %cx
    movb $0, %al
    cmpw $0xF000, %cx
    je 1f
    movw %bx, %cx
    orw $0x7000, %cx
    push %cx
    popf
    pushf
    pop %cx
    movb $2, %al
    testw $0x7000, %cx
    jz 1f
    movb $3, %al
1:  pop %cx
    pop %bx
    popf
    ret
