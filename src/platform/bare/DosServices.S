// Int 21h and int 20h as the stub answers them for the program, and the memory
// blocks behind 4Ah, 48h and 49h.
//
// The memory is the conventional memory from the PSP up to the top that int 12h
// reports (or the settings' cap). As under DOS, every block is preceded by one
// paragraph of control block (counted, not written), the program's own block
// holds all the memory at start, and a failed request sets the carry flag with
// AX = 8 and BX = the most that could be had, or AX = 9 for a segment that is not
// a block. Allocation takes the lowest place that fits. A few blocks at most.
//
// Any other function is refused: carry set, AX = 1 (no such function). Port E9h,
// QEMU's and Bochs's debug console, gets a line for each refusal when bit 0 of the
// settings' logFlags is set, and for every call when bit 1 is.
#include "Layout.h"
#undef i386  // the preprocessor's name for the target, not the .arch below
    .code16
    .arch i386
    .section .text

    .set BLOCK_SLOTS, 4
    .set FLAGS_ON_STACK, 8      // above BP and DS: IP, CS, then the caller's flags

    .globl int20, int21
int20:
    jmp programEnded

int21:
    push %bp
    push %ds
    movw %sp, %bp
    push %ax
    xorw %ax, %ax
    movw %ax, %ds
    pop %ax
    testb $2, logFlags
    jz 1f
    call logCall
1:  cmpb $0x4C, %ah
    je terminate
    cmpb $0x4A, %ah
    je resizeBlock
    cmpb $0x48, %ah
    je allocateBlock
    cmpb $0x49, %ah
    je freeBlock
    testb $3, logFlags
    jz 2f
    testb $2, logFlags
    jnz 3f
    call logCall
3:  push %si
    movw $refusedText, %si
    call logText
    pop %si
2:  movw $1, %ax
    orb $1, FLAGS_ON_STACK(%bp)
    jmp return

terminate:
    push %si
    movw $endsText, %si
    call logService
    pop %si
    jmp programEnded

// The outcome into the caller's carry flag, and back.
done:
    andb $0xFE, FLAGS_ON_STACK(%bp)
    testb $2, logFlags
    jz 1f
    push %si
    movw $doneText, %si
    call logText
    pop %si
1:  pop %ds
    pop %bp
    iret

fail:
    orb $1, FLAGS_ON_STACK(%bp)
    testb $2, logFlags
    jz 1f
    push %si
    movw $failedText, %si
    call logText
    call logRegisters
    movw $newlineText, %si
    call logText
    pop %si
1:
return:
    pop %ds
    pop %bp
    iret

// 4Ah: the block at ES to BX paragraphs.
resizeBlock:
    push %si
    push %cx
    push %dx
    movw %es, %ax
    call findBlock
    jc 9f
    call limitAbove
    movw %dx, %cx
    subw %ax, %cx
    cmpw %cx, %bx
    ja 8f
    movw %bx, blockSizes(%si)
    pop %dx
    pop %cx
    pop %si
    jmp done
8:  movw %cx, %bx
    movw $8, %ax
    jmp 7f
9:  movw $9, %ax
7:  pop %dx
    pop %cx
    pop %si
    jmp fail

// 48h: a new block of BX paragraphs, its segment in AX.
allocateBlock:
    push %si
    push %di
    push %cx
    push %dx
    push %bp
    movw $0xFFFF, %di           // the lowest place that fits, so far
    xorw %bp, %bp               // the most that could be had
    xorw %si, %si
1:  movw blockSegments(%si), %ax
    testw %ax, %ax
    jz 3f
    addw blockSizes(%si), %ax   // a place begins at each block's end
    call limitAbove
    movw %dx, %cx
    subw %ax, %cx
    jbe 3f
    decw %cx                    // its control block
    cmpw %bp, %cx
    jbe 2f
    movw %cx, %bp
2:  cmpw %bx, %cx
    jb 3f
    cmpw %di, %ax
    jae 3f
    movw %ax, %di
3:  addw $2, %si
    cmpw $2 * BLOCK_SLOTS, %si
    jb 1b
    cmpw $0xFFFF, %di
    je 8f
    xorw %si, %si
4:  cmpw $0, blockSegments(%si)
    je 5f
    addw $2, %si
    cmpw $2 * BLOCK_SLOTS, %si
    jb 4b
    jmp 8f
5:  leaw 1(%di), %ax
    movw %ax, blockSegments(%si)
    movw %bx, blockSizes(%si)
    pop %bp
    pop %dx
    pop %cx
    pop %di
    pop %si
    jmp done
8:  movw %bp, %bx
    movw $8, %ax
    pop %bp
    pop %dx
    pop %cx
    pop %di
    pop %si
    jmp fail

// 49h: the block at ES is free again.
freeBlock:
    push %si
    movw %es, %ax
    call findBlock
    jc 9f
    movw $0, blockSegments(%si)
    pop %si
    jmp done
9:  pop %si
    movw $9, %ax
    jmp fail

// The slot (times 2, in SI) of the block at segment AX; carry if there is none.
findBlock:
    xorw %si, %si
1:  testw %ax, %ax
    jz 2f
    cmpw %ax, blockSegments(%si)
    je 3f
    addw $2, %si
    cmpw $2 * BLOCK_SLOTS, %si
    jb 1b
2:  stc
    ret
3:  clc
    ret

// DX: where the memory from paragraph AX on ends: the control block of the next
// block above, or the top.
limitAbove:
    push %si
    push %cx
    movw memoryTop, %dx
    xorw %si, %si
1:  movw blockSegments(%si), %cx
    jcxz 2f
    decw %cx
    cmpw %ax, %cx
    jb 2f
    cmpw %dx, %cx
    jae 2f
    movw %cx, %dx
2:  addw $2, %si
    cmpw $2 * BLOCK_SLOTS, %si
    jb 1b
    pop %cx
    pop %si
    ret

// Before each run: the program's block holds all the memory, no other block.
    .globl resetBlocks
resetBlocks:
    push %di
    push %cx
    push %es
    push %ds
    pop %es
    movw $blockSegments, %di
    movw $2 * BLOCK_SLOTS, %cx
    xorw %ax, %ax
    rep stosw
    pop %es
    pop %cx
    pop %di
    movw $PSP_SEGMENT, blockSegments
    movw memoryTop, %ax
    subw $PSP_SEGMENT, %ax
    movw %ax, blockSizes
    ret

// The log on port E9h: the call's registers, the outcome, a line of the stub's own.
logCall:
    push %si
    movw $callText, %si
    call logText
    call logRegisters
    pop %si
    ret

logRegisters:
    push %si
    movw $axText, %si
    call logText
    call logHex
    movw $bxText, %si
    call logText
    push %ax
    movw %bx, %ax
    call logHex
    pop %ax
    pop %si
    ret

    .globl logService
logService:
    testb $2, logFlags
    jz 1f
    call logText
1:  ret

// AX in hexadecimal, when every service is logged.
    .globl logWord
logWord:
    testb $2, logFlags
    jz 1f
    call logHex
1:  ret

logText:
    push %ax
    push %si
1:  lodsb
    testb %al, %al
    jz 2f
    outb %al, $0xE9
    jmp 1b
2:  pop %si
    pop %ax
    ret

logHex:
    push %ax
    push %cx
    push %dx
    movw %ax, %dx
    movw $4, %cx
1:  rolw $4, %dx
    movb %dl, %al
    andb $0x0F, %al
    addb $'0', %al
    cmpb $'9', %al
    jbe 2f
    addb $'A' - '9' - 1, %al
2:  outb %al, $0xE9
    loop 1b
    pop %dx
    pop %cx
    pop %ax
    ret

    .section .data
blockSegments: .fill BLOCK_SLOTS, 2, 0
blockSizes:    .fill BLOCK_SLOTS, 2, 0
callText:    .asciz "int 21h"
axText:      .asciz " AX="
bxText:      .asciz " BX="
newlineText: .asciz "\n"
endsText:    .asciz ": the program ends\n"
refusedText: .asciz ": refused\n"
doneText:    .asciz ": done\n"
failedText:  .asciz ": failed,"
