#pragma once
// The voices that are sounding and the arithmetic that turns them into one stream. Shared by every
// backend: the device renders it from its audio thread, the silent backend only moves its clock.
//
// We mix ourselves instead of handing clips to SDL_mixer's channels because a voice's pitch must
// change its playback rate while it plays (the engine drone rises with the throttle). SDL_mixer
// plays a chunk at its recorded rate only, and its channel effects transform a buffer of fixed
// length, so they cannot resample. Owning the voices also gives the silent backend exactly the same
// positions, loop wrap and end of sound as the device, which is what keeps headless runs identical.

#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace aero {

// Names one started voice; 0 is no voice. Ids are unique in the process, so an id kept from a
// backend that was replaced simply reads as "not playing".
using VoiceId = std::uint32_t;

// Sound effects and music are switched and set separately (the settings screen).
enum class AudioBus { Sound = 0, Music = 1 };

struct VoiceSettings {
    float volume = 1.0f;  // final gain of the voice: the source's volume times its distance gain
    float pitch = 1.0f;   // playback rate: 2 plays an octave higher and in half the time
    float pan = 0.0f;     // -1 left, 0 centre, 1 right
    bool loop = false;
    AudioBus bus = AudioBus::Sound;
};

class Mixer {
public:
    static constexpr int kMaxVoices = 64;
    static constexpr float kMaxPitch = 8.0f;

    // Starts a voice at the beginning of the clip. When every voice is taken, the oldest one-shot
    // (a sound voice that does not loop) makes room; returns 0 when there is none or no clip.
    VoiceId play(ClipPtr clip, const VoiceSettings& s);
    void set(VoiceId id, const VoiceSettings& s);
    void stop(VoiceId id);
    void setPaused(VoiceId id, bool paused);
    // Started and not yet ended or stopped; a paused voice counts.
    bool isActive(VoiceId id) const;
    bool isPaused(VoiceId id) const;
    // Position in the clip, seconds; 0 for no voice.
    double time(VoiceId id) const;
    void stopAll();
    int voiceCount() const { return static_cast<int>(voices_.size()); }

    void setBusGain(AudioBus bus, float gain);
    float busGain(AudioBus bus) const { return bus_[static_cast<int>(bus)]; }

    // Every running voice moves on by `seconds` of playback at its pitch; voices that reach the end
    // of a clip they do not loop end. The silent backend's clock.
    void advance(double seconds);
    // Writes `frames` frames of `channels` interleaved samples at `rate` Hz (replacing what `out`
    // held), resampling each voice by its pitch with linear interpolation, and moves the voices on.
    // Gain changes ramp across the buffer so that per-frame volume updates do not click.
    void render(float* out, int frames, int channels, int rate);

private:
    struct Voice {
        VoiceId id = 0;
        ClipPtr clip;
        double position = 0.0;  // in clip samples
        VoiceSettings settings;
        bool paused = false;
        float gainL = 0.0f, gainR = 0.0f;  // applied at the end of the last render
        bool fresh = true;                 // not rendered yet: starts at its target gain
    };
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    void targetGains(const Voice& v, float& l, float& r) const;

    std::vector<Voice> voices_;
    float bus_[2] = {1.0f, 1.0f};
};

}  // namespace aero
