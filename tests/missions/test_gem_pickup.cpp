// The mission's gem in a small flight, through the real physics step: placed by its mission it
// shows on the radar's rim and turns about its own up axis; the first touch of the player's layer
// collects it for the running mission with one chime, and nothing else that flies collects it.

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/AudioManager.h"
#include "core/GameLayers.h"
#include "missions/GemPickup.h"
#include "missions/MissionFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace aero::test {
namespace {

constexpr float kGameStep = 1.0f / 60.0f;
const Vec3 kGemSpot(0.0f, 500.0f, 3000.0f);

class Gem : public MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        GameLayers::setupPickupCollisions();
        makeSound();
        GameObject* gem = makeTemplate("Gem");
        gem->layer = GameLayers::kPickup;
        auto* volume = gem->AddComponent<SphereCollider>();
        volume->radius = 20.0f;
        volume->isTrigger = true;
        gem->AddComponent<GemPickup>();
        main->gemObject = gem;

        templ = liveMission(3);
        templ->gameObject().SetActive(false);
        main->activeMission = templ;
        mission = instantiate(templ->gameObject(), &handler->transform())->GetComponent<MissionObject>();
        handler->activeMission = mission;
        mission->gemLocation = &make("GemSpot", &mission->gameObject())->transform();
        mission->gemLocation->setPosition(kGemSpot);
        inAir(Vec3(0.0f, 500.0f, 0.0f), 500.0f);
        mission->init();
        stepFrame(kGameStep);
    }

    GemPickup* gem() const {
        auto found = mission->gameObject().GetComponentsInChildren<GemPickup>(true);
        return found.empty() ? nullptr : found.front();
    }
    // The chimes played so far: each is a one-shot that lasts longer than any test here.
    static int chimes() {
        int n = 0;
        for (AudioObject* o : Engine::get().findObjectsOfType<AudioObject>(true))
            if (o->clip == kChime) ++n;
        return n;
    }

    MissionObject* templ = nullptr;
    MissionObject* mission = nullptr;

private:
    static constexpr const char* kChime = "gemChime";
    void makeSound() {
        auto clip = std::make_shared<AudioClip>();
        clip->name = kChime;
        clip->samples.assign(AudioClip::kSampleRate * 60, 0.0f);
        AudioClips::add(clip);
        auto* audio = make("Audio")->AddComponent<AudioManager>();
        audio->boxPickupClip = kChime;
        GameObject* shot = makeTemplate("AudioObject");
        auto* source = shot->AddComponent<AudioSource>();
        source->playOnAwake = false;
        shot->AddComponent<AudioObject>()->source = source;
        audio->audioObject = shot->GetComponent<AudioObject>();
    }
};

TEST_F(Gem, ShowsOnTheRadarRimFromTheStart) {
    ASSERT_NE(gem(), nullptr);
    const std::vector<RadarObject*> blips = blipsOf(&gem()->transform());
    ASSERT_EQ(blips.size(), 1u);
    EXPECT_EQ(blips[0]->spriteID, RadarObject::Gem);
    EXPECT_TRUE(blips[0]->important);
}

TEST_F(Gem, TheAircraftFlyingThroughCollectsItOnceWithOneChime) {
    ASSERT_FALSE(mission->collectGem);
    runFrames(30, kGameStep);  // still far off
    ASSERT_NE(gem(), nullptr);
    EXPECT_FALSE(mission->collectGem);
    EXPECT_EQ(chimes(), 0);

    aircraft->transform().setPosition(kGemSpot);
    stepFrame(kGameStep);
    EXPECT_TRUE(mission->collectGem);
    EXPECT_FALSE(templ->collectGem);
    EXPECT_EQ(gem(), nullptr);
    EXPECT_EQ(chimes(), 1);  // one, though several of the aircraft's parts entered at once

    // Back and through the spot again: nothing is left there to collect.
    aircraft->transform().setPosition(Vec3(0.0f, 500.0f, 0.0f));
    stepFrame(kGameStep);
    aircraft->transform().setPosition(kGemSpot);
    runFrames(2, kGameStep);
    EXPECT_TRUE(mission->collectGem);
    EXPECT_EQ(chimes(), 1);
}

// Who else passes through the gem: only the player's layer (the aircraft and the sky-diver who
// jumps out of it) collects it.
struct Visitor {
    std::string name;
    int layer;
    bool collects;
};

std::ostream& operator<<(std::ostream& o, const Visitor& v) {
    return o << v.name;
}

class GemVisitors : public Gem, public ::testing::WithParamInterface<Visitor> {};

TEST_P(GemVisitors, OnlyThePlayersLayerCollects) {
    const Visitor& v = GetParam();
    GameObject* visitor = make(v.name);
    visitor->layer = v.layer;
    visitor->AddComponent<SphereCollider>()->radius = 2.0f;
    visitor->AddComponent<Rigidbody>()->useGravity = false;
    visitor->transform().setPosition(kGemSpot);
    runFrames(2, kGameStep);
    EXPECT_EQ(mission->collectGem, v.collects);
    EXPECT_EQ(gem() == nullptr, v.collects);
    EXPECT_EQ(chimes(), v.collects ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Layers, GemVisitors,
                         ::testing::Values(Visitor{"SkyDiver", GameLayers::kPlayer, true},
                                           Visitor{"AiAircraft", GameLayers::kAI, false},
                                           Visitor{"PlayerShot", GameLayers::kPlayerProjectile, false},
                                           Visitor{"EnemyShot", GameLayers::kEnemyProjectile, false},
                                           Visitor{"Debris", 0, false}),
                         ByName());

// The gem turns at 30 degrees a game second about its own up axis, whatever its tilt, at the
// game's frame step and at a coarser one.
class GemSpin : public Gem, public ::testing::WithParamInterface<float> {};

TEST_P(GemSpin, TurnsAboutItsOwnUpAxis) {
    const float dt = GetParam();
    Transform& t = gem()->transform();
    t.setEulerAngles(Vec3(0.0f, 0.0f, 20.0f));
    const Quat tilted = t.rotation();
    const Vec3 up = t.up();
    const int frames = static_cast<int>(std::lround(1.5f / dt));
    runFrames(frames, dt);
    const float turned = GemPickup::kSpinDegreesPerSecond * dt * static_cast<float>(frames);
    EXPECT_NEAR(turned, 45.0f, 1e-3f);
    const Vec3 expected =
        tilted * glm::angleAxis(glm::radians(turned), Vec3(0.0f, 1.0f, 0.0f)) * Vec3(0.0f, 0.0f, 1.0f);
    const Vec3 forward = t.forward();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(t.up()[i], up[i], 1e-4f) << i;
        EXPECT_NEAR(forward[i], expected[i], 1e-3f) << i;
    }
    EXPECT_EQ(t.position(), kGemSpot);
}

INSTANTIATE_TEST_SUITE_P(Steps, GemSpin, ::testing::Values(kGameStep, 0.1f),
                         [](const ::testing::TestParamInfo<float>& i) {
                             return i.param == kGameStep ? std::string("GameStep")
                                                         : std::string("TenthSecond");
                         });

}  // namespace
}  // namespace aero::test
