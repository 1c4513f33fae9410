#pragma once
// A sound attached to a scene object, heard from its object's position; and the ears, usually on the
// camera.

#include <string>

#include "platform/audio/Audio.h"
#include "platform/engine/Component.h"

namespace aero {

class AudioSource : public Component {
    AERO_COMPONENT(AudioSource)
public:
    std::string clip;            // a clip of the library (AudioClips); empty for none
    float volume = 1.0f;         // 0..1
    float pitch = 1.0f;          // playback rate; may change while playing
    bool loop = false;
    bool playOnAwake = true;     // starts whenever the source becomes enabled
    float spatialBlend = 0.0f;   // 0 heard everywhere alike (2D), 1 by distance from the listener (3D)
    float minDistance = 1.0f;    // full volume up to here
    float maxDistance = 500.0f;  // silent from here on

    void fields(FieldVisitor& v) override;

    // From the start of the clip; a disabled source, or one without a clip, does not play.
    void play();
    void stop();
    // Holds the position; play() starts over, unPause() goes on.
    void pause();
    void unPause();
    // Sounding now: started, not ended, stopped or paused. Muted sound still counts (see Audio.h).
    bool isPlaying() const;
    bool isPaused() const;
    // Seconds into the clip; 0 when not playing.
    double time() const;
    // Plays another clip once at this source's position and fall-off, beside its own voice.
    void playOneShot(const std::string& clipName, float volumeScale = 1.0f);

    // The settings the voice gets this frame: volume by distance, pitch, pan, loop.
    VoiceSettings voiceSettings() const;
    SpatialSettings spatial() const { return {spatialBlend, minDistance, maxDistance}; }
    // The volume as heard: volume times the distance gain.
    float heardVolume() const { return voiceSettings().volume; }
    VoiceId voice() const { return voice_.id; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void onDestroy() override;

private:
    // A copy of the component (instantiate) starts without a voice; assigned (a pooled copy made
    // again, after its destruction stopped the voice), it keeps its own.
    struct Voice {
        VoiceId id = 0;
        Voice() = default;
        Voice(const Voice&) {}
        Voice& operator=(const Voice&) { return *this; }
    };
    Voice voice_;
    bool awakePlayPending_ = false;  // enabled to play on awake before it had a clip
};

// Where sounds are heard from: its object's position and facing (for left and right).
class AudioListener : public Component {
    AERO_COMPONENT(AudioListener)
public:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace aero
