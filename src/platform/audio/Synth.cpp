#include "platform/audio/Synth.h"

#include <algorithm>

namespace aero::synth {

double edges(double t, double length, double attack, double release) {
    double g = 1.0;
    if (attack > 0.0 && t < attack) g *= t / attack;
    if (release > 0.0 && t > length - release) g *= std::max(0.0, (length - t) / release);
    return g;
}

void normalize(std::vector<float>& s, float peak) {
    float m = 0.0f;
    for (float v : s) m = std::max(m, std::abs(v));
    if (m <= 0.0f) return;
    const float k = peak / m;
    for (float& v : s) v *= k;
}

// The filter runs over the buffer twice and keeps the second pass, so that its state at the start
// equals its state at the end.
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

std::vector<float> render(const Shape& shape, const SampleFn& sample) {
    const std::size_t n = samplesFor(shape.seconds);
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = timeOf(i);
        s[i] = static_cast<float>(sample(i, t) * edges(t, shape.seconds, shape.attack, shape.release));
    }
    normalize(s, shape.peak);
    return s;
}

namespace {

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

// Each note of each part, from its step to the step before the next note, with short edges.
void mixParts(const Song& song, double stepSec, std::vector<double>& mix) {
    const std::size_t n = mix.size();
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
}

// A falling sine thump on each kick step and a burst of bright noise on each hat step.
void mixDrums(const Song& song, double stepSec, std::vector<double>& mix) {
    const std::size_t n = mix.size();
    auto sampleAt = [&](double seconds) { return std::min(n, samplesFor(seconds)); };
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
}

}  // namespace

std::vector<float> sequence(const Song& song) {
    const double stepSec = 60.0 / song.bpm / song.stepsPerBeat;
    const double total = stepSec * song.steps;
    std::vector<double> mix(samplesFor(total), 0.0);
    mixParts(song, stepSec, mix);
    mixDrums(song, stepSec, mix);
    LowPass soften;
    return render({total, 0.0, 0.0, 0.7f},
                  [&](std::size_t i, double) { return soften.step(mix[i], 7000.0); });
}

std::vector<int> everyNth(int steps, int every, int offset) {
    std::vector<int> v;
    for (int k = offset; k < steps; k += every) v.push_back(k);
    return v;
}

}  // namespace aero::synth
