#include "platform/audio/Synth.h"

#include <algorithm>
#include <map>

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

// --- Instruments --------------------------------------------------------------------------------

Wavetable::Wavetable(const std::vector<double>& amplitudes, double freq, double maxHz) : table_(kSize + 1) {
    const std::size_t limit = freq > 0.0 ? static_cast<std::size_t>(maxHz / freq) : 1;
    const std::size_t count = std::max<std::size_t>(1, std::min(amplitudes.size(), limit));
    for (int j = 0; j < kSize; ++j) {
        const double phase = kTwoPi * j / kSize;
        double v = 0.0;
        for (std::size_t k = 0; k < count; ++k) v += amplitudes[k] * std::sin(phase * static_cast<double>(k + 1));
        table_[static_cast<std::size_t>(j)] = static_cast<float>(v);
    }
    table_[kSize] = table_[0];
}

double Wavetable::at(double phase01) const {
    const double x = phase01 * kSize;
    const auto i = std::min(static_cast<std::size_t>(x), static_cast<std::size_t>(kSize - 1));
    const double frac = x - static_cast<double>(i);
    return table_[i] + (table_[i + 1] - table_[i]) * frac;
}

namespace {

double levelAt(const Instrument& in, double u) {
    if (in.attack > 0.0 && u < in.attack) return u / in.attack;
    if (in.decay <= 0.0) return 1.0;
    return in.sustain + (1.0 - in.sustain) * std::exp(-(u - in.attack) / in.decay);
}

}  // namespace

double envelope(const Instrument& in, double u, double held) {
    if (u < 0.0) return 0.0;
    if (u <= held) return levelAt(in, u);
    if (in.release <= 0.0) return 0.0;
    return levelAt(in, held) * std::max(0.0, 1.0 - (u - held) / in.release);
}

// --- The sequencer --------------------------------------------------------------------------------

namespace {

// Adds v at sample `pos` of the song; past the end a loop wraps to the start and anything else is
// cut. False once nothing more can be added.
bool addAt(std::vector<double>& mix, std::size_t pos, double v, bool loop) {
    if (pos >= mix.size()) {
        if (!loop) return false;
        pos %= mix.size();
    }
    mix[pos] += v;
    return true;
}

// The frequency factor of the vibrato, `u` seconds into the note.
double vibrato(const Instrument& in, double u) {
    if (in.vibratoHz <= 0.0 || in.vibratoCents == 0.0 || u < in.vibratoDelay) return 1.0;
    const double w = u - in.vibratoDelay;
    const double depth = in.vibratoCents * std::min(1.0, w / 0.3);
    return std::pow(2.0, depth * std::sin(kTwoPi * in.vibratoHz * w) / 1200.0);
}

// Loudness, vibrato and brightness move slowly: they are worked out once every kControl samples
// (the loudness is drawn straight between those points).
constexpr std::size_t kControl = 32;

void playNote(const Instrument& in, const Wavetable& wave, double freq, double start, double held,
              const Song& song, std::vector<double>& mix) {
    const std::size_t a = samplesFor(start), count = samplesFor(held + std::max(0.0, in.release));
    double y1 = 0.0, y2 = 0.0, k = 1.0;  // two one-pole low-passes sharing one coefficient
    double phase = 0.0, step = freq / kRate;
    double env = 0.0, envStep = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i % kControl == 0) {
            const double u = timeOf(i);
            env = envelope(in, u, held);
            envStep = (envelope(in, timeOf(i + kControl), held) - env) / kControl;
            step = freq * vibrato(in, u) / kRate;
            if (in.brightness > 0.0)
                k = 1.0 - std::exp(-kTwoPi * std::min(18000.0, freq * (1.0 + in.brightness * env)) / kRate);
        }
        double v = wave.at(phase);
        if (in.brightness > 0.0) {
            y1 += k * (v - y1);
            y2 += k * (y1 - y2);
            v = y2;
        }
        if (!addAt(mix, a + i, in.gain * env * v, song.loop)) return;
        env += envStep;
        phase += step;
        if (phase >= 1.0) phase -= 1.0;
    }
}

// Each note of each part, from its step to the step before the next note, then its release.
void mixParts(const Song& song, double stepSec, std::vector<double>& mix) {
    for (const Part& part : song.parts) {
        const int len = static_cast<int>(part.notes.size());
        if (len == 0) continue;
        std::map<int, Wavetable> tables;  // one per pitch the part plays
        for (int k = 0; k < song.steps; ++k) {
            const int note = part.notes[static_cast<std::size_t>(k % len)];
            if (note < 0) continue;
            int d = 1;
            while (k + d < song.steps && part.notes[static_cast<std::size_t>((k + d) % len)] == kHold) ++d;
            const double f = midiHz(note);
            auto it = tables.find(note);
            if (it == tables.end()) it = tables.emplace(note, Wavetable(part.instrument.harmonics, f)).first;
            playNote(part.instrument, it->second, f, k * stepSec, d * stepSec, song, mix);
        }
    }
}

// A noise hit: high-passed at `fc`, dying away with time constant `tau`, `seconds` long.
void noiseHit(std::vector<double>& mix, std::size_t a, double seconds, double fc, double tau, double gain,
              Noise& nz, bool loop) {
    const std::size_t b = samplesFor(seconds);
    HighPass hp;
    for (std::size_t i = 0; i < b; ++i) {
        const double u = timeOf(i);
        const double v = gain * hp.step(nz.next(), fc) * std::exp(-u / tau) * edges(u, seconds, 0.0005, 0.01);
        if (!addAt(mix, a + i, v, loop)) return;
    }
}

// A falling sine thump on each kick step, a burst of bright noise on each hat step and a long
// shimmer of noise on each crash.
void mixDrums(const Song& song, double stepSec, std::vector<double>& mix) {
    Noise nz(0x4A75u);
    const double g = song.drumGain;
    for (int k : song.kicks) {
        const std::size_t a = samplesFor(k * stepSec), b = samplesFor(0.15);
        double phase = 0.0;
        for (std::size_t i = 0; i < b; ++i) {
            const double u = timeOf(i);
            phase += kTwoPi * (45.0 + 75.0 * std::exp(-u / 0.03)) / kRate;
            const double v = g * 0.6 * std::sin(phase) * std::exp(-u / 0.08) * edges(u, 0.15, 0.001, 0.01);
            if (!addAt(mix, a + i, v, song.loop)) break;
        }
    }
    for (int k : song.hats) noiseHit(mix, samplesFor(k * stepSec), 0.05, 6000.0, 0.015, g * 0.25, nz, song.loop);
    for (int k : song.crashes) noiseHit(mix, samplesFor(k * stepSec), 1.6, 3500.0, 0.5, g * 0.3, nz, song.loop);
}

}  // namespace

std::vector<float> sequence(const Song& song) {
    const double stepSec = 60.0 / song.bpm / song.stepsPerBeat;
    const double total = stepSec * song.steps;
    std::vector<double> mix(samplesFor(total), 0.0);
    if (mix.empty()) return {};
    mixParts(song, stepSec, mix);
    mixDrums(song, stepSec, mix);
    // A loop is softened twice round, keeping the second pass, so that the filter carries across
    // the seam as it does everywhere else.
    std::vector<double> soft(mix.size());
    LowPass soften;
    for (int pass = 0; pass < (song.loop ? 2 : 1); ++pass)
        for (std::size_t i = 0; i < mix.size(); ++i) soft[i] = soften.step(mix[i], 9000.0);
    return render({total, 0.0, song.loop ? 0.0 : song.fadeOut, 0.7f},
                  [&](std::size_t i, double) { return soft[i]; });
}

std::vector<int> everyNth(int steps, int every, int offset) {
    std::vector<int> v;
    for (int k = offset; k < steps; k += every) v.push_back(k);
    return v;
}

}  // namespace aero::synth
