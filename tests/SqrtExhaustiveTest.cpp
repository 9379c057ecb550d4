#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "realplane/FixedSqrt.h"

namespace {

// |x − √(n·2^24)| ≤ 4, in integers: (x − 4)² ≤ n·2^24 ≤ (x + 4)².
bool withinFourUnits(uint32_t n, uint32_t x) {
    uint64_t square = static_cast<uint64_t>(n) << 24;
    uint64_t low = x >= 4 ? x - 4 : 0;
    uint64_t high = static_cast<uint64_t>(x) + 4;
    return low * low <= square && square <= high * high;
}

TEST(FixedSqrt, EveryInputBelow2To31IsWithinFourUnits) {
    const uint32_t threads = std::max(2u, std::thread::hardware_concurrency());
    const uint64_t end = 1ull << 31;
    std::atomic<uint64_t> failures{0};
    std::atomic<uint32_t> firstFailure{0};
    std::vector<std::thread> workers;
    for (uint32_t t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (uint64_t n = t; n < end; n += threads) {
                if (!withinFourUnits(static_cast<uint32_t>(n), fixedSqrt(static_cast<uint32_t>(n)))) {
                    if (failures++ == 0) firstFailure = static_cast<uint32_t>(n);
                }
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(failures.load(), 0u) << "first failing input " << firstFailure.load();
}

}  // namespace
