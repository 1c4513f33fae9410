/*
 * Turns layer and clip names read through a ContentReader into checked values, reporting an
 * unknown one through the reader's fail.
 */
#include "content/ContentNames.h"

#include <fmt/format.h>

#include "platform/audio/AudioClip.h"
#include "platform/physics/Physics.h"

namespace aero::content {

using nlohmann::json;

int layerMask(const ContentReader& r, std::string_view key) {
    const json& v = r.member(key);
    if (!v.is_array()) r.fail(key, "expected a list of layer names");
    int mask = 0;
    for (const json& n : v) {
        // A non-string becomes -1 and fails like an unknown name; the shift below relies on fail
        // not returning.
        const int layer = n.is_string() ? Physics::nameToLayer(n.get<std::string>()) : -1;
        if (layer < 0) r.fail(key, fmt::format("no layer named {}", clipped(n.dump())));
        mask |= 1 << layer;
    }
    return mask;
}

std::string clipName(const ContentReader& r, std::string_view key) {
    std::string name = r.nonEmptyText(key);
    if (!AudioClips::has(name)) r.fail(key, fmt::format("no sound clip named {}", quote(name)));
    return name;
}

}  // namespace aero::content
