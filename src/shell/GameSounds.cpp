#include "shell/GameSounds.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"

namespace aero {

namespace {

using namespace synth;

// Propeller engine: a 60 Hz buzz of sixteen harmonics pulsing with the cylinders, over a rumble.
// Every partial completes a whole number of cycles in one second, so the clip loops without a seam.
std::vector<float> engineDrone() {
    const std::vector<double> rumble = loopedNoise(samplesFor(1.0), 0xE1C0u, 350.0);
    return render({1.0, 0.0, 0.0, 0.8f}, [&](std::size_t i, double t) {
        double buzz = 0.0;
        for (int k = 1; k <= 16; ++k) buzz += std::sin(kTwoPi * 60.0 * k * t + 0.7 * k) / std::pow(k, 1.1);
        const double pulse = 1.0 + 0.35 * std::sin(kTwoPi * 30.0 * t);
        return 0.45 * buzz * pulse + 2.5 * rumble[i];
    });
}

// Tyres: a wobbling squeal over band-passed hiss.
std::vector<float> skid() {
    Noise nz(0x5C1Du);
    LowPass lp;
    HighPass hp;
    double phase = 0.0;
    return render({0.8, 0.02, 0.15, 0.7f}, [&](std::size_t, double t) {
        const double f = 1150.0 + 60.0 * std::sin(kTwoPi * 7.0 * t) + 25.0 * std::sin(kTwoPi * 13.0 * t);
        phase += kTwoPi * f / kRate;
        const double tone =
            (std::sin(phase) + 0.3 * std::sin(2.0 * phase)) * (0.7 + 0.3 * std::sin(kTwoPi * 23.0 * t));
        const double hiss = hp.step(lp.step(nz.next(), 3000.0), 800.0);
        return 0.6 * tone + 1.2 * hiss;
    });
}

// A blast: noise whose brightness falls away, a low thump and a few crackles in the tail.
std::vector<float> explosion() {
    Noise nz(0xB1A57u), sparks(0xC4AC);
    LowPass a, b;
    double phase = 0.0;
    return render({2.0, 0.0, 0.05, 0.9f}, [&](std::size_t, double t) {
        const double env = t < 0.005 ? t / 0.005 : std::exp(-(t - 0.005) / 0.45);
        const double fc = 200.0 + 3000.0 * std::exp(-t / 0.25);
        const double roar = b.step(a.step(nz.next(), fc), fc);
        phase += kTwoPi * (50.0 - 20.0 * std::min(1.0, t)) / kRate;
        const double thump = std::sin(phase) * std::exp(-t / 0.3) * std::min(1.0, t / 0.003);
        const double crackle = sparks.next() > 0.994f ? 0.25 * sparks.next() * std::exp(-t / 0.6) : 0.0;
        return 3.0 * roar * env + 0.8 * thump + crackle;
    });
}

// Metal struck: inharmonic partials that die quickly, and a click.
std::vector<float> hitClang() {
    Noise nz(0x41u);
    const double freq[] = {523.0, 1231.0, 2177.0, 3303.0};
    const double amp[] = {1.0, 0.6, 0.4, 0.25};
    const double tau[] = {0.05, 0.035, 0.025, 0.015};
    return render({0.15, 0.0005, 0.01, 0.8f}, [&](std::size_t, double t) {
        double v = 0.0;
        for (int k = 0; k < 4; ++k) v += amp[k] * std::sin(kTwoPi * freq[k] * t) * std::exp(-t / tau[k]);
        if (t < 0.003) v += nz.next() * (1.0 - t / 0.003);
        return v;
    });
}

// A body blow: a falling low tone and a puff of dull noise.
std::vector<float> hitThud() {
    Noise nz(0x42u);
    LowPass lp;
    double phase = 0.0;
    return render({0.22, 0.001, 0.02, 0.8f}, [&](std::size_t, double t) {
        phase += kTwoPi * (55.0 + 105.0 * std::exp(-t / 0.04)) / kRate;
        return std::sin(phase) * std::exp(-t / 0.06) + 2.0 * lp.step(nz.next(), 600.0) * std::exp(-t / 0.03);
    });
}

// A sharp crack: a burst of bright noise with a short ping.
std::vector<float> hitCrack() {
    Noise nz(0x43u);
    HighPass hp;
    return render({0.12, 0.0005, 0.01, 0.8f}, [&](std::size_t, double t) {
        return hp.step(nz.next(), 2500.0) * std::exp(-t / 0.018) +
               0.5 * std::sin(kTwoPi * 2600.0 * t) * std::exp(-t / 0.01);
    });
}

// Two bell-like notes, C6 then G6.
std::vector<float> checkpointChime() {
    const struct { double start, freq; } notes[] = {{0.0, midiHz(84)}, {0.12, midiHz(91)}};
    return render({0.8, 0.0, 0.05, 0.7f}, [&](std::size_t, double t) {
        double v = 0.0;
        for (const auto& nt : notes) {
            const double u = t - nt.start;
            if (u < 0.0) continue;
            const double env = std::min(1.0, u / 0.003) * std::exp(-u / 0.25);
            v += env * (std::sin(kTwoPi * nt.freq * u) + 0.3 * std::sin(kTwoPi * 2.0 * nt.freq * u) +
                        0.1 * std::sin(kTwoPi * 3.0 * nt.freq * u));
        }
        return v;
    });
}

// A quick rising arpeggio on a thin pulse wave: A5, C#6, E6, A6.
std::vector<float> pickup() {
    const int notes[] = {81, 85, 88, 93};
    LowPass lp;
    return render({0.36, 0.0, 0.03, 0.6f}, [&](std::size_t, double t) {
        double v = 0.0;
        for (int k = 0; k < 4; ++k) {
            const double u = t - 0.07 * k;
            if (u < 0.0) continue;
            const double p = std::fmod(midiHz(notes[k]) * u, 1.0);
            v += (p < 0.25 ? 1.0 : -1.0) * std::min(1.0, u / 0.002) * std::exp(-u / (k == 3 ? 0.1 : 0.05));
        }
        return lp.step(v, 6000.0);
    });
}

// A falling whistle from 1900 Hz down to 500 Hz, growing louder, with a little wind.
std::vector<float> bombDrop() {
    const double len = 1.5;
    Noise nz(0xB0B0u);
    LowPass lp;
    double phase = 0.0;
    return render({len, 0.1, 0.05, 0.6f}, [&](std::size_t, double t) {
        phase += kTwoPi * 1900.0 * std::pow(500.0 / 1900.0, t / len) / kRate;
        return std::sin(phase) * (0.6 + 0.4 * t / len) + 0.6 * lp.step(nz.next(), 1200.0);
    });
}

// Four bars in C: C, Am, F, G, eighth notes at 120 beats per minute; eight seconds.
std::vector<float> musicMenu() {
    const std::vector<int> melody = {76, 79, 84, 79, 76, 79, 84, 86, 76, 81, 84, 81, 76, 81, 84, 83,
                                     77, 81, 84, 81, 77, 81, 84, 86, 74, 79, 83, 79, 86, 83, 79, kRest};
    const std::vector<int> bass = {48, kHold, 60, kHold, 48, kHold, 60, kHold, 45, kHold, 57, kHold,
                                   45, kHold, 57, kHold, 41, kHold, 53, kHold, 41, kHold, 53, kHold,
                                   43, kHold, 55, kHold, 43, kHold, 55, kHold};
    Song s{120.0, 2, 32, {}, everyNth(32, 4, 0), everyNth(32, 2, 1)};
    s.parts = {{Wave::Pulse, 0.25, 0.18, melody}, {Wave::Triangle, 0.5, 0.0, bass}};
    return sequence(s);
}

// A rising fanfare in C, two bars at 120 beats per minute; four seconds.
std::vector<float> musicVictory() {
    const std::vector<int> melody = {72, 76,    79,    84,    79, 84, 88, kHold,
                                     91, kHold, kHold, kHold, 88, 91, 96, kHold};
    const std::vector<int> bass = {48, kHold, 55, kHold, 52, kHold, 55, kHold,
                                   53, kHold, 57, kHold, 55, kHold, 48, kHold};
    Song s{120.0, 2, 16, {}, everyNth(16, 4, 0), everyNth(16, 2, 1)};
    s.parts = {{Wave::Square, 0.22, 0.35, melody}, {Wave::Triangle, 0.5, 0.0, bass}};
    return sequence(s);
}

// A slow chromatic fall over a sinking bass, 96 beats per minute; five seconds.
std::vector<float> musicFail() {
    const std::vector<int> melody = {79, kHold, 78,    kHold, 77, kHold, 76,    kHold,
                                     75, kHold, kHold, kHold, 72, kHold, kHold, kRest};
    const std::vector<int> bass = {48, kHold, kHold, kHold, 47, kHold, kHold, kHold,
                                   46, kHold, kHold, kHold, 43, kHold, kHold, kHold};
    Song s{96.0, 2, 16, {}, everyNth(16, 8, 0), {}};
    s.parts = {{Wave::Pulse, 0.25, 0.0, melody}, {Wave::Triangle, 0.5, 0.0, bass}};
    return sequence(s);
}

const bool registered = [] {
    AudioClips::addRecipe(GameSounds::kEngine, engineDrone);
    AudioClips::addRecipe(GameSounds::kSkid, skid);
    AudioClips::addRecipe(GameSounds::kExplosion, explosion);
    AudioClips::addRecipe(GameSounds::kHit1, hitClang);
    AudioClips::addRecipe(GameSounds::kHit2, hitThud);
    AudioClips::addRecipe(GameSounds::kHit3, hitCrack);
    AudioClips::addRecipe(GameSounds::kCheckpoint, checkpointChime);
    AudioClips::addRecipe(GameSounds::kPickup, pickup);
    AudioClips::addRecipe(GameSounds::kBombDrop, bombDrop);
    AudioClips::addRecipe(GameSounds::kMusicMenu, musicMenu);
    AudioClips::addRecipe(GameSounds::kMusicVictory, musicVictory);
    AudioClips::addRecipe(GameSounds::kMusicFail, musicFail);
    return true;
}();

}  // namespace

}  // namespace aero
