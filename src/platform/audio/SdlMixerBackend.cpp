/*
 * Opens the sound device through SDL_mixer and adds the voices to whatever SDL_mixer has already
 * mixed. open() brings up the audio subsystem if needed, reads back the format the device settled
 * on, and only then installs the hook. From there postMix passes each output buffer to mixInto(),
 * which renders float samples into a scratch buffer and sums them into the stream. The destructor
 * undoes these steps in reverse.
 */
#include "platform/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cstring>
#include <fmt/format.h>

namespace aero {

namespace {

void SDLCALL postMix(void* self, Uint8* stream, int len) { static_cast<SdlMixerBackend*>(self)->mixInto(stream, len); }


}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(std::string& error) {
    std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend);
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = fmt::format("cannot start SDL audio: {}", SDL_GetError());
            return nullptr;
        }
        b->ownsAudioSubsystem_ = true;
    }
    // The device may pick its own rate and channel count (our mixer resamples to it); the sample
    // format stays 16-bit, which SDL converts to whatever the hardware takes.
    if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        error = fmt::format("cannot open the sound device: {}", Mix_GetError());
        if (b->ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Returning destroys b, so the flag is cleared to keep the destructor from quitting the
        // subsystem a second time. rate_ is still 0 here, so the destructor leaves the mixer alone
        // too.
        b->ownsAudioSubsystem_ = false;
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate <= 0 || channels <= 0 ||
        (format != AUDIO_S16SYS && format != AUDIO_F32SYS)) {
        error = fmt::format("the sound device opened with an unusable format ({} Hz, {} channels, format {:#x})", rate,
                            channels, format);
        Mix_CloseAudio();
        if (b->ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        b->ownsAudioSubsystem_ = false;
        return nullptr;
    }
    // A positive rate_ also tells the destructor that there is a hook to remove and a device to
    // close.
    b->rate_ = rate;
    b->channels_ = channels;
    b->floatSamples_ = format == AUDIO_F32SYS;
    // Hooked last, because the device thread may call mixInto() at once and it divides by
    // channels_.
    Mix_SetPostMix(postMix, b.get());
    return b;
}

SdlMixerBackend::~SdlMixerBackend() {
    if (rate_ > 0) {
        // Unhooking takes the device lock: once it returns, the device thread no longer sees us.
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
    }
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerBackend::mixInto(std::uint8_t* stream, int bytes) {
    const int sampleBytes = floatSamples_ ? 4 : 2;
    // For example, 4096 bytes of 16-bit stereo make 1024 frames and a count of 2048 samples.
    const int frames = bytes / (sampleBytes * channels_);
    if (frames <= 0) return;
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_);
    // The voices' lock also guards the scratch buffer, so that any thread may mix.
    std::lock_guard lock(mutex_);
    if (scratch_.size() < count) scratch_.resize(count);
    mixer_.render(scratch_.data(), frames, channels_, rate_);
    if (floatSamples_) {
        for (std::size_t i = 0; i < count; ++i) {
            float v;
            std::memcpy(&v, stream + i * 4, 4);
            v = std::clamp(v + scratch_[i], -1.0f, 1.0f);
            std::memcpy(stream + i * 4, &v, 4);
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            Sint16 v;
            std::memcpy(&v, stream + i * 2, 2);
            // With v at 16384 and a voice sample of 0.75 the sum is 40959.25, which clamps to
            // 32767 instead of wrapping negative.
            const float sum = static_cast<float>(v) + scratch_[i] * 32767.0f;
            v = static_cast<Sint16>(std::clamp(sum, -32768.0f, 32767.0f));
            std::memcpy(stream + i * 2, &v, 2);
        }
    }
}

}  // namespace aero
