#pragma once
// The game's sound: which backend plays it, fire-and-forget one-shots, the one music voice, the
// settings screen's switches, and how a sound at a world position is heard by the listener.
//
//   Audio::openDevice();                          // window runs; headless runs stay silent
//   Audio::playOneShot("explosion", pos);         // heard from the AudioListener
//   Audio::playMusic("musicMenu");                // loops until replaced or stopped
//   Audio::setSoundEnabled(false);                // the settings screen
//
// Switching sound or music off mutes it: voices keep playing, positions keep moving and
// AudioSource::isPlaying() reads as before, so the game behaves the same with sound on or off and
// a looping engine drone is heard again the moment sound is switched back on. One-shots asked for
// while sound is off are not started at all (nothing can observe them).

#include <string>
#include <string_view>

#include "platform/audio/AudioBackend.h"
#include "platform/engine/Fields.h"

namespace aero {

class AudioSource;
class AudioListener;

// How a positioned sound falls off: spatialBlend 0 is heard the same everywhere (2D), 1 fully
// by distance (3D); full volume within minDistance, silence from maxDistance on.
struct SpatialSettings {
    float spatialBlend = 1.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
};

// A sound as the listener hears it.
struct Heard {
    float gain = 1.0f;
    float pan = 0.0f;  // -1 left of the listener, 1 right
};

class Audio {
public:
    // --- Backends. Until one is chosen, sound plays on the silent backend. Switching carries every
    // voice over, positions included.
    static void useSilentBackend();
    // Opens the sound device; when that fails, logs a warning and stays silent. True with a device.
    static bool openDevice();
    static AudioBackend& backend();
    // Stops every sound, closes the device and returns every setting to its default (registered
    // with the statics reset).
    static void shutdown();

    // --- One-shots: played once from the start, then forgotten. Unknown clip names log a warning.
    static void playOneShot(std::string_view clip, const Vec3& position, float volume = 1.0f);
    static void playOneShot(const ClipPtr& clip, const Vec3& position, float volume = 1.0f);
    static void playOneShot(const ClipPtr& clip, const Vec3& position, float volume, const SpatialSettings& s);
    static void playOneShot2D(std::string_view clip, float volume = 1.0f);
    static void playOneShot2D(const ClipPtr& clip, float volume = 1.0f);
    static int oneShotCount();  // one-shots still sounding
    // Fall-off of positioned one-shots.
    static inline float oneShotMinDistance = 1.0f;
    static inline float oneShotMaxDistance = 500.0f;

    // --- Music: one voice. Asking for the clip that is already playing (with the same loop flag)
    // lets it play on; another clip replaces it.
    static void playMusic(std::string_view clip, bool loop = true);
    static void stopMusic();
    static bool isMusicPlaying();
    static const std::string& musicClip();  // empty when none
    static double musicTime();
    static void setMusicVolume(float v);
    static float musicVolume();

    // --- Settings.
    static void setSoundEnabled(bool on);
    static bool soundEnabled();
    static void setMusicEnabled(bool on);
    static bool musicEnabled();
    static void setSoundVolume(float v);
    static float soundVolume();

    // --- Space.
    // 1 up to minDistance, then the inverse-distance law (minDistance / d) faded linearly to 0 at
    // maxDistance, so that a sound really ends at its maximum distance.
    static float distanceGain(float distance, float minDistance, float maxDistance);
    // How a sound at `position` is heard by the current listener; without a listener nothing
    // says where the player is, and every sound is heard at full volume, centred.
    static Heard heardFrom(const Vec3& position, const SpatialSettings& s);
    // The first enabled listener, or null.
    static AudioListener* listener();

    // --- Frame plumbing.
    // Pushes every playing source's volume, pitch and pan to the backend and moves the silent
    // clock on (AudioSystem, after the frame's work).
    static void update(float realDt);
    // Adds the AudioSystem to the engine when it has none.
    static void ensureSystem();
    // A source that started a voice; updated each frame while the voice lasts.
    static void track(AudioSource& s);
    static void addListener(AudioListener& l);
    static void removeListener(AudioListener& l);
    // Warns once per unknown name; null for it.
    static ClipPtr findClip(std::string_view name);
};

}  // namespace aero
