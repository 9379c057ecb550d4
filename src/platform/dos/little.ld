/* LITTLE.COM: one flat image loaded by DOS at offset 100h of the PSP segment,
   code first (the start-up code at its very beginning), then the constant and
   initialised data; the BSS follows in memory but not in the file, and the start-up
   code zeroes it. The stack grows down from the top of the 64 KiB block. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    .text : {
        *(.text.start)
        *(.text .text.*)
    }
    __code_end = .;
    /* Packed: a 386 reads unaligned data correctly, and bytes count here. */
    .rodata . : SUBALIGN(1) { *(.rodata .rodata.*) }
    .data . : SUBALIGN(1) { *(.data .data.*) }
    __image_end = .;
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        __bss_end = .;
    }

    /* Static constructors would never run: there must be none. */
    .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
    ASSERT(SIZEOF(.init_array) == 0, "LITTLE.COM has a static constructor")
    ASSERT(__image_end - 0x100 <= 4096, "LITTLE.COM is larger than 4,096 bytes")

    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}
