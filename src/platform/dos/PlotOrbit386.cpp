#include "realplane/PlotOrbit.h"

#include "realplane/RealPlaneLoop.h"
#include "realplane/SqrtGuessTable.h"

// The second routine's points, for the 386 in real mode; hosts build the portable
// plotOrbit in realplane/PlotOrbit.cpp instead. The whole orbit lives in registers:
//   ESI x, EDI y          EBP the root's estimate X, then the signed root
//   EBX N = |round(b·x) − c|, once its highest bit has picked the first estimate
//   CL  the divide's shift s    EAX, EDX the products and the divide
//   FS  the bitmap's segment
// a, b, c and the count of points are pushed on the stack, under EBP (which gcc
// keeps as its frame pointer), and read through ESP.
//
// fixedSqrt in three Newton steps without a test: s, the smallest shift with
// N >> s < X, is the count of i in 0…3 with X·2^i ≤ N (it never passes 4; N is
// at most 2^31 and X stays below 2^28, so 8X fits), found by comparing 2^i·X − 1
// with N, the carry adding one each time; where X passes N (most points), s is 0 at
// once. The dividend is N with its lowest s bits cleared, times 2^25, whose quotient
// by X is twice Q, before its rounding: X′ = ⌊(X + ⌊(2Q + 1)/2⌋ + 1)/2⌋.
//
// plotPoint: |x| < 2^28 is x + 2^28 − 1 below 2^29 − 1 as an unsigned value, and
// likewise for y and 07F80000h. The byte is 128·row + column/8 =
// ((y >> 12) & FF80h) + (x >> 22) + 8040h in 16 bits; the bit is
// 80h >> ((x >> 19) & 7).
#define LITTLEINTRO_NEWTON_STEP      \
    "leal -1(%%ebp), %%edx\n\t"      \
    "movl %%ebx, %%eax\n\t"          \
    "cmpl %%ebx, %%edx\n\t"          \
    "jae 3f\n\t"                     \
    "movb $1, %%cl\n\t"              \
    "leal 1(%%edx,%%edx), %%edx\n\t" \
    "cmpl %%ebx, %%edx\n\t"          \
    "adcb $0, %%cl\n\t"              \
    "leal 1(%%edx,%%edx), %%edx\n\t" \
    "cmpl %%ebx, %%edx\n\t"          \
    "adcb $0, %%cl\n\t"              \
    "leal 1(%%edx,%%edx), %%edx\n\t" \
    "cmpl %%ebx, %%edx\n\t"          \
    "adcb $0, %%cl\n\t"              \
    "shrl %%cl, %%eax\n\t"           \
    "shll %%cl, %%eax\n"             \
    "3:\n\t"                         \
    "movl %%eax, %%edx\n\t"          \
    "shrl $7, %%edx\n\t"             \
    "shll $25, %%eax\n\t"            \
    "divl %%ebp\n\t"                 \
    "incl %%eax\n\t"                 \
    "shrl $1, %%eax\n\t"             \
    "leal 1(%%ebp,%%eax), %%eax\n\t" \
    "shrl $1, %%eax\n\t"             \
    "movl %%eax, %%ebp\n\t"

void plotOrbit(OrbitBitmap bitmap, Fixed824 a, Fixed824 b, Fixed824 c) {
    uint32_t segment = bitmap.memory.segment();
    // Volatile, as every access to far memory.
    asm volatile(
        "movw %%ax, %%fs\n\t"
        "pushl %%ebp\n\t"
        "pushl %%edx\n\t"      // a, at 12(%esp)
        "pushl %%ecx\n\t"      // b, at 8(%esp)
        "pushl %%ebx\n\t"      // c, at 4(%esp)
        "pushl %[points]\n\t"  // the points left, at (%esp)
        "xorl %%esi, %%esi\n\t"
        "xorl %%edi, %%edi\n"
        "0:\n\t"
        // N = |round(b·x / 2^24) − c|
        "movl 8(%%esp), %%eax\n\t"
        "imull %%esi\n\t"
        "addl $0x800000, %%eax\n\t"
        "adcl $0, %%edx\n\t"
        "shrdl $24, %%edx, %%eax\n\t"
        "subl 4(%%esp), %%eax\n\t"
        "cltd\n\t"
        "xorl %%edx, %%eax\n\t"
        "subl %%edx, %%eax\n\t"
        // The root of 0 is 0; otherwise the estimate by N's highest bit.
        "movl %%eax, %%ebp\n\t"
        "bsrl %%eax, %%ebx\n\t"
        "jz 1f\n\t"
        "movl %c[guesses](,%%ebx,4), %%ebp\n\t"
        "movl %%eax, %%ebx\n\t" LITTLEINTRO_NEWTON_STEP LITTLEINTRO_NEWTON_STEP LITTLEINTRO_NEWTON_STEP
        "1:\n\t"
        // x′ = y − r for x ≥ 0, y + r for x < 0; y′ = a − x.
        "movl %%esi, %%eax\n\t"
        "cltd\n\t"
        "xorl %%edx, %%ebp\n\t"
        "subl %%edx, %%ebp\n\t"
        "movl 12(%%esp), %%eax\n\t"
        "subl %%esi, %%eax\n\t"
        "movl %%edi, %%esi\n\t"
        "subl %%ebp, %%esi\n\t"
        "movl %%eax, %%edi\n\t"
        // plotPoint(x′, y′)
        "leal 0x0FFFFFFF(%%esi), %%eax\n\t"
        "cmpl $0x1FFFFFFF, %%eax\n\t"
        "jae 2f\n\t"
        "leal 0x07F7FFFF(%%edi), %%eax\n\t"
        "cmpl $0x0FEFFFFF, %%eax\n\t"
        "jae 2f\n\t"
        "movl %%edi, %%ebx\n\t"
        "sarl $12, %%ebx\n\t"
        "andw $0xFF80, %%bx\n\t"
        "movl %%esi, %%eax\n\t"
        "sarl $22, %%eax\n\t"
        "addw $0x8040, %%ax\n\t"
        "addw %%ax, %%bx\n\t"
        "movl %%esi, %%ecx\n\t"
        "shrl $19, %%ecx\n\t"
        "andb $7, %%cl\n\t"
        "movb $0x80, %%al\n\t"
        "shrb %%cl, %%al\n\t"
        "orb %%al, %%fs:(%%bx)\n"
        "2:\n\t"
        "decw (%%esp)\n\t"
        "jnz 0b\n\t"
        "addl $16, %%esp\n\t"
        "popl %%ebp"
        : "+a"(segment), "+d"(a), "+c"(b), "+b"(c)
        : [points] "i"(uint32_t{kOrbitPointsPerFrame}), [guesses] "i"(kSqrtGuessTable)
        : "esi", "edi", "cc", "memory");
}
