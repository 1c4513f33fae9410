// The renderer's CPU side: camera maths, frustum culling and isVisible (headless,
// through the engine frame), the curved-world query against the shader's formula,
// particles, trails, meshes, and what the render system hands a backend.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Random.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TrailRenderer.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

// Runs the renderer's CPU side on small scenes and compares the results with values worked out by
// hand for a 1280 by 720 screen. A test builds objects through the fixture helpers, steps engine
// frames where culling or simulation is involved, then reads visibility flags, particles, trail
// points or screen coordinates. Queries such as worldToScreenPoint and bentPosition answer from
// the current state at once, while moving a camera or object reaches isVisible() at the end of the
// next frame. The last group installs a backend that records its draw calls, so the passes, their
// order and their view data can be inspected without a GPU.
constexpr float kW = 1280.0f, kH = 720.0f;

// Shared base of the render tests. It fixes the screen size, because cameras turn points into
// pixels with it, and drops a test's backend before the engine is torn down. The camera and box
// helpers return raw pointers to components that live on their game objects, so a pointer is dead
// once its object is destroyed.
class RenderFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Set after the base set-up, so that this size is in force when the test body creates its
        // first camera. The aspect is 16:9 and the middle of the screen is (640, 360).
        Input::screenSize = {kW, kH};
    }
    void TearDown() override {
        RenderSystem::setBackend(nullptr);
        EngineFixture::TearDown();
    }
    // Builds a camera looking along +z unless turned; the angles are in degrees. With main set to
    // false the object stays untagged, so Camera::main() passes it over, though it still takes
    // part in culling and drawing.
    static Camera* camera(const Vec3& pos = Vec3(0.0f), const Vec3& euler = Vec3(0.0f), bool main = true) {
        GameObject* o = make(main ? "Main Camera" : "Camera");
        if (main) o->tag = "MainCamera";
        o->transform().setPosition(pos);
        o->transform().setRotation(math::euler(euler));
        return o->AddComponent<Camera>();
    }
    static MeshRenderer* box(const std::string& name, const Vec3& pos, float size = 1.0f) {
        GameObject* o = make(name);
        o->transform().setPosition(pos);
        return o->AddComponent<MeshRenderer>(primitives::box(Vec3(size)), std::make_shared<Material>());
    }
};

// Compares component by component, so a failure names the axis that is off. A tolerance of 0
// demands equal values, which the tests use where a result must come back untouched.
void expectNear(const Vec3& a, const Vec3& b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// ---------------------------------------------------------------------------
// Camera maths

class RenderCamera : public RenderFixture {};

TEST_F(RenderCamera, WorldToScreenPutsTheAxisInTheMiddleAndTheFrustumEdgesOnTheBorders) {
    Camera* cam = camera();
    // Half the view height at distance 1, about 0.577. At distance 10 the view therefore reaches
    // 5.77 up and down and, times the aspect of 1.78, 10.26 to the sides. The cases place points
    // at these limits. Screen y grows upward from the bottom edge, and z keeps the distance along
    // the view axis in world units.
    const float t = std::tan(30.0f * math::kDeg2Rad);  // fieldOfView 60
    const float a = kW / kH;
    struct Case {
        const char* what;
        Vec3 world;
        Vec3 screen;
    };
    const Case cases[] = {
        {"on the axis", {0, 0, 10}, {640, 360, 10}},
        {"far on the axis", {0, 0, 500}, {640, 360, 500}},
        {"top edge", {0, 10 * t, 10}, {640, 720, 10}},
        {"bottom edge", {0, -10 * t, 10}, {640, 0, 10}},
        {"right edge", {10 * t * a, 0, 10}, {1280, 360, 10}},
        {"bottom-left corner", {-20 * t * a, -20 * t, 20}, {0, 0, 20}},
        {"halfway up and right", {5 * t * a, 5 * t, 10}, {960, 540, 10}},
    };
    for (auto& c : cases) expectNear(cam->worldToScreenPoint(c.world), c.screen, 1e-2f, c.what);
    // Viewport points are the same, across 0..1.
    expectNear(cam->worldToViewportPoint({10 * t * a, 10 * t, 10}), {1, 1, 10}, 1e-4f, "viewport corner");
}

TEST_F(RenderCamera, ScreenAxesFollowTheCameraInTheEngineConvention) {
    // Turned right by 90 degrees the camera looks along +x and its right is -z.
    Camera* cam = camera({1, 2, 3}, {0, 90, 0});
    const Vec3 ahead = cam->worldToScreenPoint({11, 2, 3});
    expectNear(ahead, {640, 360, 10}, 1e-2f, "ahead");
    // The point is 10 ahead and 2 towards -z, so it must land right of the middle at 640. A
    // mirrored x axis would pass the check straight ahead and fail here.
    EXPECT_GT(cam->worldToScreenPoint({11, 2, 1}).x, 640.0f) << "-z is on the right";
    EXPECT_GT(cam->worldToScreenPoint({11, 4, 3}).y, 360.0f) << "+y is up";
    // Pitched nose down by +x the camera sees the ground ahead in the middle.
    Camera* down = camera({0, 10, 0}, {45, 0, 0}, false);
    // Looking down at 45 degrees from a height of 10, the view axis meets the ground 10 ahead, at
    // a distance of sqrt(100 + 100) = 14.14.
    expectNear(down->worldToScreenPoint({0, 0, 10}), {640, 360, std::sqrt(200.0f)}, 1e-2f, "pitched down");
    // Something behind the camera has a negative distance.
    EXPECT_LT(cam->worldToScreenPoint({-5, 2, 3}).z, 0.0f);
}

// One camera set-up for the round trips. The rect holds x, y, width and height as fractions of the
// screen, so {0.5, 0.25, 0.5, 0.5} covers 640 by 360 pixels starting at (640, 180).
struct RoundTripCase {
    const char* name;
    Vec3 position;
    Vec3 euler;
    bool orthographic;
    float fov;
    Vec4 rect;
};

TEST_F(RenderCamera, ScreenToWorldAndBackRoundTrips) {
    const RoundTripCase cases[] = {
        {"perspective at the origin", {0, 0, 0}, {0, 0, 0}, false, 60, {0, 0, 1, 1}},
        {"perspective placed and turned", {10, 40, -3}, {20, 135, 10}, false, 75, {0, 0, 1, 1}},
        {"narrow field of view", {-5, 2, 8}, {-10, 300, 0}, false, 15, {0, 0, 1, 1}},
        {"split-screen viewport", {3, 3, 3}, {5, 45, 0}, false, 60, {0.5f, 0.25f, 0.5f, 0.5f}},
        {"orthographic", {0, 0, -10}, {0, 0, 0}, true, 60, {0, 0, 1, 1}},
        {"orthographic turned", {7, -2, 1}, {30, 200, 15}, true, 60, {0.1f, 0.1f, 0.8f, 0.8f}},
    };
    for (auto& c : cases) {
        resetStatics();
        // Repeated after the reset, because the pixel rectangle of this case's camera is worked
        // out from the screen size.
        Input::screenSize = {kW, kH};
        Camera* cam = camera(c.position, c.euler);
        cam->orthographic = c.orthographic;
        cam->orthographicSize = 7.0f;
        cam->fieldOfView = c.fov;
        cam->rect = c.rect;
        const Vec4 px = cam->pixelRect();
        for (Vec3 s : {Vec3(0.5f, 0.5f, 5.0f), Vec3(0.0f, 0.0f, 1.0f), Vec3(1.0f, 1.0f, 250.0f),
                       Vec3(0.2f, 0.9f, 33.0f)}) {
            // The x and y of s are fractions of the viewport and z is a distance. In the
            // split-screen case (0.2, 0.9, 33) becomes pixel (640 + 128, 180 + 324) = (768, 504)
            // at distance 33. Going through pixelRect() keeps the samples inside the viewport for
            // every case.
            const Vec3 screen(px.x + s.x * px.z, px.y + s.y * px.w, s.z);
            const Vec3 world = cam->screenToWorldPoint(screen);
            expectNear(cam->worldToScreenPoint(world), screen, 2e-2f,
                       std::string(c.name) + " screen->world->screen");
            // The ray through the point passes through the world point.
            const Ray ray = cam->screenPointToRay(screen);
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f) << c.name;
            // The direction has unit length, so the dot product is the length along the ray to the
            // point nearest the world point. It can't be replaced by the screen z, which is
            // measured along the view axis and is shorter than the ray for a perspective point off
            // the middle. The tolerance below grows with distance, from 0.002 at 1 to 0.5 at 250.
            const float along = glm::dot(world - ray.origin, ray.direction);
            expectNear(ray.getPoint(along), world, 2e-3f * std::max(1.0f, s.z), std::string(c.name) + " ray");
        }
        for (Vec3 w : {Vec3(1, 2, 30), Vec3(-4, 0.5f, 12), Vec3(0, 0, 90)}) {
            // w is given in the camera's own axes, so z is its distance ahead and the point stays
            // in front of the camera however that is turned. The quaternion is normalized because
            // one of another length would scale w as well as turn it.
            const Vec3 p = c.position + glm::normalize(math::euler(c.euler)) * w;
            expectNear(cam->screenToWorldPoint(cam->worldToScreenPoint(p)), p, 2e-3f * w.z,
                       std::string(c.name) + " world->screen->world");
        }
    }
}

TEST_F(RenderCamera, OrthographicMapsItsSizeToTheScreenEdges) {
    Camera* cam = camera({0, 0, -10});
    cam->orthographic = true;
    // The size is half the view height: 360 up and 360 down fill the 720 pixels, which makes one
    // unit one pixel. A point at (-100, 50) then lands at (540, 410), whatever its distance.
    cam->orthographicSize = 360.0f;  // one unit per pixel
    expectNear(cam->worldToScreenPoint({0, 0, 0}), {640, 360, 10}, 1e-3f, "centre");
    expectNear(cam->worldToScreenPoint({640, 360, 5}), {1280, 720, 15}, 1e-2f, "top right");
    expectNear(cam->worldToScreenPoint({-100, 50, 40}), {540, 410, 50}, 1e-2f, "no perspective");
    expectNear(cam->screenToWorldPoint({100, 700, 10}), {-540, 340, 0}, 1e-2f, "back to world");
}

TEST_F(RenderCamera, MainIsTheEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = camera({}, {}, false);
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = camera();
    Camera* b = camera();
    // With two tagged cameras the one created first wins. The steps below take it away by
    // disabling, deactivating and destroying, and the lookup follows at once, without a frame in
    // between.
    EXPECT_EQ(Camera::main(), a);
    a->setEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    b->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    a->setEnabled(true);
    EXPECT_EQ(Camera::main(), a);
    // The second tagged camera is still on an inactive object, so nothing is left to be the main
    // one. The list of cameras leaves it out as well, which is why its size is 1 and its sole
    // entry is the untagged camera.
    engine().destroyImmediate(&a->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras().size(), 1u);
    EXPECT_EQ(Camera::allCameras()[0], other);
}

// ---------------------------------------------------------------------------
// Frustum culling and isVisible, computed at the end of every frame (headless)

class RenderCulling : public RenderFixture {};

TEST_F(RenderCulling, ObjectsOutsideTheFrustumAreNotVisible) {
    Camera* cam = camera();
    cam->farClipPlane = 200.0f;
    struct Case {
        const char* name;
        Vec3 pos;
        bool visible;
    };
    // The boxes are one unit wide, so the test is on boxes, not on centres. At distance 20 the
    // view reaches 11.5 up and 20.5 to the side: the box centred on the right edge still has half
    // of itself inside, while 30 up and 40 to the left are well clear. The box at 210 starts at
    // 209.5, beyond the far plane at 200.
    const Case cases[] = {
        {"in front", {0, 0, 20}, true},
        {"just inside the far plane", {0, 0, 199}, true},
        {"beyond the far plane", {0, 0, 210}, false},
        {"behind", {0, 0, -20}, false},
        {"nearer than the near plane", {0, 0, 0.05f}, true},  // the box reaches through it
        {"off to the left", {-40, 0, 20}, false},
        {"at the right edge, half inside", {20 * std::tan(math::kPi / 6) * kW / kH, 0, 20}, true},
        {"above", {0, 30, 20}, false},
    };
    // Kept in the order of the cases, since the check after the frame pairs the two by index.
    std::vector<MeshRenderer*> rs;
    for (auto& c : cases) rs.push_back(box(c.name, c.pos));
    for (auto* r : rs) EXPECT_FALSE(r->isVisible()) << "nothing is culled before the first frame ends";
    stepFrame();
    for (std::size_t i = 0; i < rs.size(); ++i)
        EXPECT_EQ(rs[i]->isVisible(), cases[i].visible) << cases[i].name;
}

TEST_F(RenderCulling, VisibilityFlipsWhenTheCameraMoves) {
    Camera* cam = camera();
    MeshRenderer* ahead = box("ahead", {0, 0, 20});
    MeshRenderer* behind = box("behind", {0, 0, -20});
    stepFrame();
    EXPECT_TRUE(ahead->isVisible());
    EXPECT_FALSE(behind->isVisible());
    // Half a turn about y makes the camera look along -z. Both flags keep their old values until
    // the frame below ends.
    cam->transform().setRotation(math::euler(0, 180, 0));
    stepFrame();
    EXPECT_FALSE(ahead->isVisible());
    EXPECT_TRUE(behind->isVisible());
    cam->transform().setPosition({0, 0, -500});  // now looking away from both
    stepFrame();
    EXPECT_FALSE(ahead->isVisible());
    EXPECT_FALSE(behind->isVisible());
    // The object moving into view counts as much as the camera moving.
    ahead->transform().setPosition({0, 0, -520});
    // The camera sits at z -500 looking along -z, so the object at -520 is now 20 in front of it.
    stepFrame();
    EXPECT_TRUE(ahead->isVisible());
}

TEST_F(RenderCulling, LayersDisabledRenderersAndMissingCamerasHideObjects) {
    MeshRenderer* r = box("thing", {0, 0, 10});
    stepFrame();
    EXPECT_FALSE(r->isVisible()) << "no camera";
    Camera* cam = camera();
    r->gameObject().layer = 5;
    // The mask has one bit per layer. This one has every bit set except that of layer 5, the layer
    // the box was just moved to.
    cam->cullingMask = ~(1 << 5);
    stepFrame();
    EXPECT_FALSE(r->isVisible()) << "layer not in the mask";
    // An untagged camera counts too: an object is visible when at least one camera sees it, so the
    // first camera's refusal does not hide it.
    Camera* ui = camera({}, {}, false);
    ui->cullingMask = 1 << 5;
    stepFrame();
    EXPECT_TRUE(r->isVisible()) << "another camera sees the layer";
    // Disabling hides the renderer at once. The check comes before the next frame, so isVisible()
    // can't be returning just the flag stored by the last culling.
    r->setEnabled(false);
    EXPECT_FALSE(r->isVisible()) << "disabled";
    stepFrame();
    EXPECT_FALSE(r->isVisible());
    r->setEnabled(true);
    stepFrame();
    EXPECT_TRUE(r->isVisible());
    r->gameObject().SetActive(false);
    stepFrame();
    EXPECT_FALSE(r->isVisible()) << "inactive";
}

TEST_F(RenderCulling, CullingFollowsTheCurvedWorld) {
    Camera* cam = camera();
    cam->farClipPlane = 1000.0f;
    // Above the top of the view, 100 ahead: the frustum's half height there is 57.7.
    MeshRenderer* high = box("high", {0, 70, 100}, 2.0f);
    stepFrame();
    EXPECT_FALSE(high->isVisible());
    auto* curve = make("World")->AddComponent<CurvedWorld>();
    // The bend is worked out from squared distance: -30 scaled by 0.0001 and multiplied by 100
    // squared gives -30. The box drops from 70 to 40, below the 57.7 limit, and its centre lands
    // at about 0.5 + 0.5 * 40 / 57.7 = 0.85 of the viewport height. Culling the straight position
    // would drop an object that is drawn on screen.
    curve->bendSize = {0, 0, -30.0f};  // 30 down at 100 ahead
    stepFrame();
    EXPECT_TRUE(high->isVisible()) << "bent down into view";
    const Vec3 drawn = CurvedWorld::bentPosition(high->transform().position());
    const Vec3 vp = cam->worldToViewportPoint(drawn);
    EXPECT_GT(vp.y, 0.5f);
    EXPECT_LT(vp.y, 1.0f);
    // This flag straightens the world while the component itself stays enabled, and culling
    // returns to the unbent box.
    curve->disable = true;
    stepFrame();
    EXPECT_FALSE(high->isVisible());
}

TEST_F(RenderCulling, CullingFollowsTheBendToTheSides) {
    Camera* cam = camera();
    cam->farClipPlane = 1000.0f;
    // 90 to the right and 100 ahead, above the top of the view (57.7 there).
    MeshRenderer* high = box("aside", {90, 70, 100}, 2.0f);
    stepFrame();
    EXPECT_FALSE(high->isVisible());
    auto* curve = make("World")->AddComponent<CurvedWorld>();
    // The x part bends by the distance to the side: 0.003 * 90 * 90 = 24.3, which brings the box
    // from 70 down to 45.7. The z part is 0, so being 100 ahead adds nothing. At that distance the
    // view reaches 102.6 sideways, so height alone kept the box out before.
    curve->bendSize = {-30.0f, 0, 0};  // 24.3 down at 90 aside
    stepFrame();
    EXPECT_TRUE(high->isVisible()) << "bent down into view";
    EXPECT_NEAR(CurvedWorld::bentPosition(high->transform().position()).y, 70.0f - 24.3f, 1e-3f);
}

// ---------------------------------------------------------------------------
// The curved world

class RenderCurvedWorld : public RenderFixture {};

TEST_F(RenderCurvedWorld, NoBendIsTheIdentity) {
    // The camera is moved and turned so that a trip through view space and back could leave
    // rounding behind. The zero tolerance allows none: without a bend the point must come back as
    // it was.
    camera({3, 4, 5}, {10, 20, 30});
    const Vec3 pts[] = {{0, 0, 0}, {100, -20, 400}, {-3, 7, -50}};
    for (auto& p : pts) expectNear(CurvedWorld::bentPosition(p), p, 0.0f, "no controller");
    make("World")->AddComponent<CurvedWorld>();
    for (auto& p : pts) expectNear(CurvedWorld::bentPosition(p), p, 0.0f, "zero bend");
}

TEST_F(RenderCurvedWorld, BendGrowsWithTheSquaresOfTheDistancesAcrossAndAhead) {
    auto* curve = make("World")->AddComponent<CurvedWorld>();
    curve->bendSize = {-50.0f, 7.0f, -100.0f};  // per squared unit: 0.005 across, 0.01 ahead; y bends nothing
    Camera* cam = camera();
    struct Case {
        Vec3 point, bent;
    };
    // The two drops add up. For (5, 3, 40) the distance ahead takes 0.01 * 1600 = 16 and the
    // distance across takes 0.005 * 25 = 0.125, leaving 3 - 16 - 0.125. Squaring removes the sign,
    // so points behind the camera or to its left go down as well.
    const Case straight[] = {
        {{0, 0, 10}, {0, -1, 10}},    {{0, 0, 20}, {0, -4, 20}},  // twice as far, four times the drop
        {{10, 0, 0}, {10, -0.5f, 0}}, {{5, 3, 40}, {5, 3 - 16 - 0.125f, 40}},
        {{0, 0, -10}, {0, -1, -10}},  // behind bends the same way
    };
    for (auto& c : straight)
        expectNear(CurvedWorld::bentPosition(c.point), c.bent, 1e-4f, "camera at origin");
    // Turned right 90 degrees: forward is +x, the camera's right is -z.
    cam->transform().setPosition({100, 0, 0});
    cam->transform().setRotation(math::euler(0, 90, 0));
    // Distances are taken from the camera, not from the world's origin. At x = 100 and facing +x
    // it has this point 10 ahead, for a drop of 1; the next point is 10 to its side, for a drop of
    // 0.5.
    expectNear(CurvedWorld::bentPosition({110, 0, 0}), {110, -1, 0}, 1e-4f, "turned camera, ahead");
    expectNear(CurvedWorld::bentPosition({100, 0, 10}), {100, -0.5f, 10}, 1e-4f, "turned camera, aside");
    // Pitched down 90 degrees the drop runs along the camera's up, which is world forward.
    cam->transform().setPosition({0, 50, 0});
    cam->transform().setRotation(math::euler(90, 0, 0));
    // The point is 10 below the camera and so 10 ahead of it. The drop of 1 goes against the
    // camera's up, which is now world +z, and the height of 40 is unchanged.
    expectNear(CurvedWorld::bentPosition({0, 40, 0}), {0, 40, -1}, 1e-4f, "looking down");
}

TEST_F(RenderCurvedWorld, DisabledOrOrthographicMeansStraight) {
    auto* curve = make("World")->AddComponent<CurvedWorld>();
    curve->bendSize = {0, 0, -100.0f};
    Camera* cam = camera();
    const Vec3 p(0, 0, 30);
    // Shows the bend at work first: 0.01 * 30 * 30 = 9 down. Each switch below is put back before
    // the next is tried, so a straight result comes from that switch alone.
    EXPECT_NEAR(CurvedWorld::bentPosition(p).y, -9.0f, 1e-4f);
    curve->disable = true;
    expectNear(CurvedWorld::bentPosition(p), p, 0.0f, "disable flag");
    curve->disable = false;
    curve->setEnabled(false);
    expectNear(CurvedWorld::bentPosition(p), p, 0.0f, "controller switched off");
    curve->setEnabled(true);
    cam->orthographic = true;
    expectNear(CurvedWorld::bentPosition(p), p, 0.0f, "orthographic camera");
    cam->orthographic = false;
    cam->setEnabled(false);
    expectNear(CurvedWorld::bentPosition(p), p, 0.0f, "no main camera");
}

TEST_F(RenderCurvedWorld, CpuQueryLandsWhereTheShaderDrawsTheVertex) {
    auto* curve = make("World")->AddComponent<CurvedWorld>();
    curve->bendSize = {-7.0f, 3.0f, -15.0f};
    Camera* cam = camera({12, 30, -40}, {15, 35, 5});
    const CameraView view = RenderSystem::viewOf(*cam);
    // The view handed to a backend carries the bend already scaled to drop per squared unit. The
    // shader formula below can use it directly and must not scale it again.
    ASSERT_EQ(view.bend, curve->bendSize * CurvedWorld::kBendUnit);
    for (Vec3 local : {Vec3(0, 0, 50), Vec3(-20, 5, 120), Vec3(30, -10, 300)}) {
        // The samples are given in the camera's own axes, so they stay in front of it although it
        // is moved, turned and rolled.
        const Vec3 p = cam->transform().TransformPoint(local);
        // The vertex shader: camera-relative view position, bent, then projected.
        glm::vec4 v = view.worldToView * glm::vec4(p, 1.0f);
        // Repeats the shader's bend. For 20 aside and 120 ahead it adds -0.0007 * 400 - 0.0015 *
        // 14400 = -21.88 to the view height. The bend's y part takes no part, and because x and z
        // are squared the direction of those view axes does not matter.
        v.y += view.bend.x * v.x * v.x + view.bend.z * v.z * v.z;
        const glm::vec4 shaderClip = view.viewToClip * v;
        // The CPU side takes the other way round: the point is bent in world space first and then
        // goes through the plain, unbent matrix. Both ways must meet, or a marker placed from
        // bentPosition() would drift off the object it belongs to.
        const glm::vec4 cpuClip = cam->worldToClipMatrix() * glm::vec4(CurvedWorld::bentPosition(p), 1.0f);
        // Dividing by w gives positions from -1 to 1 across the screen, which can be compared
        // directly; 0 maps to pixel 640 across and 360 up in the checks below.
        const Vec3 a = Vec3(shaderClip) / shaderClip.w, b = Vec3(cpuClip) / cpuClip.w;
        expectNear(a, b, 1e-4f, "clip position");
        // And the HUD's screen point of the bent position is the shader's.
        const Vec3 screen = cam->worldToScreenPoint(CurvedWorld::bentPosition(p));
        EXPECT_NEAR(screen.x, (a.x + 1) * 0.5f * kW, 0.05f);
        EXPECT_NEAR(screen.y, (a.y + 1) * 0.5f * kH, 0.05f);
    }
}

// ---------------------------------------------------------------------------
// Particles

class RenderParticles : public RenderFixture {
protected:
    // Builds a silent system: nothing plays and no particle comes from the rate, so the counts in
    // a test are due to its own calls. The component is set up before it is added, because a
    // system that plays on awake is already playing when addComponent() returns. Ownership moves
    // to the object, so the returned pointer is the one to use from then on.
    static ParticleSystem* system(bool playOnAwake = false) {
        auto ps = std::make_unique<ParticleSystem>();
        ps->playOnAwake = playOnAwake;
        ps->emissionRate = 0.0f;
        ps->startLifetime = 1.0f;
        ps->startSpeed = 2.0f;
        return static_cast<ParticleSystem*>(make("Particles")->addComponent(std::move(ps)));
    }
};

TEST_F(RenderParticles, EmitAddsParticlesUpToTheLimitAndTheyDieAtTheirLifetime) {
    ParticleSystem* ps = system();
    ps->maxParticles = 25;
    ps->emit(10);
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_FALSE(ps->isPlaying()) << "emit does not start playing";
    // 10 + 40 would be 50, but the limit of 25 cuts the request short. The particles already alive
    // are kept and the excess is dropped.
    ps->emit(40);
    EXPECT_EQ(ps->particleCount(), 25);
    // Nine frames reach 0.9 s and two more reach 1.1 s. The checks stay clear of exactly 1.0 s,
    // where the rounding of ten additions of 0.1f would decide.
    runFrames(9, 0.1f);
    EXPECT_EQ(ps->particleCount(), 25) << "0.9 s of a 1 s life";
    runFrames(2, 0.1f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RenderParticles, PlaybackSpeedScalesTheSimulation) {
    ParticleSystem* ps = system();
    ps->playbackSpeed = 2.0f;
    ps->emit(5);
    // Four frames make 0.8 s of simulated time at double speed, still short of the 1 s life; two
    // more make 1.2 s.
    runFrames(4, 0.1f);
    EXPECT_EQ(ps->particleCount(), 5);
    runFrames(2, 0.1f);
    EXPECT_EQ(ps->particleCount(), 0) << "a 1 s life lasts 0.5 s at double speed";
    ps->emit(5);
    // The particles age by scaled time, so 50 frames that would add 5 s add nothing.
    Time::timeScale = 0.0f;
    runFrames(50, 0.1f);
    EXPECT_EQ(ps->particleCount(), 5) << "a stopped clock stops the particles";
}

TEST_F(RenderParticles, RateEmissionFollowsPlayStopAndTheEmissionSwitch) {
    ParticleSystem* ps = system();
    ps->emissionRate = 10.0f;
    // Far longer than the test, so no particle dies and the count equals the number emitted so
    // far.
    ps->startLifetime = 100.0f;
    runFrames(10, 0.1f);
    EXPECT_EQ(ps->particleCount(), 0) << "not playing";
    ps->play();
    EXPECT_TRUE(ps->isPlaying());
    runFrames(10, 0.1f);
    EXPECT_EQ(ps->particleCount(), 10);
    ps->setEmission(false);
    runFrames(10, 0.1f);
    EXPECT_EQ(ps->particleCount(), 10) << "emission off";
    // Time spent with emission off is not made up for. Half a second at 10 per second adds 5,
    // giving 15 and not 25.
    ps->setEmission(true);
    runFrames(5, 0.1f);
    EXPECT_EQ(ps->particleCount(), 15);
    ps->stop();
    EXPECT_FALSE(ps->isPlaying());
    runFrames(5, 0.1f);
    EXPECT_EQ(ps->particleCount(), 15) << "stopped: no new ones, the old ones live on";
    ps->clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RenderParticles, BurstOnPlayAndOneShotSystemsFinish) {
    auto ps = std::make_unique<ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.5f;
    ps->emissionRate = 0.0f;
    ps->burstCount = 30;
    // A range instead of a fixed value: a lifetime is drawn per particle from 0.5 up to but not
    // including 1.0, as the checks on the particles require.
    ps->startLifetime = {0.5f, 1.0f};
    auto* p = static_cast<ParticleSystem*>(make("Boom")->addComponent(std::move(ps)));
    EXPECT_TRUE(p->isPlaying()) << "plays on awake";
    stepFrame(0.1f);
    EXPECT_EQ(p->particleCount(), 30);
    for (auto& q : p->particles()) {
        EXPECT_GE(q.lifetime, 0.5f);
        EXPECT_LT(q.lifetime, 1.0f);
    }
    // The duration of 0.5 s is over by now, but a system that doesn't loop counts as playing while
    // particles remain. The three frames after this pass the longest possible life of 1 s, and the
    // last death ends it.
    runFrames(9, 0.1f);
    EXPECT_TRUE(p->isPlaying()) << "particles still alive";
    runFrames(3, 0.1f);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->isPlaying()) << "a one-shot ends with its last particle";
    // Deactivating and reactivating plays it again.
    p->gameObject().SetActive(false);
    p->gameObject().SetActive(true);
    stepFrame(0.1f);
    EXPECT_EQ(p->particleCount(), 30);
    // Settings made right after the system woke up still shape its first burst.
    auto* late = make("Late")->AddComponent<ParticleSystem>();
    late->emissionRate = 0.0f;
    late->burstCount = 12;
    stepFrame(0.1f);
    EXPECT_EQ(late->particleCount(), 12);
}

TEST_F(RenderParticles, StartValuesAndGravityShapeEachParticle) {
    ParticleSystem* ps = system();
    ps->worldSpace = true;
    ps->transform().setPosition({10, 20, 30});
    ps->shape = ParticleSystem::Shape::Cone;
    // No angle and no radius leaves the cone a single line: particles start exactly at the object
    // and fly along its forward axis. That makes their position and velocity predictable without
    // knowing the random draws.
    ps->shapeAngle = 0.0f;
    ps->shapeRadius = 0.0f;
    ps->startSpeed = 4.0f;
    ps->startSize = 0.5f;
    ps->startRotation = 45.0f;
    ps->startColor = {1, 0, 0, 1};
    ps->gravityModifier = 0.5f;
    ps->emit(3);
    for (auto& p : ps->particles()) {
        expectNear(p.position, {10, 20, 30}, 1e-5f, "emitted at the object");
        expectNear(p.velocity, {0, 0, 4}, 1e-5f, "straight ahead at the start speed");
        EXPECT_EQ(p.startSize, 0.5f);
        EXPECT_EQ(p.rotation, 45.0f);
        EXPECT_EQ(p.startColor, Color(1, 0, 0, 1));
    }
    runFrames(5, 0.1f);
    const Particle& p = ps->particles()[0];
    // Half a second under half gravity gives -9.81 * 0.5 * 0.5 = -2.45 of vertical speed. The
    // forward speed is untouched, so z moves by 4 * 0.5 = 2 in the same time.
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f * 0.5f, 1e-4f);
    EXPECT_NEAR(p.position.z, 30 + 4 * 0.5f, 1e-4f);
    EXPECT_LT(p.position.y, 20.0f);
    // In local space particles travel with the object.
    ParticleSystem* local = system();
    local->worldSpace = false;
    local->shapeAngle = 0.0f;
    local->shapeRadius = 0.0f;
    local->emit(1);
    // Moved after the particle was emitted. In local space the particle is carried along, so the
    // box is centred at a height of 100; in world space it would have stayed near the origin.
    local->transform().setPosition({0, 100, 0});
    stepFrame(0.1f);
    Bounds b;
    ASSERT_TRUE(local->worldBounds(b));
    EXPECT_NEAR(b.center.y, 100.0f, 1e-3f);
}

TEST_F(RenderParticles, SameSeedSameParticles) {
    auto run = [&] {
        // The reset must come before the seed, since it restarts the random sequence and would
        // undo a seed set earlier.
        resetStatics();
        Random::seed(1234);
        ParticleSystem* ps = system();
        ps->shape = ParticleSystem::Shape::Sphere;
        ps->startSpeed = {1.0f, 5.0f};
        ps->startLifetime = {1.0f, 3.0f};
        ps->emissionRate = 20.0f;
        ps->play();
        runFrames(20, 0.05f);
        std::vector<Vec3> out;
        for (auto& p : ps->particles()) out.push_back(p.position);
        return out;
    };
    const auto a = run(), b = run();
    // 20 frames of 0.05 s at 20 per second emit 20 particles, and the shortest life of 1 s has not
    // run out for them. The size is checked first because two empty lists would also compare
    // equal, and front() and back() need an element.
    ASSERT_EQ(a.size(), 20u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a.front(), a.back()) << "each particle gets its own direction";
}

// ---------------------------------------------------------------------------
// Trails and lines

class RenderTrail : public RenderFixture {};

TEST_F(RenderTrail, RecordsThePathAndForgetsItAfterItsTime) {
    GameObject* o = make("Plane");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    for (int f = 0; f < 3; ++f) {
        o->transform().setPosition({static_cast<float>(f), 0, 0});
        stepFrame(0.1f);
    }
    ASSERT_EQ(trail->positionCount(), 3);
    EXPECT_EQ(trail->getPosition(0), Vec3(0, 0, 0));
    EXPECT_EQ(trail->getPosition(2), Vec3(2, 0, 0));
    // Standing still adds nothing; moving less than minVertexDistance neither.
    stepFrame(0.1f);
    o->transform().setPosition({2.05f, 0, 0});
    // The step of 0.05 is under the 0.1 minimum. The two frames together add 0.2 s, still too
    // little for the first point to reach 0.5 s.
    stepFrame(0.1f);
    EXPECT_EQ(trail->positionCount(), 3);
    // Points older than `time` go; the rest stay in order.
    for (int f = 3; f < 12; ++f) {
        o->transform().setPosition({static_cast<float>(f), 0, 0});
        stepFrame(0.1f);
    }
    // Points come 0.1 s apart and live for 0.5 s. Ages 0 to 0.4 make five points, and rounding
    // decides whether the one at 0.5 still counts, so both 5 and 6 are accepted.
    EXPECT_LE(trail->positionCount(), 6);
    EXPECT_GE(trail->positionCount(), 5);
    EXPECT_EQ(trail->getPosition(trail->positionCount() - 1), Vec3(11, 0, 0));
    for (int i = 1; i < trail->positionCount(); ++i)
        EXPECT_GT(trail->getPosition(i).x, trail->getPosition(i - 1).x);
    // Not emitting: the trail runs out.
    trail->emitting = false;
    // Six frames make 0.6 s, enough for the newest point to outlive the 0.5 s as well.
    runFrames(6, 0.1f);
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;
    // The object has not moved since its last point, yet one is added: an empty trail has no
    // earlier point to measure the minimum distance from.
    stepFrame(0.1f);
    EXPECT_EQ(trail->positionCount(), 1);
    trail->clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

// A trail flying on for minutes keeps its points in storage it reached early: frames of a steady
// flight allocate nothing for it.
TEST_F(RenderTrail, ASteadyTrailStopsGrowingItsStorage) {
    GameObject* o = make("Plane");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 1.0f;
    std::size_t settled = 0;
    for (int f = 0; f < 2000; ++f) {
        o->transform().setPosition({static_cast<float>(f), 0, 0});
        stepFrame(1.0f / 60.0f);
        // Frame 200 is 3.3 s in, well past the 1 s window, so points have been expiring for a
        // while and the storage has reached its working size. Growth after this would mean that
        // expired points still take up room.
        if (f == 200) settled = trail->points().capacity();
    }
    EXPECT_EQ(trail->points().capacity(), settled);
    EXPECT_GE(trail->positionCount(), 59);
    EXPECT_LE(trail->positionCount(), 61);
    EXPECT_EQ(trail->getPosition(trail->positionCount() - 1), Vec3(1999, 0, 0));
    // Whole numbers up to 1999 are exact in a float, so the spacing can be compared for equality.
    // A gap or a swapped pair would show that reusing the storage broke the order.
    for (int i = 1; i < trail->positionCount(); ++i)
        ASSERT_EQ(trail->getPosition(i).x, trail->getPosition(i - 1).x + 1.0f) << i;
}

// ---------------------------------------------------------------------------
// Meshes

class RenderMesh : public RenderFixture {};

TEST_F(RenderMesh, NormalsPointOutOfClockwiseFacesAndSplitMeshesAreFlat) {
    auto box = primitives::box({2, 4, 6});
    ASSERT_EQ(box->normals().size(), box->vertices().size());
    for (std::size_t t = 0; t < box->triangles().size(); t += 3) {
        const auto& v = box->vertices();
        const auto& n = box->normals();
        std::uint32_t a = box->triangles()[t], b = box->triangles()[t + 1], c = box->triangles()[t + 2];
        const Vec3 centre = (v[a] + v[b] + v[c]) / 3.0f;
        // The box is centred on the origin, so the centre of a face also points out of it and a
        // positive dot product means an outward normal. Being perpendicular to two edges of the
        // triangle makes the normal perpendicular to the whole face.
        for (std::uint32_t i : {a, b, c}) {
            EXPECT_GT(glm::dot(n[i], centre), 0.0f) << "points outward";
            EXPECT_NEAR(glm::dot(n[i], v[b] - v[a]), 0.0f, 1e-5f) << "perpendicular to the face";
            EXPECT_NEAR(glm::dot(n[i], v[c] - v[a]), 0.0f, 1e-5f) << "perpendicular to the face";
            EXPECT_NEAR(glm::length(n[i]), 1.0f, 1e-5f);
        }
    }
    // A roof of two faces sharing their ridge: shared vertices get a blend,
    // split vertices get each face's own normal.
    Mesh roof;
    roof.setVertices({{-1, 0, -1}, {0, 1, -1}, {0, 1, 1}, {-1, 0, 1}, {1, 0, -1}, {1, 0, 1}});
    // The order of the corners decides which way a face looks. For 0, 2, 1 the edges are (1, 1, 2)
    // and (1, 1, 0), whose cross product is (-2, 2, 0), up and to the left. Swapping two corners
    // would turn the normal into the roof.
    roof.setTriangles(std::vector<int>{0, 2, 1, 0, 3, 2, 4, 1, 2, 4, 2, 5});
    roof.recalculateNormals();
    // Vertex 1 belongs to one triangle on either slope. The two normals mirror each other, so
    // their x parts cancel and the blend points straight up.
    expectNear(roof.normals()[1], {0, 1, 0}, 1e-5f, "shared ridge vertex");
    roof.splitVertices();
    roof.recalculateNormals();
    // Four triangles with three corners each now own 12 vertices. They stay in triangle order,
    // which is why the first six belong to the left slope and the last six to the right.
    ASSERT_EQ(roof.vertexCount(), 12u);
    const float s = std::sqrt(0.5f);
    for (int i = 0; i < 6; ++i)
        expectNear(roof.normals()[static_cast<std::size_t>(i)], {-s, s, 0}, 1e-5f, "left slope");
    for (int i = 6; i < 12; ++i)
        expectNear(roof.normals()[static_cast<std::size_t>(i)], {s, s, 0}, 1e-5f, "right slope");
}

// A mesh drawn only gives its arrays to the renderer: its bounds and counts stay for culling, a
// new array brings it back, and the renderer hears when it is gone.
TEST_F(RenderMesh, ReleasedArraysKeepTheBoundsAndCountsUntilSetAgain) {
    camera();
    GameObject* o = make("Box");
    o->transform().setPosition({0, 0, 20});
    auto mesh = primitives::box({2, 4, 6});
    o->AddComponent<MeshRenderer>(mesh, std::make_shared<Material>());
    // Copied before the release, so the later comparison does not depend on what the mesh still
    // holds.
    const Bounds before = mesh->bounds();
    const std::size_t vertices = mesh->vertexCount(), triangles = mesh->triangleCount();
    mesh->releaseArrays();
    EXPECT_TRUE(mesh->released());
    EXPECT_TRUE(mesh->vertices().empty() && mesh->triangles().empty() && mesh->normals().empty());
    EXPECT_EQ(mesh->vertexCount(), vertices);
    EXPECT_EQ(mesh->triangleCount(), triangles);
    // With the vertices gone there is nothing to measure. The stored box has to survive this call,
    // or the mesh would shrink to nothing for culling.
    mesh->recalculateBounds();
    expectNear(mesh->bounds().min(), before.min(), 0.0f, "min");
    expectNear(mesh->bounds().max(), before.max(), 0.0f, "max");
    stepFrame(0.02f);
    EXPECT_TRUE(o->GetComponent<MeshRenderer>()->isVisible()) << "still culled by its bounds";

    // Vertices go first, since setTriangles() throws for an index that has no vertex. Setting them
    // also ends the released state and replaces the stored box.
    mesh->setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->setTriangles(std::vector<int>{0, 1, 2});
    EXPECT_FALSE(mesh->released());
    EXPECT_EQ(mesh->triangleCount(), 1u);
    expectNear(mesh->bounds().max(), {1, 1, 0}, 0.0f, "bounds of the new vertices");

    // Empties the list of ids that earlier meshes may have left, so that the check below sees
    // those of this test alone.
    Mesh::takeDestroyedReleased();
    std::uint64_t id = 0;
    {
        Mesh gone;
        gone.setVertices({{0, 0, 0}});
        gone.releaseArrays();
        id = gone.id();
        // Destroyed at the same brace but never released, so its id must not be reported. The
        // released mesh's id is read above because the mesh no longer exists at the check.
        Mesh kept;
    }
    EXPECT_EQ(Mesh::takeDestroyedReleased(), std::vector<std::uint64_t>{id});
    EXPECT_TRUE(Mesh::takeDestroyedReleased().empty());
}

TEST_F(RenderMesh, BoundsFollowTheVerticesAndTheTransform) {
    Mesh m;
    m.setVertices({{-1, 0, 2}, {3, 5, -4}, {0, 1, 0}});
    m.setTriangles(std::vector<int>{0, 1, 2});
    expectNear(m.bounds().min(), {-1, 0, -4}, 0.0f, "min");
    expectNear(m.bounds().max(), {3, 5, 2}, 0.0f, "max");
    const auto before = m.version();
    // The box was read just before, so a remembered one would now be out of date. Handing out the
    // vertices for editing has to mark both the box and the version as changed.
    m.editVertices()[1] = {10, 10, 10};
    EXPECT_GT(m.version(), before) << "a change must reach the GPU copy";
    expectNear(m.bounds().max(), {10, 10, 10}, 0.0f, "after an edit");
    // From here the box is the caller's, and edits leave it alone until recalculateBounds() goes
    // back to the vertices.
    m.setBounds(Bounds({0, 0, 0}, {100, 100, 100}));
    m.editVertices()[0] = {-2, 0, 0};
    EXPECT_EQ(m.bounds().size(), Vec3(100)) << "a box set by hand stays";
    m.recalculateBounds();
    expectNear(m.bounds().min(), {-2, 0, 0}, 0.0f, "recalculated");
    // Index 3 has no vertex in a mesh of three, and the list of two below it does not make up a
    // whole triangle. Both are refused by throwing.
    EXPECT_THROW(m.setTriangles(std::vector<int>{0, 1, 3}), std::invalid_argument);
    EXPECT_THROW(m.setTriangles(std::vector<int>{0, 1}), std::invalid_argument);

    // A renderer's world box holds the turned, scaled, moved mesh.
    GameObject* o = make("Box");
    auto* r = o->AddComponent<MeshRenderer>(primitives::box({2, 2, 2}), nullptr);
    o->transform().setPosition({5, 0, 0});
    o->transform().setRotation(math::euler(0, 45, 0));
    o->transform().localScale = {1, 3, 1};
    Bounds b;
    ASSERT_TRUE(r->worldBounds(b));
    expectNear(b.center, {5, 0, 0}, 1e-5f, "centre");
    // The half size is 1 on each axis. Turned by 45 degrees about y, the corners reach sqrt(2)
    // along x and z, while the height is stretched by 3. The box stays aligned to the world axes,
    // so it is larger than the turned mesh.
    expectNear(b.extents, {std::sqrt(2.0f), 3, std::sqrt(2.0f)}, 1e-5f, "extents");
}

// ---------------------------------------------------------------------------
// What the render system hands a backend

class RecordingBackend final : public RenderBackend {
public:
    struct Pass {
        CameraView view;
        std::vector<std::string> opaque, transparent;
        std::vector<const Material*> transparentMaterials;
    };
    std::vector<Pass> passes;
    int frames = 0;
    std::map<const Mesh*, std::string> names;

    bool drawsGeometry() const override { return true; }
    void beginFrame(int, int) override {
        ++frames;
        passes.clear();
    }
    void drawCamera(const CameraView& view, const std::vector<DrawItem>& opaque,
                    const std::vector<DrawItem>& transparent) override {
        Pass p{view, {}, {}, {}};
        for (auto& i : opaque) p.opaque.push_back(nameOf(i));
        for (auto& i : transparent) {
            p.transparent.push_back(nameOf(i));
            p.transparentMaterials.push_back(i.material);
        }
        passes.push_back(std::move(p));
    }

private:
    // Prefers the name a test registered for the mesh, then the mesh's own name, then a question
    // mark. Meshes built by the engine itself can so appear in a pass without being registered.
    std::string nameOf(const DrawItem& i) {
        auto it = names.find(i.mesh);
        return it != names.end() ? it->second : (i.mesh->name.empty() ? "?" : i.mesh->name);
    }
};

class RenderSystemPasses : public RenderFixture {
protected:
    // Held by the fixture as well as by the render system, so a test can still read the recording
    // after the system has let go of it.
    std::shared_ptr<RecordingBackend> backend = std::make_shared<RecordingBackend>();
    void SetUp() override {
        RenderFixture::SetUp();
        RenderSystem::setBackend(backend);
    }
    MeshRenderer* named(const std::string& name, const Vec3& pos, bool transparent, int layer = 0) {
        GameObject* o = make(name);
        o->layer = layer;
        o->transform().setPosition(pos);
        auto mesh = primitives::quad({1, 1});
        auto mat = std::make_shared<Material>();
        mat->transparent = transparent;
        // The mesh is the key, so each object needs a mesh of its own. A shared one would put the
        // last name given on all of its users.
        backend->names[mesh.get()] = name;
        return o->AddComponent<MeshRenderer>(mesh, mat);
    }
};

TEST_F(RenderSystemPasses, CamerasDrawByDepthAndTransparentItemsBackToFront) {
    Camera* world = camera();
    // The world camera leaves out layer 5 and the interface camera takes nothing else, so no item
    // may turn up in both passes.
    world->cullingMask = ~(1 << 5);
    GameObject* uiObj = make("UI");
    uiObj->transform().setPosition({0, 0, -10});
    auto* ui = uiObj->AddComponent<Camera>();
    ui->orthographic = true;
    ui->orthographicSize = 360;
    ui->depth = 1;
    ui->clearFlags = CameraClearFlags::DepthOnly;
    ui->cullingMask = 1 << 5;
    world->depth = 0;

    named("near glass", {0, 0, 5}, true);
    named("ground", {0, -1, 10}, false);
    named("far glass", {0, 0, 50}, true);
    named("mid glass", {1, 0, 20}, true);
    named("button", {0, 0, 0}, true, 5);
    named("label", {0, 0, -1}, true, 5);  // nearer the interface camera: drawn over the button
    MeshRenderer* badge = named("badge", {100, 0, 5}, true, 5);
    // The badge is 15 from the interface camera, behind the button at 10 and the label at 9. By
    // distance it would be drawn first; the sorting order outranks distance and puts it last.
    badge->sortingOrder = 1;  // drawn last whatever its depth

    stepFrame();
    ASSERT_EQ(backend->passes.size(), 2u);
    const auto& w = backend->passes[0];
    EXPECT_FALSE(w.view.orthographic);
    EXPECT_EQ(w.opaque, std::vector<std::string>({"ground"}));
    // Blending mixes with what is already on screen, so transparent items go from far to near: 50,
    // 20, 5. They were created in another order, which rules out creation order as the cause.
    EXPECT_EQ(w.transparent, std::vector<std::string>({"far glass", "mid glass", "near glass"}));
    const auto& u = backend->passes[1];
    EXPECT_TRUE(u.view.orthographic);
    EXPECT_EQ(u.view.clearFlags, CameraClearFlags::DepthOnly);
    EXPECT_TRUE(u.opaque.empty());
    EXPECT_EQ(u.transparent, std::vector<std::string>({"button", "label", "badge"}));

    // Raising the world camera's depth puts it last.
    world->depth = 2;
    stepFrame();
    ASSERT_EQ(backend->passes.size(), 2u);
    // The interface camera's depth of 1 is now the lower one, although it was created second.
    EXPECT_TRUE(backend->passes[0].view.orthographic);
}

TEST_F(RenderSystemPasses, OpaqueItemsDrawNearestFirst) {
    camera();
    // Created far to near, so that creation order and distance disagree.
    named("far hill", {0, 0, 80}, false);
    named("mid hill", {0, 0, 40}, false);
    named("near hill", {0, 0, 10}, false);
    MeshRenderer* sky = named("backdrop", {0, 0, 5}, false);
    sky->sortingOrder = -1;  // an explicit order still comes first
    stepFrame();
    ASSERT_EQ(backend->passes.size(), 1u);
    // Opaque items run the other way from transparent ones: what is near fills the depth buffer
    // first, and hidden pixels behind it can be skipped.
    EXPECT_EQ(backend->passes[0].opaque, std::vector<std::string>({"backdrop", "near hill", "mid hill", "far hill"}));
}

TEST_F(RenderSystemPasses, WorldEffectsReachWorldCamerasOnly) {
    Camera* world = camera();
    GameObject* uiObj = make("UI");
    auto* ui = uiObj->AddComponent<Camera>();
    ui->orthographic = true;
    ui->depth = 1;
    RenderSettings::fog = true;
    RenderSettings::fogColor = {0.1f, 0.2f, 0.3f, 1};
    RenderSettings::fogStartDistance = 10;
    RenderSettings::fogEndDistance = 20;
    auto* sun = make("Sun")->AddComponent<Light>();
    sun->intensity = 0.5f;
    sun->color = {1, 1, 1, 1};
    // Turning the forward axis down by 90 degrees gives the direction (0, -1, 0) checked below.
    sun->transform().setRotation(math::euler(90, 0, 0));  // shining straight down
    named("thing", {0, 0, 5}, false);

    stepFrame();
    ASSERT_EQ(backend->passes.size(), 2u);
    const CameraView& w = backend->passes[0].view;
    EXPECT_TRUE(w.fog);
    EXPECT_EQ(w.fogEnd, 20.0f);
    EXPECT_TRUE(w.hasLight);
    expectNear(w.lightDirection, {0, -1, 0}, 1e-5f, "light direction");
    // The intensity is multiplied into the colour, its alpha included, so a backend gets 0.5 in
    // all four channels and needs no separate intensity.
    EXPECT_EQ(w.lightColor, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(backend->passes[1].view.fog) << "no fog over the interface";

    // An enabled curved-world controller brings its own fog and the bend.
    auto* curve = make("World")->AddComponent<CurvedWorld>();
    curve->bendSize = {-10.0f, 0, -10.0f};
    curve->fogStart = 50;
    curve->fogEnd = 80;
    stepFrame();
    // The controller's fog end of 80 takes the place of the 20 in the render settings. The pass is
    // looked up anew because the second frame cleared the list that w referred to.
    EXPECT_EQ(backend->passes[0].view.fogEnd, 80.0f);
    EXPECT_EQ(backend->passes[0].view.bend, curve->bendSize * CurvedWorld::kBendUnit);
    EXPECT_EQ(backend->passes[1].view.bend, Vec3(0.0f)) << "the interface is never bent";
    (void)world;
}

TEST_F(RenderSystemPasses, DynamicRenderersBuildCameraFacingGeometry) {
    Camera* cam = camera({0, 0, -10});
    auto* line = make("Line")->AddComponent<LineRenderer>();
    line->positions = {{-1, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    line->setWidth(0.2f);
    auto* ps = make("Sparks")->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->emit(4);
    stepFrame();
    ASSERT_EQ(backend->passes.size(), 1u);
    // Four particles and a line of three points make two items: a renderer's geometry is gathered
    // into one mesh, not handed over particle by particle.
    EXPECT_EQ(backend->passes[0].transparent.size(), 2u) << "lines and particles are transparent by default";
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(ps->isVisible());
    (void)cam;
}

TEST_F(RenderSystemPasses, OwnMaterialIsCopiedOnFirstUse) {
    camera();
    auto shared = std::make_shared<Material>(Color(1, 1, 1, 1));
    auto mesh = primitives::box();
    auto* a = make("A")->AddComponent<MeshRenderer>(mesh, shared);
    auto* b = make("B")->AddComponent<MeshRenderer>(mesh, shared);
    // Asking for material() gives this renderer its own copy before the colour is changed.
    // Changing the shared material instead would recolour everything that uses it.
    a->material().setColor("_Color", {1, 0, 0, 1});
    EXPECT_EQ(a->material().color(), Color(1, 0, 0, 1));
    // Read through drawMaterial(), which shows what would be drawn, since asking for material()
    // would give b a copy of its own.
    EXPECT_EQ(b->drawMaterial().color(), Color(1, 1, 1, 1)) << "the other renderer keeps the shared material";
    EXPECT_EQ(shared->getColor("_Color"), Color(1, 1, 1, 1));
    // A copy made by instantiate shares what its original had, until it asks for its own.
    GameObject* copy = engine().instantiate(a->gameObject());
    auto* c = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(c->sharedMaterial, a->sharedMaterial);
    // The clone gets its copy here, so turning it blue leaves the red of the original as it was.
    c->material().setColor({0, 0, 1, 1});
    EXPECT_EQ(a->material().color(), Color(1, 0, 0, 1));
}

TEST_F(RenderSystemPasses, HeadlessRunsCullWithoutDrawing) {
    // Takes away the backend that SetUp installed. The render system goes on with one that draws
    // no geometry, so backend() still has something to return and culling runs as usual.
    RenderSystem::setBackend(nullptr);
    camera();
    MeshRenderer* r = named("thing", {0, 0, 5}, false);
    stepFrame();
    EXPECT_TRUE(r->isVisible());
    // The fixture's backend heard nothing of the frame, although the object was found visible.
    EXPECT_TRUE(backend->passes.empty());
    EXPECT_FALSE(RenderSystem::backend().drawsGeometry());
    EXPECT_NE(engine().system<RenderSystem>(), nullptr) << "created by the first render component";
}

}  // namespace
}  // namespace aero::test
