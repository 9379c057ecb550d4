// The stub's cpuClass alone, at 0000:1000h, for CpuCheckTest: AL is the answer.
    .code16
    .section .text
    .globl _start
_start:
    call cpuClass
    hlt
