/*
 * Reads the "horizon" and "waterSplash" entries of a world file and makes the scene objects for
 * them. Each entry is optional, and its pointer in the result stays null when it is absent. The
 * horizon is a parent object holding the sea level, with a child that carries both the HorizonBand
 * settings and a unit-sized ring mesh. The splash goes through the general node builder and is
 * then checked for its particle system.
 */
#include "content/HorizonBuild.h"

#include <fmt/format.h>
#include <cmath>
#include <memory>
#include <vector>

#include "content/TemplateLoader.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "world/HorizonBand.h"

namespace aero::content {

using nlohmann::json;

namespace {

// A ring of radius 1 about the y axis, its faces toward the middle: sea-coloured and opaque from
// y = -1 to 1, fading out up to 1 + fade. Every normal points up, so the band is lit as the sea is.
std::shared_ptr<Mesh> bandMesh(const Color& sea, float fade, int segments) {
    // Each column of the ring has three vertices, one per row. With a fade of 2 they stand at y =
    // -1, 1 and 3, and only the top one is transparent.
    const float rows[] = {-1.0f, 1.0f, 1.0f + fade};
    const float alpha[] = {1.0f, 1.0f, 0.0f};
    std::vector<Vec3> verts;
    std::vector<Color> colors;
    // The first column is repeated at the end to close the ring, so 96 segments give 97 columns
    // and 291 vertices.
    for (int i = 0; i <= segments; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(segments) * 2.0f * math::kPi;
        for (int r = 0; r < 3; ++r) {
            verts.emplace_back(std::cos(a), rows[r], std::sin(a));
            colors.emplace_back(sea.r, sea.g, sea.b, sea.a * alpha[r]);
        }
    }
    std::vector<std::uint32_t> tris;
    for (int i = 0; i < segments; ++i)
        for (int r = 0; r < 2; ++r) {
            // Vertex r of column i has index 3i + r, and b is its neighbour in the next column.
            // The first quad gives (0, 4, 1) and (0, 3, 4); another winding would turn the faces
            // outward.
            const auto a = static_cast<std::uint32_t>(i * 3 + r), b = a + 3;
            tris.insert(tris.end(), {a, b + 1, a + 1, a, b, b + 1});  // facing the middle
        }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "HorizonBand";
    mesh->setVertices(std::move(verts));
    mesh->setColors(std::move(colors));
    // The vertices must be set before this, since the number of normals is read back from the
    // mesh.
    mesh->setNormals(std::vector<Vec3>(mesh->vertexCount(), Vec3(0.0f, 1.0f, 0.0f)));
    mesh->setTriangles(std::move(tris));
    return mesh;
}

Transform* buildHorizon(const json& j, const std::string& where, Transform* parent) {
    const ContentReader r(j, where);
    r.onlyKeys({"seaLevel", "color", "farClipShare", "minHeight", "fade", "segments"});
    Engine& e = Engine::get();
    GameObject* horizon = e.createObject("Horizon", parent);
    horizon->transform().setPosition({0.0f, r.number("seaLevel", 0.0f), 0.0f});
    GameObject* bandObj = e.createObject("Band", &horizon->transform());
    auto* band = bandObj->AddComponent<HorizonBand>();
    // When the key is absent the component keeps its own default, so that number is not repeated
    // here.
    band->farClipShare = r.has("farClipShare") ? r.number("farClipShare", 0.5f, 0.999f) : band->farClipShare;
    band->minHeight = r.has("minHeight") ? r.positive("minHeight") : band->minHeight;
    const float fade = r.has("fade") ? r.positive("fade") : 2.0f;
    const int segments = r.has("segments") ? r.whole("segments", 8, 1024) : 96;

    auto mat = std::make_shared<Material>(Color(1.0f));
    mat->name = "Horizon";
    mat->vertexColors = true;
    mat->flatShading = false;
    mat->transparent = true;
    mat->renderQueue = -100;  // before every other see-through thing: it is the farthest
    bandObj->AddComponent<MeshRenderer>(
        bandMesh(r.color("color", {0.16f, 0.46f, 0.64f, 1.0f}), fade, segments), mat);
    return &horizon->transform();
}

ParticleSystem* buildSplash(const json& j, const std::string& where, Transform* parent) {
    GameObject* obj = buildNode(j, where, parent, false);
    // The component can only be looked for once the node is built, as it comes from the node's own
    // list.
    auto* splash = obj->GetComponent<ParticleSystem>();
    if (!splash) throw ContentError(fmt::format("{}: expected a node with a ParticleSystem", where));
    return splash;
}

}  // namespace

HorizonAndSplash buildHorizonAndSplash(const ContentReader& world, Transform* parent) {
    HorizonAndSplash out;
    if (const json* h = world.find("horizon"))
        out.horizon = buildHorizon(*h, world.where() + ": horizon", parent);
    if (const json* s = world.find("waterSplash"))
        out.waterSplash = buildSplash(*s, world.where() + ": waterSplash", parent);
    return out;
}

}  // namespace aero::content
