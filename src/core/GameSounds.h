#pragma once
// The game's sounds: the name of every clip it plays. Each is synthesised from a recipe of its
// own (GameSounds.cpp registers them with the clip library at start-up); content files name clips
// by these names.

namespace aero {

struct GameSounds {
    // A drone that loops seamlessly; its pitch rises with the throttle.
    static constexpr const char* kEngine = "engine";
    static constexpr const char* kSkid = "skid";  // tyres on the runway
    static constexpr const char* kExplosion = "explosion";
    static constexpr const char* kHit1 = "hit1";              // metallic clang
    static constexpr const char* kHit2 = "hit2";              // dull thud
    static constexpr const char* kHit3 = "hit3";              // sharp crack
    static constexpr const char* kCheckpoint = "checkpoint";  // two-note chime
    static constexpr const char* kPickup = "pickup";          // rising arpeggio
    static constexpr const char* kBombDrop = "bombDrop";      // falling whistle
    // Wind rushing past, looping; the ambient sound that follows the camera.
    static constexpr const char* kWind = "wind";
    static constexpr const char* kMusicMenu = "musicMenu";        // a tune that loops
    static constexpr const char* kMusicVictory = "musicVictory";  // a fanfare, played once
    static constexpr const char* kMusicFail = "musicFail";        // a falling sting, played once
};

}  // namespace aero
