// A target blowing up right in front of the player leaves the view readable: the shipped explosion,
// seen from close by through the game's field of view, is drawn and its cover of the frame
// measured as it plays, frame by frame at the game's own step and at one more. The measure: the
// share of the frame that the effect hides more than half (its particles blended one over another,
// each a soft disc of its own colour's opacity, as the renderer draws them).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/AircraftCatalogue.h"
#include "content/CombatContent.h"
#include "platform/engine/ContentReader.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

// Blends what the render system hands over (camera-facing quads) into a coarse grid of the frame.
class CoverBackend final : public RenderBackend {
public:
    static constexpr int kW = 160, kH = 90;
    std::vector<float> cover = std::vector<float>(kW * kH, 0.0f);

    bool drawsGeometry() const override { return true; }
    void beginFrame(int, int) override { std::fill(cover.begin(), cover.end(), 0.0f); }
    void drawCamera(const CameraView& view, const std::vector<DrawItem>&,
                    const std::vector<DrawItem>& transparent) override {
        const glm::mat4 clip = view.viewToClip * view.worldToView;
        for (const DrawItem& item : transparent) {
            const auto& v = item.mesh->vertices();
            const auto& c = item.mesh->colors();
            for (std::size_t q = 0; q + 3 < v.size(); q += 4) {
                const Vec3 centre = (v[q] + v[q + 2]) * 0.5f;
                const float radius = glm::length(v[q + 2] - v[q]) * 0.5f / std::sqrt(2.0f);
                disc(clip, view, item.model, centre, radius, c.empty() ? 1.0f : c[q].a);
            }
        }
    }
    // The share of the frame hidden more than half.
    float hidden() const {
        return static_cast<float>(std::count_if(cover.begin(), cover.end(), [](float a) { return a > 0.5f; })) /
               static_cast<float>(cover.size());
    }

private:
    void disc(const glm::mat4& clip, const CameraView& view, const glm::mat4& model, const Vec3& localCentre,
              float radius, float alpha) {
        const Vec3 centre = Vec3(model * glm::vec4(localCentre, 1.0f));
        const glm::vec4 a = clip * glm::vec4(centre, 1.0f);
        if (a.w <= 0.0f) return;
        const Vec3 side = centre + view.rotation * Vec3(radius, 0.0f, 0.0f);
        const glm::vec4 b = clip * glm::vec4(side, 1.0f);
        const Vec2 p(a.x / a.w, a.y / a.w);
        const float r = std::abs(b.x / b.w - p.x);  // across the frame's -1..1
        const float aspect = static_cast<float>(Input::screenSize.x) / static_cast<float>(Input::screenSize.y);
        if (r <= 0.0f) return;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Vec2 cell((x + 0.5f) / kW * 2.0f - 1.0f, (y + 0.5f) / kH * 2.0f - 1.0f);
                const float e =
                    std::clamp(1.0f - glm::length(Vec2((cell.x - p.x) / r, (cell.y - p.y) / (r * aspect))), 0.0f, 1.0f);
                const float k = alpha * e * e * (3.0f - 2.0f * e);  // the soft disc's edge
                float& c = cover[static_cast<std::size_t>(y * kW + x)];
                c = k + c * (1.0f - k);
            }
    }
};

struct ViewCase {
    std::string name;
    float distance;  // from the camera to the blast
    float dt;
    float most;  // the largest share of the frame it may hide
};

class ExplosionView : public EngineFixture, public ::testing::WithParamInterface<ViewCase> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Input::screenSize = {1280, 720};
        catalogue = content::AircraftCatalogue::load(contentDir() / "aircraft.json");
        combat = content::CombatContent::load(contentDir() / content::CombatContent::kFile, catalogue);
        RenderSystem::setBackend(backend);
    }
    void TearDown() override {
        RenderSystem::setBackend(nullptr);
        EngineFixture::TearDown();
    }
    content::AircraftCatalogue catalogue;
    content::CombatContent combat;
    std::shared_ptr<CoverBackend> backend = std::make_shared<CoverBackend>();
};

TEST_P(ExplosionView, HidesLittleOfTheFrameAtAnyMoment) {
    const ViewCase& c = GetParam();
    ASSERT_NE(combat.explosion, nullptr);
    GameObject* cam = make("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    // A tank (scaled twice) blowing up ahead and a little below, as on a strafing run.
    GameObject* fx = Engine::get().spawn(*combat.explosion, Vec3(0.0f, -0.2f * c.distance, c.distance),
                                         Quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
    fx->transform().localScale = Vec3(2.0f);
    float worst = 0.0f, worstAt = 0.0f;
    for (float t = 0.0f; t < 1.2f; t += c.dt) {
        stepFrame(c.dt);
        if (backend->hidden() > worst) {
            worst = backend->hidden();
            worstAt = t;
        }
    }
    EXPECT_LE(worst, c.most) << "at " << worstAt << " s, from " << c.distance;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ExplosionView,
                         ::testing::Values(ViewCase{"From120AtTheGameStep", 120.0f, 1.0f / 60.0f, 0.05f},
                                           ViewCase{"From60AtTheGameStep", 60.0f, 1.0f / 60.0f, 0.12f},
                                           ViewCase{"From60AtThirtyAFrame", 60.0f, 1.0f / 30.0f, 0.12f},
                                           ViewCase{"From30AtTheGameStep", 30.0f, 1.0f / 60.0f, 0.4f}),
                         ByName{});

}  // namespace
}  // namespace aero::test
