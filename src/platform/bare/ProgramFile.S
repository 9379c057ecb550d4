// LITTLE.COM found and read as DOS finds a program on a floppy: its entry in the
// root folder (any other entries may lie before it: other files, folders, a volume
// label), its size, and its clusters along the FAT12 chain, each sector read into
// a buffer and the file's bytes alone kept at PROGRAM_COPY. The sizes come from
// the boot sector's BPB, still at BOOT_ADDRESS; the sectors from its readSector.
#include "Layout.h"
#undef i386  // the preprocessor's name for the target, not the .arch below
    .code16
    .arch i386
    .section .text

    .set ENTRY_BYTES, 32
    .set ATTRIBUTE_FOLDER_OR_LABEL, 0x18
    .set LEAST_SPARE_BYTES, 0x200    // the PSP and a stack of 256 bytes

// loadProgram: LITTLE.COM to PROGRAM_COPY, CX its size. Carry set, with SI the
// line that says why, when there is none, when it does not fit (in the copy's room,
// and in 64 KiB or the memory behind the PSP), or when it cannot be read. ES = 0 after.
    .globl loadProgram
loadProgram:
    push $0
    pop %es
    call diskLayout
    call findEntry
    jc 9f
    movw $tooLargeText, %si
    call mostProgramBytes
    cmpl %eax, %ecx
    ja 8f
    movw %dx, %ax
    push %cx
    call readChain
    pop %cx
    jnc 9f
    movw $unreadableText, %si
8:  stc
9:  movw $0, %bx
    movw %bx, %es
    ret

// Where the root folder and the data begin, from the BPB.
diskLayout:
    movw BOOT_ADDRESS + BPB_RESERVED_SECTORS, %ax
    movw %ax, fatStart
    movzbw BOOT_ADDRESS + BPB_FAT_COUNT, %cx
    movw BOOT_ADDRESS + BPB_SECTORS_PER_FAT, %dx
    imulw %dx, %cx
    addw %cx, %ax
    movw %ax, rootStart
    movw BOOT_ADDRESS + BPB_ROOT_ENTRIES, %cx
    addw $SECTOR_BYTES / ENTRY_BYTES - 1, %cx
    shrw $4, %cx                     // 16 entries a sector
    movw %cx, rootSectors
    addw %cx, %ax
    movw %ax, dataStart
    movw $0xFFFF, fatSectorHeld
    ret

// findEntry: DX = the first cluster and ECX = the size of LITTLE.COM, or carry
// with SI the line.
findEntry:
    movw rootStart, %ax
    movw rootSectors, %bp
1:  movw $SECTOR_BUFFER, %bx
    call readBuffered
    jc 7f
    movw %bx, %di
2:  cmpb $0, (%di)                   // the end of the folder
    je 6f
    testb $ATTRIBUTE_FOLDER_OR_LABEL, 11(%di)
    jnz 3f
    push %di
    movw $programName, %si
    movw $11, %cx
    repe cmpsb
    pop %di
    je 5f
3:  addw $ENTRY_BYTES, %di
    cmpw $SECTOR_BUFFER + SECTOR_BYTES, %di
    jb 2b
    incw %ax
    decw %bp
    jnz 1b
6:  movw $missingText, %si
    stc
    ret
7:  movw $unreadableText, %si
    ret
5:  movw 26(%di), %dx
    movl 28(%di), %ecx
    clc
    ret

// EAX: the most bytes a .COM may have here: 64 KiB, or the memory above the PSP
// when there is less, without the spare bytes; and no more than the copy's room.
mostProgramBytes:
    movzwl memoryTop, %eax
    subw $PSP_SEGMENT, %ax
    shll $4, %eax
    cmpl $0x10000, %eax
    jbe 1f
    movl $0x10000, %eax
1:  subl $LEAST_SPARE_BYTES, %eax
    cmpl $PROGRAM_COPY_END - PROGRAM_COPY, %eax
    jbe 2f
    movl $PROGRAM_COPY_END - PROGRAM_COPY, %eax
2:  ret

// readChain: CX bytes along the clusters from AX on, to PROGRAM_COPY. Carry when
// a sector cannot be read or the chain ends (or leaves the data) too soon.
readChain:
    movw $PROGRAM_COPY, %di
1:  cmpw $2, %ax
    jb 8f
    cmpw $0xFF0, %ax                 // reserved, bad, or the end
    jae 8f
    push %ax
    subw $2, %ax
    movzbw BOOT_ADDRESS + BPB_SECTORS_PER_CLUSTER, %bp
    mulw %bp                         // DX:AX = the cluster's first data sector, less dataStart
    addw dataStart, %ax
2:  movw $SECTOR_BUFFER, %bx
    call readBuffered
    jc 7f
    call copyOut
    jcxz 6f
    incw %ax
    decw %bp
    jnz 2b
    pop %ax
    call nextCluster
    jnc 1b
    ret
6:  pop %ax
    clc
    ret
7:  pop %ax
8:  stc
    ret

// From the buffer, the lesser of a sector and CX bytes to 0000:DI on; DI and CX
// move on.
copyOut:
    push %ax
    push %cx
    push %si
    cmpw $SECTOR_BYTES, %cx
    jbe 1f
    movw $SECTOR_BYTES, %cx
1:  movw %cx, %ax
    movw $SECTOR_BUFFER, %si
    rep movsb
    pop %si
    pop %cx
    subw %ax, %cx
    pop %ax
    ret

// nextCluster: AX = the FAT12 entry of cluster AX, 12 bits at byte AX × 3 / 2
// (the high 12 bits of the word for an odd cluster, the low 12 for an even one).
// The two FAT sectors it may straddle are read when not held already.
nextCluster:
    push %bx
    push %cx
    push %dx
    movw %ax, %cx
    movw %ax, %bx
    shrw $1, %bx
    addw %ax, %bx
    movw %bx, %ax
    shrw $9, %ax
    andw $SECTOR_BYTES - 1, %bx
    addw fatStart, %ax
    cmpw fatSectorHeld, %ax
    je 1f
    push %bx
    movw $FAT_BUFFER, %bx
    call readBuffered
    jc 8f
    incw %ax
    addw $SECTOR_BYTES, %bx
    call readBuffered
    jc 8f
    decw %ax
    movw %ax, fatSectorHeld
    pop %bx
1:  movw FAT_BUFFER(%bx), %ax
    testb $1, %cl
    jz 2f
    shrw $4, %ax
2:  andw $0x0FFF, %ax
    clc
    jmp 9f
8:  pop %bx
    movw $0xFFFF, fatSectorHeld
    stc
9:  pop %dx
    pop %cx
    pop %bx
    ret

// Sector AX to 0000:BX through the boot sector's readSector.
readBuffered:
    push %es
    push $0
    pop %es
    call *readSectorAt
    pop %es
    ret

    .section .data
fatStart:      .word 0
rootStart:     .word 0
rootSectors:   .word 0
dataStart:     .word 0
fatSectorHeld: .word 0xFFFF
programName:   .ascii "LITTLE  COM"
missingText:   .asciz "LITTLE.COM is not on this disk. "
tooLargeText:  .asciz "LITTLE.COM is too large for the memory. "
unreadableText: .asciz "LITTLE.COM cannot be read. "
