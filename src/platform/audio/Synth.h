#pragma once
// The sound synthesiser: the building blocks of clip recipes (noise, filters, envelopes, notes),
// the one sample loop every recipe renders through, and a small chiptune sequencer for music.
// Which sounds exist, and how each is made, is up to the game (AudioClips::addRecipe).
//
//   std::vector<float> s = synth::render({0.8, 0.02, 0.15, 0.7}, [&](std::size_t, double t) {
//       return std::sin(synth::kTwoPi * 440.0 * t);  // 0.8 s of A4, faded in and out
//   });
//
// Recipes use their own noise generators, never the engine's: synthesising a clip must not change
// the game's random sequence, and a clip must not depend on the run's seed.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace aero::synth {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kRate = AudioClip::kSampleRate;

// A small xorshift generator; the same seed gives the same noise everywhere.
struct Noise {
    std::uint32_t s;
    explicit Noise(std::uint32_t seed) : s(seed ? seed : 1u) {}
    // Uniform in [-1, 1).
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
};

// One-pole low-pass; the cutoff may change every sample.
struct LowPass {
    double y = 0.0;
    double fc = -1.0, a = 0.0;
    double step(double x, double cutoff) {
        if (cutoff != fc) {
            fc = cutoff;
            a = 1.0 - std::exp(-kTwoPi * fc / kRate);
        }
        y += a * (x - y);
        return y;
    }
};

struct HighPass {
    LowPass lp;
    double step(double x, double fc) { return x - lp.step(x, fc); }
};

inline std::size_t samplesFor(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kRate));
}
inline double timeOf(std::size_t i) {
    return static_cast<double>(i) / kRate;
}
inline double midiHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Attack ramp from silence, then a fade to silence over the last `release` seconds.
double edges(double t, double length, double attack, double release);

// Scales the samples so that the loudest is at `peak` (silence stays silence).
void normalize(std::vector<float>& s, float peak);

// Low-passed noise that repeats exactly every `n` samples, for seamless loops.
std::vector<double> loopedNoise(std::size_t n, std::uint32_t seed, double fc);

// How long a clip is, how it fades in and out, and how loud its loudest sample is.
struct Shape {
    double seconds = 1.0;
    double attack = 0.0, release = 0.0;  // seconds; 0 for a hard edge
    float peak = 0.8f;
};

// The sample at index `i`, time `t` seconds from the start; called once per sample, in order.
using SampleFn = std::function<double(std::size_t i, double t)>;

// The one sample loop: every sample of the shape's length through `sample`, shaped by its
// edges, then normalised to its peak.
std::vector<float> render(const Shape& shape, const SampleFn& sample);

// --- A small chiptune sequencer ------------------------------------------------------------------

constexpr int kRest = -1;
constexpr int kHold = -2;  // the previous note goes on through this step

enum class Wave { Square, Pulse, Triangle };

struct Part {
    Wave wave;
    double gain;
    double decay;            // seconds of exponential decay; 0 holds the note at full level
    std::vector<int> notes;  // one entry per step; a MIDI note, kRest or kHold
};

struct Song {
    double bpm;
    int stepsPerBeat;
    int steps;
    std::vector<Part> parts;  // a shorter part repeats
    std::vector<int> kicks;   // steps with a kick drum
    std::vector<int> hats;    // steps with a hi-hat
};

// The song's parts, kicks and hats mixed, softened and normalised.
std::vector<float> sequence(const Song& song);

// Steps offset, offset + every, ... below `steps`.
std::vector<int> everyNth(int steps, int every, int offset);

}  // namespace aero::synth
