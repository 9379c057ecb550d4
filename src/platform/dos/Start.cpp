// The first bytes of LITTLE.COM, at 100h. DOS hands over with CS = DS = ES = SS =
// the PSP segment, but nothing here relies on that beyond CS: the data segments are
// set from it, the high word of ESP is cleared (gcc's code addresses the stack with
// ESP), the direction flag is cleared, the BSS is zeroed, and dosMain is called
// with a 32-bit call, as the rest of the program is compiled to expect.
asm(R"(
    .section .text.start, "ax"
    .code16
    .globl _start
_start:
    cld
    movw %cs, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %ss
    movzwl %sp, %esp
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    calll dosMain
    .code16gcc
    .text
)");
