// Work spread over the cores: every item exactly once, small counts on the calling thread, and a
// failure reaching the caller.

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/engine/Parallel.h"

namespace aero::test {
namespace {

// The counts cover nothing, one item and uneven splits: 4099 items at grain 8 make 512 full blocks
// and a rest of 3. Grain 5000 is larger than every count.
TEST(ParallelFor, CallsEveryIndexOnceWhateverTheGrain) {
    for (std::size_t count : {0u, 1u, 7u, 1000u, 4099u})
        for (std::size_t grain : {1u, 8u, 5000u}) {
            // Atomics can be neither copied nor moved, so the vector is built at its final size.
            // The bounds check in at() turns an index past the end into a failure.
            std::vector<std::atomic<int>> calls(count);
            parallelFor(
                count, [&](std::size_t i) { calls.at(i)++; }, grain);
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(calls[i].load(), 1) << "index " << i << " of " << count << ", grain " << grain;
        }
}

TEST(ParallelFor, ASingleBlockRunsOnTheCallersThread) {
    const auto caller = std::this_thread::get_id();
    bool elsewhere = false;
    parallelFor(
        16, [&](std::size_t) { elsewhere |= std::this_thread::get_id() != caller; }, 16);
    EXPECT_FALSE(elsewhere);
}

TEST(ParallelFor, TheFirstFailureReachesTheCallerAfterTheOthersStop) {
    std::atomic<int> done{0};
    EXPECT_THROW(parallelFor(
                     10000,
                     [&](std::size_t i) {
                         // The throw comes before the increment, so item 37 is not counted and
                         // done can reach 9999 at most.
                         if (i == 37) throw std::runtime_error("item 37");
                         ++done;
                     },
                     4),
                 std::runtime_error);
    EXPECT_LT(done.load(), 10000);
}

}  // namespace
}  // namespace aero::test
