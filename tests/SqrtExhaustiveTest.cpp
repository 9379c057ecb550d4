#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "realplane/FixedSqrt.h"
#include "realplane/NewtonRoot.h"
#include "realplane/SqrtGuessTable.h"

namespace {

// |x − √(n·2^24)| ≤ 4, in integers: (x − 4)² ≤ n·2^24 ≤ (x + 4)².
bool withinFourUnits(uint32_t n, uint32_t x) {
    uint64_t square = static_cast<uint64_t>(n) << 24;
    uint64_t low = x >= 4 ? x - 4 : 0;
    uint64_t high = static_cast<uint64_t>(x) + 4;
    return low * low <= square && square <= high * high;
}

// The root as first written, step by step, for fixedSqrt to equal bit for bit: the
// estimate by the highest bit, then three steps x ← ⌊(x + q + 1)/2⌋, q being
// ⌊(n >> s)·2^32 / x⌋ shifted right by 8 − s and rounded by the last bit shifted
// out, s the smallest shift that brings n >> s below x.
uint32_t definedRoot(uint32_t n) {
    if (n == 0) return 0;
    uint32_t x = kSqrtGuessTable[31 - __builtin_clz(n)];
    for (int step = 0; step < 3; ++step) {
        uint32_t s = 0;
        while ((n >> s) >= x) ++s;
        uint64_t quotient = (static_cast<uint64_t>(n >> s) << 32) / x;
        uint32_t q = static_cast<uint32_t>((quotient >> (8 - s)) + ((quotient >> (7 - s)) & 1));
        x = (x + q + 1) >> 1;
    }
    return x;
}

// Every input below 2^31, and 2^31 itself, spread over threads: the build's fixedSqrt,
// and the roots of FixedSqrt.cpp's form, every step a divide, which hosts do not list.
TEST(FixedSqrt, EveryInputGivesTheDefinedRootWithinFourUnits) {
    const uint32_t threads = std::max(2u, std::thread::hardware_concurrency());
    const uint64_t end = (1ull << 31) + 1;
    std::atomic<uint64_t> failures{0};
    std::atomic<uint32_t> firstFailure{0};
    std::vector<std::thread> workers;
    for (uint32_t t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (uint64_t wide = t; wide < end; wide += threads) {
                uint32_t n = static_cast<uint32_t>(wide);
                uint32_t root = fixedSqrt(n);
                uint32_t byDivides = newtonRoot<newtonStepFromEstimate>(n);
                if (root != definedRoot(n) || byDivides != root || !withinFourUnits(n, root)) {
                    if (failures++ == 0) firstFailure = n;
                }
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(failures.load(), 0u) << "first failing input " << firstFailure.load();
}

}  // namespace
