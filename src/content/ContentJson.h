#pragma once
// Small readers for the game's content files: each checks one value and, when it is wrong,
// throws ContentError naming where it is ("content/aircraft.json: plane1: shape.wingSpan").

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/Serialize.h"

namespace aero::content {

// The member `key` of the object `j`; throws when `j` is not an object or the member is missing.
const nlohmann::json& member(const nlohmann::json& j, const std::string& key, const std::string& where);
// Throws when `j` has a member not in `allowed`.
void onlyKeys(const nlohmann::json& j, const std::vector<std::string>& allowed, const std::string& where);

std::string text(const nlohmann::json& j, const std::string& key, const std::string& where);
float number(const nlohmann::json& j, const std::string& key, const std::string& where);
float positive(const nlohmann::json& j, const std::string& key, const std::string& where);
Vec3 vec3(const nlohmann::json& j, const std::string& key, const std::string& where);
// A layer mask from a list of layer names.
int layerMask(const nlohmann::json& j, const std::string& key, const std::string& where);
// The name of a clip in the sound library.
std::string clipName(const nlohmann::json& j, const std::string& key, const std::string& where);

}  // namespace aero::content
