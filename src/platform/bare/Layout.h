// Where the boot image puts things in the first 64 KiB of memory. The boot sector,
// the stub, the linker scripts and make_image.py all take their numbers from here
// (make_image.py reads the #define lines; keep them one number each).
//
//   0000:04F0h  the count of the program's keyboard reads, for the tests (the BIOS
//               data area's bytes for programs to share)
//   0000:0500h  the stub, read from the reserved sectors by the boot sector
//   0000:1800h  LITTLE.COM as read from the disk once, copied behind the PSP at each
//               run (the program and the BIOS's disk services never meet)
//   0000:4800h  the pacing monitor's task state and its I/O permission bitmap
//   0000:7000h  the stub's sector buffers: one for the file's sectors, two for the FAT
//   0000:7C00h  the boot sector, as the BIOS loads it; the stack grows down from it
//   0800:0000h  the program's PSP, LITTLE.COM at 0800:0100h, its 64 KiB and the
//               rest of conventional memory, to the top that int 12h reports
#ifndef LITTLEINTRO_BARE_LAYOUT_H
#define LITTLEINTRO_BARE_LAYOUT_H

#define STUB_ADDRESS 0x0500
#define READ_COUNT 0x04F0
#define STUB_END 0x1800
#define PROGRAM_COPY 0x1800
#define PROGRAM_COPY_END 0x4800
#define MONITOR_TSS 0x4800
#define SECTOR_BUFFER 0x7000
#define FAT_BUFFER 0x7200
#define STACK_TOP 0x7C00
#define BOOT_ADDRESS 0x7C00
#define PSP_SEGMENT 0x0800

#define SECTOR_BYTES 512

// The boot sector's fields that the stub and make_image.py read or fill in, by
// their offset in it: the FAT's BIOS parameter block, then our own word.
#define BPB_SECTORS_PER_CLUSTER 13
#define BPB_RESERVED_SECTORS 14
#define BPB_FAT_COUNT 16
#define BPB_ROOT_ENTRIES 17
#define BPB_SECTORS_PER_FAT 22
#define BOOT_STUB_CHECKSUM 62

#endif
