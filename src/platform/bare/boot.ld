/* The boot sector: one flat 512-byte block where the BIOS loads it. */
#include "Layout.h"
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(_start)
SECTIONS
{
    . = BOOT_ADDRESS;
    .text : { *(.text) }
    ASSERT(SIZEOF(.text) == SECTOR_BYTES, "the boot sector is not 512 bytes")
    /DISCARD/ : { *(.note .note.*) *(.comment) }
}
