#pragma once
// Builds templates (objects kept outside the live scene) from content JSON.
//
// A node reads:
//   { "name": "plane1", "tag": "Untagged", "layer": 11, "active": true,
//     "position": [0, 0, 0], "euler": [0, 0, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "Aircraft", "topAirSpeed": 40, "model": "Body/Model" } ],
//     "children": [ { "name": "Body", ... } ] }
// Reference fields name objects by their path below the template's root
// ("." is the root itself).

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/ContentReader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"

namespace aero::content {

using aero::contentDir;
using aero::readJsonFile;

// How deep a node tree of a content file may nest: a node within at most 255 others. The game's
// deepest tree nests 6; the engine walks a hierarchy by recursion, each level a frame of the stack.
inline constexpr std::size_t kMostNodeDepth = 256;

// Builds the node (and its children) as a template, or under `parent` (a
// template or a live object). Components are created by class name. Faults
// throw ContentError naming `where` (e.g. "content/aircraft.json: plane3").
GameObject* buildNode(const nlohmann::json& node, const std::string& where, Transform* parent = nullptr,
                      bool asTemplate = true);

// Applies a node's values to an object that code already built (procedural
// parts): transform values, tag, layer, and fields of components that exist
// (matched by type, in order) or are added.
void applyNode(GameObject& obj, const nlohmann::json& node, const std::string& where);

// The name of a node: a non-empty name without '/'; throws ContentError naming `where` otherwise.
std::string nodeName(const nlohmann::json& node, const std::string& where);

// The component that a node's component entry `entry` fills on `obj`: the first
// one of its class that `used` does not hold yet, or a new one. It is added to `used`.
Component& componentFor(GameObject& obj, const nlohmann::json& entry, const std::string& where,
                        std::vector<const Component*>& used);

}  // namespace aero::content
