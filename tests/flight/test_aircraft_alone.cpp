// The flight model on its own: a catalogue aircraft in an empty scene, with no main controller, no
// HUD, no game camera and no sound service. It reaches them only through the shared accessors, so
// it flies, turns and crashes without them; a flight added alone pauses it through the same seam.

#include "content/AircraftCatalogue.h"
#include "content/TemplateLoader.h"
#include "core/GameData.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/AircraftControl.h"
#include "flight/Propeller.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "shell/GameHandler.h"
#include "shell/Main.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

constexpr float kArea = 100000.0f;  // half the width of the flying area

class AircraftAlone : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Input::reset();
        catalogue = content::AircraftCatalogue::load(content::contentDir() / "aircraft.json");
        Aircraft::maxHeight = kArea;
        Aircraft::minX = Aircraft::minZ = -kArea;
        Aircraft::maxX = Aircraft::maxZ = kArea;
    }
    void TearDown() override {
        Input::reset();
        EngineFixture::TearDown();
    }

    // plane1 in level flight at 1000 u heading +z, handed to the pilot as a flight start does.
    Aircraft* launch() {
        const content::CatalogueAircraft* entry = catalogue.find("plane1");
        GameObject* obj = instantiate(*entry->templ);
        obj->transform().setPosition(Vec3(0.0f, 1000.0f, 0.0f));
        a = obj->GetComponent<Aircraft>();
        a->onGround = false;
        a->UpdateGround();
        GameData::calibrateValue = -Input::acceleration.y;
        obj->SetActive(true);
        a->controller->init();
        return a;
    }
    static void seconds(float s) { runFrames(static_cast<int>(std::lround(s / kFrame))); }
    Vec3 at() const { return a->transform().position(); }

    content::AircraftCatalogue catalogue;
    Aircraft* a = nullptr;
};

// Without a HUD the aircraft flies by its own throttle, 0 as it starts: it holds its lowest air
// speed, flies on along its nose and turns with the tilt.
TEST_F(AircraftAlone, FliesWithNothingShared) {
    ASSERT_FALSE(shared::hasMainController());
    launch();
    ASSERT_EQ(shared::hud(), nullptr);
    ASSERT_EQ(shared::gameCamera(), nullptr);
    seconds(3.0f);
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_EQ(a->armor, a->armorMax);
    EXPECT_FLOAT_EQ(a->speed, a->minAirSpeed);
    EXPECT_GT(at().z, 2.5f * a->minAirSpeed);
    EXPECT_NEAR(at().y, 1000.0f, 5.0f);

    Input::acceleration = Input::kRestingTilt + Vec3(0.5f, 0.0f, 0.0f);
    const float heading = a->rotationEuler.y;
    seconds(2.0f);
    EXPECT_GT(a->rotationEuler.y - heading, 10.0f);
    EXPECT_GT(at().x, 1.0f);
}

// Nothing sets the throttle of an aircraft without a HUD but whoever flies it: given full
// throttle it keeps it and speeds up to its top air speed.
TEST_F(AircraftAlone, KeepsTheThrottleItIsGiven) {
    launch();
    a->throttle = 1.0f;
    seconds((a->topAirSpeed - a->minAirSpeed) / a->airAcceleration + 0.5f);
    EXPECT_EQ(a->throttle, 1.0f);
    EXPECT_FLOAT_EQ(a->speed, a->topAirSpeed);
    EXPECT_NEAR(at().y, 1000.0f, 5.0f);
}

// Damage and the crash reach for sound, debris, the failure screen and the camera; with none of
// them the wreck still leaves the flight.
TEST_F(AircraftAlone, CrashesWithNothingShared) {
    launch();
    seconds(0.5f);
    a->Damaged(10.0f);
    EXPECT_FLOAT_EQ(a->armor, a->armorMax - 10.0f);
    a->Damaged(9999.0f);
    EXPECT_EQ(a->armor, 0.0f);
    EXPECT_FALSE(a->gameObject().activeSelf());
    seconds(1.0f);
}

// A flight with no HUD and no camera, paused: the accessor says so, and the aircraft and its
// propeller hold still until it resumes.
TEST_F(AircraftAlone, PausedThroughTheFlight) {
    auto* main = make("Main")->AddComponent<Main>();
    auto* flight = make("Game")->AddComponent<GameHandler>();
    flight->pointA = Vec2(-kArea);
    flight->pointB = Vec2(kArea);
    flight->maxHeight = kArea;
    main->gameHandler = flight;
    launch();
    seconds(1.0f);
    Propeller* prop = a->gameObject().GetComponentInChildren<Propeller>();
    ASSERT_NE(prop, nullptr);

    flight->isPaused = true;
    ASSERT_TRUE(shared::flightPaused());
    Input::acceleration = Input::kRestingTilt + Vec3(0.5f, -0.3f, 0.0f);
    const Vec3 from = at();
    const float speed = a->speed, heading = a->rotationEuler.y;
    const Quat spin = prop->transform().localRotation;
    seconds(1.0f);
    EXPECT_LT(glm::length(at() - from), 0.1f);
    EXPECT_EQ(a->rBody->velocity(), Vec3(0.0f));
    EXPECT_EQ(a->speed, speed);
    EXPECT_EQ(a->rotationEuler.y, heading);
    EXPECT_EQ(prop->transform().localRotation, spin);

    flight->isPaused = false;
    seconds(0.5f);
    EXPECT_GT(glm::length(at() - from), 0.25f * a->minAirSpeed);
    EXPECT_NE(a->rotationEuler.y, heading);
}

}  // namespace
}  // namespace aero::test
