#include "platform/audio/AudioClip.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <algorithm>
#include <chrono>
#include <future>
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
    // Clips being synthesised in the background, by name.
    std::map<std::string, std::shared_future<ClipPtr>, std::less<>> pending;
};

// The background synthesis; destroyed (waiting for it to finish) when the process ends.
std::vector<std::future<void>>& backgroundWork() {
    static std::vector<std::future<void>> work;
    return work;
}

std::shared_ptr<AudioClip> makeClip(std::string_view name, const ClipRecipe& recipe) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    clip->samples = recipe();
    return clip;
}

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
    lib.pending.erase(name);
    if (!lib.recipes.count(name)) lib.recipeNames.push_back(name);
    lib.recipes[std::move(name)] = std::move(recipe);
}

std::shared_ptr<AudioClip> AudioClips::synthesize(std::string_view name) {
    const Library& lib = library();
    auto it = lib.recipes.find(name);
    if (it == lib.recipes.end()) return nullptr;
    return makeClip(name, it->second);
}

void AudioClips::synthesizeInBackground() {
    Library& lib = library();
    struct Job {
        std::string name;
        ClipRecipe recipe;
        std::promise<ClipPtr> clip;
    };
    std::vector<Job> jobs;
    for (const std::string& name : lib.recipeNames) {
        if (lib.shared.count(name) || lib.pending.count(name)) continue;
        Job& j = jobs.emplace_back(Job{name, lib.recipes.at(name), {}});
        lib.pending.emplace(name, j.clip.get_future().share());
    }
    if (jobs.empty()) return;
    auto& work = backgroundWork();
    std::erase_if(work, [](const std::future<void>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    // The recipes are copies: the library may change while they run.
    work.push_back(std::async(std::launch::async, [jobs = std::move(jobs)]() mutable {
        for (Job& j : jobs) {
            try {
                j.clip.set_value(makeClip(j.name, j.recipe));
            } catch (...) {
                j.clip.set_exception(std::current_exception());
            }
        }
    }));
}

ClipPtr AudioClips::get(std::string_view name) {
    Library& lib = library();
    if (auto it = lib.shared.find(name); it != lib.shared.end()) return it->second;
    if (auto it = lib.pending.find(name); it != lib.pending.end()) {
        const std::shared_future<ClipPtr> made = it->second;
        lib.pending.erase(it);
        ClipPtr clip = made.get();
        lib.shared.emplace(std::string(name), clip);
        return clip;
    }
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
