// The pacing monitor: LITTLE.COM runs as a virtual-8086 task, its bytes untouched,
// and each of its reads of the keyboard port waits, where the PC is faster than the
// display, for the mode's refresh (70.086 a second in the text mode and 13h, 59.94
// in 12h), as littleintro's window paces one read to each refresh. A PC slower than
// that (a 386) never waits. The program's frames are the display's, one a read.
//
// How: the task's I/O permission bitmap traps port 60h and no other, so an `in` from
// it faults (#GP) into the monitor; a read from the program's code segment is paced,
// one from elsewhere (the BIOS's keyboard handler) passes straight through. IOPL is
// 3, so CLI, STI, PUSHF, POPF and IRET run as in real mode; every interrupt gate is
// DPL 0, so a software INT n faults too (#GP with n in its error code), and the
// monitor reflects it to the real-mode vector, as it does the PIC's interrupts,
// moved to 20h-2Fh off the processor's exceptions while the task runs. A HLT at
// leaveMonitor (the stub's, when the program ends) takes the monitor back to real
// mode; any other fault it cannot run ends the program with one line.
//
// The pace is kept by the timer's channel 2 (the speaker's, its output at port 61h
// bit 5, the speaker itself off), counting down to each refresh on a schedule.
// Not by the VGA's retrace bit at 3DAh: emulators and virtual machines toggle it at
// each read rather than at the refresh, and a flat panel's own refresh is not the
// VGA mode's. The timer runs at 1,193,182 Hz on every PC.
#include "Layout.h"
#undef i386  // the preprocessor's name for the target, not the .arch below
    .arch i386

    .set CODE32, 0x08
    .set DATA32, 0x10
    .set CODE16, 0x18
    .set DATA16, 0x20
    .set TASK, 0x28
    .set TSS_BYTES, 104
    .set BITMAP_BYTES, 8192          // every port, so that only port 60h traps
    .set TSS_LIMIT, TSS_BYTES + BITMAP_BYTES
    .set VECTORS, 0x30               // the exceptions, then the PIC's interrupts
    .set MASTER_BASE, 0x20
    .set SLAVE_BASE, 0x28
    .set TASK_FLAGS, 0x23202         // VM, IOPL 3, IF
    .set TICKS_70HZ, 17025           // 1,193,182 / 70.086
    .set TICKS_60HZ, 19906           // 1,193,182 / 59.94
    .set BIOS_MODE, 0x449

// enterMonitor: the program starts as a virtual-8086 task, CS = DS = ES = SS = the
// PSP, IP = 100h, SP = programSp, with the registers DOS gives a .COM. Real mode,
// DS = ES = 0, interrupts off or on. Does not return: the program's end comes back
// at programEndedReal (Stub.S), a fault the monitor cannot run at monitorFailed.
    .code16
    .section .text
    .globl enterMonitor
enterMonitor:
    cli
    push $0
    pop %es
    movw $MONITOR_TSS, %di
    movw $TSS_LIMIT / 2, %cx
    xorw %ax, %ax
    rep stosw
    movb $0xFF, MONITOR_TSS + TSS_LIMIT  // the byte after the bitmap
    movl $STACK_TOP, MONITOR_TSS + 4     // ESP0
    movw $DATA32, MONITOR_TSS + 8        // SS0
    movw $TSS_BYTES, MONITOR_TSS + 102   // where the bitmap begins
    orb $1 << (0x60 & 7), MONITOR_TSS + TSS_BYTES + 0x60 / 8
    movb $0x89, gdt + TASK + 5           // available again after the last run
    movw $MASTER_BASE | SLAVE_BASE << 8, %ax
    call programPics
    lgdt gdtPointer
    lidt idtPointer
    movl %cr0, %eax
    orb $1, %al
    movl %eax, %cr0
    ljmp $CODE32, $protected

    .code32
protected:
    movw $DATA32, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %fs
    movw %ax, %gs
    movw %ax, %ss
    movl $STACK_TOP, %esp
    movw $TASK, %ax
    ltr %ax
    movzwl programSp, %edi
    movl $PSP_SEGMENT, %eax
    pushl %eax                       // GS, FS, DS, ES, SS
    pushl %eax
    pushl %eax
    pushl %eax
    pushl %eax
    pushl %edi                       // SP
    pushl $TASK_FLAGS
    pushl %eax                       // CS:IP
    pushl $0x100
    movl %eax, %edx
    xorl %eax, %eax
    xorl %ebx, %ebx
    movl $0xFF, %ecx
    movl $0x100, %esi
    xorl %ebp, %ebp
    iretl

// The entries, one a vector: an error code of 0 where the processor pushes none,
// and the vector.
    .macro vectorEntry n
entry\n:
    .if (\n == 8) || ((\n >= 10) && (\n <= 14)) || (\n == 17)
    .else
    pushl $0
    .endif
    pushl $\n
    jmp monitorEntry
    .endm
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23
    vectorEntry \n
    .endr
    .irp n, 24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47
    vectorEntry \n
    .endr

// The task's registers as the monitor finds them on its stack.
    .set SAVED_EAX, 28
    .set SAVED_EDX, 20
    .set VECTOR, 32
    .set ERROR_CODE, 36
    .set TASK_IP, 40
    .set TASK_CS, 44
    .set TASK_FLAGS_AT, 48
    .set TASK_SP, 52
    .set TASK_SS, 56

monitorEntry:
    pushal
    movw $DATA32, %ax                // the processor leaves them null, from the task
    movw %ax, %ds
    movw %ax, %es
    movl %esp, %ebp
    cld
    movl VECTOR(%ebp), %eax
    cmpl $MASTER_BASE, %eax
    jb exception
    jne 1f
    incl irqTicks                    // the timer's, for the pace
1:  subl $MASTER_BASE - 0x08, %eax   // IRQ 0-7: vectors 08h-0Fh
    cmpl $0x10, %eax
    jb reflect
    addl $0x70 - 0x10, %eax          // IRQ 8-15: vectors 70h-77h
    jmp reflect

exception:
    cmpl $13, %eax
    je generalProtection
    cmpl $8, %eax                    // a fault with an error code: none should come
    je failed
    cmpl $17, %eax
    je failed
    cmpl $10, %eax
    jb reflect
    cmpl $14, %eax
    jbe failed
    jmp reflect                      // a divide error and the like: the program's own

generalProtection:
    call taskCode
    movl ERROR_CODE(%ebp), %eax
    testl $2, %eax                   // a software interrupt, its vector in the code
    jz instruction
    shrl $3, %eax
    cmpb $0xCD, (%esi)               // INT n is two bytes; INT3 and INTO one
    jne 1f
    incw TASK_IP(%ebp)
1:  incw TASK_IP(%ebp)
    jmp reflect

instruction:
    movb (%esi), %al
    movl $2, %ecx
    cmpb $0xE4, %al                  // in al, imm8
    jne 1f
    cmpb $0x60, 1(%esi)
    je keyboardRead
    jmp failed
1:  movl $1, %ecx
    cmpb $0xEC, %al                  // in al, dx
    jne 2f
    cmpw $0x60, SAVED_EDX(%ebp)
    je keyboardRead
    jmp failed
2:  cmpb $0xF4, %al                  // hlt
    jne failed
    cmpw $0, TASK_CS(%ebp)
    jne 3f
    cmpw $leaveMonitor, TASK_IP(%ebp)
    jne 3f
    movw $programEndedReal, leaveTo
    jmp leaveTask
3:  incw TASK_IP(%ebp)               // a HLT elsewhere: the next interrupt has come
    jmp resume

keyboardRead:
    cmpw $PSP_SEGMENT, TASK_CS(%ebp)
    jne 1f
    call pace
    incl READ_COUNT
1:  inb $0x60, %al
    movb %al, SAVED_EAX(%ebp)
    addw %cx, TASK_IP(%ebp)
    jmp resume

// Interrupt AL as real mode takes it: FLAGS, CS and IP onto the task's stack,
// CS:IP from the vector, IF and TF clear.
reflect:
    movzwl TASK_SS(%ebp), %edi
    shll $4, %edi
    movzwl TASK_SP(%ebp), %ebx
    subw $6, %bx
    movw %bx, TASK_SP(%ebp)
    addl %ebx, %edi
    movw TASK_IP(%ebp), %dx
    movw %dx, (%edi)
    movw TASK_CS(%ebp), %dx
    movw %dx, 2(%edi)
    movw TASK_FLAGS_AT(%ebp), %dx
    movw %dx, 4(%edi)
    movzbl %al, %eax
    movw (,%eax,4), %dx
    movw %dx, TASK_IP(%ebp)
    movw 2(,%eax,4), %dx
    movw %dx, TASK_CS(%ebp)
    andl $~0x300, TASK_FLAGS_AT(%ebp)
resume:
    popal
    addl $8, %esp
    iretl

// ESI: the linear address of the task's CS:IP.
taskCode:
    movzwl TASK_CS(%ebp), %esi
    shll $4, %esi
    movzwl TASK_IP(%ebp), %edx
    addl %edx, %esi
    ret

// Waits for the refresh that the schedule is at, then schedules the next: channel 2
// in mode 0 counts down to it, and on past 0, which tells how late a read came
// (a frame that took long, QEMU's thread not run for a while) so that the next
// refresh stays on the schedule and a few late reads catch up at once. A read more
// than a timer tick (55 ms, two IRQ 0s) after the last, or further behind than a
// few refreshes, starts the schedule again from now: on a PC slower than the
// display nothing waits.
pace:
    cmpb $0, paceBegun
    je 3f
1:  inb $0x61, %al
    testb $0x20, %al
    jz 1b
    movl irqTicks, %eax
    subl scheduledAtTick, %eax
    cmpl $2, %eax
    jae 3f
    movb $0x80, %al                  // latch channel 2: the ticks past 0, negated
    outb %al, $0x43
    inb $0x42, %al
    movb %al, %ah
    inb $0x42, %al
    xchgb %al, %ah
    negw %ax
    movzwl %ax, %eax
    addl owedTicks, %eax             // the lateness not yet caught up
    call refreshTicks
    leal (,%edx,4), %ebx             // at most four refreshes behind
    cmpl %ebx, %eax
    jae 3f
    movl $1, %ebx                    // behind by a refresh or more: the next at once
    subl %edx, %eax
    jae 2f
    negl %eax                        // on the schedule: the rest of this refresh
    movl %eax, %ebx
    xorl %eax, %eax
2:  movl %eax, owedTicks
    jmp 4f
3:  call refreshTicks                // a new schedule from now
    movl %edx, %ebx
    movl $0, owedTicks
4:  inb $0x61, %al
    andb $0xFC, %al                  // the speaker's data off
    orb $0x01, %al                   // channel 2's gate on
    outb %al, $0x61
    movb $0xB0, %al                  // channel 2, low then high byte, mode 0
    outb %al, $0x43
    movb %bl, %al
    outb %al, $0x42
    movb %bh, %al
    outb %al, $0x42
    movl irqTicks, %eax
    movl %eax, scheduledAtTick
    movb $1, paceBegun
    ret

// EDX: the timer's ticks in one refresh of the mode now set.
refreshTicks:
    movl $TICKS_70HZ, %edx
    cmpb $0x12, BIOS_MODE
    jne 1f
    movl $TICKS_60HZ, %edx
1:  ret

failed:
    movl VECTOR(%ebp), %eax
    movw %ax, faultVector
    movl TASK_CS(%ebp), %eax
    movw %ax, faultCs
    movl TASK_IP(%ebp), %eax
    movw %ax, faultIp
    movw $monitorFailed, leaveTo
// Back to real mode, through a 16-bit segment, to leaveTo with the BIOS's PIC.
leaveTask:
    movb $0, paceBegun
    ljmp $CODE16, $1f
    .code16
1:  movw $DATA16, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %fs
    movw %ax, %gs
    movw %ax, %ss
    movl %cr0, %eax
    andb $0xFE, %al
    movl %eax, %cr0
    ljmp $0, $2f
2:  xorw %ax, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %fs
    movw %ax, %gs
    movw %ax, %ss
    movl $STACK_TOP, %esp
    lidt realModeIdt
    movw $0x08 | 0x70 << 8, %ax
    call programPics
    sti
    jmp *leaveTo

// The two PICs' vectors from AL (the master's) and AH (the slave's) on, their masks
// kept: the four initialization words again, as the BIOS gave them.
programPics:
    movw %ax, %bx
    inb $0x21, %al
    movb %al, %cl
    inb $0xA1, %al
    movb %al, %ch
    movb $0x11, %al
    outb %al, $0x20
    outb %al, $0xA0
    movb %bl, %al
    outb %al, $0x21
    movb %bh, %al
    outb %al, $0xA1
    movb $0x04, %al                  // the slave on the master's line 2
    outb %al, $0x21
    movb $0x02, %al
    outb %al, $0xA1
    movb $0x01, %al                  // 8086 mode
    outb %al, $0x21
    outb %al, $0xA1
    movb %cl, %al
    outb %al, $0x21
    movb %ch, %al
    outb %al, $0xA1
    ret

    .section .data
    .balign 8
gdt:
    .quad 0
    .quad 0x00CF9A000000FFFF         // CODE32: flat, 32-bit
    .quad 0x00CF92000000FFFF         // DATA32
    .quad 0x00009A000000FFFF         // CODE16: 64 KiB from 0, as real mode has it
    .quad 0x000092000000FFFF         // DATA16
    .word TSS_LIMIT, MONITOR_TSS     // TASK: the task state, 386 TSS
    .byte 0, 0x89, 0, 0
gdtEnd:
    .balign 8
idt:
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23
    .word entry\n, CODE32, 0x8E00, 0
    .endr
    .irp n, 24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47
    .word entry\n, CODE32, 0x8E00, 0
    .endr
idtEnd:
gdtPointer:  .word gdtEnd - gdt - 1
             .long gdt
idtPointer:  .word idtEnd - idt - 1
             .long idt
realModeIdt: .word 0x3FF
             .long 0
    .globl programSp, faultVector, faultCs, faultIp
programSp:   .word 0
leaveTo:     .word 0
paceBegun:   .byte 0
    .balign 4
irqTicks:    .long 0                 // IRQ 0s seen
scheduledAtTick: .long 0             // irqTicks when the last refresh was scheduled
owedTicks:   .long 0                 // how far the schedule is behind, in timer ticks
faultVector: .word 0
faultCs:     .word 0
faultIp:     .word 0
