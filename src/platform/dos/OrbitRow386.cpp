#include "semifractal/OrbitRow.h"

// The build's painter (semifractal/OrbitRow.h) in LITTLE.COM: the first routine's
// rows for the 386 in real mode, each row's 80 orbits, colours and stores in one loop
// of assembly, where hosts list the vector rows.
//
// Every pixel of a row starts at P with rate A, so the first step (v₁ and its fall)
// and the second step's wave w₂ are the row's, kept on the stack; a pixel begins at
// the second step's multiply by its own rate B.
//
// The total variation telescopes: Σ|v′ − v| = (v₁₈ − P) + 2·F, where F is the sum of
// the falls (v − v′ where v′ ≤ v) alone, so a step adds nothing when its orbit
// rises. The falls' sum starts at the first step's fall; with K = P + 4706,
// t = v₁₈ + 2F − K is the measure less 4706, and a borrow there is a measure below
// it, whose colour is 0.
//
// Where a step of the pattern A, B, A, B, B, B mostly rises (the first, third and
// fifth of the six: 79, 93 and 77% of the time over the screen's rates), its rare
// fall is added out of line, so that a rise takes no jump; the others add the fall
// in line.
//
// Registers through the loop:
//   SI  v (upper half zero, so that ESI adds to the sum)
//   BX  rate A; the upper half counts the passes left
//   BP  rate B of the pixel
//   ECX the falls' sum, then the colour
//   EDX the mirror index, then (after the multiply) the new value; upper half zero
//   DI  the pixel's offset; the upper half counts the pixels left after it
//   FS  the table's segment, GS the frame's (gcc uses neither)
// One step: the mirror index of v is v XOR (v >> 15), the shift arithmetic: cwd
// spreads AX's sign bit over DX; the entry is a word, at EDX + EDX. A 16-bit mul
// leaves the upper half of wave·rate, the new value, in DX; SI − DX without a borrow
// is a fall.
//
// The colour, ⌊q·50000 / 2²³⌋ mod 256 with q = ⌊t / 16⌋ mod 65536: t with all but
// its bits 4 to 19 cleared is 16q, and 16q·3125 = q·50000 fits 32 bits.
#define LITTLEINTRO_ROW_WAVE \
    "movw %%si, %%ax\n\t"    \
    "cwtd\n\t"               \
    "xorw %%si, %%dx\n\t"    \
    "movw %%fs:(%%edx,%%edx), %%ax\n\t"

#define LITTLEINTRO_ROW_FALL_IN_LINE \
    "subw %%dx, %%si\n\t"            \
    "jb 1f\n\t"                      \
    "addl %%esi, %%ecx\n"            \
    "1:\n\t"                         \
    "movw %%dx, %%si\n\t"

#define LITTLEINTRO_ROW_FALLING_STEP(rate) LITTLEINTRO_ROW_WAVE "mulw " rate "\n\t" LITTLEINTRO_ROW_FALL_IN_LINE

// A mostly rising step: its fall goes to label `out`, which comes back to `back`.
#define LITTLEINTRO_ROW_RISING_STEP(rate, out, back) \
    LITTLEINTRO_ROW_WAVE                             \
    "mulw " rate                                     \
    "\n\t"                                           \
    "subw %%dx, %%si\n\t"                            \
    "jae " out                                       \
    "f\n\t"                                          \
    "movw %%dx, %%si\n" back ":\n\t"

#define LITTLEINTRO_ROW_RISING_STEP_FALL(out, back) \
    out ":\n\t"                                     \
        "addl %%esi, %%ecx\n\t"                     \
        "movw %%dx, %%si\n\t"                       \
        "jmp " back "b\n"

void paintRows(IndexedFrame frame, const WaveTable& table, const RowPair& rows) {
    for (int k = 0; k < 2; ++k) {
        uint32_t tableSegment = table.memory.segment();
        uint32_t frameSegment = frame.memory().segment();
        uint32_t start = rows.row[k].start;
        uint32_t rateA = rows.row[k].rateA;
        uint32_t rateB = rows.row[k].firstRateB;
        uint32_t pixels = (uint32_t{OrbitRow::kPixels - 1} << 16) | rows.pixel[k];
        // Volatile, as every access to far memory. EBP is gcc's frame pointer: saved
        // under the row's values.
        asm volatile(
            "movw %%ax, %%fs\n\t"
            "movw %%dx, %%gs\n\t"
            "pushl %%ebp\n\t"
            "movl %%ecx, %%ebp\n\t"
            "leal 4706(%%esi), %%eax\n\t"
            "pushl %%eax\n\t"  // K, at 12(%esp)
            "xorl %%ecx, %%ecx\n\t"
            "xorl %%edx, %%edx\n\t"  //
            LITTLEINTRO_ROW_FALLING_STEP("%%bx")
            "pushl %%ecx\n\t"  // the first step's fall, at 8(%esp)
            "pushl %%esi\n\t"  // v₁, at 4(%esp)
            LITTLEINTRO_ROW_WAVE
            "pushl %%eax\n\t"  // w₂, at (%esp)
            "orl $0xFFFF0000, %%ebx\n"
            "0:\n\t"
            "movw (%%esp), %%ax\n\t"
            "movw 4(%%esp), %%si\n\t"
            "movl 8(%%esp), %%ecx\n\t"
            "mulw %%bp\n\t"  //
            LITTLEINTRO_ROW_FALL_IN_LINE
            "addl $0x30000, %%ebx\n\t"  // this pass and two more
            "jmp 3f\n"
            "2:\n\t"  // the first and second steps of the second and third passes
            LITTLEINTRO_ROW_RISING_STEP("%%bx", "11", "12")
            LITTLEINTRO_ROW_FALLING_STEP("%%bp")
            "3:\n\t"  // the third to sixth steps of every pass
            LITTLEINTRO_ROW_RISING_STEP("%%bx", "13", "14")
            LITTLEINTRO_ROW_FALLING_STEP("%%bp")
            LITTLEINTRO_ROW_RISING_STEP("%%bp", "15", "16")
            LITTLEINTRO_ROW_FALLING_STEP("%%bp")
            "subl $0x10000, %%ebx\n\t"
            "jnc 2b\n\t"
            "leal (%%esi,%%ecx,2), %%ecx\n\t"
            "subl 12(%%esp), %%ecx\n\t"
            "jb 8f\n"  // a measure below 4706
            "7:\n\t"
            "andl $0xFFFF0, %%ecx\n\t"
            "imull $3125, %%ecx, %%ecx\n\t"
            "shrl $23, %%ecx\n\t"
            "movb %%cl, %%gs:(%%di)\n\t"
            "addw %[rateBStep], %%bp\n\t"
            // 4 more to the offset and one less in the count: a carry while the count
            // was not yet 0 (the offset stays within the frame, below FFFCh).
            "addl $0xFFFF0004, %%edi\n\t"
            "jc 0b\n\t"
            "jmp 9f\n"
            "8:\n\t"
            "xorl %%ecx, %%ecx\n\t"
            "jmp 7b\n"  //
            LITTLEINTRO_ROW_RISING_STEP_FALL("11", "12")
            LITTLEINTRO_ROW_RISING_STEP_FALL("13", "14")
            LITTLEINTRO_ROW_RISING_STEP_FALL("15", "16")
            "9:\n\t"
            "addl $16, %%esp\n\t"
            "popl %%ebp"
            : "+a"(tableSegment), "+d"(frameSegment), "+S"(start), "+b"(rateA), "+c"(rateB), "+D"(pixels)
            : [rateBStep] "i"(OrbitRow::kRateBStep)
            : "cc", "memory");
    }
}
