// The engine's random generator: ranges, coverage and repeatability.

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "platform/engine/Random.h"
#include "platform/engine/Statics.h"

namespace aero {
namespace {

// Draws many numbers from the engine's static random generator and checks their limits, their
// spread and their repeatability. The generator is shared state behind static calls, so the
// fixture resets the statics before and after a test and no seed leaks into the next one. Tests
// that judge spread seed it first, so their tolerances meet the same draws on a rerun. The two
// sequence tests collect mixed calls through draw() and compare the lists exactly.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { resetStatics(); }
    void TearDown() override { resetStatics(); }
};

TEST_F(RandomTest, ValueIsInZeroToOneAndSpreadsOverIt) {
    Random::seed(1);
    float lo = 1.0f, hi = 0.0f;
    int buckets[10] = {};
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        // The asserts above leave the test on a bad value, which protects this index: a value of
        // 1.0 would address buckets[10], one past the end.
        ++buckets[static_cast<int>(v * 10)];
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    for (int b : buckets) EXPECT_NEAR(b, n / 10, n / 40);
}

struct IntRange {
    int a, b;
};

void PrintTo(const IntRange& r, std::ostream* os) { *os << "[" << r.a << ", " << r.b << ")"; }

class RandomIntRange : public RandomTest, public ::testing::WithParamInterface<IntRange> {};

TEST_P(RandomIntRange, HitsEveryValueFromAUpToButNotB) {
    const auto [a, b] = GetParam();
    Random::seed(7);
    std::map<int, int> seen;
    // The draw count grows with the width, about 200 per value: [-5, 5) gets 2000 draws for 10
    // values, so a value missing from the map is no accident.
    for (int i = 0; i < 200 * (b - a); ++i) {
        int v = Random::range(a, b);
        ASSERT_GE(v, a);
        ASSERT_LT(v, b);
        ++seen[v];
    }
    EXPECT_EQ(static_cast<int>(seen.size()), b - a);
}

INSTANTIATE_TEST_SUITE_P(EngineRandom, RandomIntRange,
                         ::testing::Values(IntRange{0, 2}, IntRange{0, 10}, IntRange{-5, 5}, IntRange{3, 4},
                                           IntRange{-3, -1}, IntRange{100, 137}));

TEST_F(RandomTest, EmptyOrReversedIntRangeGivesItsStart) {
    for (int a : {0, 5, -7}) {
        EXPECT_EQ(Random::range(a, a), a);
        EXPECT_EQ(Random::range(a, a - 3), a);
    }
}

TEST_F(RandomTest, TheWidestIntRangeStaysInside) {
    for (int i = 0; i < 1000; ++i) {
        // The width here is 2^32 - 1, which does not fit in an int. No lower check is needed,
        // since no int is below INT_MIN.
        int v = Random::range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

TEST_F(RandomTest, FloatRangeStaysInside) {
    Random::seed(3);
    for (int i = 0; i < 10000; ++i) {
        float v = Random::range(-2.5f, 4.0f);
        ASSERT_GE(v, -2.5f);
        ASSERT_LT(v, 4.0f);
    }
    EXPECT_EQ(Random::range(1.5f, 1.5f), 1.5f);
}

TEST_F(RandomTest, InsideUnitSphereFillsTheBall) {
    Random::seed(11);
    float longest = 0.0f;
    glm::vec3 mean(0.0f);
    const int n = 5000;
    bool octants[8] = {};
    for (int i = 0; i < n; ++i) {
        glm::vec3 p = Random::insideUnitSphere();
        float l = glm::length(p);
        ASSERT_LE(l, 1.0f);
        longest = std::max(longest, l);
        mean += p / float(n);
        // One bit per axis picks the octant: (0.2, -0.3, 0.5) gives 1 + 0 + 4 = 5.
        octants[(p.x > 0) + 2 * (p.y > 0) + 4 * (p.z > 0)] = true;
    }
    EXPECT_GT(longest, 0.95f);
    EXPECT_LT(glm::length(mean), 0.05f);
    for (bool o : octants) EXPECT_TRUE(o);
}

TEST_F(RandomTest, OnUnitSphereAndInsideUnitCircle) {
    for (int i = 0; i < 1000; ++i) {
        EXPECT_NEAR(glm::length(Random::onUnitSphere()), 1.0f, 1e-5f);
        EXPECT_LE(glm::length(Random::insideUnitCircle()), 1.0f);
    }
}

std::vector<float> draw(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(Random::value());
        out.push_back(static_cast<float>(Random::range(0, 1000)));
        out.push_back(Random::range(-1.0f, 1.0f));
        glm::vec3 p = Random::insideUnitSphere();
        out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
}

TEST_F(RandomTest, TheSameSeedGivesTheSameSequence) {
    Random::seed(1234);
    auto first = draw(200);
    Random::seed(1234);
    EXPECT_EQ(draw(200), first);
    Random::seed(1235);
    EXPECT_NE(draw(200), first);
}

TEST_F(RandomTest, ResetStaticsRestartsTheSequence) {
    // No seed is set, so this run starts from the state that SetUp's reset left.
    auto first = draw(50);
    resetStatics();
    EXPECT_EQ(draw(50), first);
}

}  // namespace
}  // namespace aero
