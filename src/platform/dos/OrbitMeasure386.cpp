#include "semifractal/OrbitMeasure.h"

// The first routine's hot loop, for the 386 in real mode; hosts build the portable
// orbitMeasure in semifractal/OrbitMeasure.cpp instead. Registers through the loop:
//   SI  v, the orbit's value (upper half zero, so that ESI adds to the sum)
//   BX  rate A, DI rate B
//   ECX the sum
//   EDX the mirror index, then (after the multiply) the new value; upper half zero
//   FS  the table's segment, loaded once
// One step is ten instructions. The mirror index of v is v XOR (v >> 15), the shift
// arithmetic: cwd spreads AX's sign bit over DX; the entry is a word, at EDX + EDX. A
// 16-bit mul leaves the upper half of wave·rate, the new value, in DX. SI − DX,
// negated if it borrowed, is the change.
#define LITTLEINTRO_ORBIT_STEP(rate)    \
    "movw %%si, %%ax\n\t"               \
    "cwtd\n\t"                          \
    "xorw %%si, %%dx\n\t"               \
    "movw %%fs:(%%edx,%%edx), %%ax\n\t" \
    "mulw " rate                        \
    "\n\t"                              \
    "subw %%dx, %%si\n\t"               \
    "jae 1f\n\t"                        \
    "negw %%si\n"                       \
    "1:\n\t"                            \
    "addl %%esi, %%ecx\n\t"             \
    "movw %%dx, %%si\n\t"

uint32_t orbitMeasure(const WaveTable& table, uint16_t rateA, uint16_t rateB, uint16_t start) {
    uint32_t v = start;
    uint32_t sum = 0;
    uint16_t passes = 3;
    // The segment comes in AX, which the steps then use: a register every caller has
    // free, where a memory operand could need one more for its address.
    uint16_t segmentThenWave = table.memory.segment();
    // Volatile, as every access to far memory, so that it stays after the table is built.
    asm volatile(
        "movw %%ax, %%fs\n\t"
        "xorl %%edx, %%edx\n"
        "0:\n\t"
        LITTLEINTRO_ORBIT_STEP("%%bx")
        LITTLEINTRO_ORBIT_STEP("%%di")
        LITTLEINTRO_ORBIT_STEP("%%bx")
        LITTLEINTRO_ORBIT_STEP("%%di")
        LITTLEINTRO_ORBIT_STEP("%%di")
        LITTLEINTRO_ORBIT_STEP("%%di")
        "decw %w2\n\t"
        "jnz 0b"
        : "+S"(v), "+c"(sum), "+rm"(passes), "+a"(segmentThenWave)
        : "b"(rateA), "D"(rateB)
        : "dx", "cc");
    return sum;
}
