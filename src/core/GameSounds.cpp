#include "core/GameSounds.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"

namespace aero {

namespace {

using namespace synth;

// Propeller engine: a 60 Hz buzz of sixteen harmonics pulsing with the cylinders, over a rumble.
// Every partial completes a whole number of cycles in one second, so the clip loops without a seam.
// Buzz and pulse repeat every thirtieth of a second: one period is computed and read round.
std::vector<float> engineDrone() {
    const std::vector<double> rumble = loopedNoise(samplesFor(1.0), 0xE1C0u, 350.0);
    constexpr std::size_t kPeriod = kRate / 30;
    double weight[17] = {};
    for (int k = 1; k <= 16; ++k) weight[k] = 1.0 / std::pow(k, 1.1);
    std::vector<double> cycle(kPeriod);
    for (std::size_t j = 0; j < kPeriod; ++j) {
        const double t = timeOf(j);
        double buzz = 0.0;
        for (int k = 1; k <= 16; ++k) buzz += std::sin(kTwoPi * 60.0 * k * t + 0.7 * k) * weight[k];
        const double pulse = 1.0 + 0.35 * std::sin(kTwoPi * 30.0 * t);
        cycle[j] = 0.45 * buzz * pulse;
    }
    return render({1.0, 0.0, 0.0, 0.8f}, [&](std::size_t i, double) { return cycle[i % kPeriod] + 2.5 * rumble[i]; });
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

// Wind rushing past: a dark and a bright band of noise swelling in gusts. The gusts complete whole
// cycles in the four seconds, and the noise repeats exactly, so the clip loops without a seam.
std::vector<float> wind() {
    const std::size_t n = samplesFor(4.0);
    const std::vector<double> dark = loopedNoise(n, 0x717Du, 250.0);
    const std::vector<double> bright = loopedNoise(n, 0x8A5Eu, 1600.0);
    return render({4.0, 0.0, 0.0, 0.6f}, [&](std::size_t i, double t) {
        const double gust = 0.6 + 0.25 * std::sin(kTwoPi * 0.5 * t) + 0.15 * std::sin(kTwoPi * 0.75 * t + 1.3);
        return 3.0 * dark[i] * gust + 1.2 * bright[i] * gust * gust;
    });
}

// --- Music ----------------------------------------------------------------------------------------

// A soft bell-like lead that sings on with a gentle vibrato.
Instrument bellLead(double gain) {
    Instrument in;
    in.harmonics = {1.0, 0.35, 0.12, 0.05};
    in.attack = 0.01;
    in.decay = 0.6;
    in.sustain = 0.45;
    in.release = 0.15;
    in.vibratoHz = 5.5;
    in.vibratoCents = 12.0;
    in.vibratoDelay = 0.25;
    in.gain = gain;
    return in;
}

// A mellow electric-piano pluck that dies away.
Instrument pluck(double gain) {
    Instrument in;
    in.harmonics = {1.0, 0.5, 0.2, 0.1, 0.05};
    in.attack = 0.003;
    in.decay = 0.25;
    in.release = 0.08;
    in.gain = gain;
    return in;
}

// A round bass.
Instrument bass(double gain, double sustain) {
    Instrument in;
    in.harmonics = {1.0, 0.4, 0.15};
    in.decay = 0.4;
    in.sustain = sustain;
    in.release = 0.06;
    in.gain = gain;
    return in;
}

// Brass: a bright saw-like tone whose filter opens as it blares, with vibrato on held notes.
Instrument brass(double gain, double partialsFall, double brightness, double vibratoCents) {
    Instrument in;
    in.harmonics.clear();
    for (int k = 1; k <= 16; ++k) in.harmonics.push_back(1.0 / std::pow(k, partialsFall));
    in.attack = 0.03;
    in.decay = 0.3;
    in.sustain = 0.75;
    in.release = 0.09;
    in.brightness = brightness;
    in.vibratoHz = 5.0;
    in.vibratoCents = vibratoCents;
    in.vibratoDelay = 0.3;
    in.gain = gain;
    return in;
}

// The menu: a singing melody over a broken-chord piano, bass and a light beat, through four bars of
// C, A minor, F and G at 120 beats per minute; eight seconds that loop, the last bar leading back
// to the first.
std::vector<float> musicMenu() {
    const std::vector<int> melody = {76, kHold, 79, kHold, 84, kHold, kHold, 83,     // C
                                     81, kHold, 76, kHold, 72, kHold, kHold, kHold,  // Am
                                     77, kHold, 81, kHold, 84, kHold, 86,    84,     // F
                                     83, kHold, kHold, 81, 79, kHold, 74,    kHold};  // G
    const std::vector<int> chords = {60, 67, 64, 67, 60, 67, 64, 67, 57, 64, 60, 64, 57, 64, 60, 64,
                                     53, 60, 57, 60, 53, 60, 57, 60, 55, 62, 59, 62, 55, 62, 59, 62};
    const std::vector<int> low = {48, kHold, kHold, 48, 43, kHold, kHold, kHold, 45, kHold, kHold,
                                  45, 40, kHold, kHold, kHold, 41, kHold, kHold, 41, 48, kHold,
                                  kHold, kHold, 43, kHold, kHold, 43, 38, kHold, 47, kHold};
    Song s{120.0, 2, 32, {}, everyNth(32, 4, 0), everyNth(32, 2, 1)};
    s.parts = {{bellLead(0.5), melody}, {pluck(0.28), chords}, {bass(0.4, 0.5), low}};
    s.loop = true;
    s.drumGain = 0.5;
    return sequence(s);
}

// Victory: a brass fanfare climbing the C major chord to a held top C over the full chord, with a
// cymbal; two bars at 120 beats per minute in sixteenths, four seconds, fading out.
std::vector<float> musicVictory() {
    const std::vector<int> top = {67, kHold, 72, kHold, 76, kHold, 79, kHold, 81, kHold, 83, kHold, 84, kHold};
    const std::vector<int> middle = {64, kHold, 67, kHold, 72, kHold, 76, kHold, 77, kHold, 79, kHold, 76, kHold};
    const std::vector<int> lower = {kRest, kRest, kRest, kRest, kRest, kRest, kRest, kRest,
                                    72,    kHold, 74,    kHold, 67,    kHold};
    const std::vector<int> low = {48, kHold, kHold, kHold, kHold, kHold, kHold, kHold, 41, kHold, 43, kHold, 36, kHold};
    // Each part holds its last note to the end.
    auto held = [](std::vector<int> v) {
        v.resize(32, kHold);
        return v;
    };
    Song s{120.0, 4, 32, {}, {0, 4, 8, 10, 12}, {2, 6}};
    s.parts = {{brass(0.45, 1.0, 6.0, 15.0), held(top)},
               {brass(0.3, 1.0, 5.0, 10.0), held(middle)},
               {brass(0.25, 1.0, 4.0, 8.0), held(lower)},
               {bass(0.45, 0.7), held(low)}};
    s.crashes = {12};
    s.fadeOut = 1.2;
    return sequence(s);
}

// Failure: a muted trombone sighing down four semitones, "wah, wah, wah, waaah", the last note
// wobbling as it dies, over a sinking bass; 96 beats per minute, five seconds, fading out.
std::vector<float> musicFail() {
    const std::vector<int> trombone = {62, kHold, 61, kHold, 60, kHold, 59, kHold,
                                       kHold, kHold, kHold, kHold, kHold, kHold, kHold, kHold};
    const std::vector<int> low = {50, kHold, 49, kHold, 48, kHold, 47, kHold,
                                  kHold, kHold, kHold, kHold, kHold, kHold, kHold, kHold};
    Instrument horn = brass(0.6, 0.8, 3.0, 40.0);
    horn.attack = 0.05;
    horn.decay = 0.2;
    horn.sustain = 0.6;
    horn.vibratoDelay = 0.35;
    Song s{96.0, 2, 16, {}, {}, {}};
    s.parts = {{horn, trombone}, {bass(0.35, 0.5), low}};
    s.fadeOut = 1.6;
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
    AudioClips::addRecipe(GameSounds::kWind, wind);
    AudioClips::addRecipe(GameSounds::kMusicMenu, musicMenu);
    AudioClips::addRecipe(GameSounds::kMusicVictory, musicVictory);
    AudioClips::addRecipe(GameSounds::kMusicFail, musicFail);
    return true;
}();

}  // namespace

}  // namespace aero
