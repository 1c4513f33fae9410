/*
 * Holds the sounding voices and moves them through their clips in one of two ways: render()
 * produces samples and moves on by what it wrote, advance() moves on by seconds alone. Both erase
 * a voice that reaches its end, so being in the list is what makes a voice active. There is no
 * locking here; callers on several threads must provide it.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace aero {

namespace {

// Shared by all mixers, so voices can move from one to another without their ids clashing.
std::atomic<VoiceId> nextVoiceId{1};

// Infinity and NaN become 1, a pitch of 12 becomes 8, and 0 holds the voice in place.
float clampPitch(float p) { return std::isfinite(p) ? std::clamp(p, 0.0f, Mixer::kMaxPitch) : 1.0f; }

}  // namespace

Mixer::Voice* Mixer::find(VoiceId id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const {
    for (const auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

VoiceId Mixer::play(ClipPtr clip, const VoiceSettings& s) {
    // The rest of the class relies on this: it divides by the sample rate, wraps by the sample
    // count and reads samples unchecked.
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
    if (static_cast<int>(voices_.size()) >= kMaxVoices) {
        // New voices go to the back and erasing keeps the order, so the first match is the oldest.
        // Loops and music are never dropped.
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) {
            return !v.settings.loop && v.settings.bus == AudioBus::Sound;
        });
        if (oldest == voices_.end()) return 0;
        voices_.erase(oldest);
    }
    Voice v;
    v.id = nextVoiceId.fetch_add(1);
    if (v.id == 0) v.id = nextVoiceId.fetch_add(1);  // after wrapping around
    v.clip = std::move(clip);
    v.settings = s;
    v.settings.pitch = clampPitch(s.pitch);
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void Mixer::set(VoiceId id, const VoiceSettings& s) {
    if (Voice* v = find(id)) {
        // Position, pause and the last applied gains stay, so the sound goes on and the next
        // render ramps to the new volume.
        v->settings = s;
        v->settings.pitch = clampPitch(s.pitch);
    }
}

void Mixer::stop(VoiceId id) {
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

void Mixer::setPaused(VoiceId id, bool paused) {
    if (Voice* v = find(id)) v->paused = paused;
}

bool Mixer::isActive(VoiceId id) const { return id != 0 && find(id) != nullptr; }

bool Mixer::isPaused(VoiceId id) const {
    const Voice* v = find(id);
    return v && v->paused;
}

double Mixer::time(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->position / v->clip->sampleRate : 0.0;
}

void Mixer::stopAll() { voices_.clear(); }

void Mixer::setBusGain(AudioBus bus, float gain) {
    bus_[static_cast<int>(bus)] = std::isfinite(gain) ? std::max(0.0f, gain) : 0.0f;
}

void Mixer::advance(double seconds) {
    // Written this way round so that NaN is turned away too.
    if (!(seconds > 0.0)) return;
    std::erase_if(voices_, [seconds](Voice& v) {
        if (v.paused) return false;
        const double n = static_cast<double>(v.clip->samples.size());
        // Frame times are floats summed over the run: a clip whose end falls on a frame must end on
        // that frame, not the next, so the end counts as reached a hair early (as the engine clock
        // does, far below one sample).
        const double end = n - 1e-6 * (1.0 + n / v.clip->sampleRate) * v.clip->sampleRate;
        // One second of clip at 44100 Hz has its end at 44100 - 0.0882 samples; at pitch 2, half a
        // second adds 44100 and reaches it.
        v.position += seconds * v.clip->sampleRate * v.settings.pitch;
        if (v.position < end) return false;
        if (!v.settings.loop) return true;
        // A long step can pass several loops: 2.5 clip lengths leave the voice halfway through.
        v.position = std::fmod(v.position, n);
        // A remainder within that hair of the end counts as a finished loop.
        if (v.position >= end) v.position = 0.0;
        return false;
    });
}

void Mixer::targetGains(const Voice& v, float& l, float& r) const {
    const float g = std::max(0.0f, v.settings.volume) * busGain(v.settings.bus);
    const float pan = std::clamp(v.settings.pan, -1.0f, 1.0f);
    // Balance: the centre keeps both sides at full gain, a side fades the other one out.
    l = g * std::min(1.0f, 1.0f - pan);
    // Pan 0.5 gives left 0.5 and right 1 times the gain.
    r = g * std::min(1.0f, 1.0f + pan);
}

void Mixer::render(float* out, int frames, int channels, int rate) {
    if (frames <= 0 || channels <= 0) return;
    // Voices add to the buffer, so it must start at zero; it is also silenced when the rate is
    // unusable.
    std::fill(out, out + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels), 0.0f);
    if (rate <= 0) return;
    std::erase_if(voices_, [&](Voice& v) {
        float tl, tr;
        targetGains(v, tl, tr);
        // Ramping up from 0 would soften the attack of a new sound.
        if (v.fresh) {
            v.gainL = tl;
            v.gainR = tr;
            v.fresh = false;
        }
        if (v.paused) return false;
        const float* s = v.clip->samples.data();
        const std::size_t n = v.clip->samples.size();
        const double nd = static_cast<double>(n);
        // Clip samples per output frame: 44100 Hz at pitch 2 into 48000 Hz steps by 1.8375.
        const double step = static_cast<double>(v.settings.pitch) * v.clip->sampleRate / rate;
        const float l0 = v.gainL, r0 = v.gainR;
        bool ended = false;
        for (int f = 0; f < frames; ++f) {
            // Runs to exactly 1 on the last frame, so the next buffer starts where this one ended:
            // 0.25, 0.5, 0.75, 1 for four frames.
            const float k = static_cast<float>(f + 1) / static_cast<float>(frames);
            const float gl = l0 + (tl - l0) * k, gr = r0 + (tr - r0) * k;
            const auto i = static_cast<std::size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            const float a = s[i];
            // Past the last sample a loop blends into its first one, which keeps the seam smooth;
            // a one-shot blends to silence.
            const float b = i + 1 < n ? s[i + 1] : (v.settings.loop ? s[0] : 0.0f);
            const float x = a + (b - a) * frac;
            float* o = out + static_cast<std::size_t>(f) * static_cast<std::size_t>(channels);
            if (channels == 1) {
                // One channel gets the average of both sides. With more than two, those after the
                // second stay silent.
                o[0] += x * 0.5f * (gl + gr);
            } else {
                o[0] += x * gl;
                o[1] += x * gr;
            }
            v.position += step;
            if (v.position >= nd) {
                if (!v.settings.loop) {
                    ended = true;
                    // The remaining frames keep what other voices put there.
                    break;
                }
                v.position = std::fmod(v.position, nd);
            }
        }
        v.gainL = tl;
        v.gainR = tr;
        return ended;
    });
}

}  // namespace aero
