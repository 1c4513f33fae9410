// The game's music and ambient clips as waveforms: below full scale at a sensible loudness, loops
// whose seam is as smooth as any other moment, jingles that start and end in silence; and each
// written to a WAV file and read back. With AEROLUMO_SOUND_DIR set, the files are kept there to
// listen to.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/GameSounds.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/WavFile.h"
#include "support/EngineFixture.h"
#include "support/RunGame.h"

namespace aero::test {
namespace {

constexpr int kRate = AudioClip::kSampleRate;

double rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// The largest jump between neighbouring samples inside the clip, and the 99th percentile of them.
struct Steps {
    float largest = 0.0f;
    float typical = 0.0f;
};
Steps steps(const std::vector<float>& s) {
    std::vector<float> d;
    for (std::size_t i = 1; i < s.size(); ++i) d.push_back(std::abs(s[i] - s[i - 1]));
    Steps r;
    r.largest = *std::max_element(d.begin(), d.end());
    std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(d.size() * 99 / 100), d.end());
    r.typical = d[d.size() * 99 / 100];
    return r;
}

struct SoundCase {
    const char* name;
    bool loops;
    double minRms, maxRms;  // over the whole clip
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class GameSoundsWaveform : public EngineFixture, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(GameSoundsWaveform, IsBelowFullScaleAtASensibleLoudness) {
    const SoundCase& p = GetParam();
    ClipPtr c = AudioClips::get(p.name);
    ASSERT_NE(c, nullptr);
    const auto& s = c->samples;
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    EXPECT_LT(peak, 0.9f) << "the mixer needs headroom for the effects on top";
    EXPECT_GE(peak, 0.5f);
    const double level = rms(s, 0, s.size());
    EXPECT_GE(level, p.minRms);
    EXPECT_LE(level, p.maxRms);
}

// A loop wraps from its last sample to its first like any other step, and the level carries across.
// A jingle starts from silence and has faded to silence at its end.
TEST_P(GameSoundsWaveform, LoopsWithoutAClickOrStartsAndEndsInSilence) {
    const SoundCase& p = GetParam();
    ClipPtr c = AudioClips::get(p.name);
    ASSERT_NE(c, nullptr);
    const auto& s = c->samples;
    const std::size_t n = s.size(), w = kRate / 20;
    if (p.loops) {
        const Steps inside = steps(s);
        const float seam = std::abs(s.front() - s.back());
        EXPECT_LE(seam, inside.largest) << "wrapping round jumps more than any step inside";
        EXPECT_LE(seam, 4.0f * inside.typical) << "the seam is a click among ordinary steps";
        const double before = rms(s, n - w, n), after = rms(s, 0, w);
        EXPECT_LT(std::max(before, after), 4.0 * std::min(before, after) + 1e-3) << "the level jumps at the seam";
    } else {
        EXPECT_LT(std::abs(s.front()), 0.01f);
        EXPECT_LT(rms(s, n - w / 5, n), 0.005) << "the jingle is cut off instead of fading out";
    }
}

TEST_P(GameSoundsWaveform, WrittenAsWavReadsBackTheSame) {
    const SoundCase& p = GetParam();
    ClipPtr c = AudioClips::get(p.name);
    ASSERT_NE(c, nullptr);
    aero::testing::TempDir tmp;
    const char* keep = std::getenv("AEROLUMO_SOUND_DIR");
    const std::filesystem::path dir = keep && *keep ? std::filesystem::path(keep) : tmp.path();
    const std::filesystem::path file = dir / (std::string(p.name) + ".wav");
    writeWav(file, *c);
    const AudioClip back = readWav(file);
    EXPECT_EQ(back.name, p.name);
    EXPECT_EQ(back.sampleRate, kRate);
    ASSERT_EQ(back.samples.size(), c->samples.size());
    for (std::size_t i = 0; i < back.samples.size(); ++i)
        ASSERT_NEAR(back.samples[i], c->samples[i], 1.0 / 32767.0) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(GameSounds, GameSoundsWaveform,
                         ::testing::Values(SoundCase{GameSounds::kMusicMenu, true, 0.08, 0.35},
                                           SoundCase{GameSounds::kMusicVictory, false, 0.06, 0.35},
                                           SoundCase{GameSounds::kMusicFail, false, 0.06, 0.35},
                                           SoundCase{GameSounds::kWind, true, 0.08, 0.35},
                                           SoundCase{GameSounds::kEngine, true, 0.08, 0.35}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST(GameSoundsWav, ReadingSomethingElseNamesTheFileAndTheFault) {
    aero::testing::TempDir tmp;
    const auto file = tmp.write("noise.wav", "RIFF....not a wave at all, just text padding it out to length");
    try {
        readWav(file);
        FAIL() << "a text file read as a sound";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("noise.wav"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("not a WAV file"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace aero::test
