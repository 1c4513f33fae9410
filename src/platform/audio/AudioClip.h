#pragma once
// Sounds as sample data, and the library that hands them out. Clips are synthesised from recipes
// (see Synth.h) that the game registers: the same name always gives the same samples, on every
// machine.

#include <cstddef>
#include <functional>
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

// How a clip is made: its samples at AudioClip::kSampleRate, computed afresh on every call.
using ClipRecipe = std::function<std::vector<float>()>;

// The clip library. Clips with a recipe are synthesised once, on first use or ahead of it in the
// background, and shared afterwards; clips added at run time (tests, later content) replace a
// recipe's clip of the same name until the next reset.
class AudioClips {
public:
    // Registers (or replaces) the recipe of a clip; recipes are kept through resets.
    static void addRecipe(std::string name, ClipRecipe recipe);

    // The shared clip of that name, or null when there is none.
    static ClipPtr get(std::string_view name);
    // The same, but an unknown name throws ContentError naming it and the known clips.
    static ClipPtr require(std::string_view name);
    static bool has(std::string_view name);
    // Every name with a recipe, then every added one.
    static std::vector<std::string> names();
    // The names with a recipe, in the order they were registered.
    static const std::vector<std::string>& builtInNames();
    // Adds (or replaces) a clip under its name.
    static void add(ClipPtr clip);
    // A freshly synthesised clip from its recipe (not the shared one); null without a recipe.
    static std::shared_ptr<AudioClip> synthesize(std::string_view name);
    // Starts synthesising, on a thread of its own and in the order they were registered, every
    // recipe's clip not made yet: a boot calls it before building the world, so that the clips are
    // ready when the first frame asks. get() waits for a clip still being made.
    static void synthesizeInBackground();
    // Forgets every added clip, bringing back the recipe's clip it replaced (registered with the
    // statics reset).
    static void reset();
};

}  // namespace aero
