// The sound service: which track the one music source plays through the road of screens, the
// jingles that play once, the sound and music switches, one-shots heard alike everywhere or from a
// place, and the ambient sound that follows the camera and the aircraft's height.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AudioManager.h"
#include "core/GameSounds.h"
#include "flight/Aircraft.h"
#include "flight/GameCamera.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "shell/DynamicAudio.h"
#include "shell/Main.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

class AudioManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        audio = make("Audio")->AddComponent<AudioManager>();
        music = make("Music", &audio->gameObject())->AddComponent<AudioSource>();
        music->loop = true;
        music->playOnAwake = false;
        audio->mainAudio = music;
        audio->menuMusic = GameSounds::kMusicMenu;
        audio->victoryMusic = GameSounds::kMusicVictory;
        audio->failMusic = GameSounds::kMusicFail;
        audio->playOnce = {GameSounds::kMusicVictory, GameSounds::kMusicFail};
        GameObject* shot = makeTemplate("AudioObject");
        auto* source = shot->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->spatialBlend = 1.0f;
        auto* obj = shot->AddComponent<AudioObject>();
        obj->source = source;
        audio->audioObject = obj;
    }
    AudioManager* audio = nullptr;
    AudioSource* music = nullptr;
};

TEST_F(AudioManagerTest, PublishesItselfAsTheManager) {
    EXPECT_EQ(AudioManager::manager.get(), audio);
}

// One music request after another, and what the music source holds and plays after each.
struct MusicStep {
    const char* request;  // "menu", "victory", "fail", "day", "night", "stop", "battle", "none"
    const char* clip;     // assigned afterwards
    bool playing;
};

struct MusicRoad {
    const char* name;
    std::vector<MusicStep> steps;
};

void request(AudioManager& a, const std::string& r) {
    if (r == "menu") a.playMenuMusic();
    if (r == "victory") a.playVictoryMusic();
    if (r == "fail") a.playFailMusic();
    if (r == "day") a.playDayMusic();
    if (r == "night") a.playNightMusic();
    if (r == "stop") a.stopMusic();
    if (r == "battle") a.playBattleMusic();
    if (r == "none") a.swapMusic("");
}

class AudioManagerMusic : public AudioManagerTest, public ::testing::WithParamInterface<MusicRoad> {};

TEST_P(AudioManagerMusic, KeepsTheFirstTrackUntilBattleClearsIt) {
    for (const MusicStep& s : GetParam().steps) {
        SCOPED_TRACE(s.request);
        request(*audio, s.request);
        stepFrame();
        EXPECT_EQ(music->clip, s.clip);
        EXPECT_EQ(music->isPlaying(), s.playing);
    }
}

const std::string kMenu = GameSounds::kMusicMenu, kFail = GameSounds::kMusicFail,
                  kVictory = GameSounds::kMusicVictory;

INSTANTIATE_TEST_SUITE_P(
    AudioManager, AudioManagerMusic,
    ::testing::Values(
        // Menu music at start; the briefing stops it; a failure before any battle keeps silence;
        // back at the menu the menu clip plays again.
        MusicRoad{"failureBeforeBattle",
                  {{"menu", kMenu.c_str(), true},
                   {"day", kMenu.c_str(), false},
                   {"fail", kMenu.c_str(), false},
                   {"victory", kMenu.c_str(), false},
                   {"menu", kMenu.c_str(), true}}},
        // After a dogfight the first request of any kind plays its track, and holds the source.
        MusicRoad{"afterBattle",
                  {{"menu", kMenu.c_str(), true},
                   {"battle", "", false},
                   {"fail", kFail.c_str(), true},
                   {"menu", kFail.c_str(), true},
                   {"battle", "", false},
                   {"victory", kVictory.c_str(), true}}},
        // Stopping keeps the clip; an absent clip changes nothing.
        MusicRoad{"stopsAndAbsentClips",
                  {{"none", "", false},
                   {"menu", kMenu.c_str(), true},
                   {"night", kMenu.c_str(), false},
                   {"none", kMenu.c_str(), false},
                   {"stop", kMenu.c_str(), false},
                   {"menu", kMenu.c_str(), true}}}),
    [](const auto& tp) { return std::string(tp.param.name); });

// The menu tune loops; a jingle plays once and a request for it again replays it.
TEST_F(AudioManagerTest, MenuMusicLoopsAndJinglesPlayOnce) {
    audio->playMenuMusic();
    EXPECT_TRUE(music->loop);
    runFrames(static_cast<int>(AudioClips::get(kMenu)->length() / kFrame) + 10);
    EXPECT_TRUE(music->isPlaying());

    audio->playBattleMusic();
    audio->playVictoryMusic();
    EXPECT_FALSE(music->loop);
    runFrames(static_cast<int>(AudioClips::get(kVictory)->length() / kFrame) + 10);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(music->clip, kVictory);
    audio->playVictoryMusic();
    EXPECT_TRUE(music->isPlaying());
}

// Music off: a track started later plays at volume 0; music on sets the volume to musicVolume.
TEST_F(AudioManagerTest, MusicSwitch) {
    audio->musicVolume = 0.8f;
    audio->toggleMusic();
    EXPECT_EQ(audio->musicMasterVol, 0.0f);
    audio->playMenuMusic();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->volume, 0.0f);
    audio->toggleMusic();
    EXPECT_EQ(audio->musicMasterVol, 1.0f);
    EXPECT_FLOAT_EQ(music->volume, 0.8f);
    // Any volume but 0 counts as on.
    audio->musicMasterVol = 0.3f;
    audio->toggleMusic();
    EXPECT_EQ(audio->musicMasterVol, 0.0f);
    EXPECT_EQ(music->volume, 0.0f);
}

// Sound off mutes later one-shots and the active aircraft's engine at once; a one-shot already
// playing keeps its volume. Sound on brings the engine back.
TEST_F(AudioManagerTest, SoundSwitch) {
    GameObject* plane = make("Plane");
    auto* aircraft = plane->AddComponent<Aircraft>();
    aircraft->setEnabled(false);  // only its engine sound matters here
    aircraft->engineAudio = make("Engine", plane)->AddComponent<AudioSource>();
    Aircraft::activeAircraft = aircraft;

    Ref<AudioObject> before(audio->playSfx(GameSounds::kExplosion, Vec3(0.0f)));
    stepFrame();
    audio->toggleSfx();
    EXPECT_EQ(audio->sfxMasterVol, 0.0f);
    EXPECT_EQ(aircraft->engineAudio->volume, 0.0f);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->source->volume, 1.0f);
    AudioObject* after = audio->playSfx2D(GameSounds::kCheckpoint);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->source->volume, 0.0f);

    audio->toggleSfx();
    EXPECT_EQ(audio->sfxMasterVol, 1.0f);
    EXPECT_EQ(aircraft->engineAudio->volume, 1.0f);
    Aircraft::activeAircraft = nullptr;
    audio->toggleSfx();  // no aircraft: only the switch
    EXPECT_EQ(audio->sfxMasterVol, 0.0f);
}

// A 2D one-shot is heard alike everywhere; a placed one from its place, as the template says.
TEST_F(AudioManagerTest, OneShotsHeardEverywhereOrFromTheirPlace) {
    audio->sfxMasterVol = 0.5f;
    AudioObject* flat = audio->playSfx2D(GameSounds::kPickup);
    AudioObject* placed = audio->playSfx(GameSounds::kSkid, Vec3(1.0f, 2.0f, 3.0f));
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(flat->source->spatialBlend, 0.0f);
    EXPECT_EQ(placed->source->spatialBlend, 1.0f);
    EXPECT_EQ(flat->source->volume, 0.5f);
    EXPECT_EQ(placed->source->volume, 0.5f);
    EXPECT_EQ(placed->transform().position(), Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(flat->clip, GameSounds::kPickup);
    EXPECT_EQ(audio->audioObject->source->spatialBlend, 1.0f) << "the template is never changed";

    audio->audioObject = nullptr;
    EXPECT_EQ(audio->playSfx2D(GameSounds::kPickup), nullptr);
}

// --- The ambient sound ------------------------------------------------------------------------------

class DynamicAudioTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* obj = make("Wind");
        source = obj->AddComponent<AudioSource>();
        source->playOnAwake = false;
        ambient = obj->AddComponent<DynamicAudio>();
        ambient->audio = source;
        ambient->addedPitch = 2.0f;
        ambient->minHeight = 100.0f;
        ambient->maxHeight = 300.0f;
        ambient->limitHeight = 1000.0f;
        ambient->distanceMax = 70.0f;
        ambient->distanceMin = 10.0f;  // 60 off the camera at the bottom of the band
        ambient->angle = 0.0f;         // along +x
        obj->transform().setPosition(Vec3(-1.0f));
        stepFrame();  // starts: the derived values
    }
    AudioSource* source = nullptr;
    DynamicAudio* ambient = nullptr;
};

TEST_F(DynamicAudioTest, WorksOutItsRangesAndDirectionWhenItStarts) {
    EXPECT_EQ(ambient->heightRange, 200.0f);
    EXPECT_EQ(ambient->distanceRange, 60.0f);
    EXPECT_FLOAT_EQ(ambient->cos, 1.0f);
    EXPECT_NEAR(ambient->sin, 0.0f, 1e-7f);
}

struct HeightCase {
    const char* name;
    float height;
    bool moves;
    float offset;  // along x from the camera
};

class DynamicAudioHeight : public DynamicAudioTest, public ::testing::WithParamInterface<HeightCase> {};

// Within the band of heights the sound stands off the camera, less the higher the aircraft;
// outside it, it stays where it was.
TEST_P(DynamicAudioHeight, StandsOffTheCameraByHeight) {
    const HeightCase& p = GetParam();
    const Vec3 camera(500.0f, 250.0f, -40.0f);
    ambient->prevCamPos = camera;
    ambient->follow(camera, &p.height);
    const Vec3 expected = p.moves ? camera + Vec3(p.offset, 0.0f, 0.0f) : Vec3(-1.0f);
    EXPECT_NEAR(glm::length(source->transform().position() - expected), 0.0f, 1e-3f)
        << source->transform().position().x;
    EXPECT_EQ(ambient->prevCamPos, camera);
}

INSTANTIATE_TEST_SUITE_P(DynamicAudio, DynamicAudioHeight,
                         ::testing::Values(HeightCase{"belowTheBand", 99.0f, false, 0.0f},
                                           HeightCase{"atTheBottom", 100.0f, true, 60.0f},
                                           HeightCase{"halfway", 200.0f, true, 30.0f},
                                           HeightCase{"atTheTop", 300.0f, true, 0.0f},
                                           HeightCase{"aboveTheBand", 800.0f, true, 0.0f},
                                           HeightCase{"atTheLimit", 1000.0f, true, 0.0f},
                                           HeightCase{"aboveTheLimit", 1000.5f, false, 0.0f}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// The pitch rises with the camera's movement in the frame, by addedPitch per 20 units, up to 2.
TEST_F(DynamicAudioTest, PitchRisesWithTheCamerasSpeed) {
    const float h = 150.0f;
    const struct { float moved, pitch; } cases[] = {{0.0f, 1.0f}, {5.0f, 1.5f}, {10.0f, 2.0f}, {40.0f, 2.0f}};
    Vec3 camera(0.0f);
    ambient->prevCamPos = camera;
    for (const auto& c : cases) {
        camera.z += c.moved;
        ambient->follow(camera, &h);
        EXPECT_FLOAT_EQ(source->pitch, c.pitch) << c.moved;
    }
    // Out of the band the pitch holds.
    const float high = 5000.0f;
    camera.z += 1.0f;
    ambient->follow(camera, &high);
    EXPECT_FLOAT_EQ(source->pitch, 2.0f);
}

// Its volume is the sound-effect switch's, at any height, with or without an aircraft.
TEST_F(DynamicAudioTest, VolumeFollowsTheSoundSwitch) {
    auto* audio = make("Audio")->AddComponent<AudioManager>();
    audio->sfxMasterVol = 0.0f;
    const float high = 5000.0f;
    ambient->follow(Vec3(0.0f), &high);
    EXPECT_EQ(source->volume, 0.0f);
    audio->sfxMasterVol = 1.0f;
    ambient->follow(Vec3(0.0f), nullptr);
    EXPECT_EQ(source->volume, 1.0f);
    audio->sfxMasterVol = 0.0f;
    stepFrame();  // no game camera at all
    EXPECT_EQ(source->volume, 0.0f);
}

// Each frame it follows the main controller's camera; the first frame sees no movement.
TEST_F(DynamicAudioTest, FollowsTheGameCameraEveryFrame) {
    auto* main = make("Main")->AddComponent<Main>();
    main->cam = make("Camera")->AddComponent<GameCamera>();
    main->cam->transform().setPosition(Vec3(10.0f, 20.0f, 30.0f));
    GameObject* obj = make("Wind2");
    auto* src = obj->AddComponent<AudioSource>();
    src->playOnAwake = false;
    auto* second = obj->AddComponent<DynamicAudio>();
    second->audio = src;
    stepFrame();
    EXPECT_EQ(second->prevCamPos, Vec3(10.0f, 20.0f, 30.0f));
    main->cam->transform().setPosition(Vec3(10.0f, 20.0f, 50.0f));
    stepFrame();
    EXPECT_EQ(second->prevCamPos, Vec3(10.0f, 20.0f, 50.0f));
    EXPECT_EQ(src->pitch, 1.0f) << "no aircraft: no height, so the pitch holds";
}

}  // namespace
}  // namespace aero::test
