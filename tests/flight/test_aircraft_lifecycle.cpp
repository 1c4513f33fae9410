// Damage and destruction, the gear, the weapon mount, and the operations that start, reset, stop
// and hand over the aircraft.

#include "FlightFixture.h"
#include "combat/Weapon.h"
#include "core/AudioManager.h"
#include "core/GameSounds.h"
#include "flight/AutoAircraftControl.h"

namespace aero::test {
namespace {

// Counts what the aircraft asks of its weapon.
class SpyWeapon : public Weapon {
    AERO_COMPONENT(SpyWeapon)
public:
    int inits = 0, fires = 0, stops = 0;
    void init() override {
        Weapon::init();
        ++inits;
    }
    void fire() override { ++fires; }
    void stopFire() override { ++stops; }
};

std::vector<AudioObject*> soundsPlaying(const std::string& clip) {
    std::vector<AudioObject*> out;
    for (auto* o : Engine::get().findObjectsOfType<AudioObject>(true))
        if (o->clip == clip) out.push_back(o);
    return out;
}

class AircraftLife : public FlightFixture {
protected:
    void SetUp() override {
        FlightFixture::SetUp();
        inAir(0.0f, 500.0f, -2000.0f);
    }
};

struct GearCase {
    const char* name;
    bool onGround;
    float speed;
    bool wheel;  // ToggleWheel, otherwise ToggleLandingGear
    bool flips, updatesHud;
};

std::ostream& operator<<(std::ostream& o, const GearCase& c) {
    return o << c.name;
}

class AircraftGear : public AircraftLife, public ::testing::WithParamInterface<GearCase> {};

// ToggleWheel always flips the gear and shows it on the HUD button and the gear object;
// ToggleLandingGear flips it only in flight at minAirSpeed or faster, and shows nothing.
TEST_P(AircraftGear, ToggleWheelAgainstToggleLandingGear) {
    const GearCase c = GetParam();
    a->onGround = c.onGround;
    a->speed = c.speed;
    ASSERT_FALSE(a->wheelIsDown);  // an air start of retractable wheels
    ASSERT_EQ(scene.hud->landingButtonPicture, GameControl::kGearUpPicture);
    if (c.wheel)
        a->ToggleWheel();
    else
        a->ToggleLandingGear();
    EXPECT_EQ(a->wheelIsDown, c.flips);
    EXPECT_EQ(a->landingGear->gameObject().activeSelf(), c.updatesHud && c.flips);
    EXPECT_EQ(scene.hud->landingButtonPicture,
              c.updatesHud && c.flips ? GameControl::kGearDownPicture : GameControl::kGearUpPicture);
    if (c.wheel) {
        a->ToggleWheel();
        EXPECT_FALSE(a->wheelIsDown);
        EXPECT_FALSE(a->landingGear->gameObject().activeSelf());
        EXPECT_EQ(scene.hud->landingButtonPicture, GameControl::kGearUpPicture);
    }
}

INSTANTIATE_TEST_SUITE_P(AircraftGears, AircraftGear,
                         ::testing::Values(GearCase{"wheelInFlight", false, 30.0f, true, true, true},
                                           GearCase{"wheelOnGroundAtRest", true, 0.0f, true, true, true},
                                           GearCase{"gearInFlight", false, 12.0f, false, true, false},
                                           GearCase{"gearTooSlow", false, 11.9f, false, false, false},
                                           GearCase{"gearOnGround", true, 30.0f, false, false, false}),
                         [](const ::testing::TestParamInfo<GearCase>& i) {
                             return std::string(i.param.name);
                         });

// Smoke at 30 armour or less, a damage sound from the list, a shake; at 0 the explosion, the
// failure screen and the camera 40 behind and 100 above the wreck.
TEST_F(AircraftLife, AircraftDamageSmokeAndDestruction) {
    a->Damaged(69.0f);
    EXPECT_FLOAT_EQ(a->armor, 31.0f);
    EXPECT_FALSE(a->smoke->gameObject().activeSelf());
    int hurt = 0;
    for (const char* clip : {"hit1", "hit2", "hit3"}) hurt += static_cast<int>(soundsPlaying(clip).size());
    EXPECT_EQ(hurt, 1);
    EXPECT_FLOAT_EQ(static_cast<AirplaneControl*>(a->controller.get())->currentMagnitude,
                    69.0f / 50.0f + 1.0f);

    a->Damaged(1.0f);
    EXPECT_TRUE(a->smoke->gameObject().activeSelf());
    EXPECT_TRUE(a->gameObject().activeSelf());

    const Vec3 at = a->transform().position();
    const Vec3 forward = a->transform().forward();
    a->Damaged(35.0f);
    EXPECT_EQ(a->armor, 0.0f);
    EXPECT_FALSE(a->gameObject().activeSelf());
    ASSERT_EQ(soundsPlaying(GameSounds::kExplosion).size(), 1u);
    EXPECT_EQ(soundsPlaying(GameSounds::kExplosion)[0]->transform().position(), at);
    EXPECT_EQ(scene.main->failedReason, "Your plane has crashed");
    EXPECT_FALSE(scene.hud->gameObject().activeSelf());
    Transform& cam = scene.camera->transform();
    EXPECT_EQ(cam.parent(), &scene.map->transform());
    EXPECT_LT(glm::length(cam.position() - (at - 40.0f * forward + Vec3(0, 100, 0))), 1e-3f);
    EXPECT_GT(glm::dot(cam.forward(), glm::normalize(at - cam.position())), 0.9999f);

    // Destroyed once: a second blow in the same physics step changes nothing.
    a->Damaged(9999.0f);
    EXPECT_EQ(a->armor, 0.0f);
    EXPECT_EQ(soundsPlaying(GameSounds::kExplosion).size(), 1u);
}

// Without damage sounds authored the aircraft still takes the damage.
TEST_F(AircraftLife, AircraftDamageWithoutSounds) {
    scene.audio->damaged.clear();
    a->Damaged(10.0f);
    EXPECT_FLOAT_EQ(a->armor, a->armorMax - 10.0f);
}

// While the flight is paused nothing moves: no frame work, and the body is held still.
TEST_F(AircraftLife, AircraftPausedHoldsStill) {
    throttle(1.0f);
    seconds(0.5f);
    ASSERT_GT(glm::length(body().velocity()), 1.0f);
    scene.handler->isPaused = true;
    tilt(0.5f, 0.3f);
    const float skid = a->skidDelay, pitch = a->verticalAngle, speed = a->speed;
    const Vec3 at = a->transform().position();
    frames(20);
    EXPECT_EQ(a->skidDelay, skid);
    EXPECT_EQ(a->verticalAngle, pitch);
    EXPECT_EQ(a->speed, speed);
    EXPECT_EQ(body().velocity(), Vec3(0.0f));
    EXPECT_LT(glm::length(a->transform().position() - at), 0.1f);
    scene.handler->isPaused = false;
    frames(5);
    EXPECT_GT(glm::length(body().velocity()), 1.0f);
}

TEST_F(AircraftLife, AircraftNoDamageOnceTheMissionIsFinished) {
    GameHandler::gameFinished = true;
    a->Damaged(9999.0f);
    EXPECT_EQ(a->armor, a->armorMax);
    EXPECT_TRUE(a->gameObject().activeSelf());
}

// The explosion effect is copied at the wreck under the world root with the aircraft's scale and
// removed after 0.9 seconds; the debris goes to the main controller.
TEST_F(AircraftLife, AircraftKillLeavesEffectsUnderTheWorldRoot) {
    GameObject* fx = Engine::get().createTemplate("Explosion");
    a->explodeParticle = fx->AddComponent<ParticleSystem>();
    GameObject* debris = Engine::get().createTemplate("Debris");
    scene.main->explodeObject = debris;
    GameObject* trigger = Engine::get().createObject("DebrisTrigger", &a->transform());
    a->explodeObject = trigger;
    a->transform().localScale = Vec3(2.0f);
    a->Kill();
    Transform* effect = scene.map->transform().Find("Explosion");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->position(), a->transform().position());
    EXPECT_EQ(effect->localScale, Vec3(2.0f));
    Transform* copy = scene.map->transform().Find("Debris");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->position(), trigger->transform().position());
    seconds(0.88f);
    EXPECT_NE(scene.map->transform().Find("Explosion"), nullptr);
    seconds(0.04f);
    EXPECT_EQ(scene.map->transform().Find("Explosion"), nullptr);
}

// Ground and air starting states, and the heading the aircraft was placed with.
TEST_F(AircraftLife, AircraftUpdateGround) {
    a->transform().setRotation(math::euler(0.0f, 90.0f, 0.0f));
    a->onGround = false;
    a->UpdateGround();
    EXPECT_EQ(a->wheelIsDown, a->fixedWheel);
    EXPECT_FALSE(body().useGravity);
    EXPECT_EQ(a->speed, a->minAirSpeed);
    EXPECT_FALSE(a->landingGear->gameObject().activeSelf());
    frames(5);
    EXPECT_NEAR(math::eulerAngles(a->transform().rotation()).y, 90.0f, 1e-3f);

    a->onGround = true;
    body().isKinematic = true;
    a->UpdateGround();
    EXPECT_TRUE(a->wheelIsDown);
    EXPECT_TRUE(a->landingGear->gameObject().activeSelf());
    EXPECT_EQ(scene.hud->landingButtonPicture, GameControl::kGearDownPicture);
    EXPECT_TRUE(body().useGravity);
    EXPECT_FALSE(body().isKinematic);
    EXPECT_EQ(a->groundTakeOff, 0.0f);
    EXPECT_EQ(a->groundTimer, 1.0f);
    EXPECT_EQ(a->speed, 0.0f);
    EXPECT_EQ(a->recoverTime, 0.5f);
    EXPECT_EQ(body().velocity(), Vec3(0.0f));
}

// Init readies the aircraft: armour, the stick fading in from 0, the camera in its seat, the
// centre of mass and the battle music countdown.
TEST_F(AircraftLife, AircraftInit) {
    a->armor = 10.0f;
    a->controlAlter = 1.0f;
    Aircraft::battleTimer = 7.0f;
    a->smoke->gameObject().SetActive(true);
    a->centerOfMass = nullptr;
    body().resetCenterOfMass();
    a->gameObject().SetActive(false);
    Aircraft::activeAircraft = nullptr;
    a->Init();
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_EQ(Aircraft::activeAircraft.get(), a);
    EXPECT_EQ(a->armor, a->armorMax);
    EXPECT_EQ(a->controlAlter, 0.0f);
    EXPECT_EQ(Aircraft::battleTimer, 0.0f);
    EXPECT_FALSE(a->smoke->gameObject().activeSelf());
    EXPECT_EQ(scene.camera->transform().position(), a->camPosTarget->position());
    EXPECT_EQ(a->centerOfMass.get(), a->subModel.get());
    EXPECT_TRUE(body().hasCustomCenterOfMass());
    EXPECT_EQ(body().centerOfMass(), a->subModel->localPosition);
    const Vec3 toLook = glm::normalize(a->camLookTarget->position() - a->camPosTarget->position());
    EXPECT_GT(glm::dot(a->camPosTarget->forward(), toLook), 0.9999f);
}

// Respawn brings a destroyed aircraft back into the air under the player's control.
TEST_F(AircraftLife, AircraftRespawnAfterACrash) {
    a->engineFail = true;
    a->verticalAngle = 30.0f;
    a->Damaged(9999.0f);
    ASSERT_FALSE(a->gameObject().activeSelf());
    a->transform().setPosition(Vec3(0.0f, 800.0f, 0.0f));
    a->Respawn();
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_EQ(a->armor, a->armorMax);
    EXPECT_FALSE(a->engineFail);
    EXPECT_FALSE(a->onGround);
    EXPECT_EQ(a->verticalAngle, 0.0f);
    EXPECT_EQ(a->speed, a->minAirSpeed);
    EXPECT_TRUE(a->enabled());
    EXPECT_TRUE(a->enableControl);
    EXPECT_FALSE(body().isKinematic);
    EXPECT_TRUE(scene.hud->gameObject().activeSelf());
    frames(50);
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_GT(a->transform().position().y, 790.0f);
}

// Taking control away hands the aircraft to its autopilot and hides the HUD; giving it back
// reverses both. The pilot input is then ignored.
TEST_F(AircraftLife, AircraftToggleControl) {
    auto* autopilot = a->GetComponent<AutoAircraftControl>();
    ASSERT_NE(autopilot, nullptr);
    EXPECT_FALSE(autopilot->enabled());
    a->speed = 20.0f;
    a->ToggleControl(false);
    EXPECT_FALSE(a->enableControl);
    EXPECT_TRUE(autopilot->enabled());
    EXPECT_EQ(autopilot->center, a->transform().position());
    EXPECT_EQ(autopilot->speed, 20.0f);
    EXPECT_FALSE(autopilot->parked);
    EXPECT_FALSE(scene.hud->gameObject().activeSelf());
    tilt(0.5f, 0.3f);
    frames(5);
    EXPECT_EQ(a->inputY, 0.0f);
    EXPECT_EQ(a->horizontalSpeed, 0.0f);

    a->ToggleControl(true);
    EXPECT_TRUE(a->enableControl);
    EXPECT_FALSE(autopilot->enabled());
    EXPECT_TRUE(scene.hud->gameObject().activeSelf());
    frames(5);
    EXPECT_LT(a->inputY, 0.0f);
}

// ForceStop freezes the physics; ForceStart resumes it, with a small lift on the ground.
TEST_F(AircraftLife, AircraftForceStopAndStart) {
    a->ForceStop();
    EXPECT_FALSE(a->enabled());
    EXPECT_TRUE(body().isKinematic);
    EXPECT_EQ(body().velocity(), Vec3(0.0f));
    const Vec3 at = a->transform().position();
    frames(20);
    EXPECT_EQ(a->transform().position(), at);

    a->onGround = true;
    a->ForceStart();
    EXPECT_TRUE(a->enabled());
    EXPECT_FALSE(body().isKinematic);
    EXPECT_EQ(a->recoverTime, 0.5f);
    EXPECT_EQ(body().velocity(), Vec3(0.0f, 0.1f, 0.0f));
}

TEST_F(AircraftLife, AircraftLookBackSwapsTheCameraSeat) {
    const float z = a->camPosTarget->localPosition.z;
    a->ToggleLookBack();
    EXPECT_EQ(a->camPosTarget->localPosition.z, -z);
    a->ToggleLookBack();
    EXPECT_EQ(a->camPosTarget->localPosition.z, z);
}

struct WeaponCase {
    const char* name;
    bool skyDiver, onlyByAction, raycast, selected;
    bool ring, marker;
};

std::ostream& operator<<(std::ostream& o, const WeaponCase& c) {
    return o << c.name;
}

class AircraftWeaponMount : public AircraftLife, public ::testing::WithParamInterface<WeaponCase> {};

// The selected weapon is copied onto the fire mount, owned by the aircraft, given the HUD ring and
// initialised; the ring shows unless an airplane's weapon is fired by the action button only.
TEST_P(AircraftWeaponMount, RefreshWeaponMountsTheSelection) {
    const WeaponCase c = GetParam();
    GameObject* templ = Engine::get().createTemplate("Gun");
    auto* spy = templ->AddComponent<SpyWeapon>();
    spy->onlyTriggerByAction = c.onlyByAction;
    spy->raycast = c.raycast;
    spy->setEnabled(false);
    templ->transform().localPosition = Vec3(5.0f);
    if (c.selected)
        (c.skyDiver ? scene.handler->selectedSkyDiverWeapon : scene.handler->selectedAircraftWeapon) = spy;
    a->skyDiver = c.skyDiver;
    scene.hud->weaponIndicator1->SetActive(!c.ring);
    a->RefreshWeapon();
    EXPECT_EQ(a->haveWeapon, c.selected);
    EXPECT_EQ(scene.hud->weaponIndicator1->activeSelf(), c.ring);
    EXPECT_EQ(scene.hud->manualTarget->activeSelf(), c.marker);
    if (!c.selected) {
        EXPECT_EQ(a->weapon1.get(), nullptr);
        return;
    }
    auto* mounted = dynamic_cast<SpyWeapon*>(a->weapon1.get());
    ASSERT_NE(mounted, nullptr);
    EXPECT_EQ(mounted->transform().parent(), a->bottomFire.get());
    EXPECT_EQ(mounted->transform().localPosition, Vec3(0.0f));
    EXPECT_EQ(mounted->owner.get(), &a->gameObject());
    EXPECT_EQ(mounted->indicator.get(), scene.hud->weaponIndicator1.get());
    EXPECT_TRUE(mounted->enabled());
    EXPECT_EQ(mounted->inits, 1);
    a->FireWeapon1();
    a->StopFireWeapon1();
    EXPECT_EQ(mounted->fires, 1);
    EXPECT_EQ(mounted->stops, 1);

    // A new mount replaces the old weapon; a destroyed aircraft stops firing.
    a->RefreshWeapon();
    frames(1);
    EXPECT_EQ(a->bottomFire->childCount(), 1u);
    auto* again = dynamic_cast<SpyWeapon*>(a->weapon1.get());
    ASSERT_NE(again, nullptr);
    a->Kill();
    EXPECT_EQ(again->stops, 1);
}

INSTANTIATE_TEST_SUITE_P(
    AircraftWeapons, AircraftWeaponMount,
    ::testing::Values(WeaponCase{"none", false, false, false, false, false, false},
                      WeaponCase{"gun", false, false, false, true, true, false},
                      WeaponCase{"groundAimingGun", false, false, true, true, true, true},
                      WeaponCase{"actionOnly", false, true, true, true, false, false},
                      WeaponCase{"skyDiverActionOnly", true, true, false, true, true, false},
                      WeaponCase{"skyDiverWithoutSelection", true, false, false, false, false, false}),
    [](const ::testing::TestParamInfo<WeaponCase>& i) { return std::string(i.param.name); });

// The skid sound plays only for an airplane, only with the throttle at 0 and at most every 0.2 s.
TEST_F(AircraftLife, AircraftSkidSound) {
    auto plays = [&] {
        const std::size_t before = soundsPlaying(GameSounds::kSkid).size();
        a->PlaySkidAudio();
        return soundsPlaying(GameSounds::kSkid).size() > before;
    };
    throttle(0.0f);
    a->skidDelay = 0.0f;
    EXPECT_TRUE(plays());
    EXPECT_EQ(soundsPlaying(GameSounds::kSkid).back()->transform().position(), a->landingGear->position());
    EXPECT_FLOAT_EQ(a->skidDelay, 0.2f);
    EXPECT_FALSE(plays());
    frames(9);
    EXPECT_FALSE(plays());
    frames(2);  // 0.2 s counted down in frame times
    EXPECT_TRUE(plays());

    frames(11);
    throttle(0.1f);
    EXPECT_FALSE(plays());
    throttle(0.0f);
    a->skyDiver = true;
    EXPECT_FALSE(plays());
    a->skyDiver = false;
    EXPECT_TRUE(plays());
}

// Battle mode stops the music and clears its track once, then only keeps the countdown at 25.
TEST_F(AircraftLife, AircraftBattleMode) {
    AudioSource& music = *scene.audio->mainAudio;
    music.clip = GameSounds::kMusicMenu;
    music.play();
    Aircraft::battleTimer = 0.0f;
    Aircraft::InBattleMode();
    EXPECT_TRUE(music.clip.empty());
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(Aircraft::battleTimer, 25.0f);
    music.clip = GameSounds::kMusicMenu;
    seconds(1.0f);
    EXPECT_NEAR(Aircraft::battleTimer, 24.0f, 1e-3f);
    Aircraft::InBattleMode();
    EXPECT_EQ(music.clip, GameSounds::kMusicMenu);
    EXPECT_EQ(Aircraft::battleTimer, 25.0f);
}

}  // namespace
}  // namespace aero::test
