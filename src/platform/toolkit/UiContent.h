#pragma once
// Where the toolkit finds its authored files, and the small checked readers
// its content parsers share. Every fault throws ContentError naming where it
// is ("content/sprites.json: ui: picture 12 \"coin\": shapes[1].radius: ...").

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/Serialize.h"

namespace aero::toolkit {

using aero::contentDir;

[[noreturn]] void fail(const std::string& where, const std::string& what);

// Throws when `j` is not an object or has a key outside `allowed`.
void onlyKeys(const nlohmann::json& j, const std::vector<std::string>& allowed, const std::string& where);
// Readers of one member; `where` is the path of the object holding it.
const nlohmann::json* find(const nlohmann::json& j, const char* key);
int integer(const nlohmann::json& j, const char* key, const std::string& where, int lo, int hi);
float number(const nlohmann::json& j, const char* key, const std::string& where);
float number(const nlohmann::json& j, const char* key, const std::string& where, float lo, float hi);
std::string text(const nlohmann::json& j, const char* key, const std::string& where);
bool flag(const nlohmann::json& j, const char* key, const std::string& where);
Vec2 vec2(const nlohmann::json& j, const char* key, const std::string& where);
// "#rrggbb", "#rrggbbaa" or a list of three or four numbers from 0 to 1.
Color color(const nlohmann::json& j, const char* key, const std::string& where);
Color parseColor(const nlohmann::json& v, const std::string& where);

}  // namespace aero::toolkit
