// The shell members the flight calls into: the game handler's flying area and landing areas, the
// failure screen and debris of the main controller, and the audio manager's one-shots and music.

#include "core/AudioManager.h"
#include "core/GameData.h"
#include "core/GameSounds.h"
#include "flight/Aircraft.h"
#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "flight/LandingArea.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Math.h"
#include "shell/GameHandler.h"
#include "shell/Main.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

class FlightShell : public EngineFixture {};

// The flying area's two corners become the flight model's bounds before the first frame.
TEST_F(FlightShell, GameHandlerCopiesTheFlyingArea) {
    auto* h = make("Game")->AddComponent<GameHandler>();
    h->pointA = Vec2(100.0f, -50.0f);
    h->pointB = Vec2(-100.0f, 50.0f);
    h->maxHeight = 1234.0f;
    stepFrame();
    EXPECT_EQ(Aircraft::maxX, 100.0f);
    EXPECT_EQ(Aircraft::minX, -100.0f);
    EXPECT_EQ(Aircraft::maxZ, 50.0f);
    EXPECT_EQ(Aircraft::minZ, -50.0f);
    EXPECT_EQ(Aircraft::maxHeight, 1234.0f);
}

// The landing areas active below the handler when it is created, in hierarchy order; looked up
// by exact id, the first match winning. Each area tags itself "Landing".
TEST_F(FlightShell, GameHandlerFindsLandingAreas) {
    GameObject* game = make("Game");
    GameObject* map = make("Map", game);
    auto area = [&](const char* name, const char* id, GameObject* parent) {
        GameObject* g = make(name, parent);
        auto* a = g->AddComponent<LandingArea>();
        a->areaID = id;
        return a;
    };
    LandingArea* north = area("North", "north", map);
    GameObject* closed = make("Closed", map);
    closed->SetActive(false);
    area("South", "south", closed);
    LandingArea* second = area("NorthAgain", "north", map);
    LandingArea* deep = area("Deep", "deep", make("Island", map));
    auto* h = game->AddComponent<GameHandler>();
    ASSERT_EQ(h->landingAreas.size(), 3u);
    EXPECT_EQ(h->landingAreas[0].get(), north);
    EXPECT_EQ(h->landingAreas[1].get(), second);
    EXPECT_EQ(h->landingAreas[2].get(), deep);
    EXPECT_EQ(h->getlandingArea("north"), north);
    EXPECT_EQ(h->getlandingArea("deep"), deep);
    EXPECT_EQ(h->getlandingArea("North"), nullptr);
    EXPECT_EQ(h->getlandingArea("south"), nullptr);
    EXPECT_EQ(h->getlandingArea(""), nullptr);

    EXPECT_EQ(north->gameObject().tag, "Untagged");
    stepFrame();
    EXPECT_EQ(north->gameObject().tag, "Landing");
    EXPECT_EQ(deep->gameObject().tag, "Landing");
}

class FlightShellMain : public FlightShell {
protected:
    void SetUp() override {
        FlightShell::SetUp();
        main = make("Main")->AddComponent<Main>();
        audio = make("Audio")->AddComponent<AudioManager>();
        music = make("Music", &audio->gameObject())->AddComponent<AudioSource>();
        music->loop = true;
        music->playOnAwake = false;
        audio->mainAudio = music;
        audio->failMusic = GameSounds::kMusicFail;
        GameObject* shot = makeTemplate("AudioObject");
        auto* source = shot->AddComponent<AudioSource>();
        source->playOnAwake = false;
        auto* obj = shot->AddComponent<AudioObject>();
        obj->source = source;
        audio->audioObject = obj;
        main->map = &make("Map")->transform();
        main->cam = make("Camera")->AddComponent<GameCamera>();
        main->controls = make("HUD")->AddComponent<GameControl>();
        main->pauseMenu = make("Pause");
    }
    Main* main = nullptr;
    AudioManager* audio = nullptr;
    AudioSource* music = nullptr;
};

TEST_F(FlightShellMain, MainPublishesItself) {
    EXPECT_EQ(Main::instance.get(), main);
    EXPECT_EQ(AudioManager::manager.get(), audio);
}

// The failure screen: its reason, fail music when no other track holds the music source, the
// camera under the world root where it was, the HUD and the pause menu off.
TEST_F(FlightShellMain, MainFailedScreen) {
    Transform& cam = main->cam->transform();
    cam.SetParent(&make("Plane")->transform(), false);
    cam.parent()->setPosition(Vec3(5.0f, 6.0f, 7.0f));
    const Vec3 at = cam.position();
    main->initFailedScreen("Your plane has crashed");
    EXPECT_EQ(main->failedReason, "Your plane has crashed");
    EXPECT_EQ(cam.parent(), main->map.get());
    EXPECT_EQ(cam.position(), at);
    EXPECT_FALSE(main->controls->gameObject().activeSelf());
    EXPECT_FALSE(main->pauseMenu->activeSelf());
    EXPECT_EQ(music->clip, GameSounds::kMusicFail);
    EXPECT_TRUE(music->isPlaying());
}

// A track already assigned keeps the music source: the fail request is ignored until battle mode
// clears it.
TEST_F(FlightShellMain, MainFailMusicWaitsForAClearedTrack) {
    music->clip = GameSounds::kMusicMenu;
    main->initFailedScreen("Your plane has crashed");
    EXPECT_EQ(music->clip, GameSounds::kMusicMenu);
    audio->playBattleMusic();
    EXPECT_TRUE(music->clip.empty());
    main->initFailedScreen("Your plane has crashed");
    EXPECT_EQ(music->clip, GameSounds::kMusicFail);
}

TEST_F(FlightShellMain, MainDebrisAtTheTrigger) {
    GameObject* debris = makeTemplate("Debris");
    main->explodeObject = debris;
    GameObject* trigger = make("Trigger");
    trigger->transform().setPosition(Vec3(1.0f, 2.0f, 3.0f));
    trigger->transform().setRotation(math::euler(0.0f, 45.0f, 0.0f));
    GameObject* copy = main->createExplodeObject(trigger, main->map.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().parent(), main->map.get());
    EXPECT_LT(glm::length(copy->transform().position() - Vec3(1.0f, 2.0f, 3.0f)), 1e-5f);
    EXPECT_NEAR(math::eulerAngles(copy->transform().rotation()).y, 45.0f, 1e-3f);
    GameData::lowQuality = true;
    EXPECT_EQ(main->createExplodeObject(trigger, main->map.get()), nullptr);
}

// A one-shot sound object at a position plays its clip at the sound-effect volume and removes
// itself when the clip has played; one without a clip removes itself at once.
TEST_F(FlightShellMain, AudioManagerOneShots) {
    audio->sfxMasterVol = 0.5f;
    AudioObject* o = audio->playSfx(GameSounds::kExplosion, Vec3(10.0f, 0.0f, 0.0f));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->transform().position(), Vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(o->source->volume, 0.5f);
    Ref<AudioObject> ref(o);
    stepFrame();
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref->source->isPlaying());
    EXPECT_EQ(ref->source->clip, GameSounds::kExplosion);
    const double length = AudioClips::get(GameSounds::kExplosion)->length();
    runFrames(static_cast<int>(length / kFrame) - 2);
    EXPECT_TRUE(ref);
    runFrames(4);
    EXPECT_FALSE(ref);

    Ref<AudioObject> silent(audio->playSfx("", Vec3(0.0f)));
    Ref<AudioObject> unknown(audio->playSfx("noSuchClip", Vec3(0.0f)));
    stepFrame();
    EXPECT_FALSE(silent);
    EXPECT_FALSE(unknown);
}

}  // namespace
}  // namespace aero::test
