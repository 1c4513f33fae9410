#pragma once
// Builds the game's screens (the flight HUD, the menus, the briefing and result screens) from
// layout files in content/, all in one node-tree format:
//
//   {"MainMenu": {                                   one key per screen: the screen object's name
//      "active": false,
//      "components": [{"type": "MainMenuHandler", "tapObject": "Hint"}],
//      "children": [
//        {"name": "Title", "anchor": "top", "position": [0, -90, 0],
//         "components": [{"type": "TextMesh", "text": "AEROLUMO", "fontSize": 72}]},
//        {"name": "Play", "position": [0, -40, 0],
//         "components": [{"type": "Sprite", "spriteId": 2, "sliced": true, "dimensions": [320, 84]},
//                        {"type": "Button"}, {"type": "ButtonSignal", "ID": "missionButton"}],
//         "children": [...]}]}}
//
// A node has the keys "name" (not for a screen: the key names it), "tag", "layer", "active",
// "position", "euler", "scale", "anchor", "fill", "components" and "children". A component is
// {"type": class name, field: value, ...}; a reference field names an object by its path below the
// screen object ("Panel/Stars/Star1"; "." is the screen itself), so it may point anywhere in the
// same screen. A Sprite takes "sliced": true or false for its kind.
//
// Positions are interface units: one pixel of the 1280 x 720 reference screen, the origin at the
// screen's centre, y up, z into the screen (nearer the camera is more negative; -1 per layer of
// drawing is enough). Without "anchor" a position is from the parent's origin. With "anchor" (one
// of "centre", "top", "bottom", "left", "right", "topLeft", "topRight", "bottomLeft",
// "bottomRight") the position is an offset from that point of the visible screen, kept there at
// any window size by a ScreenAnchor; use anchors on objects whose parent sits at the screen's
// centre (a screen object, or a panel with no anchor). "fill": true (anchored to the centre unless
// it says otherwise) stretches the object's Sprite over the whole visible screen (dimmed backgrounds).
//
// Objects named in a layout that already exist (found by name among the children) are completed,
// their components found by type in order, or added; the others are made. Every object of a screen
// goes on the interface layer, and an interface camera is made when there is none. A button's
// command id is its ButtonSignal's "ID", one of the main controller's commands (Main::commands);
// the toolkit button itself carries none.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace aero {
class GameObject;
class Transform;
}  // namespace aero

namespace aero::content {

struct ScreenBuilder {
    // Builds every screen of a layout file, in the order of their names: the object of each key's name
    // among `parent`'s children (among the scene's root objects without a parent) is completed,
    // or made there. A fault in the file throws ContentError naming the file, the object and the
    // field; so does a ButtonSignal whose id is no command.
    static std::vector<GameObject*> buildFile(const std::filesystem::path& file, Transform* parent = nullptr);
    // Builds one screen node onto `root`, which keeps its own name; `where` begins the messages
    // ("content/hud.json: HUD").
    static void build(GameObject& root, const nlohmann::json& node, const std::string& where);
    // The anchor names of the format, in the order of ScreenAnchor::Edge.
    static const std::vector<std::string_view>& anchorNames();
};

}  // namespace aero::content
