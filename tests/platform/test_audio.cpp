// Sound: the synthesised clip library and its sample loop, the mixer's resampling, sources and
// one-shots on the silent backend's clock, distance fall-off from the listener, the settings
// switches, music, and the device backend with its fall-back to silence.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/audio/Synth.h"
#include "platform/engine/Log.h"
#include "platform/engine/Serialize.h"
#include "platform/math/Math.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

using ::testing::HasSubstr;

constexpr int kRate = AudioClip::kSampleRate;

// A sine tone of the given length, added to the library under `name`.
ClipPtr addTone(const std::string& name, double seconds, double hz = 441.0) {
    // The sample rate is left at the value a new AudioClip has; the length and the phase below are
    // both worked out from kRate, so the two must agree.
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.resize(static_cast<std::size_t>(std::lround(seconds * kRate)));
    // The 0.5 amplitude is what later thresholds lean on: a tone at full volume must peak above
    // 0.4, and one at half music volume near 0.25.
    for (std::size_t i = 0; i < c->samples.size(); ++i)
        c->samples[i] = static_cast<float>(0.5 * std::sin(2.0 * 3.141592653589793 * hz * static_cast<double>(i) / kRate));
    // Adding under a built-in name hides the built-in until resetStatics(), which some tests below
    // rely on.
    AudioClips::add(c);
    return c;
}

// Counts sign flips between neighbours in [from, to). Zero counts as positive, so trailing silence
// adds at most one flip, after a negative sample. A sine flips twice per cycle: 441 Hz gives about
// 882 a second.
int signChanges(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if ((s[i - 1] < 0.0f) != (s[i] < 0.0f)) ++n;
    return n;
}

// Takes the buffer as a flat list, so for interleaved stereo it is the louder of both channels. An
// empty buffer gives 0.
float peak(const std::vector<float>& s) {
    float m = 0.0f;
    for (float v : s) m = std::max(m, std::abs(v));
    return m;
}

// The range is half open, and an empty one gives 0 instead of dividing by zero. The sum is kept in
// double so that long clips do not lose small squares.
double rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

class AudioFixture : public EngineFixture {
protected:
    // A source that waits for play().
    static AudioSource* source(const std::string& clip, bool loop = false, float pitch = 1.0f,
                               const Vec3& at = Vec3(0.0f)) {
        GameObject* o = make("Source");
        o->transform().setPosition(at);
        // The fields are filled in before the component joins its object, because adding it
        // enables it. With playOnAwake still at its default of true, the clip would start right
        // there.
        auto s = std::make_unique<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        s->pitch = pitch;
        s->playOnAwake = false;
        // The object takes ownership, so the returned pointer is good only as long as the object
        // keeps the component.
        return static_cast<AudioSource*>(o->addComponent(std::move(s)));
    }
    static AudioListener* listenerAt(const Vec3& at) {
        GameObject* o = make("Listener");
        o->transform().setPosition(at);
        return o->AddComponent<AudioListener>();
    }
    // What the silent backend's voices would sound like over the next `frames` stereo frames.
    static std::vector<float> listen(int frames = 1024) {
        // Two floats per frame, left then right. They start at zero, so a failed cast below reads
        // as silence.
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        auto* b = dynamic_cast<MixingBackend*>(&Audio::backend());
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value; the check
        // on the next line then keeps the null from being used.
        EXPECT_NE(b, nullptr);
        if (b) b->render(out.data(), frames, 2, kRate);
        return out;
    }
};

// --- The clip library ---------------------------------------------------------------------------

struct ClipCase {
    // Also the suffix of the generated test name, so it must be unique in the table and hold only
    // characters that googletest allows there.
    const char* name;
    double seconds;
};

// AudioFixture already brings the googletest base class, so only the parameter interface is mixed
// in.
class AudioClipLibrary : public AudioFixture, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(AudioClipLibrary, HasItsLengthIsAudibleWithoutClippingAndIsTheSameEveryTime) {
    const ClipCase& p = GetParam();
    ClipPtr clip = AudioClips::get(p.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, p.name);
    EXPECT_EQ(clip->sampleRate, kRate);
    EXPECT_EQ(clip->sampleCount(), static_cast<std::size_t>(std::lround(p.seconds * kRate)));
    EXPECT_NEAR(clip->length(), p.seconds, 1e-4);

    // Comes before the peak checks because peak() would miss a NaN: std::max(m, NaN) keeps m.
    for (float v : clip->samples) ASSERT_TRUE(std::isfinite(v));
    EXPECT_LE(peak(clip->samples), 1.0f);
    EXPECT_GT(peak(clip->samples), 0.5f);
    // A single loud click would satisfy the peak check, so the energy over the whole clip is
    // tested too.
    EXPECT_GT(rms(clip->samples, 0, clip->sampleCount()), 0.02) << "the clip is (nearly) silent";

    // The second synthesis is compared sample by sample with exact equality, so a recipe using
    // noise must produce the same noise on every run. The library's own copy is then compared by
    // pointer.
    std::shared_ptr<AudioClip> again = AudioClips::synthesize(p.name);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->samples, clip->samples) << "synthesis is not deterministic";
    EXPECT_EQ(AudioClips::get(p.name), clip) << "the library hands out one shared clip";
}

// A new built-in clip needs a row here and a name in the exact list of the next test. This table
// alone would not notice one that was left out.
INSTANTIATE_TEST_SUITE_P(Audio, AudioClipLibrary,
                         ::testing::Values(ClipCase{"engine", 1.0}, ClipCase{"skid", 0.8},
                                           ClipCase{"explosion", 2.0}, ClipCase{"hit1", 0.15},
                                           ClipCase{"hit2", 0.22}, ClipCase{"hit3", 0.12},
                                           ClipCase{"checkpoint", 0.8}, ClipCase{"pickup", 0.36},
                                           ClipCase{"bombDrop", 1.5}, ClipCase{"musicMenu", 8.0},
                                           ClipCase{"musicVictory", 4.0}, ClipCase{"musicFail", 5.0},
                                           ClipCase{"wind", 4.0}, ClipCase{"gunShot", 0.14},
                                           ClipCase{"enemyShot", 0.14}, ClipCase{"axeThrow", 0.45},
                                           ClipCase{"dartLaunch", 0.7}, ClipCase{"bombRelease", 0.25},
                                           ClipCase{"waterDrop", 1.2}, ClipCase{"impact", 0.1}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(AudioFixture, AudioClipsBuiltInNamesAreExactlyTheTestedSet) {
    // Order is free, but a missing, extra or doubled name fails.
    EXPECT_THAT(AudioClips::builtInNames(),
                ::testing::UnorderedElementsAre("engine", "skid", "explosion", "hit1", "hit2", "hit3", "checkpoint",
                                                "pickup", "bombDrop", "wind", "musicMenu", "musicVictory", "musicFail",
                                                "gunShot", "enemyShot", "axeThrow", "dartLaunch", "bombRelease",
                                                "waterDrop", "impact"));
}

TEST_F(AudioFixture, AudioClipsMusicLoopsSoundThroughoutNotOnlyAtTheStart) {
    for (const char* name : {"musicMenu", "musicVictory", "musicFail"}) {
        ClipPtr c = AudioClips::get(name);
        ASSERT_NE(c, nullptr);
        // Walks whole seconds only, so a partial last second would be skipped. The 8 s menu track
        // gives eight windows, each of which must carry sound by itself.
        for (std::size_t second = 0; (second + 1) * kRate <= c->sampleCount(); ++second)
            EXPECT_GT(rms(c->samples, second * kRate, (second + 1) * kRate), 0.02) << name << " second " << second;
    }
}

TEST_F(AudioFixture, AudioClipsEngineDroneLoopsWithoutASeam) {
    ClipPtr c = AudioClips::get("engine");
    ASSERT_NE(c, nullptr);
    const auto& s = c->samples;
    float largestStep = 0.0f;
    // The clip's steepest step between neighbours sets the scale for the seam: when looped, the
    // last sample is followed by the first, and that jump must not stand out from the steps
    // already inside.
    for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << "wrapping around jumps more than any step inside";
}

// Clips made ahead on a thread of their own are the recipes' own, handed out once each, and an
// added clip still goes in front of one being made.
TEST_F(AudioFixture, AudioClipsMadeInTheBackgroundAreTheRecipesOwn) {
    AudioClips::synthesizeInBackground();
    AudioClips::synthesizeInBackground();  // nothing is made twice
    // Added while the thread may still be working on the recipe of the same name. Whichever
    // finishes first, get() has to return this clip.
    ClipPtr mine = addTone("skid", 0.1);
    for (const std::string& name : AudioClips::builtInNames()) {
        SCOPED_TRACE(name);
        ClipPtr c = AudioClips::get(name);
        ASSERT_NE(c, nullptr);
        if (name == "skid") {
            EXPECT_EQ(c, mine);
            continue;
        }
        EXPECT_EQ(c->name, name);
        // Compared with a synthesis done here, so making a clip on another thread may not change a
        // single sample.
        EXPECT_EQ(c->samples, AudioClips::synthesize(name)->samples);
        EXPECT_EQ(AudioClips::get(name), c);
    }
    // Drops the added clip, after which the name must lead to the 0.8 s recipe again and no longer
    // to the 0.1 s tone.
    resetStatics();
    ASSERT_NE(AudioClips::get("skid"), nullptr);
    EXPECT_NEAR(AudioClips::get("skid")->length(), 0.8, 1e-6) << "the recipe's clip is back after the reset";
}

TEST_F(AudioFixture, AudioClipsUnknownNamesAndAddedClips) {
    EXPECT_EQ(AudioClips::get("nope"), nullptr);
    EXPECT_FALSE(AudioClips::has("nope"));
    // Caught by hand instead of with EXPECT_THROW because the message matters: it must quote the
    // wrong name and list names that do exist, such as engine.
    try {
        AudioClips::require("nope");
        FAIL() << "require accepted an unknown clip";
    } catch (const ContentError& e) {
        EXPECT_THAT(e.what(), HasSubstr("'nope'"));
        EXPECT_THAT(e.what(), HasSubstr("engine"));
    }
    // An added clip replaces a built-in until the reset brings the built-in back.
    ClipPtr mine = addTone("engine", 0.1);
    EXPECT_EQ(AudioClips::get("engine"), mine);
    // The lengths tell the two clips apart: 0.1 s for the added tone, 1.0 s for the built-in.
    resetStatics();
    ASSERT_NE(AudioClips::get("engine"), nullptr);
    EXPECT_NEAR(AudioClips::get("engine")->length(), 1.0, 1e-6);
}

// The one sample loop of every recipe: each sample once, in order, at its own time; the edges fade
// a steady signal in and out, and the loudest sample ends at the peak.
TEST_F(AudioFixture, SynthRenderVisitsEverySampleInOrderAndShapesIt) {
    std::size_t calls = 0;
    bool inOrder = true;
    // Half a second long, with 0.1 s of attack, 0.2 s of release and a peak of 0.6. The recipe
    // returns a constant, so what remains is the envelope alone, and -2.0 is scaled to -0.6 with
    // its sign kept.
    const std::vector<float> s = synth::render({0.5, 0.1, 0.2, 0.6f}, [&](std::size_t i, double t) {
        // The time is compared exactly, so it has to be computed from the index; adding up a step
        // per sample would drift and fail. Once false, inOrder stays false.
        inOrder = inOrder && i == calls && t == static_cast<double>(i) / kRate;
        ++calls;
        return -2.0;
    });
    ASSERT_EQ(s.size(), static_cast<std::size_t>(kRate / 2));
    EXPECT_EQ(calls, s.size());
    EXPECT_TRUE(inOrder);
    const auto at = [&](double t) { return s[static_cast<std::size_t>(std::lround(t * kRate))]; };
    EXPECT_EQ(s.front(), 0.0f) << "the attack starts from silence";
    // 0.05 s is half of the 0.1 s attack, so the level is 0.5 * -0.6 = -0.3. The release starts at
    // 0.5 - 0.2 = 0.3 s, which makes 0.4 s its midpoint and gives the same value.
    EXPECT_NEAR(at(0.05), -0.3f, 1e-4) << "halfway up the attack";
    EXPECT_FLOAT_EQ(at(0.2), -0.6f) << "full level between the edges is the peak";
    EXPECT_NEAR(at(0.4), -0.3f, 1e-4) << "halfway down the release";
    EXPECT_NEAR(s.back(), 0.0f, 1e-4) << "the release ends in silence";
}

// --- The mixer: pitch really resamples ------------------------------------------------------------

struct PitchCase {
    float pitch;
    int expectedCrossingsPerSecond;  // of a 441 Hz tone
};

class AudioMixerPitch : public AudioFixture, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(AudioMixerPitch, ChangesThePlaybackRate) {
    const PitchCase& p = GetParam();
    // Long enough to outlast the rendered second at pitch 1 (1.2 s) and 0.5 (2.4 s), but not at
    // pitch 2 (0.6 s), so the table covers both a voice that goes on and one that ends.
    constexpr double kClipSeconds = 1.2;
    ClipPtr tone = addTone("tone", kClipSeconds);
    // A mixer of its own, apart from the engine's backend, so no other voice can add to the
    // output.
    Mixer m;
    VoiceSettings s;
    s.pitch = p.pitch;
    const VoiceId v = m.play(tone, s);
    std::vector<float> out(kRate);
    m.render(out.data(), kRate, 1, kRate);  // one second, mono

    const double lasts = kClipSeconds / p.pitch;
    const bool ends = lasts < 1.0;
    // The part of the output that holds sound. At pitch 2 that is 0.6 s, in which about 1058
    // crossings fall; dividing by 0.6 brings the count back to 1764 a second. Counting over the
    // whole buffer would fall short.
    const auto heard = static_cast<std::size_t>(std::min(1.0, lasts) * kRate);
    EXPECT_NEAR(signChanges(out, 0, heard) * (kRate / static_cast<double>(heard)), p.expectedCrossingsPerSecond, 6);
    EXPECT_EQ(m.isActive(v), !ends);
    if (ends) {
        // Two frames are left out because the end of the clip is a rounded position; everything
        // after them must be exactly zero.
        EXPECT_EQ(rms(out, heard + 2, out.size()), 0.0) << "sound after the end of the clip";
    } else {
        // time() counts in seconds of the clip, not of output, so after one second it equals the
        // pitch: 0.5 at half speed.
        EXPECT_NEAR(m.time(v), p.pitch, 1e-3) << "seconds of the clip played in one second";
    }
}

// The pitch is multiplied by ten to keep a decimal point out of the test name: 0.5 becomes
// pitch_x5 and 2.0 becomes pitch_x20.
INSTANTIATE_TEST_SUITE_P(Audio, AudioMixerPitch,
                         ::testing::Values(PitchCase{0.5f, 441}, PitchCase{1.0f, 882}, PitchCase{2.0f, 1764}),
                         [](const auto& tp) { return "pitch_x" + std::to_string(int(tp.param.pitch * 10)); });

TEST_F(AudioFixture, AudioMixerPansAndResamplesToTheDeviceRate) {
    ClipPtr tone = addTone("tone", 1.0);
    Mixer m;
    VoiceSettings right;
    right.pan = 1.0f;
    m.play(tone, right);
    // 4800 frames of two channels, which is 0.1 s at 48 kHz.
    std::vector<float> out(2 * 4800);
    m.render(out.data(), 4800, 2, 48000);  // a device that opened at 48 kHz
    std::vector<float> l, r;
    for (std::size_t i = 0; i < out.size(); i += 2) {
        l.push_back(out[i]);
        r.push_back(out[i + 1]);
    }
    // Panned fully right, the left channel must be exactly zero and not merely quiet.
    EXPECT_EQ(peak(l), 0.0f);
    EXPECT_GT(peak(r), 0.4f);
    // 0.1 s of a 441 Hz tone: 88 sign changes whatever the device rate.
    EXPECT_NEAR(signChanges(r, 0, r.size()), 88, 2);
}

TEST_F(AudioFixture, AudioMixerFullOfOneShotsStillStartsALoopingSound) {
    ClipPtr tone = addTone("tone", 1.0);
    Mixer m;
    std::vector<VoiceId> shots;
    // Nothing is rendered in between, so none of the one-shots has ended and every voice is taken
    // when the looping sound asks for one.
    for (int i = 0; i < Mixer::kMaxVoices; ++i) shots.push_back(m.play(tone, {}));
    VoiceSettings looped;
    looped.loop = true;
    const VoiceId drone = m.play(tone, looped);
    // An id of 0 would mean that no voice was started. The count at the end stays at the maximum,
    // showing that the loop took a one-shot's place and was not added on top.
    EXPECT_NE(drone, 0u);
    EXPECT_TRUE(m.isActive(drone));
    EXPECT_FALSE(m.isActive(shots.front())) << "the oldest one-shot makes room";
    EXPECT_TRUE(m.isActive(shots.back()));
    EXPECT_EQ(m.voiceCount(), Mixer::kMaxVoices);
}

// --- Sources on the silent backend ----------------------------------------------------------------

TEST_F(AudioFixture, AudioSourceOneShotEndsAfterItsLengthLoopKeepsPlayingStopStops) {
    addTone("half", 0.5);
    AudioSource* once = source("half");
    AudioSource* looped = source("half", true);
    // The system comes into being with the first play(), so building sources alone must not create
    // it.
    EXPECT_EQ(engine().system<AudioSystem>(), nullptr) << "no sound yet, no system";
    once->play();
    looped->play();
    EXPECT_NE(engine().system<AudioSystem>(), nullptr);
    EXPECT_TRUE(once->isPlaying());

    runFrames(10);
    // Ten frames of 0.02 s. The 0.5 s clip therefore lasts 25 frames, a figure many of the tests
    // below count on.
    EXPECT_NEAR(once->time(), 0.2, 1e-3);
    runFrames(14);  // 0.48 s
    EXPECT_TRUE(once->isPlaying());
    runFrames(1);  // 0.5 s: it ends on the frame its end falls on
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->time(), 0.0);

    // 10 + 14 + 1 + 101 = 126 frames, or 2.52 s. Five rounds of 0.5 s take 2.5 s, which leaves
    // 0.02 s into the sixth.
    runFrames(101);  // 2.52 s: five times round
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_NEAR(looped->time(), 0.02, 1e-3);
    looped->stop();
    EXPECT_FALSE(looped->isPlaying());
    EXPECT_EQ(Audio::backend().voiceCount(), 0);
}

// Brackets the end of a 0.5 s clip, which takes 0.5 / pitch / 0.02 frames. At pitch 2 that is
// 12.5, so it still plays after frame 12 and has ended after 13; at pitch 0.5 it is 50, hence 49
// and 50.
struct RateCase {
    float pitch;
    int playingAfter;  // frames of 0.02 s
    int endedAfter;
};

class AudioSourcePitch : public AudioFixture, public ::testing::WithParamInterface<RateCase> {};

TEST_P(AudioSourcePitch, ScalesHowLongTheClipLasts) {
    const RateCase& p = GetParam();
    addTone("half", 0.5);
    AudioSource* s = source("half", false, p.pitch);
    s->play();
    runFrames(p.playingAfter);
    EXPECT_TRUE(s->isPlaying());
    // Both counts run from the start of the sound, so only the difference is left to run.
    runFrames(p.endedAfter - p.playingAfter);
    EXPECT_FALSE(s->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Audio, AudioSourcePitch,
                         ::testing::Values(RateCase{1.0f, 24, 25}, RateCase{2.0f, 12, 13}, RateCase{0.5f, 49, 50}),
                         [](const auto& tp) { return "pitch_x" + std::to_string(int(tp.param.pitch * 10)); });

TEST_F(AudioFixture, AudioSourcePitchChangedWhilePlayingTakesEffectAtTheFrameEnd) {
    addTone("half", 0.5);
    AudioSource* s = source("half", true);
    s->play();
    runFrames(5);  // 0.1 s at pitch 1
    s->pitch = 2.0f;
    runFrames(5);  // this frame's work raised the pitch: 0.2 s more
    // 0.1 s at pitch 1 plus five frames at double speed, 5 * 0.02 * 2 = 0.2, makes 0.3. The
    // tolerance lets one frame still run at the old pitch, which would give 0.28.
    EXPECT_NEAR(s->time(), 0.3, 0.021);
}

TEST_F(AudioFixture, AudioSourcePausedHoldsItsPlaceAndPlayStartsOver) {
    addTone("half", 0.5);
    AudioSource* s = source("half");
    s->play();
    runFrames(5);
    s->pause();
    // A paused source does not count as playing; isPaused() is what tells it from one that has
    // ended.
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    // One second, twice the clip's length: a voice whose clock kept running would have ended by
    // now.
    runFrames(50);
    EXPECT_NEAR(s->time(), 0.1, 1e-3);
    s->unPause();
    runFrames(5);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2, 1e-3);
    // Called while the source is already sounding, so it must go back to the start in place of
    // layering a second voice.
    s->play();
    EXPECT_EQ(s->time(), 0.0);
    EXPECT_EQ(Audio::backend().voiceCount(), 1) << "play() replaced the voice";
}

TEST_F(AudioFixture, AudioSoundPlaysOnInRealTimeWhileTheGameClockIsStopped) {
    addTone("half", 0.5);
    // Sound follows the unscaled frame time, so the 0.5 s clip still ends after 25 frames although
    // game time stands still.
    Time::timeScale = 0.0f;
    AudioSource* s = source("half");
    s->play();
    runFrames(25);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioFixture, AudioSourcePlaysOnAwakeInCopiesAndStopsWithItsObject) {
    addTone("half", 0.5);
    GameObject* tpl = makeTemplate("Siren");
    auto* ts = tpl->AddComponent<AudioSource>();
    ts->clip = "half";
    ts->loop = true;
    // playOnAwake is at its default here, so only being a template keeps this source quiet. Its
    // copies start as soon as they are instantiated.
    EXPECT_EQ(Audio::backend().voiceCount(), 0) << "a template makes no sound";

    GameObject* a = instantiate(*tpl);
    GameObject* b = instantiate(*tpl);
    auto* sa = a->GetComponent<AudioSource>();
    auto* sb = b->GetComponent<AudioSource>();
    EXPECT_TRUE(sa->isPlaying());
    EXPECT_TRUE(sb->isPlaying());
    EXPECT_NE(sa->voice(), sb->voice());

    a->SetActive(false);
    EXPECT_FALSE(sa->isPlaying());
    a->SetActive(true);
    EXPECT_TRUE(sa->isPlaying()) << "enabled again, it plays on awake again";
    destroy(b);
    // The frame gives the destroyed object time to go; the one voice left then belongs to the
    // first copy.
    stepFrame();
    EXPECT_EQ(Audio::backend().voiceCount(), 1);
}

TEST_F(AudioFixture, AudioSourceWhoseClipIsSetAfterEnablingPlaysOnAwakeAtStart) {
    addTone("half", 0.5);
    auto* s = make("Late")->AddComponent<AudioSource>();  // enabled with no clip yet
    s->clip = "half";
    EXPECT_FALSE(s->isPlaying());
    // With no clip there was nothing to play on enabling, and setting the field starts nothing by
    // itself. The component's start, in its first frame, is the second chance.
    stepFrame();
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioFixture, AudioSourceWithAnUnknownClipSaysWhereAndStaysSilent) {
    std::vector<std::string> lines;
    log::setSink([&](log::Level, std::string_view l) { lines.emplace_back(l); });
    GameObject* o = make("Tower");
    auto s = std::make_unique<AudioSource>();
    s->clip = "nope";
    // Adding the component enables it and makes it look for its clip, so the message is logged
    // during this very call and the sink can be taken off straight after.
    auto* src = static_cast<AudioSource*>(o->addComponent(std::move(s)));
    log::setSink(nullptr);
    EXPECT_FALSE(src->isPlaying());
    // Stops the test before front() is called on an empty list.
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines.front(), HasSubstr("Tower"));
    EXPECT_THAT(lines.front(), HasSubstr("'nope'"));
}

TEST_F(AudioFixture, AudioOneShotsEndOnTheirOwn) {
    addTone("half", 0.5);
    Audio::playOneShot2D("half");
    Audio::playOneShot("half", Vec3(3.0f, 0.0f, 0.0f), 0.5f);
    EXPECT_EQ(Audio::oneShotCount(), 2);
    // 0.48 s, one frame short of the clips' end. No source owns these voices, so the clock alone
    // has to clear them away.
    runFrames(24);
    EXPECT_EQ(Audio::oneShotCount(), 2);
    runFrames(1);
    EXPECT_EQ(Audio::oneShotCount(), 0);
    EXPECT_EQ(Audio::backend().voiceCount(), 0);
}

// --- Distance from the listener -------------------------------------------------------------------

struct FalloffCase {
    float distance, minDistance, maxDistance, gain;
};

class AudioDistanceGain : public AudioFixture, public ::testing::WithParamInterface<FalloffCase> {};

TEST_P(AudioDistanceGain, IsFullWithinMinAndSilentFromMax) {
    const FalloffCase& p = GetParam();
    EXPECT_NEAR(Audio::distanceGain(p.distance, p.minDistance, p.maxDistance), p.gain, 1e-5)
        << "d=" << p.distance << " min=" << p.minDistance << " max=" << p.maxDistance;
}

// Between the limits the gain is min/d * (max - d)/(max - min): at 2 with limits 1 and 10 it is
// 1/2 * 8/9 = 0.444, and at 40 with 20 and 100 it is 1/2 * 60/80 = 0.375. The last two rows have
// equal limits, where the fade would divide by zero: the near limit wins at 5, and 6 is silent.
INSTANTIATE_TEST_SUITE_P(Audio, AudioDistanceGain,
                         ::testing::Values(FalloffCase{0.0f, 1.0f, 10.0f, 1.0f}, FalloffCase{1.0f, 1.0f, 10.0f, 1.0f},
                                           FalloffCase{2.0f, 1.0f, 10.0f, 0.5f * 8.0f / 9.0f},
                                           FalloffCase{10.0f, 1.0f, 10.0f, 0.0f}, FalloffCase{50.0f, 1.0f, 10.0f, 0.0f},
                                           FalloffCase{40.0f, 20.0f, 100.0f, 0.5f * 60.0f / 80.0f},
                                           FalloffCase{5.0f, 5.0f, 5.0f, 1.0f}, FalloffCase{6.0f, 5.0f, 5.0f, 0.0f}));

TEST_F(AudioFixture, AudioDistanceGainFallsSteadily) {
    float last = 1.0f;
    // Steps of 0.5 are exact in float, so the loop really reaches 100, where the fade ends.
    for (float d = 1.0f; d <= 100.0f; d += 0.5f) {
        const float g = Audio::distanceGain(d, 1.0f, 100.0f);
        ASSERT_LE(g, last) << d;
        last = g;
    }
}

TEST_F(AudioFixture, AudioSource3DVolumeFollowsTheListenerDistance) {
    addTone("tone", 1.0);
    listenerAt(Vec3(0.0f));
    AudioSource* s = source("tone", true);
    s->volume = 0.8f;
    s->spatialBlend = 1.0f;
    s->minDistance = 10.0f;
    s->maxDistance = 100.0f;

    // The blend mixes full volume with the distance gain. At maxDistance and blend 0.5 that is 0.8
    // * (0.5 + 0.5 * 0) = 0.4.
    struct Row {
        float distance, blend, heard;
    } rows[] = {
        {5.0f, 1.0f, 0.8f},                              // inside minDistance
        {10.0f, 1.0f, 0.8f},                             // at minDistance
        {20.0f, 1.0f, 0.8f * 0.5f * 80.0f / 90.0f},      // inverse distance, fading
        {100.0f, 1.0f, 0.0f},                            // at maxDistance
        {100.0f, 0.0f, 0.8f},                            // 2D: distance does not matter
        {100.0f, 0.5f, 0.4f},                            // half-way blend
    };
    // No play() and no frame is needed: heardVolume() is worked out from the fields and positions
    // as they stand at the call.
    for (const Row& r : rows) {
        s->spatialBlend = r.blend;
        s->transform().setPosition(Vec3(0.0f, 0.0f, r.distance));
        EXPECT_NEAR(s->heardVolume(), r.heard, 1e-5) << "distance " << r.distance << " blend " << r.blend;
    }
}

TEST_F(AudioFixture, AudioWithoutAListenerEverySoundIsHeardFully) {
    addTone("tone", 1.0);
    // About the distance that silences the source in the next test, so only the absence of a
    // listener can explain the full volume.
    AudioSource* s = source("tone", true, 1.0f, Vec3(0.0f, 0.0f, 1000.0f));
    s->spatialBlend = 1.0f;
    EXPECT_FLOAT_EQ(s->heardVolume(), 1.0f);
}

TEST_F(AudioFixture, AudioMovingListenerChangesWhatIsHeardAndWhichSide) {
    addTone("tone", 1.0);
    AudioListener* ears = listenerAt(Vec3(0.0f, 0.0f, -1000.0f));
    AudioSource* s = source("tone", true, 1.0f, Vec3(5.0f, 0.0f, 0.0f));
    s->spatialBlend = 1.0f;
    s->minDistance = 10.0f;
    s->play();
    stepFrame();
    EXPECT_EQ(peak(listen()), 0.0f) << "beyond maxDistance";

    ears->transform().setPosition(Vec3(0.0f));  // facing +z, the source 5 to the right
    // Moving the listener does not reach the voice at once; the frame carries the new volume and
    // pan over to the backend.
    stepFrame();
    std::vector<float> out = listen();
    float left = 0.0f, right = 0.0f;
    for (std::size_t i = 0; i < out.size(); i += 2) {
        left = std::max(left, std::abs(out[i]));
        right = std::max(right, std::abs(out[i + 1]));
    }
    // 5 units away is inside minDistance, so the right side has the tone's full 0.5 amplitude,
    // while the pan leaves next to nothing on the left.
    EXPECT_GT(right, 0.4f);
    EXPECT_LT(left, 0.01f);

    ears->transform().setRotation(math::euler(0.0f, 180.0f, 0.0f));  // turned round: now on the left
    stepFrame();
    EXPECT_LT(s->voiceSettings().pan, -0.99f);
}

// --- Settings switches ----------------------------------------------------------------------------

TEST_F(AudioFixture, AudioSoundOffMutesSourcesButKeepsThemPlaying) {
    addTone("tone", 1.0);
    addTone("song", 1.0, 220.0);
    Audio::setSoundEnabled(false);
    AudioSource* s = source("tone", true);
    s->play();
    Audio::playOneShot2D("tone");
    EXPECT_TRUE(s->isPlaying()) << "muted, not stopped: the game behaves the same";
    EXPECT_EQ(Audio::oneShotCount(), 0) << "one-shots are not started while sound is off";
    EXPECT_EQ(peak(listen()), 0.0f);

    Audio::playMusic("song");
    EXPECT_GT(peak(listen()), 0.4f) << "music has its own switch";
    // Taken away so that what is heard further down can only be the looping source.
    Audio::stopMusic();

    Audio::setSoundEnabled(true);
    // This buffer holds the ramp up from silence and is thrown away; the next one is at the
    // settled volume.
    listen();
    EXPECT_GT(peak(listen()), 0.4f) << "the looping source is heard again";
}

TEST_F(AudioFixture, AudioMusicOffMutesOnlyMusic) {
    addTone("song", 1.0, 220.0);
    Audio::setMusicEnabled(false);
    Audio::playMusic("song");
    // Switched off, the music still counts as playing, so switching it on needs no new
    // playMusic().
    EXPECT_TRUE(Audio::isMusicPlaying());
    EXPECT_EQ(peak(listen()), 0.0f);
    Audio::setMusicEnabled(true);
    Audio::setMusicVolume(0.5f);
    listen();  // the change ramps in over one buffer
    EXPECT_NEAR(peak(listen()), 0.25f, 0.01f);
}

TEST_F(AudioFixture, AudioMusicPlaysOnForTheSameClipAndIsReplacedByAnother) {
    addTone("half", 0.5);
    Audio::playMusic("musicMenu");
    EXPECT_TRUE(Audio::isMusicPlaying());
    EXPECT_EQ(Audio::musicClip(), "musicMenu");
    runFrames(10);
    Audio::playMusic("musicMenu");  // a menu screen opening again
    // Asking for the track that is already on must leave it where it was, 10 frames in; a restart
    // would read 0.
    EXPECT_NEAR(Audio::musicTime(), 0.2, 1e-3);
    Audio::playMusic("musicVictory");
    EXPECT_EQ(Audio::musicClip(), "musicVictory");
    EXPECT_EQ(Audio::musicTime(), 0.0);
    // The earlier track's voice must be gone, or the two would sound together.
    EXPECT_EQ(Audio::backend().voiceCount(), 1);
    Audio::stopMusic();
    EXPECT_FALSE(Audio::isMusicPlaying());

    Audio::playMusic("half", false);
    // Played without looping, the 0.5 s clip ends after 25 frames, and the name of the current
    // track is cleared along with it.
    runFrames(25);
    EXPECT_FALSE(Audio::isMusicPlaying());
    EXPECT_EQ(Audio::musicClip(), "");
}

TEST_F(AudioFixture, AudioResetReturnsToSilenceAndDefaults) {
    // The sound switch, the music volume and the track are moved off their defaults first, so that
    // only the reset can bring them back.
    Audio::setSoundEnabled(false);
    Audio::setMusicVolume(0.2f);
    Audio::playMusic("musicMenu");
    resetStatics();
    EXPECT_TRUE(Audio::soundEnabled());
    EXPECT_TRUE(Audio::musicEnabled());
    EXPECT_FLOAT_EQ(Audio::musicVolume(), 1.0f);
    EXPECT_FALSE(Audio::isMusicPlaying());
    EXPECT_EQ(Audio::backend().name(), "silent");
    EXPECT_EQ(Audio::backend().voiceCount(), 0);
}

// --- The device -----------------------------------------------------------------------------------

// Selects an SDL audio driver for one test.
struct AudioDriver {
    // SDL reads this variable when its audio starts, so the object must exist before openDevice()
    // is called.
    explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    ~AudioDriver() {
        // The device is closed while its driver is still selected, and only then is the variable
        // removed. Being a destructor, this also runs when an ASSERT leaves the test early.
        resetStatics();
        unsetenv("SDL_AUDIODRIVER");
    }
};

TEST_F(AudioFixture, AudioDeviceThatCannotOpenWarnsAndFallsBackToSilence) {
    AudioDriver driver("aerolumo-no-such-driver");
    std::vector<std::string> warnings;
    log::setSink([&](log::Level level, std::string_view l) {
        if (level == log::Level::Warning) warnings.emplace_back(l);
    });
    const bool opened = Audio::openDevice();
    // The sink holds a reference to the local list, so it must be removed before the test ends.
    log::setSink(nullptr);
    EXPECT_FALSE(opened);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("no sound"));
    EXPECT_EQ(Audio::backend().name(), "silent");
    // A failed open must also shut down whatever part of SDL's audio it had started.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    addTone("half", 0.5);
    AudioSource* s = source("half");
    s->play();
    runFrames(25);
    EXPECT_FALSE(s->isPlaying()) << "the silent clock runs";
}

TEST_F(AudioFixture, AudioDeviceOpensTakesOverPlayingVoicesAndClosesOnReset) {
    // SDL's dummy driver opens like a real device but plays nothing, so the test needs no sound
    // hardware.
    AudioDriver driver("dummy");
    addTone("tone", 1.0);
    AudioSource* drone = source("tone", true);
    // Started on the silent backend, before the device is opened, so these voices have to be
    // carried over.
    drone->play();
    Audio::playMusic("musicMenu");
    ASSERT_TRUE(Audio::openDevice());
    EXPECT_EQ(Audio::backend().name(), "sdl_mixer");
    EXPECT_TRUE(Audio::backend().isDevice());
    EXPECT_TRUE(drone->isPlaying()) << "switching backends keeps the voices";
    EXPECT_TRUE(Audio::isMusicPlaying());
    EXPECT_TRUE(Audio::openDevice()) << "opening again keeps the open device";

    // What the device thread is handed: our voices added into SDL_mixer's 16-bit stream.
    auto* device = dynamic_cast<SdlMixerBackend*>(&Audio::backend());
    ASSERT_NE(device, nullptr);
    ASSERT_GT(device->deviceRate(), 0);
    ASSERT_GT(device->deviceChannels(), 0);
    // Mixes 512 frames into a stream of zeros, so the result comes from our voices alone. The
    // length is passed in bytes, two per sample, as SDL hands it to its callback.
    auto loudest = [&] {
        std::vector<Sint16> stream(static_cast<std::size_t>(512 * device->deviceChannels()), 0);
        device->mixInto(reinterpret_cast<std::uint8_t*>(stream.data()), static_cast<int>(stream.size() * 2));
        int m = 0;
        for (Sint16 v : stream) m = std::max(m, std::abs(static_cast<int>(v)));
        return m;
    };
    Audio::stopMusic();
    // An amplitude of 0.5 is about 16383 in 16 bits, so the limit leaves room while still ruling
    // out a faint signal.
    EXPECT_GT(loudest(), 10000);  // the 0.5 amplitude tone
    Audio::setSoundEnabled(false);
    loudest();  // a volume change ramps over one buffer, so that it does not click
    EXPECT_EQ(loudest(), 0);
    Audio::setSoundEnabled(true);

    drone->stop();
    EXPECT_FALSE(drone->isPlaying());
    // Called here so that the closing can be checked; the driver object's destructor resets once
    // more, so a second reset in a row must do no damage.
    resetStatics();
    EXPECT_EQ(Audio::backend().name(), "silent");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the device and SDL's audio were closed";
}

}  // namespace
}  // namespace aero::test
