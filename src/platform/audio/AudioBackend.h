#pragma once
// Where voices are heard: the sound device (SdlMixerBackend) or nowhere (SilentBackend, headless
// runs). Both keep the same voices with the same clock, so a sound that is playing reads as playing
// in either.

#include <mutex>
#include <string_view>

#include "platform/audio/Mixer.h"

namespace aero {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual std::string_view name() const = 0;
    // True when a sound device is open.
    virtual bool isDevice() const = 0;

    virtual VoiceId play(ClipPtr clip, const VoiceSettings& s) = 0;
    virtual void set(VoiceId id, const VoiceSettings& s) = 0;
    virtual void stop(VoiceId id) = 0;
    virtual void setPaused(VoiceId id, bool paused) = 0;
    virtual bool isActive(VoiceId id) const = 0;  // started, not ended or stopped; paused counts
    virtual bool isPaused(VoiceId id) const = 0;
    virtual double time(VoiceId id) const = 0;
    virtual void stopAll() = 0;
    virtual int voiceCount() const = 0;
    virtual void setBusGain(AudioBus bus, float gain) = 0;

    // Once per frame with the frame's real (unscaled) seconds: sound plays on in real time when the
    // game's clock is slowed or stopped, as it does on the device.
    virtual void update(float realDt) = 0;
};

// A backend over a Mixer, guarded for a device thread that renders while the game changes voices.
class MixingBackend : public AudioBackend {
public:
    VoiceId play(ClipPtr clip, const VoiceSettings& s) override;
    void set(VoiceId id, const VoiceSettings& s) override;
    void stop(VoiceId id) override;
    void setPaused(VoiceId id, bool paused) override;
    bool isActive(VoiceId id) const override;
    bool isPaused(VoiceId id) const override;
    double time(VoiceId id) const override;
    void stopAll() override;
    int voiceCount() const override;
    void setBusGain(AudioBus bus, float gain) override;

    // What the voices sound like from here on (see Mixer::render). The device calls it from its
    // thread; tests call it to listen to a silent backend.
    void render(float* out, int frames, int channels, int rate);
    // Takes over every voice of `from`, ids and positions included; `from` is left with none.
    void adoptVoices(MixingBackend& from);

protected:
    mutable std::mutex mutex_;
    Mixer mixer_;
};

// Headless: nothing is heard, but every voice moves on with the engine's frames, ends when its clip
// ends and wraps when it loops, exactly as on the device.
class SilentBackend final : public MixingBackend {
public:
    std::string_view name() const override { return "silent"; }
    bool isDevice() const override { return false; }
    void update(float realDt) override;
};

}  // namespace aero
