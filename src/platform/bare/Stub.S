// The stub: what stands in for DOS when littleintro.img boots. It provides what
// LITTLE.COM asks of DOS and no more:
//   - a check for a 386, which stops an older PC with one line before anything runs;
//   - the program as DOS starts a .COM: LITTLE.COM found in the disk's root folder
//     and read along its clusters (ProgramFile.S) once, copied behind a PSP at 0800:0000h
//     (int 20h at its start, the top of memory at 02h, blank FCBs, an empty command
//     tail), the file at 100h, CS = DS = ES = SS = the PSP, SP = FFFEh over a zero word;
//   - int 21h 4Ah, 48h and 49h over the conventional memory that int 12h reports,
//     answering as DOS does, failures included (DosServices.S), and 4Ch and int 20h;
//   - the program's keyboard reads paced to the display's refresh, from a
//     virtual-8086 monitor (PacingMonitor.S), its bytes untouched;
//   - after the program ends: 80x25 text, one line saying so, any key to run it
//     again from a clean state (memory cleared, the file copied again, a fresh PSP
//     and blocks), ESC to restart the PC. A program that is missing, too large or
//     unreadable gets one line saying which, and the same choice (the disk is read
//     again then).
// It does not provide: files, devices, an environment, a command line, memory
// control blocks in memory, any other int 21h function (refused with carry set,
// AX = 1, and logged to port E9h when asked), or any other DOS interrupt. The BIOS
// and the VGA BIOS serve the rest, as they do under DOS.
//
// The boot sector jumps here with DL the boot drive and SI its readSector.
// The settings below are read at boot; make_image.py writes them (only the tests
// and measurements change them): a cap on the memory in KiB, a clock to hold, what
// to log, and the pacing off.
#include "Layout.h"
#undef i386  // the preprocessor's name for the target, not the .arch below
    .code16
    .arch i8086
    .section .text.start, "ax"
    .globl _start
_start:
    jmp begin
    .balign 4
    .ascii "LBS2"
    .globl memoryLimitKib, heldClock, logFlags
memoryLimitKib: .word 0       // 0: as much as int 12h says
heldClock:      .word 0xFFFF  // seconds in the low byte, minutes in the high, BCD; FFFFh: the clock runs
logFlags:       .byte LOG_FLAGS  // bit 0: refused services to port E9h; bit 1: every service
unpaced:        .byte 0       // 1: the program runs in real mode, its reads not paced

    .section .text
begin:
    cli
    xorw %ax, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %ss
    movw $STACK_TOP, %sp
    sti
    cld
    movw %si, readSectorAt
    call cpuClass
    cmpb $3, %al
    jae is386
    movw $needs386, %si
    call print
halt:
    cli
    hlt
    jmp halt

// Writes the text at SI with the BIOS's teletype, as an 8086 can.
print:
    lodsb
    orb %al, %al
    jz 1f
    movb $0x0E, %ah
    movw $7, %bx
    int $0x10
    jmp print
1:  ret

    .arch i386
is386:
    call holdClock
    movw $int20, 0x20 * 4
    movw %cs, 0x20 * 4 + 2
    movw $int21, 0x21 * 4
    movw %cs, 0x21 * 4 + 2
    int $0x12
    movw memoryLimitKib, %bx
    testw %bx, %bx
    jz 1f
    cmpw %bx, %ax
    jbe 1f
    movw %bx, %ax
1:  shlw $6, %ax
    movw %ax, memoryTop

runProgram:
    call clearProgramMemory
    call makePsp
    movw programBytes, %cx
    jcxz readProgram
copyProgram:
    movw $PROGRAM_COPY, %si
    movw $0x100, %di
    movw $PSP_SEGMENT, %ax
    movw %ax, %es
    rep movsb
    call resetBlocks
    call flushKeys
    movw $startedText, %si
    call logService
    // The stack from the top of the program's 64 KiB (offset 0 again), or of what
    // memory there is, with a zero word on it: a near ret to PSP:0000 is int 20h.
    movw memoryTop, %ax
    subw $PSP_SEGMENT, %ax
    xorw %bx, %bx
    cmpw $0x1000, %ax
    jae 1f
    shlw $4, %ax
    movw %ax, %bx
1:  cli
    movw $PSP_SEGMENT, %ax
    movw %ax, %ss
    movw %bx, %sp
    pushw $0
    cmpb $0, unpaced
    jne 2f
    movw %sp, programSp
    jmp enterMonitor
2:  pushw $0x0202
    pushw %ax
    pushw $0x100
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %dx
    movw %sp, %di
    addw $6, %di
    xorl %eax, %eax
    xorl %ebx, %ebx
    movl $0xFF, %ecx
    movzwl %dx, %edx
    movl $0x100, %esi
    movzwl %di, %edi
    xorl %ebp, %ebp
    movw %ax, %fs
    movw %ax, %gs
    iret

// The first run, or the first after a failure, reads the file from the disk.
readProgram:
    call loadProgram
    movw $tryAgainText, %di
    jc offerAgain
    movw %cx, programBytes
    jmp copyProgram

// Where int 21h 4Ch and int 20h come: the program is over.
    .globl programEnded
programEnded:
    smsw %ax                     // in the pacing monitor's task: back to real mode first
    testb $1, %al
    jz programEndedReal
    .globl leaveMonitor
leaveMonitor:
    hlt
    .globl programEndedReal
programEndedReal:
    xorw %ax, %ax
    movw %ax, %ds
    movw $endedText, %si
    call logService
    movw $endLine, %si
    movw $emptyText, %di
// With SI and DI the line to show: 80x25 text, the line, and the choice of a key.
offerAgain:
    cli
    xorw %ax, %ax
    movw %ax, %ss
    movw $STACK_TOP, %sp
    movw %ax, %ds
    movw %ax, %es
    sti
    cld
    push %di
    push %si
    movw $0x0003, %ax
    int $0x10
    call awaitRelease
    call flushKeys
    movb $0x02, %ah
    xorb %bh, %bh
    xorw %dx, %dx
    int $0x10
    pop %si
    call print
    pop %si
    call print
    xorb %ah, %ah
    int $0x16
    cmpb $0x01, %ah
    je reboot
    call awaitRelease
    jmp runProgram

// A fault in the program that the pacing monitor cannot run: the line, and the
// fault on port E9h when logging.
    .globl monitorFailed
monitorFailed:
    movw $monitorFaultText, %si
    call logService
    movw faultVector, %ax
    call logWord
    movw $monitorAtText, %si
    call logService
    movw faultCs, %ax
    call logWord
    movw $monitorColonText, %si
    call logService
    movw faultIp, %ax
    call logWord
    movw $newline, %si
    call logService
    movw $monitorFailedText, %si
    movw $tryAgainText, %di
    jmp offerAgain

// The keyboard controller's reset line; then, for a PC without one (or whose
// firmware does not pass it on), the chipset's reset control at port CF9h (a hard
// reset: bit 1, then bits 1 and 2); and the reset vector if both fail.
reboot:
    movw $rebootText, %si
    call logService
    movw $0x1234, 0x472          // a warm start: no memory test
    movb $0xFE, %al
    outb %al, $0x64
    movw $0x8000, %cx            // a few tens of milliseconds for the pulse to come
1:  inb $0x61, %al
    loop 1b
    movw $0xCF9, %dx
    movb $0x02, %al
    outb %al, %dx
    movb $0x06, %al
    outb %al, %dx
    movw $0x8000, %cx
2:  inb $0x61, %al
    loop 2b
    ljmp $0xFFFF, $0

// The program starts as from a DOS prompt: with no key down (port 60h holding a
// break code or the keyboard's own reply) and nothing waiting in the BIOS's buffer.
awaitRelease:
    inb $0x60, %al
    testb $0x80, %al
    jz awaitRelease
    ret

flushKeys:
    movb $0x01, %ah
    int $0x16
    jz 1f
    xorb %ah, %ah
    int $0x16
    jmp flushKeys
1:  ret

// Every run starts on zeroed memory, from the PSP to the top.
clearProgramMemory:
    movw $PSP_SEGMENT, %dx
1:  movw memoryTop, %cx
    subw %dx, %cx
    jbe 2f
    cmpw $0x1000, %cx
    jbe 3f
    movw $0x1000, %cx
3:  movw %dx, %es
    addw %cx, %dx
    shlw $3, %cx
    xorw %ax, %ax
    xorw %di, %di
    rep stosw
    jmp 1b
2:  ret

// The PSP, in memory that is already zero: the fields a .COM may look at.
makePsp:
    movw $PSP_SEGMENT, %ax
    movw %ax, %es
    movw $0x20CD, %es:0
    movw memoryTop, %ax
    movw %ax, %es:2
    movw $0x5D, %di
    call blankName
    movw $0x6D, %di
    call blankName
    movb $0x0D, %es:0x81
    ret
blankName:
    movw $11, %cx
    movb $' ', %al
    rep stosb
    ret

// With a clock to hold, the RTC stops updating (register 0Bh bit 7) at that time.
holdClock:
    movw heldClock, %bx
    cmpw $0xFFFF, %bx
    je 1f
    movb $0x0B, %al
    outb %al, $0x70
    inb $0x71, %al
    orb $0x80, %al
    movb %al, %ah
    movb $0x0B, %al
    outb %al, $0x70
    movb %ah, %al
    outb %al, $0x71
    movb $0x00, %al
    outb %al, $0x70
    movb %bl, %al
    outb %al, $0x71
    movb $0x02, %al
    outb %al, $0x70
    movb %bh, %al
    outb %al, $0x71
1:  ret

    .section .data
    .globl memoryTop, readSectorAt
memoryTop: .word 0
readSectorAt: .word 0         // the boot sector's readSector
programBytes: .word 0         // the size of the copy at PROGRAM_COPY; 0 until it is read
needs386:    .asciz "This intro needs a 386 or later processor: this PC is halted."
endLine:     .asciz "The intro has ended. Press a key to run it again, or ESC to restart the PC."
tryAgainText: .asciz "A key tries again, ESC restarts the PC."
emptyText:   .asciz ""
monitorFailedText: .asciz "The pacing cannot run this program. "
monitorFaultText: .asciz "pacing: fault "
monitorAtText: .asciz " at "
monitorColonText: .asciz ":"
newline:     .asciz "\n"
startedText: .asciz "program started\n"
endedText:   .asciz "program ended\n"
rebootText:  .asciz "restarting the PC\n"
