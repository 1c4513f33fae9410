#pragma once
// The sound service: the shared sound-effect clips, fire-and-forget one-shot sound objects and the
// music source. Clips are named from the clip library. This holds what the flight uses so far; the
// menu and victory tracks and the settings switches come with the shell screens.

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"

namespace aero {

// A one-shot sound: plays its clip once on its source, then removes itself.
class AudioObject : public Component {
    AERO_COMPONENT(AudioObject)
public:
    std::string clip;  // empty for none
    Ref<AudioSource> source;

    void fields(FieldVisitor& v) override;
    void start() override;
};

class AudioManager : public Component {
    AERO_COMPONENT(AudioManager)
public:
    static inline Ref<AudioManager> manager;

    float musicVolume = 1.0f;
    float musicMasterVol = 1.0f;   // music switch: 1 on, 0 off
    float sfxMasterVol = 1.0f;     // sound-effect switch and volume: 1 on, 0 off
    Ref<AudioObject> audioObject;  // template of the one-shot sound object
    std::string failMusic;
    std::vector<std::string> damaged;  // aircraft damage sounds
    std::string wheelSkid;             // tyre skid on landing
    std::string explode;               // aircraft explosion
    std::string checkpointSfx;         // a checkpoint or ring passed
    Ref<AudioSource> mainAudio;        // the music source

    void fields(FieldVisitor& v) override;
    void awake() override;

    // A one-shot sound object made from the template, at the scene root; null without a template.
    AudioObject* playSfx2D(const std::string& clip);
    // The same, placed at a world position.
    AudioObject* playSfx(const std::string& clip, const Vec3& position);

    void playFailMusic() { swapMusic(failMusic); }
    // Starts a track only while the music source has none assigned, or replays the one it has.
    void swapMusic(const std::string& newClip);
    // Stops the music source and clears its clip, so that the next track request takes effect.
    void playBattleMusic();
};

}  // namespace aero
