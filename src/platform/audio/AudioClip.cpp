#include "platform/audio/AudioClip.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <algorithm>
#include <map>

#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"

namespace aero {

namespace {

struct Library {
    std::vector<std::string> recipeNames;  // in the order registered
    std::map<std::string, ClipRecipe, std::less<>> recipes;
    std::map<std::string, ClipPtr, std::less<>> shared;  // synthesised clips and added clips
    std::vector<std::string> added;                      // names added at run time, in order
};

// Never destroyed: voices and sources may still ask for clips while the process exits.
Library& library() {
    static Library* l = new Library;
    return *l;
}

bool isAdded(const Library& lib, std::string_view name) {
    return std::find(lib.added.begin(), lib.added.end(), name) != lib.added.end();
}

const bool registeredReset = registerStaticReset([] { AudioClips::reset(); });

}  // namespace

void AudioClips::addRecipe(std::string name, ClipRecipe recipe) {
    Library& lib = library();
    // A clip made from the old recipe goes; an added clip stays in front of the new recipe.
    if (!isAdded(lib, name)) lib.shared.erase(name);
    if (!lib.recipes.count(name)) lib.recipeNames.push_back(name);
    lib.recipes[std::move(name)] = std::move(recipe);
}

std::shared_ptr<AudioClip> AudioClips::synthesize(std::string_view name) {
    const Library& lib = library();
    auto it = lib.recipes.find(name);
    if (it == lib.recipes.end()) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    clip->samples = it->second();
    return clip;
}

ClipPtr AudioClips::get(std::string_view name) {
    Library& lib = library();
    if (auto it = lib.shared.find(name); it != lib.shared.end()) return it->second;
    ClipPtr clip = synthesize(name);
    if (clip) lib.shared.emplace(std::string(name), clip);
    return clip;
}

ClipPtr AudioClips::require(std::string_view name) {
    if (ClipPtr c = get(name)) return c;
    throw ContentError(
        fmt::format("unknown audio clip '{}' (known clips: {})", name, fmt::join(names(), ", ")));
}

bool AudioClips::has(std::string_view name) {
    const Library& lib = library();
    return lib.recipes.count(name) != 0 || lib.shared.count(name) != 0;
}

const std::vector<std::string>& AudioClips::builtInNames() {
    return library().recipeNames;
}

std::vector<std::string> AudioClips::names() {
    std::vector<std::string> v = builtInNames();
    for (const auto& a : library().added)
        if (std::find(v.begin(), v.end(), a) == v.end()) v.push_back(a);
    return v;
}

void AudioClips::add(ClipPtr clip) {
    if (!clip) return;
    Library& lib = library();
    lib.shared[clip->name] = clip;
    if (!isAdded(lib, clip->name)) lib.added.push_back(clip->name);
}

void AudioClips::reset() {
    // Synthesised clips stay cached (their recipes do not change); added clips go.
    Library& lib = library();
    for (const auto& a : lib.added) lib.shared.erase(a);
    lib.added.clear();
}

}  // namespace aero
