// The rules written per frame of the target frame rate, applied over any frame time: a frame of
// several target frames comes out as those target frames one after another.

#include <gtest/gtest.h>

#include <cmath>

#include "core/TargetFrameRate.h"

namespace aero::test {
namespace {

TEST(TargetFrameRate, AFrameOfSeveralTargetFramesIsThoseStepsInARow) {
    const float tick = 1.0f / targetFrame::kRate;
    for (int n : {1, 2, 5}) {
        SCOPED_TRACE(n);
        float x = 7.0f, kept = 1.0f, left = 1.0f;
        Vec3 v(3.0f, -2.0f, 10.0f);
        for (int i = 0; i < n; ++i) {
            x = 0.85f * x + 0.6f;
            v = 0.85f * v + Vec3(0.3f, 0.0f, -1.5f);
            kept *= 0.9f;
            left -= left * 0.4f;
        }
        const float dt = static_cast<float>(n) * tick;
        EXPECT_NEAR(targetFrame::repeat(7.0f, 0.85f, 0.6f, dt), x, 1e-4f);
        const Vec3 r = targetFrame::repeat(Vec3(3.0f, -2.0f, 10.0f), 0.85f, Vec3(0.3f, 0.0f, -1.5f), dt);
        EXPECT_NEAR(glm::length(r - v), 0.0f, 1e-4f);
        EXPECT_NEAR(targetFrame::factor(0.9f, dt), kept, 1e-5f);
        EXPECT_NEAR(targetFrame::share(0.4f, dt), 1.0f - left, 1e-5f);
        EXPECT_NEAR(targetFrame::count(dt), static_cast<float>(n), 1e-4f);
    }
    // Without a factor the steps simply add up; a frame of no time changes nothing.
    EXPECT_NEAR(targetFrame::repeat(1.0f, 1.0f, 0.5f, 3.0f * tick), 2.5f, 1e-5f);
    EXPECT_EQ(targetFrame::repeat(4.0f, 0.5f, 1.0f, 0.0f), 4.0f);
    EXPECT_EQ(targetFrame::share(0.4f, 0.0f), 0.0f);
}

}  // namespace
}  // namespace aero::test
