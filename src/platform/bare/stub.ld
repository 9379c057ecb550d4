/* The stub: one flat image at 0000:0500h, its start (the jump and the settings)
   first. The boot sector puts LITTLE.COM at 0000:2000h, so the stub ends below. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(_start)
SECTIONS
{
    . = 0x500;
    .text : { *(.text.start) *(.text .text.*) }
    .data . : { *(.data .data.*) *(.bss .bss.*) }
    __stub_end = .;
    ASSERT(__stub_end <= 0x2000, "the stub reaches LITTLE.COM at 0000:2000h")
    /DISCARD/ : { *(.note .note.*) *(.comment) }
}
