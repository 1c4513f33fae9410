#pragma once
// The sound synthesiser: the building blocks of clip recipes (noise, filters, envelopes, notes),
// the one sample loop every recipe renders through, and instruments and a small sequencer for music.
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

// --- Instruments and a small sequencer for music ---------------------------------------------------

// One cycle of a band-limited wave made of harmonics: no partial above `maxHz` is kept, so that a
// high note does not fold back into noise. Read with a phase in [0, 1).
class Wavetable {
public:
    static constexpr int kSize = 1024;
    // amplitudes[k] is the level of harmonic k + 1 (the fundamental first).
    Wavetable(const std::vector<double>& amplitudes, double freq, double maxHz = 10000.0);
    double at(double phase01) const;

private:
    std::vector<float> table_;  // kSize + 1 entries, the last equal to the first
};

// How a note sounds: its harmonics, its loudness over time (attack, then a fall toward the sustain
// level, then a release once the note ends), an optional vibrato, and an optional brightness that
// opens a low-pass filter with the loudness (brass "blare", muted "wah").
struct Instrument {
    std::vector<double> harmonics = {1.0};
    double attack = 0.005;   // seconds to full level
    double decay = 0.3;      // seconds for the fall toward sustain (time constant)
    double sustain = 0.0;    // level held after the fall; 0 for a plucked note that dies away
    double release = 0.05;   // seconds to silence once the note ends
    double vibratoHz = 0.0;
    double vibratoCents = 0.0;  // depth; reached over the first 0.3 s after the delay
    double vibratoDelay = 0.0;  // seconds before the vibrato starts
    double brightness = 0.0;    // 0 for none; else the cutoff is freq * (1 + brightness * level)
    double gain = 1.0;
};

// The loudness of an instrument's note at `u` seconds after it started, for a note held `held`
// seconds (then released).
double envelope(const Instrument& in, double u, double held);

constexpr int kRest = -1;
constexpr int kHold = -2;  // the previous note goes on through this step

struct Part {
    Instrument instrument;
    std::vector<int> notes;  // one entry per step; a MIDI note, kRest or kHold; a shorter part repeats
};

struct Song {
    double bpm;
    int stepsPerBeat;
    int steps;
    std::vector<Part> parts;
    std::vector<int> kicks;    // steps with a kick drum
    std::vector<int> hats;     // steps with a hi-hat
    std::vector<int> crashes;  // steps with a cymbal crash
    // A loop: whatever rings past the end (a note's release, a cymbal) sounds again from the start,
    // so that the seam is as smooth as any other moment. Otherwise it is cut, and the song fades out
    // over its last `fadeOut` seconds.
    bool loop = false;
    double fadeOut = 0.0;
    double drumGain = 1.0;
};

// The song's parts and drums mixed, softened and normalised; steps * 60 / bpm / stepsPerBeat long.
std::vector<float> sequence(const Song& song);

// Steps offset, offset + every, ... below `steps`.
std::vector<int> everyNth(int steps, int every, int offset);

}  // namespace aero::synth
