// The engine's angle conventions and helpers, and the transform's world/local
// conversions that rest on them.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/epsilon.hpp>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

using glm::quat;
using glm::vec3;

std::string str(const vec3& v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

::testing::AssertionResult near(const vec3& a, const vec3& b, float eps = 1e-4f) {
    // Every component has to be within eps; the failure message gives the actual value first.
    if (glm::all(glm::epsilonEqual(a, b, eps))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << str(a) << " is not " << str(b);
}

// Same rotation: it moves every axis to the same place.
::testing::AssertionResult sameRotation(const quat& a, const quat& b, float eps = 1e-4f) {
    // A quaternion and its negative are the same rotation but differ in every component, so the
    // effect on the axes is compared instead. Three axes are enough to fix a rotation.
    for (vec3 axis : {vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1)})
        if (!glm::all(glm::epsilonEqual(a * axis, b * axis, eps)))
            return ::testing::AssertionFailure()
                   << "axis " << str(axis) << " goes to " << str(a * axis) << " instead of " << str(b * axis);
    return ::testing::AssertionSuccess();
}

// Angles compared on the circle.
::testing::AssertionResult sameAngles(const vec3& a, const vec3& b, float eps = 1e-2f) {
    // The shortest turn between the angles is measured, so 359.999 and 0 count as 0.001 apart, not
    // almost a full circle.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(math::deltaAngle(a[i], b[i])) > eps)
            return ::testing::AssertionFailure() << str(a) << " is not " << str(b);
    return ::testing::AssertionSuccess();
}

// ---- Euler angles --------------------------------------------------------

struct TurnCase {
    // Angles are in degrees; in is the vector before the turn and out the one expected after it.
    const char* name;
    vec3 euler;
    vec3 in;
    vec3 out;
};

class EulerTurns : public ::testing::TestWithParam<TurnCase> {};

TEST_P(EulerTurns, MoveVectorsTheEngineWay) {
    const TurnCase& p = GetParam();
    // The vector form and the three-number form must agree, so both are put to the same case.
    EXPECT_TRUE(near(math::euler(p.euler) * p.in, p.out));
    EXPECT_TRUE(near(math::euler(p.euler.x, p.euler.y, p.euler.z) * p.in, p.out));
}

// In "roll_before_yaw" the roll takes +x to +y, which the yaw leaves alone, giving (0, 1, 0). Yaw
// first would take +x to -z, which the roll leaves alone. In "pitch_30_nose_down" forward becomes
// (0, -sin 30, cos 30).
INSTANTIATE_TEST_SUITE_P(
    EngineMath, EulerTurns,
    ::testing::Values(TurnCase{"pitch_30_nose_down", {30, 0, 0}, {0, 0, 1}, {0, -0.5f, 0.8660254f}},
                      TurnCase{"pitch_90_nose_down", {90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                      TurnCase{"pitch_minus_90_nose_up", {-90, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                      TurnCase{"yaw_90_turns_right", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
                      TurnCase{"yaw_minus_90_turns_left", {0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
                      TurnCase{"yaw_moves_right_to_back", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
                      TurnCase{"roll_90_right_wing_up", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
                      TurnCase{"roll_90_up_to_left", {0, 0, 90}, {0, 1, 0}, {-1, 0, 0}},
                      // z first, then x, then y: each case tells one order from its reverse.
                      TurnCase{"roll_before_yaw", {0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
                      TurnCase{"roll_before_pitch", {90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
                      TurnCase{"pitch_before_yaw", {90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
                      TurnCase{"all_three", {90, 90, 90}, {1, 0, 0}, {1, 0, 0}}),
    ByName());

// The angles read back may differ from those put in and still describe the same rotation.
struct ReadBackCase {
    vec3 in;
    vec3 out;
};

// These cases have no name, so this text identifies them in the output.
void PrintTo(const ReadBackCase& c, std::ostream* os) { *os << str(c.in) << " reads " << str(c.out); }

class EulerReadBack : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(EulerReadBack, IsInZeroTo360AndGivesTheSameRotation) {
    const ReadBackCase& p = GetParam();
    vec3 e = math::eulerAngles(math::euler(p.in));
    for (int i = 0; i < 3; ++i) {
        // The range is half open: 0 is allowed and 360 is not. The circular comparison below could
        // not tell the two apart, so it is checked here.
        EXPECT_GE(e[i], 0.0f) << str(e);
        EXPECT_LT(e[i], 360.0f) << str(e);
    }
    EXPECT_TRUE(sameAngles(e, p.out));
    // Guards the meaning as well as the numbers: rebuilding from the angles read back must give
    // the original rotation.
    EXPECT_TRUE(sameRotation(math::euler(e), math::euler(p.in)));
}

// Pitch reads back within 90 degrees of level, so a pitch of 180 comes out as yaw 180 with roll
// 180. Other inputs are wrapped: -30 reads 330, and 450 reads 90.
INSTANTIATE_TEST_SUITE_P(EngineMath, EulerReadBack,
                         ::testing::Values(ReadBackCase{{0, 0, 0}, {0, 0, 0}},              //
                                           ReadBackCase{{30, 0, 0}, {30, 0, 0}},            //
                                           ReadBackCase{{-30, 0, 0}, {330, 0, 0}},          //
                                           ReadBackCase{{0, -90, 0}, {0, 270, 0}},          //
                                           ReadBackCase{{0, 0, -45}, {0, 0, 315}},          //
                                           ReadBackCase{{10, 20, 30}, {10, 20, 30}},        //
                                           ReadBackCase{{-10, -20, -30}, {350, 340, 330}},  //
                                           ReadBackCase{{0, 450, 0}, {0, 90, 0}},           //
                                           ReadBackCase{{0, 180, 0}, {0, 180, 0}},          //
                                           ReadBackCase{{45, 135, -170}, {45, 135, 190}},   //
                                           ReadBackCase{{89, 10, 20}, {89, 10, 20}},        //
                                           ReadBackCase{{-89.5f, 10, 20}, {270.5f, 10, 20}},
                                           ReadBackCase{{89.9f, -40, 70}, {89.9f, 320, 70}},
                                           ReadBackCase{{180, 0, 0}, {0, 180, 180}},  // same rotation, x kept in range
                                           ReadBackCase{{90, 30, 0}, {90, 30, 0}},    // straight down
                                           ReadBackCase{{-90, 30, 0}, {270, 30, 0}}));

TEST(EngineMath, EulerRoundTripOverAGrid) {
    // Pitch runs over 17 values and stops one degree short of vertical, where yaw and roll would
    // no longer be separate. With 16 yaws and 16 rolls that makes 4352 rotations.
    for (float x = -89.0f; x <= 89.0f; x += 11.125f)
        for (float y = -180.0f; y < 180.0f; y += 22.5f)
            for (float z = -180.0f; z < 180.0f; z += 22.5f) {
                vec3 e(x, y, z);
                quat q = math::euler(e);
                vec3 back = math::eulerAngles(q);
                // An assertion, not an expectation, so a broken conversion reports one grid point
                // and not thousands.
                ASSERT_TRUE(sameAngles(back, e)) << "from " << str(e);
                ASSERT_TRUE(sameRotation(math::euler(back), q)) << "from " << str(e);
            }
}

TEST(EngineMath, EulerReadBackStraightUpOrDownStillGivesTheSameRotation) {
    // 270 is the same pitch as -90, given in its wrapped form.
    for (float x : {90.0f, -90.0f, 270.0f})
        for (float y : {0.0f, 45.0f, -120.0f})
            for (float z : {0.0f, 30.0f, -75.0f}) {
                // At a vertical pitch, yaw and roll turn about the same line, so many pairs give
                // one rotation. With pitch 90, yaw 45 and roll 30 the roll counts against the yaw,
                // and reading back gives yaw 15 and roll 0.
                quat q = math::euler(x, y, z);
                vec3 back = math::eulerAngles(q);
                // The original angles cannot be expected back here, so the rotations are compared,
                // with a wider tolerance than elsewhere.
                EXPECT_TRUE(sameRotation(math::euler(back), q, 1e-3f)) << "from " << str(vec3(x, y, z));
                EXPECT_NEAR(back.z, 0.0f, 1e-3f);  // the whole turn goes into y
            }
}

TEST(EngineMath, EulerReadBackOfAnUnnormalisedQuaternion) {
    quat q = math::euler(20, 40, 60);
    // The constructor takes w first. Scaling all four parts by 3 keeps the rotation's axis and
    // angle, so the angles read back must not depend on the length.
    quat scaled(q.w * 3.0f, q.x * 3.0f, q.y * 3.0f, q.z * 3.0f);
    EXPECT_TRUE(sameAngles(math::eulerAngles(scaled), {20, 40, 60}));
}

// ---- Look rotations --------------------------------------------------------

struct LookCase {
    // The forward and up vectors need not have unit length or be at right angles to each other.
    const char* name;
    vec3 forward;
    vec3 up;
    vec3 euler;  // the rotation expected
};

class LookRotation : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookRotation, PointsForwardWithUpAsCloseAsPossible) {
    const LookCase& p = GetParam();
    quat q = math::lookRotation(p.forward, p.up);
    // Holds for the zero direction too, which must still give a usable rotation.
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    // A zero vector has no direction and normalising it would divide by zero, so that case is
    // checked only through its expected rotation.
    if (glm::length(p.forward) > 0) {
        EXPECT_TRUE(near(q * vec3(0, 0, 1), glm::normalize(p.forward)));
    }
    // The forward check alone would let any roll pass; this one fixes the roll as well.
    EXPECT_TRUE(sameRotation(q, math::euler(p.euler)));
}

// In "left_and_down" yaw 270 faces -x and pitch 45 lowers the nose. In "rolled_by_up" a roll of
// -90 brings the top over to +x. In "up_not_perpendicular" only the part of up at right angles to
// forward counts, which leaves plain +y.
INSTANTIATE_TEST_SUITE_P(
    EngineMath, LookRotation,
    ::testing::Values(LookCase{"ahead", {0, 0, 1}, {0, 1, 0}, {0, 0, 0}},
                      LookCase{"ahead_unnormalised", {0, 0, 5}, {0, 1, 0}, {0, 0, 0}},
                      LookCase{"right", {1, 0, 0}, {0, 1, 0}, {0, 90, 0}},
                      LookCase{"back", {0, 0, -1}, {0, 1, 0}, {0, 180, 0}},
                      LookCase{"left_and_down", {-1, -1, 0}, {0, 1, 0}, {45, 270, 0}},
                      LookCase{"climbing", {0, 1, 1}, {0, 1, 0}, {-45, 0, 0}},
                      LookCase{"rolled_by_up", {0, 0, 1}, {1, 0, 0}, {0, 0, -90}},
                      LookCase{"up_not_perpendicular", {0, 0, 1}, {0, 1, -3}, {0, 0, 0}},
                      // Straight along the up vector the turn is a pure pitch, either way.
                      LookCase{"straight_down", {0, -1, 0}, {0, 1, 0}, {90, 0, 0}},
                      LookCase{"straight_up", {0, 1, 0}, {0, 1, 0}, {-90, 0, 0}},
                      LookCase{"zero_is_identity", {0, 0, 0}, {0, 1, 0}, {0, 0, 0}}),
    ByName());

// ---- Scalar helpers --------------------------------------------------------

struct MoveCase {
    // Start, target, largest step and expected result.
    float x, t, s, out;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.x << " to " << c.t << " by " << c.s; }

class MoveToward : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveToward, StepsAtMostSAndLandsOnTheTarget) {
    const MoveCase& p = GetParam();
    EXPECT_FLOAT_EQ(math::moveToward(p.x, p.t, p.s), p.out);
}

// From 0 to 10, a step of 3 gives 3, while 12 would overshoot and so gives 10. From 5 to -5 the
// same step of 3 counts downwards and gives 2. A step of zero stays put.
INSTANTIATE_TEST_SUITE_P(EngineMath, MoveToward,
                         ::testing::Values(MoveCase{0, 10, 3, 3}, MoveCase{0, 10, 10, 10}, MoveCase{0, 10, 12, 10},
                                           MoveCase{5, -5, 3, 2}, MoveCase{9.5f, 10, 0.5f, 10},
                                           MoveCase{-2, -3, 0.25f, -2.25f}, MoveCase{3, 3, 1, 3},
                                           MoveCase{3, 3, 0, 3}, MoveCase{0, 1, 0, 0}));

TEST(EngineMath, MoveTowardForVectorsStepsAlongTheLine) {
    // The distance is 5, so a step of 2 covers two fifths of the line: (1.2, 1.6, 0). Stepping
    // each axis by 2 on its own would give (2, 2, 0).
    EXPECT_TRUE(near(math::moveToward(vec3(0), vec3(3, 4, 0), 2.0f), {1.2f, 1.6f, 0}));
    // A step exactly as long as the distance arrives.
    EXPECT_TRUE(near(math::moveToward(vec3(0), vec3(3, 4, 0), 5.0f), {3, 4, 0}));
    EXPECT_TRUE(near(math::moveToward(vec3(1, 1, 1), vec3(1, 1, 2), 7.0f), {1, 1, 2}));
    // Start and target coincide and the step is zero, where dividing by the distance would give
    // NaN. The result must be exact.
    EXPECT_EQ(math::moveToward(vec3(1, 2, 3), vec3(1, 2, 3), 0.0f), vec3(1, 2, 3));
}

struct AngleCase {
    // The turn runs from a to b, in degrees; a positive result means that the angle increases.
    float a, b, out;
};

void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.a << " to " << c.b; }

class DeltaAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(DeltaAngle, IsTheShortestSignedTurnIn180Range) {
    const AngleCase& p = GetParam();
    float d = math::deltaAngle(p.a, p.b);
    EXPECT_NEAR(d, p.out, 1e-3f);
    // The range excludes -180 and includes 180, so a half turn has a single answer whichever way
    // it is asked.
    EXPECT_GT(d, -180.0f);
    EXPECT_LE(d, 180.0f);
}

// From 350 to 10 the turn is 20, through zero. From 0 to 190 it is shorter to go back by 170. From
// 180 to 0 the plain difference of -180 is reported as 180, and 540 loses a full circle to give
// 180.
INSTANTIATE_TEST_SUITE_P(EngineMath, DeltaAngle,
                         ::testing::Values(AngleCase{0, 90, 90}, AngleCase{90, 0, -90}, AngleCase{350, 10, 20},
                                           AngleCase{10, 350, -20}, AngleCase{0, 180, 180}, AngleCase{180, 0, 180},
                                           AngleCase{0, -180, 180}, AngleCase{0, 540, 180}, AngleCase{-720, 30, 30},
                                           AngleCase{0, 190, -170}, AngleCase{0, 181, -179},
                                           AngleCase{-179, 179, -2}, AngleCase{45, 45, 0}, AngleCase{0, 360, 0}));

struct BlendCase {
    // Start angle, target angle, factor and expected result.
    float a, b, f, out;
};

void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.a << " to " << c.b << " by " << c.f; }

class AngleBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(AngleBlend, AddsTheReducedDifferenceTimesTheClampedFactor) {
    const BlendCase& p = GetParam();
    EXPECT_NEAR(math::angleBlend(p.a, p.b, p.f), p.out, 1e-3f);
}

// The result is not wrapped: from 350 to 10 by half is 350 + 20 * 0.5 = 360, not 0. Factors of 2
// and -1 act as 1 and 0. From 0 to 270 the way is -90, so the full blend ends at -90.
INSTANTIATE_TEST_SUITE_P(EngineMath, AngleBlend,
                         ::testing::Values(BlendCase{0, 90, 0.5f, 45}, BlendCase{350, 10, 0.5f, 360},
                                           BlendCase{10, 350, 0.5f, 0}, BlendCase{0, 90, 2, 90},
                                           BlendCase{0, 90, -1, 0}, BlendCase{0, 270, 1, -90},
                                           BlendCase{0, 270, 0.5f, -45}, BlendCase{180, 0, 0.5f, 270},
                                           BlendCase{-30, 30, 0.25f, -15}, BlendCase{720, 0, 1, 720}));

TEST(EngineMath, Wraps) {
    // The last input is so small that adding 360 to it in float rounds to 360 itself, which lies
    // outside the range; it has to come out as 0. For half turns, both 180 and -180 become 180.
    struct {
        float in, w360, w180;
    } cases[] = {{0, 0, 0},       {360, 0, 0},      {-30, 330, -30}, {190, 190, -170},
                 {180, 180, 180}, {-180, 180, 180}, {725, 5, 5},     {-1e-8f, 0, 0}};
    for (auto& c : cases) {
        EXPECT_NEAR(math::wrap360(c.in), c.w360, 1e-4f) << c.in;
        EXPECT_NEAR(math::wrap180(c.in), c.w180, 1e-4f) << c.in;
        // The tolerance of the comparison above says nothing about the open end of the range, so
        // that is tested by itself.
        EXPECT_LT(math::wrap360(c.in), 360.0f) << c.in;
    }
}

// ---- Rotation blends -------------------------------------------------------

TEST(EngineMath, RotationBlendGoesTheShortWayAndClampsItsFactor) {
    const quat a = math::euler(0, 0, 0);
    const quat b = math::euler(0, 90, 0);
    // Blending the components directly towards this sign would take the long way round; halfway
    // must still be a yaw of 45.
    const quat bFlipped = -b;  // the same rotation written with the other sign
    struct {
        quat to;
        float t;
        vec3 euler;
    } cases[] = {{b, 0.0f, {0, 0, 0}},  {b, 1.0f, {0, 90, 0}},        {b, 0.5f, {0, 45, 0}},
                 {b, 2.0f, {0, 90, 0}}, {b, -1.0f, {0, 0, 0}},        {bFlipped, 0.5f, {0, 45, 0}},
                 {bFlipped, 1.0f, {0, 90, 0}}};
    for (auto& c : cases) {
        // Factors outside 0 to 1 are held at the ends, so 2 gives the target and -1 the start.
        quat r = math::rotationBlend(a, c.to, c.t);
        EXPECT_NEAR(glm::length(r), 1.0f, 1e-5f);
        EXPECT_TRUE(sameRotation(r, math::euler(c.euler))) << "t = " << c.t;
    }
}

TEST(EngineMath, RotateTowardTurnsByTheStepAndLandsOnTheTarget) {
    const quat from = math::euler(0, 0, 0);
    const quat to = math::euler(0, 90, 0);
    // All in degrees. The first result is the angle turned and the second the angle left, together
    // 90 in each case; steps of 120 and 1000 stop at the target instead of passing it.
    struct {
        float step;
        float fromStart, toTarget;
    } cases[] = {{0, 0, 90}, {30, 30, 60}, {89, 89, 1}, {90, 90, 0}, {120, 90, 0}, {1000, 90, 0}};
    for (auto& c : cases) {
        quat r = math::rotateToward(from, to, c.step);
        EXPECT_NEAR(math::angle(from, r), c.fromStart, 1e-2f) << "step " << c.step;
        EXPECT_NEAR(math::angle(r, to), c.toTarget, 1e-2f) << "step " << c.step;
    }
    // Landing: a step larger than the angle, and a zero angle, both give the target itself.
    for (quat target : {to, -to, math::euler(10, 20, 30)}) {
        EXPECT_TRUE(sameRotation(math::rotateToward(from, target, 360.0f), target, 1e-6f));
        // With no angle to cover, the target comes back bit for bit, so this is an exact
        // comparison.
        EXPECT_EQ(math::rotateToward(target, target, 5.0f), target);
    }
    // The two signs are one rotation, so the angle is zero and even a step of zero has already
    // arrived.
    EXPECT_TRUE(sameRotation(math::rotateToward(-to, to, 0.0f), to, 1e-6f));
}

TEST(EngineMath, AngleBetweenRotationsIgnoresTheQuaternionSign) {
    const quat q = math::euler(10, 20, 30);
    // Exactly zero, with no tolerance, although the components are all opposite.
    EXPECT_EQ(math::angle(q, -q), 0.0f);
    EXPECT_NEAR(math::angle(math::euler(0, 0, 0), math::euler(0, 170, 0)), 170.0f, 1e-2f);
    // A yaw of 190 is reached more quickly by turning 170 the other way, and the smaller angle is
    // the one reported.
    EXPECT_NEAR(math::angle(math::euler(0, 0, 0), math::euler(0, 190, 0)), 170.0f, 1e-2f);
}

// ---- Transforms ----------------------------------------------------------

class TransformMath : public EngineFixture {
protected:
    // World ← Base (moved, turned right, scaled 2) ← Arm (moved, pitched, stretched) ← Tip
    void SetUp() override {
        EngineFixture::SetUp();
        base = make("Base");
        arm = make("Arm", base);
        tip = make("Tip", arm);
        // Base has a uniform scale, so its results can be worked out by hand. Arm is stretched
        // along one axis and Tip is turned beneath it, which makes the chain a harder case for the
        // matrix comparisons.
        base->transform().localPosition = {1, 2, 3};
        base->transform().localRotation = math::euler(0, 90, 0);
        base->transform().localScale = vec3(2.0f);
        arm->transform().localPosition = {0, 1, 0};
        arm->transform().localRotation = math::euler(30, 0, 20);
        arm->transform().localScale = {1, 2, 1};
        tip->transform().localPosition = {1, 0, 2};
        tip->transform().localRotation = math::euler(0, -45, 10);
    }
    GameObject* base = nullptr;
    GameObject* arm = nullptr;
    GameObject* tip = nullptr;
};

TEST_F(TransformMath, WorldValuesOfANestedObject) {
    Transform& b = base->transform();
    // Worked by hand: one unit right of Base is two units behind it, as Base faces right.
    EXPECT_TRUE(near(b.TransformPoint({1, 0, 0}), {1, 2, 1}));
    // The point is doubled to (0, 0, 2), turned right to (2, 0, 0) and moved by (1, 2, 3), giving
    // (3, 2, 3).
    EXPECT_TRUE(near(b.TransformPoint({0, 0, 1}), {3, 2, 3}));
    // Arm's offset of 1 up is doubled by Base and unaffected by its yaw: 2 + 2 = 4.
    EXPECT_TRUE(near(arm->transform().position(), {1, 4, 3}));
    EXPECT_TRUE(near(b.forward(), {1, 0, 0}));
    EXPECT_TRUE(near(b.right(), {0, 0, -1}));
    // The three conversions differ in what they apply: a direction is only turned, a vector is
    // turned and scaled, and a point is also moved.
    EXPECT_TRUE(near(b.TransformDirection({1, 0, 0}), {0, 0, -1}));
    EXPECT_TRUE(near(b.TransformVector({1, 0, 0}), {0, 0, -2}));
    // Base's 2 times Arm's (1, 2, 1).
    EXPECT_TRUE(near(arm->transform().lossyScale(), {2, 4, 2}));

    // The chain agrees with the matrices.
    Transform& t = tip->transform();
    // The fourth component selects the conversion: 1 includes the translation, as for a point, and
    // 0 leaves it out, as for a vector.
    glm::mat4 m = t.localToWorldMatrix();
    EXPECT_TRUE(near(t.position(), vec3(m * glm::vec4(0, 0, 0, 1))));
    for (vec3 p : {vec3(0, 0, 1), vec3(1, -2, 0.5f), vec3(-3, 4, 5)}) {
        EXPECT_TRUE(near(t.TransformPoint(p), vec3(m * glm::vec4(p, 1))));
        EXPECT_TRUE(near(t.TransformVector(p), vec3(m * glm::vec4(p, 0))));
        EXPECT_TRUE(near(vec3(t.worldToLocalMatrix() * glm::vec4(t.TransformPoint(p), 1)), p));
    }
    // Parent rotations stand on the left, and scale has no part in the result.
    EXPECT_TRUE(sameRotation(t.rotation(), b.localRotation * arm->transform().localRotation * t.localRotation));
    EXPECT_TRUE(near(t.forward(), t.rotation() * vec3(0, 0, 1)));
    EXPECT_TRUE(near(t.up(), glm::cross(t.forward(), t.right())));  // left-handed axes
}

TEST_F(TransformMath, InverseConversionsUndoTheForwardOnes) {
    Transform& t = tip->transform();
    for (vec3 p : {vec3(0), vec3(1, 2, 3), vec3(-5, 0.25f, 8), vec3(100, -100, 7)}) {
        // Each point goes through both orders, so neither conversion can be wrong in a way that
        // only the other direction hides. The tolerance is wider because coordinates around 100
        // leave fewer float digits after the point.
        EXPECT_TRUE(near(t.InverseTransformPoint(t.TransformPoint(p)), p, 1e-3f)) << str(p);
        EXPECT_TRUE(near(t.TransformPoint(t.InverseTransformPoint(p)), p, 1e-3f)) << str(p);
        EXPECT_TRUE(near(t.InverseTransformDirection(t.TransformDirection(p)), p, 1e-3f)) << str(p);
        EXPECT_TRUE(near(t.InverseTransformVector(t.TransformVector(p)), p, 1e-3f)) << str(p);
    }
}

TEST_F(TransformMath, SettingWorldValuesUnderAParent) {
    Transform& t = tip->transform();
    // World values are given although Tip sits under two turned and scaled parents, so local
    // values have to be worked back from them.
    t.setPosition({5, -1, 2});
    t.setRotation(math::euler(10, 200, -30));
    // Checked after the rotation was set, so this also shows that turning does not shift the
    // position.
    EXPECT_TRUE(near(t.position(), {5, -1, 2}, 1e-3f));
    EXPECT_TRUE(sameRotation(t.rotation(), math::euler(10, 200, -30)));
    // The expected angles are read back through the same conversion, because 10, 200, -30 would
    // not come out in that form.
    EXPECT_TRUE(sameAngles(t.eulerAngles(), math::eulerAngles(math::euler(10, 200, -30))));
    t.setEulerAngles({0, 90, 0});
    EXPECT_TRUE(near(t.forward(), {1, 0, 0}));
    // Local angles are relative to Arm, so they read back as given whatever the parents do.
    t.setLocalEulerAngles({15, 0, 0});
    EXPECT_TRUE(sameAngles(t.localEulerAngles(), {15, 0, 0}));
}

TEST_F(TransformMath, SetParentKeepingWorldValues) {
    GameObject* loose = make("Loose");
    Transform& l = loose->transform();
    l.localPosition = {4, 5, 6};
    l.localRotation = math::euler(20, 30, 40);
    l.localScale = vec3(3.0f);
    // The true asks to keep the world values, so the local ones have to change.
    l.SetParent(&base->transform(), true);
    EXPECT_EQ(l.parent(), &base->transform());
    // Arm is child 0, so a newly attached object goes to the end.
    EXPECT_EQ(base->transform().child(1), &l);
    EXPECT_TRUE(near(l.position(), {4, 5, 6}, 1e-4f));
    EXPECT_TRUE(sameRotation(l.rotation(), math::euler(20, 30, 40)));
    EXPECT_TRUE(near(l.lossyScale(), vec3(3.0f)));
    // Base doubles everything, so a world scale of 3 needs a local 1.5.
    EXPECT_TRUE(near(l.localScale, vec3(1.5f)));
    // Guards against a pass in which the parent was set but had no effect on the local values.
    EXPECT_FALSE(near(l.localPosition, {4, 5, 6}));

    // And back out.
    l.SetParent(nullptr, true);
    // Arm is the only child left, so the old parent's list was updated too.
    EXPECT_EQ(base->transform().childCount(), 1u);
    EXPECT_TRUE(near(l.localPosition, {4, 5, 6}, 1e-4f));
    EXPECT_TRUE(near(l.localScale, vec3(3.0f)));
}

TEST_F(TransformMath, SetParentKeepingLocalValues) {
    GameObject* loose = make("Loose");
    Transform& l = loose->transform();
    l.localPosition = {1, 0, 0};
    l.SetParent(&base->transform(), false);
    // Kept exactly, as no arithmetic is needed on local values.
    EXPECT_EQ(l.localPosition, vec3(1, 0, 0));
    // The local offset is doubled to (2, 0, 0), turned to (0, 0, -2) and added to Base's (1, 2,
    // 3).
    EXPECT_TRUE(near(l.position(), {1, 2, 1}));
}

TEST_F(TransformMath, SetParentRefusesACycle) {
    // Tip is a grandchild of Base, so the check must look up the whole chain and not just at the
    // direct parent. The refused call leaves the tree as it was.
    base->transform().SetParent(&tip->transform());
    EXPECT_EQ(base->transform().parent(), nullptr);
    EXPECT_EQ(tip->transform().root(), &base->transform());
    EXPECT_TRUE(tip->transform().IsChildOf(&base->transform()));
    EXPECT_FALSE(base->transform().IsChildOf(&tip->transform()));
}

TEST_F(TransformMath, LookAtFacesTheTargetUprightUnderARotatedParent) {
    Transform& t = tip->transform();
    for (vec3 target : {vec3(0, 0, 0), vec3(50, 3, -20), vec3(-7, 40, 1)}) {
        t.LookAt(target);
        // Measured from Tip's world position, which LookAt does not change.
        vec3 want = glm::normalize(target - t.position());
        EXPECT_TRUE(near(t.forward(), want)) << "target " << str(target);
        // A level right axis means no roll in world terms, even though the parents are pitched and
        // rolled.
        EXPECT_NEAR(t.right().y, 0.0f, 1e-4f) << "target " << str(target);
        // Level wings alone would also allow flying upside down; this rules that out.
        EXPECT_GT(t.up().y, 0.0f) << "target " << str(target);
    }
    // Looking at its own position changes nothing.
    quat before = t.rotation();
    // The direction is zero here. lookRotation would answer with the identity, so LookAt has to
    // leave the rotation alone instead of using that.
    t.LookAt(t.position());
    EXPECT_TRUE(sameRotation(t.rotation(), before));
}

TEST_F(TransformMath, RotateAboutOwnOrWorldAxes) {
    Transform& b = base->transform();  // faces +x
    b.Rotate(vec3(30, 0, 0));           // nose down about its own right axis
    EXPECT_TRUE(near(b.forward(), {0.8660254f, -0.5f, 0}));
    // Reset so that each turn starts from facing +x and errors do not add up.
    b.localRotation = math::euler(0, 90, 0);
    b.Rotate(vec3(0, 0, 90), true);  // roll about the world z axis: forward +x goes up
    EXPECT_TRUE(near(b.forward(), {0, 1, 0}));
    b.localRotation = math::euler(0, 90, 0);
    // The form with an axis and an angle: -90 about y undoes the yaw, so forward is +z again.
    b.Rotate(vec3(0, 1, 0), -90.0f);
    EXPECT_TRUE(near(b.forward(), {0, 0, 1}));
    // The move is 1 unit although Base is scaled by 2, so translation follows the object's axes
    // but not its scale.
    b.Translate({0, 0, 1});
    EXPECT_TRUE(near(b.position(), {1, 2, 4}));
    // The true selects the world axes, as it does for Rotate.
    b.Translate({1, 0, 0}, true);
    EXPECT_TRUE(near(b.position(), {2, 2, 4}));
}

}  // namespace
}  // namespace aero::test
