#pragma once
// The sound service: the music source with its menu, victory and fail tracks, the shared sound
// clips of the game, fire-and-forget one-shot sound objects, and the two sound switches of the
// settings screen (sound effects and music; they last for the run and are not stored). Clips are
// named from the clip library.

#include <string>
#include <vector>

#include "core/AudioObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"

namespace aero {

class AudioManager : public Component {
    AERO_COMPONENT(AudioManager)
public:
    static inline Ref<AudioManager> manager;

    float musicVolume = 1.0f;      // the music's base volume
    float musicMasterVol = 1.0f;   // music switch: 1 on, 0 off
    float sfxMasterVol = 1.0f;     // sound-effect switch and volume: 1 on, 0 off
    Ref<AudioObject> audioObject;  // template of the one-shot sound object
    std::string menuMusic, victoryMusic, failMusic;
    std::string checkpointSfx;         // a checkpoint or ring passed
    std::string boxPickupClip;         // a pickup, the gem, each star of the result screen
    std::vector<std::string> damaged;  // aircraft damage sounds
    std::string wheelSkid;             // tyre skid on landing
    std::string explode;               // aircraft explosion
    std::string bombDrop;              // bomb release
    Ref<AudioSource> mainAudio;        // the music source
    // Tracks heard once when they start (the jingles); every other track loops.
    std::vector<std::string> playOnce;

    void fields(FieldVisitor& v) override;
    void awake() override;

    // A one-shot sound object made from the template at the scene root, heard alike everywhere,
    // at the sound-effect volume; null without a template.
    AudioObject* playSfx2D(const std::string& clip);
    // The same, placed at a world position and heard from there.
    AudioObject* playSfx(const std::string& clip, const Vec3& position);

    void playMenuMusic() { swapMusic(menuMusic); }
    void playVictoryMusic() { swapMusic(victoryMusic); }
    void playFailMusic() { swapMusic(failMusic); }
    // Starts a track only while the music source has none assigned, or replays the one it has:
    // any other request is ignored until playBattleMusic clears the source.
    void swapMusic(const std::string& newClip);
    // Stop the music source; its clip stays assigned.
    void stopMusic();
    void playDayMusic() { stopMusic(); }
    void playNightMusic() { stopMusic(); }
    // Stops the music source and clears its clip, so that the next track request takes effect.
    void playBattleMusic();

    // --- The settings screen's switches.
    // Sound effects on (1) or off (0): later one-shots and the ambient sources follow, and the
    // active aircraft's engine at once; one-shots already playing keep their volume.
    void toggleSfx();
    // Music on (1) or off (0): the music source's volume becomes musicVolume * musicMasterVol.
    void toggleMusic();

private:
    AudioObject* makeOneShot(const std::string& clip);
};

}  // namespace aero
