#pragma once
// The sound device, opened through SDL_mixer. SDL_mixer owns the device and its format conversion;
// our voices are mixed into its output stream by a post-mix hook (see Mixer.h for why).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace aero {

class SdlMixerBackend final : public MixingBackend {
public:
    // Opens the default device (initialising SDL's audio if nobody did); null, with the reason in
    // `error`, when there is none.
    static std::unique_ptr<SdlMixerBackend> open(std::string& error);
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    std::string_view name() const override { return "sdl_mixer"; }
    bool isDevice() const override { return true; }
    // The device thread moves the voices on as it plays them.
    void update(float) override {}

    int deviceRate() const { return rate_; }
    int deviceChannels() const { return channels_; }

    // The post-mix hook: adds our voices to SDL_mixer's output (the device thread; safe from any).
    void mixInto(std::uint8_t* stream, int bytes);

private:
    SdlMixerBackend() = default;
    int rate_ = 0;
    int channels_ = 0;
    bool floatSamples_ = false;
    bool ownsAudioSubsystem_ = false;
    std::vector<float> scratch_;  // guarded by mutex_
};

}  // namespace aero
