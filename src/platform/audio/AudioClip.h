#pragma once
// Sounds as sample data, and the game's library of them. Every clip is synthesised in code from a
// fixed recipe (no recorded assets): the same name always gives the same samples, on every machine.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace aero {

// Mono float PCM in [-1, 1].
struct AudioClip {
    static constexpr int kSampleRate = 44100;

    std::string name;
    int sampleRate = kSampleRate;
    std::vector<float> samples;

    std::size_t sampleCount() const { return samples.size(); }
    double length() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// The clip library. Built-in clips are synthesised on first use and shared afterwards; clips added
// at run time (tests, later content) replace a built-in of the same name until the next reset.
class AudioClips {
public:
    // Built-in names.
    static constexpr const char* kEngine = "engine";        // drone, loops seamlessly; raise its pitch with throttle
    static constexpr const char* kSkid = "skid";             // tyres on the runway
    static constexpr const char* kExplosion = "explosion";
    static constexpr const char* kHit1 = "hit1";              // metallic clang
    static constexpr const char* kHit2 = "hit2";              // dull thud
    static constexpr const char* kHit3 = "hit3";              // sharp crack
    static constexpr const char* kCheckpoint = "checkpoint";  // two-note chime
    static constexpr const char* kPickup = "pickup";          // rising arpeggio
    static constexpr const char* kBombDrop = "bombDrop";      // falling whistle
    static constexpr const char* kMusicMenu = "musicMenu";    // music loops
    static constexpr const char* kMusicVictory = "musicVictory";
    static constexpr const char* kMusicFail = "musicFail";

    // The shared clip of that name, or null when there is none.
    static ClipPtr get(std::string_view name);
    // The same, but an unknown name throws ContentError naming it and the known clips.
    static ClipPtr require(std::string_view name);
    static bool has(std::string_view name);
    // Every built-in name, then every added one.
    static std::vector<std::string> names();
    static const std::vector<std::string>& builtInNames();
    // Adds (or replaces) a clip under its name.
    static void add(ClipPtr clip);
    // A freshly synthesised built-in clip (not the shared one); null for an unknown name.
    static std::shared_ptr<AudioClip> synthesize(std::string_view name);
    // Forgets every added clip, bringing back the built-in it replaced (registered with the statics reset).
    static void reset();
};

}  // namespace aero
