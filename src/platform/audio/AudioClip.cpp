#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <functional>
#include <map>

#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"

namespace aero {

namespace {

// The recipes use their own noise generator, never the engine's: synthesising a clip must not
// change the game's random sequence, and a clip must not depend on the run's seed.
constexpr double kTwoPi = 6.283185307179586;
constexpr int kRate = AudioClip::kSampleRate;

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

// One-pole low-pass; `fc` may change every sample.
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

std::size_t samplesFor(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

double timeOf(std::size_t i) { return static_cast<double>(i) / kRate; }

// Attack ramp from silence, then a fade to silence over the last `release` seconds.
double edges(double t, double length, double attack, double release) {
    double g = 1.0;
    if (attack > 0.0 && t < attack) g *= t / attack;
    if (release > 0.0 && t > length - release) g *= std::max(0.0, (length - t) / release);
    return g;
}

double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

void normalize(std::vector<float>& s, float peak) {
    float m = 0.0f;
    for (float v : s) m = std::max(m, std::abs(v));
    if (m <= 0.0f) return;
    const float k = peak / m;
    for (float& v : s) v *= k;
}

// Low-passed noise that repeats exactly every `n` samples: the filter runs over the buffer twice
// and keeps the second pass, so its state at the start equals its state at the end.
std::vector<double> loopedNoise(std::size_t n, std::uint32_t seed, double fc) {
    Noise nz(seed);
    std::vector<double> white(n);
    for (auto& v : white) v = nz.next();
    std::vector<double> out(n);
    LowPass a, b;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < n; ++i) out[i] = b.step(a.step(white[i], fc), fc);
    return out;
}

// Propeller engine: a 60 Hz buzz of sixteen harmonics pulsing with the cylinders, over a rumble.
// Every partial completes a whole number of cycles in one second, so the clip loops without a seam.
std::vector<float> engineDrone() {
    const std::size_t n = kRate;
    std::vector<double> rumble = loopedNoise(n, 0xE1C0u, 350.0);
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeOf(i);
        double buzz = 0.0;
        for (int k = 1; k <= 16; ++k) buzz += std::sin(kTwoPi * 60.0 * k * t + 0.7 * k) / std::pow(k, 1.1);
        const double pulse = 1.0 + 0.35 * std::sin(kTwoPi * 30.0 * t);
        s[i] = static_cast<float>(0.45 * buzz * pulse + 2.5 * rumble[i]);
    }
    normalize(s, 0.8f);
    return s;
}

// Tyres: a wobbling squeal over band-passed hiss.
std::vector<float> skid() {
    const double len = 0.8;
    const std::size_t n = samplesFor(len);
    std::vector<float> s(n);
    Noise nz(0x5C1Du);
    LowPass lp;
    HighPass hp;
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeOf(i);
        const double f = 1150.0 + 60.0 * std::sin(kTwoPi * 7.0 * t) + 25.0 * std::sin(kTwoPi * 13.0 * t);
        phase += kTwoPi * f / kRate;
        const double tone = (std::sin(phase) + 0.3 * std::sin(2.0 * phase)) * (0.7 + 0.3 * std::sin(kTwoPi * 23.0 * t));
        const double hiss = hp.step(lp.step(nz.next(), 3000.0), 800.0);
        s[i] = static_cast<float>(edges(t, len, 0.02, 0.15) * (0.6 * tone + 1.2 * hiss));
    }
    normalize(s, 0.7f);
    return s;
}

// A blast: noise whose brightness falls away, a low thump and a few crackles in the tail.
std::vector<float> explosion() {
    const double len = 2.0;
    const std::size_t n = samplesFor(len);
    std::vector<float> s(n);
    Noise nz(0xB1A57u), sparks(0xC4AC);
    LowPass a, b;
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeOf(i);
        const double env = t < 0.005 ? t / 0.005 : std::exp(-(t - 0.005) / 0.45);
        const double fc = 200.0 + 3000.0 * std::exp(-t / 0.25);
        const double roar = b.step(a.step(nz.next(), fc), fc);
        phase += kTwoPi * (50.0 - 20.0 * std::min(1.0, t)) / kRate;
        const double thump = std::sin(phase) * std::exp(-t / 0.3) * std::min(1.0, t / 0.003);
        const double crackle = sparks.next() > 0.994f ? 0.25 * sparks.next() * std::exp(-t / 0.6) : 0.0;
        s[i] = static_cast<float>((3.0 * roar * env + 0.8 * thump + crackle) * edges(t, len, 0.0, 0.05));
    }
    normalize(s, 0.9f);
    return s;
}

// Metal struck: inharmonic partials that die quickly, and a click.
std::vector<float> hitClang() {
    const double len = 0.15;
    const std::size_t n = samplesFor(len);
    std::vector<float> s(n);
    Noise nz(0x41u);
    const double freq[] = {523.0, 1231.0, 2177.0, 3303.0};
    const double amp[] = {1.0, 0.6, 0.4, 0.25};
    const double tau[] = {0.05, 0.035, 0.025, 0.015};
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeOf(i);
        double v = 0.0;
        for (int k = 0; k < 4; ++k) v += amp[k] * std::sin(kTwoPi * freq[k] * t) * std::exp(-t / tau[k]);
        if (t < 0.003) v += nz.next() * (1.0 - t / 0.003);
        s[i] = static_cast<float>(v * edges(t, len, 0.0005, 0.01));
    }
    normalize(s, 0.8f);
    return s;
}

// A body blow: a falling low tone and a puff of dull noise.
std::vector<float> hitThud() {
    const double len = 0.22;
    const std::size_t n = samplesFor(len);
    std::vector<float> s(n);
    Noise nz(0x42u);
    LowPass lp;
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeOf(i);
        phase += kTwoPi * (55.0 + 105.0 * std::exp(-t / 0.04)) / kRate;
        const double v = std::sin(phase) * std::exp(-t / 0.06) + 2.0 * lp.step(nz.next(), 600.0) * std::exp(-t / 0.03);
        s[i] = static_cast<float>(v * edges(t, len, 0.001, 0.02));
    }
    normalize(s, 0.8f);
    return s;
}

// A sharp crack: a burst of bright noise with a short ping.
std::vector<float> hitCrack() {
    const double len = 0.12;
    const std::size_t n = samplesFor(len);
    std::vector<float> s(n);
    Noise nz(0x43u);
    HighPass hp;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeOf(i);
        const double v = hp.step(nz.next(), 2500.0) * std::exp(-t / 0.018) +
                         0.5 * std::sin(kTwoPi * 2600.0 * t) * std::exp(-t / 0.01);
        s[i] = static_cast<float>(v * edges(t, len, 0.0005, 0.01));
    }
    normalize(s, 0.8f);
    return s;
}

// Two bell-like notes, C6 then G6.
std::vector<float> checkpointChime() {
    const double len = 0.8;
    const std::size_t n = samplesFor(len);
    std::vector<float> s(n);
    const struct {
        double start, freq;
    } notes[] = {{0.0, midiHz(84)}, {0.12, midiHz(91)}};
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeOf(i);
        double v = 0.0;
        for (const auto& nt : notes) {
            const double u = t - nt.start;
            if (u < 0.0) continue;
            const double env = std::min(1.0, u / 0.003) * std::exp(-u / 0.25);
            v += env * (std::sin(kTwoPi * nt.freq * u) + 0.3 * std::sin(kTwoPi * 2.0 * nt.freq * u) +
                        0.1 * std::sin(kTwoPi * 3.0 * nt.freq * u));
        }
        s[i] = static_cast<float>(v * edges(t, len, 0.0, 0.05));
    }
    normalize(s, 0.7f);
    return s;
}

// A quick rising arpeggio on a thin pulse wave: A5, C#6, E6, A6.
std::vector<float> pickup() {
    const double len = 0.36;
    const std::size_t n = samplesFor(len);
    std::vector<float> s(n);
    const int notes[] = {81, 85, 88, 93};
    LowPass lp;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeOf(i);
        double v = 0.0;
        for (int k = 0; k < 4; ++k) {
            const double u = t - 0.07 * k;
            if (u < 0.0) continue;
            const double p = std::fmod(midiHz(notes[k]) * u, 1.0);
            v += (p < 0.25 ? 1.0 : -1.0) * std::min(1.0, u / 0.002) * std::exp(-u / (k == 3 ? 0.1 : 0.05));
        }
        s[i] = static_cast<float>(lp.step(v, 6000.0) * edges(t, len, 0.0, 0.03));
    }
    normalize(s, 0.6f);
    return s;
}

// A falling whistle from 1900 Hz down to 500 Hz, growing louder, with a little wind.
std::vector<float> bombDrop() {
    const double len = 1.5;
    const std::size_t n = samplesFor(len);
    std::vector<float> s(n);
    Noise nz(0xB0B0u);
    LowPass lp;
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeOf(i);
        phase += kTwoPi * 1900.0 * std::pow(500.0 / 1900.0, t / len) / kRate;
        const double v = std::sin(phase) * (0.6 + 0.4 * t / len) + 0.6 * lp.step(nz.next(), 1200.0);
        s[i] = static_cast<float>(v * edges(t, len, 0.1, 0.05));
    }
    normalize(s, 0.6f);
    return s;
}

// --- A small chiptune sequencer -------------------------------------------------------------

constexpr int kRest = -1;
constexpr int kHold = -2;  // the previous note goes on through this step

enum class Wave { Square, Pulse, Triangle };

struct Part {
    Wave wave;
    double gain;
    double decay;  // seconds of exponential decay; 0 holds the note at full level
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

double osc(Wave w, double phase01) {
    switch (w) {
        case Wave::Square:
            return phase01 < 0.5 ? 1.0 : -1.0;
        case Wave::Pulse:
            return phase01 < 0.25 ? 1.0 : -1.0;
        case Wave::Triangle:
            return 4.0 * std::abs(phase01 - 0.5) - 1.0;
    }
    return 0.0;
}

std::vector<float> sequence(const Song& song) {
    const double stepSec = 60.0 / song.bpm / song.stepsPerBeat;
    const double total = stepSec * song.steps;
    const std::size_t n = samplesFor(total);
    std::vector<double> mix(n, 0.0);
    auto sampleAt = [&](double seconds) { return std::min(n, samplesFor(seconds)); };

    for (const Part& part : song.parts) {
        const int len = static_cast<int>(part.notes.size());
        for (int k = 0; k < song.steps; ++k) {
            const int note = part.notes[static_cast<std::size_t>(k % len)];
            if (note < 0) continue;
            int d = 1;
            while (k + d < song.steps && part.notes[static_cast<std::size_t>((k + d) % len)] == kHold) ++d;
            const std::size_t a = sampleAt(k * stepSec), b = sampleAt((k + d) * stepSec);
            const double f = midiHz(note), dur = (b - a) / static_cast<double>(kRate);
            for (std::size_t i = a; i < b; ++i) {
                const double u = timeOf(i - a);
                double env = edges(u, dur, 0.004, 0.012);
                if (part.decay > 0.0) env *= std::exp(-u / part.decay);
                mix[i] += part.gain * env * osc(part.wave, std::fmod(f * u, 1.0));
            }
        }
    }
    Noise nz(0x4A75u);
    for (int k : song.kicks) {
        const std::size_t a = sampleAt(k * stepSec), b = std::min(n, a + samplesFor(0.15));
        double phase = 0.0;
        for (std::size_t i = a; i < b; ++i) {
            const double u = timeOf(i - a);
            phase += kTwoPi * (45.0 + 75.0 * std::exp(-u / 0.03)) / kRate;
            mix[i] += 0.6 * std::sin(phase) * std::exp(-u / 0.08) * edges(u, 0.15, 0.001, 0.01);
        }
    }
    for (int k : song.hats) {
        const std::size_t a = sampleAt(k * stepSec), b = std::min(n, a + samplesFor(0.05));
        HighPass hp;
        for (std::size_t i = a; i < b; ++i) {
            const double u = timeOf(i - a);
            mix[i] += 0.25 * hp.step(nz.next(), 6000.0) * std::exp(-u / 0.015) * edges(u, 0.05, 0.0, 0.005);
        }
    }
    std::vector<float> s(n);
    LowPass soften;
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<float>(soften.step(mix[i], 7000.0));
    normalize(s, 0.7f);
    return s;
}

std::vector<int> everyNth(int steps, int every, int offset) {
    std::vector<int> v;
    for (int k = offset; k < steps; k += every) v.push_back(k);
    return v;
}

// Four bars in C: C, Am, F, G, eighth notes at 120 beats per minute; eight seconds.
std::vector<float> musicMenu() {
    Song s{120.0, 2, 32, {}, everyNth(32, 4, 0), everyNth(32, 2, 1)};
    s.parts.push_back({Wave::Pulse, 0.25, 0.18,
                       {76, 79, 84, 79, 76, 79, 84, 86, 76, 81, 84, 81, 76, 81, 84, 83,
                        77, 81, 84, 81, 77, 81, 84, 86, 74, 79, 83, 79, 86, 83, 79, kRest}});
    s.parts.push_back({Wave::Triangle, 0.5, 0.0,
                       {48, kHold, 60, kHold, 48, kHold, 60, kHold, 45, kHold, 57, kHold, 45, kHold, 57, kHold,
                        41, kHold, 53, kHold, 41, kHold, 53, kHold, 43, kHold, 55, kHold, 43, kHold, 55, kHold}});
    return sequence(s);
}

// A rising fanfare in C, two bars at 120 beats per minute; four seconds.
std::vector<float> musicVictory() {
    Song s{120.0, 2, 16, {}, everyNth(16, 4, 0), everyNth(16, 2, 1)};
    s.parts.push_back({Wave::Square, 0.22, 0.35, {72, 76, 79, 84, 79, 84, 88, kHold, 91, kHold, kHold, kHold, 88, 91, 96, kHold}});
    s.parts.push_back({Wave::Triangle, 0.5, 0.0, {48, kHold, 55, kHold, 52, kHold, 55, kHold, 53, kHold, 57, kHold, 55, kHold, 48, kHold}});
    return sequence(s);
}

// A slow chromatic fall over a sinking bass, 96 beats per minute; five seconds.
std::vector<float> musicFail() {
    Song s{96.0, 2, 16, {}, everyNth(16, 8, 0), {}};
    s.parts.push_back({Wave::Pulse, 0.25, 0.0, {79, kHold, 78, kHold, 77, kHold, 76, kHold, 75, kHold, kHold, kHold, 72, kHold, kHold, kRest}});
    s.parts.push_back({Wave::Triangle, 0.5, 0.0, {48, kHold, kHold, kHold, 47, kHold, kHold, kHold, 46, kHold, kHold, kHold, 43, kHold, kHold, kHold}});
    return sequence(s);
}

using Recipe = std::function<std::vector<float>()>;

const std::vector<std::pair<std::string, Recipe>>& recipes() {
    static const std::vector<std::pair<std::string, Recipe>> r = {
        {AudioClips::kEngine, engineDrone},       {AudioClips::kSkid, skid},
        {AudioClips::kExplosion, explosion},      {AudioClips::kHit1, hitClang},
        {AudioClips::kHit2, hitThud},             {AudioClips::kHit3, hitCrack},
        {AudioClips::kCheckpoint, checkpointChime}, {AudioClips::kPickup, pickup},
        {AudioClips::kBombDrop, bombDrop},        {AudioClips::kMusicMenu, musicMenu},
        {AudioClips::kMusicVictory, musicVictory}, {AudioClips::kMusicFail, musicFail},
    };
    return r;
}

const Recipe* findRecipe(std::string_view name) {
    for (const auto& [n, r] : recipes())
        if (n == name) return &r;
    return nullptr;
}

struct Library {
    std::map<std::string, ClipPtr, std::less<>> shared;  // synthesised built-ins and added clips
    std::vector<std::string> added;                       // names added at run time, in order
};

// Never destroyed: voices and sources may still ask for clips while the process exits.
Library& library() {
    static Library* l = new Library;
    return *l;
}

const bool registeredReset = registerStaticReset([] { AudioClips::reset(); });

}  // namespace

std::shared_ptr<AudioClip> AudioClips::synthesize(std::string_view name) {
    const Recipe* r = findRecipe(name);
    if (!r) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    clip->samples = (*r)();
    return clip;
}

ClipPtr AudioClips::get(std::string_view name) {
    Library& lib = library();
    if (auto it = lib.shared.find(name); it != lib.shared.end()) return it->second;
    ClipPtr clip = synthesize(name);
    if (clip) lib.shared.emplace(std::string(name), clip);
    return clip;
}

ClipPtr AudioClips::require(std::string_view name) {
    if (ClipPtr c = get(name)) return c;
    throw ContentError(fmt::format("unknown audio clip '{}' (known clips: {})", name, fmt::join(names(), ", ")));
}

bool AudioClips::has(std::string_view name) {
    return findRecipe(name) != nullptr || library().shared.count(name) != 0;
}

const std::vector<std::string>& AudioClips::builtInNames() {
    static const std::vector<std::string> n = [] {
        std::vector<std::string> v;
        for (const auto& [name, r] : recipes()) v.push_back(name);
        return v;
    }();
    return n;
}

std::vector<std::string> AudioClips::names() {
    std::vector<std::string> v = builtInNames();
    for (const auto& a : library().added)
        if (std::find(v.begin(), v.end(), a) == v.end()) v.push_back(a);
    return v;
}

void AudioClips::add(ClipPtr clip) {
    if (!clip) return;
    Library& lib = library();
    lib.shared[clip->name] = clip;
    if (std::find(lib.added.begin(), lib.added.end(), clip->name) == lib.added.end()) lib.added.push_back(clip->name);
}

void AudioClips::reset() {
    // Synthesised built-ins stay cached (they never change); added clips and what they replaced go.
    Library& lib = library();
    for (const auto& a : lib.added) lib.shared.erase(a);
    lib.added.clear();
}

}  // namespace aero
