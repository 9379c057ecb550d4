/* The boot sector: one flat 512-byte block at 0000:7C00h. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(_start)
SECTIONS
{
    . = 0x7C00;
    .text : { *(.text) }
    ASSERT(SIZEOF(.text) == 512, "the boot sector is not 512 bytes")
    /DISCARD/ : { *(.note .note.*) *(.comment) }
}
