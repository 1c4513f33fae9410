#pragma once
// A sprite collection: numbered, named pictures drawn from recipes (see
// PictureRecipe.h) and packed into one RGBA atlas with one shared material.
// The game's collections are content: content/sprites.json lists them by name,
//
//   {"collections": {
//      "ui": {"padding": 2,
//             "pictures": [
//               {"id": 0, "name": "white", "size": [16, 16], "shapes": [{"type": "rect"}]},
//               {"id": 3, "name": "button", "size": [96, 48], "slice": [16, 16, 16, 16],
//                "shapes": [{"type": "roundRect", "radius": 14, "color": "#2f6fb2"}, ...]}]}}}
//
// A picture has a unique whole-number id, a unique name, a size in pixels, an
// optional nine-slice border [left, bottom, right, top] in pixels, and the
// shapes painted in order. Padding (1 to 8 pixels, 2 when left out) surrounds
// every picture in the atlas with copies of its edge pixels, so filtering
// never reads a neighbour. Colours are straight alpha, as the renderer blends.
// A broken entry throws ContentError naming the file, the collection, the
// picture and the field.

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Fields.h"

namespace aero {

class Texture;
class Material;

struct SpriteDefinition {
    int id = -1;
    std::string name;
    glm::ivec2 size{0};         // pixels
    Vec4 border{0.0f};          // nine-slice borders in pixels: left, bottom, right, top
    glm::ivec2 atlasOrigin{0};  // bottom-left pixel in the atlas
    Vec2 uvLo{0.0f}, uvHi{0.0f};
    bool hasBorder() const { return border != Vec4(0.0f); }
};

class SpriteCollection {
public:
    // Builds one collection from its JSON object; `where` names it in errors
    // ("content/sprites.json: ui").
    static std::shared_ptr<SpriteCollection> build(const nlohmann::json& j, std::string name,
                                                   const std::string& where);

    const std::string& name() const { return name_; }
    const SpriteDefinition* find(int id) const;
    const SpriteDefinition* find(std::string_view name) const;
    // The id of a named picture, -1 when there is none.
    int idOf(std::string_view name) const;
    // In the order the content lists them.
    const std::vector<SpriteDefinition>& definitions() const { return defs_; }
    int padding() const { return padding_; }

    const std::shared_ptr<Texture>& atlas() const { return atlas_; }
    // Unlit, transparent, tinted by vertex colours; shared by every sprite of the collection.
    const std::shared_ptr<Material>& material() const { return material_; }

private:
    std::string name_;
    int padding_ = 2;
    std::vector<SpriteDefinition> defs_;
    std::unordered_map<int, std::size_t> byId_;
    std::unordered_map<std::string, std::size_t> byName_;
    std::shared_ptr<Texture> atlas_;
    std::shared_ptr<Material> material_;
};

// The game's collections, read from content/sprites.json on first use and
// kept across engine resets (they are read-only). Collections added at run time
// replace a collection of the same name until the statics are reset.
class SpriteCollections {
public:
    static constexpr const char* kDefault = "ui";

    // The collection of that name ("" is the default); an unknown name or a
    // broken file throws ContentError.
    static std::shared_ptr<SpriteCollection> get(std::string_view name = "");
    static bool has(std::string_view name);
    static std::vector<std::string> names();
    // Builds every collection of the file now, so that a broken picture stops the game at start.
    static void loadAll();

    static void add(std::shared_ptr<SpriteCollection> c);
    // The file read; content/sprites.json unless changed.
    static std::filesystem::path file();
    static void setFile(std::filesystem::path f);
    // Forgets added collections and a changed file.
    static void reset();
};

}  // namespace aero
