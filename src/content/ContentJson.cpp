/*
 * Checked readers for content JSON. The value readers fetch their entry through member, test its
 * type before converting it, and throw ContentError starting with the caller's `where`, so loading
 * stops at the first fault. Names of layers and sound clips are looked up here too, while the file
 * and key are still known.
 */
#include "content/ContentJson.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/physics/Physics.h"

namespace aero::content {

using nlohmann::json;

// Returns a reference into `j`, so `j` must outlive every use of the result.
const json& member(const json& j, const std::string& key, const std::string& where) {
    if (!j.is_object()) throw ContentError(fmt::format("{}: expected an object", where));
    auto it = j.find(key);
    if (it == j.end()) throw ContentError(fmt::format("{}: \"{}\" is missing", where, key));
    return *it;
}

void onlyKeys(const json& j, const std::vector<std::string>& allowed, const std::string& where) {
    if (!j.is_object()) throw ContentError(fmt::format("{}: expected an object", where));
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            throw ContentError(fmt::format("{}: unknown key \"{}\"", where, it.key()));
}

std::string text(const json& j, const std::string& key, const std::string& where) {
    const json& v = member(j, key, where);
    if (!v.is_string() || v.get<std::string>().empty())
        throw ContentError(fmt::format("{}: \"{}\": expected a non-empty string", where, key));
    return v.get<std::string>();
}

float number(const json& j, const std::string& key, const std::string& where) {
    const json& v = member(j, key, where);
    if (!v.is_number() || !std::isfinite(v.get<double>()))
        throw ContentError(fmt::format("{}: \"{}\": expected a number", where, key));
    return v.get<float>();
}

float positive(const json& j, const std::string& key, const std::string& where) {
    float f = number(j, key, where);
    // Tested after narrowing to float, so 1e-60, which rounds to 0, is refused as well.
    if (!(f > 0.0f))
        throw ContentError(fmt::format("{}: \"{}\": expected a number above 0, got {}", where, key, f));
    return f;
}

Vec3 vec3(const json& j, const std::string& key, const std::string& where) {
    const json& v = member(j, key, where);
    // The size is tested before the elements, because indexing a const array past its end is
    // undefined.
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        throw ContentError(fmt::format("{}: \"{}\": expected a list of 3 numbers", where, key));
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

int layerMask(const json& j, const std::string& key, const std::string& where) {
    const json& v = member(j, key, where);
    if (!v.is_array())
        throw ContentError(fmt::format("{}: \"{}\": expected a list of layer names", where, key));
    // One bit for each layer: layers 0 and 3 give 1 | 8 = 9. An empty list is accepted and gives
    // 0, no layer at all.
    int mask = 0;
    for (const json& n : v) {
        // An element that is not a string counts as layer -1, so it ends in the same error as an
        // unknown name, and the shift below gets no negative count.
        int layer = n.is_string() ? Physics::nameToLayer(n.get<std::string>()) : -1;
        if (layer < 0) throw ContentError(fmt::format("{}: \"{}\": no layer named {}", where, key, n.dump()));
        mask |= 1 << layer;
    }
    return mask;
}

std::string clipName(const json& j, const std::string& key, const std::string& where) {
    std::string name = text(j, key, where);
    if (!AudioClips::has(name))
        throw ContentError(fmt::format("{}: \"{}\": no sound clip named \"{}\"", where, key, name));
    return name;
}

}  // namespace aero::content
