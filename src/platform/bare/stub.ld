/* The stub: one flat image at STUB_ADDRESS, its start (the jump and the settings)
   first, ending below the sector buffers. */
#include "Layout.h"
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(_start)
SECTIONS
{
    . = STUB_ADDRESS;
    .text : { *(.text.start) *(.text .text.*) }
    .data . : { *(.data .data.*) *(.bss .bss.*) }
    __stub_end = .;
    ASSERT(__stub_end <= STUB_END, "the stub reaches its sector buffers")
    /DISCARD/ : { *(.note .note.*) *(.comment) }
}
