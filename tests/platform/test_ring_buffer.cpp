// The ring buffer behind trails: first in, first out across the seam of its storage, growing
// without losing the order, and reusing its storage once it holds as much as it needs.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/RingBuffer.h"

namespace aero::test {
namespace {

TEST(RingBuffer, KeepsTheOrderAcrossTheSeamAndWhileItGrows) {
    RingBuffer<int> q;
    int next = 0, oldest = 0;
    // In bursts of pushes and pops that wrap round the storage and make it grow twice.
    for (int round = 0; round < 50; ++round) {
        for (int k = 0; k < 7 + round % 5; ++k) q.push_back(next++);
        for (int k = 0; k < 6; ++k) {
            ASSERT_EQ(q.front(), oldest++);
            q.pop_front();
        }
        ASSERT_EQ(static_cast<int>(q.size()), next - oldest);
        for (std::size_t i = 0; i < q.size(); ++i) ASSERT_EQ(q[i], oldest + static_cast<int>(i));
        ASSERT_EQ(q.back(), next - 1);
    }
    EXPECT_THROW(q.at(q.size()), std::out_of_range);
    q.clear();
    EXPECT_TRUE(q.empty());
}

TEST(RingBuffer, ASteadyQueueReusesItsStorage) {
    RingBuffer<int> q;
    for (int i = 0; i < 40; ++i) q.push_back(i);
    const std::size_t capacity = q.capacity();
    for (int i = 40; i < 10000; ++i) {
        q.pop_front();
        q.push_back(i);
    }
    EXPECT_EQ(q.capacity(), capacity);
    EXPECT_EQ(q.front(), 10000 - 40);
}

}  // namespace
}  // namespace aero::test
