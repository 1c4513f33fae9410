// The content of close flight: see FormationContent.h.

#include "content/FormationContent.h"

#include <array>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "combat/EnemyMover.h"
#include "combat/PathData.h"
#include "content/LowPoly.h"
#include "content/TemplateLoader.h"
#include "missions/FormationData.h"
#include "missions/FormationFlyingMission.h"
#include "missions/RefillMission.h"
#include "platform/engine/ContentReader.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "shell/GameHandler.h"

namespace aero::content {

using nlohmann::json;

namespace {

constexpr std::array<const char*, 4> kFigureNames = {"Diamond", "V", "Ladder", "Wedge"};
const Vec3 kGoalSize(36.0f, 24.0f, 44.0f);  // the slot's trigger box when none is authored

FormationData& checkedFigure(GameObject& figure, std::size_t i, const std::string& where) {
    const std::string at = fmt::format("{}: formations[{}] {}", where, i, quote(figure.name));
    auto* data = figure.GetComponent<FormationData>();
    if (!data) throw ContentError(fmt::format("{}: expected a FormationData component", at));
    if (figure.name != kFigureNames[i])
        throw ContentError(fmt::format("{}: name: figure {} is \"{}\" (the figures are Diamond, V, Ladder, Wedge, in "
                                       "that order)",
                                       at, i, kFigureNames[i]));
    if (data->positions.empty()) throw ContentError(fmt::format("{}: positions: a figure needs at least the player's slot", at));
    for (std::size_t k = 0; k < data->positions.size(); ++k)
        if (!data->positions[k])
            throw ContentError(fmt::format("{}: positions[{}]: names no slot of the figure", at, k));
    if (!(data->validDuration > 0.0f))
        throw ContentError(fmt::format("{}: validDuration: expected seconds above 0", at));
    if (data->formationName.empty()) throw ContentError(fmt::format("{}: formationName: expected a name", at));
    return *data;
}

// A frame of edges around a box of `size`, and faint faces, in `color`.
std::shared_ptr<Mesh> goalFrame(const Vec3& size, const Color& edge, const Color& face) {
    LowPoly lp;
    const Vec3 h = size * 0.5f;
    const float t = 0.35f;  // edge thickness
    for (const float a : {-1.0f, 1.0f})
        for (const float b : {-1.0f, 1.0f}) {
            lp.box(placeAt(Vec3(0.0f, a * h.y, b * h.z)), Vec3(size.x + t, t, t), edge);
            lp.box(placeAt(Vec3(a * h.x, 0.0f, b * h.z)), Vec3(t, size.y + t, t), edge);
            lp.box(placeAt(Vec3(a * h.x, b * h.y, 0.0f)), Vec3(t, t, size.z + t), edge);
        }
    // The faces, drawn from both sides by the see-through material.
    const Vec3 c[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                       {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    lp.quad(c[0], c[3], c[2], c[1], face);
    lp.quad(c[4], c[5], c[6], c[7], face);
    lp.quad(c[0], c[4], c[7], c[3], face);
    lp.quad(c[1], c[2], c[6], c[5], face);
    lp.quad(c[3], c[7], c[6], c[2], face);
    lp.quad(c[0], c[1], c[5], c[4], face);
    return lp.take("FormationGoal");
}

void dressGoal(FormationPlayerGoal& goal) {
    GameObject& obj = goal.gameObject();
    auto* box = obj.GetComponent<BoxCollider>();
    if (!box) {
        box = obj.AddComponent<BoxCollider>();
        box->size = kGoalSize;
        box->isTrigger = true;
    }
    GameObject* look = Engine::get().createTemplate("Frame", &obj.transform());
    look->transform().localPosition = box->center;
    look->AddComponent<MeshRenderer>(
        goalFrame(box->size, Color(0.35f, 1.0f, 0.45f, 0.85f), Color(0.35f, 1.0f, 0.45f, 0.07f)),
        Material::unlitTransparent("FormationGoal"));
}

std::shared_ptr<Material> litColours(const char* name) {
    auto mat = std::make_shared<Material>(Color(1.0f));
    mat->name = name;
    mat->vertexColors = true;
    return mat;
}

void dressHose(RefillMission& m) {
    GameObject* tube = m.refillTube.get();
    Transform* end = m.fuelProbe.get();
    if (!tube || !end) return;
    // The drogue: a basket opening backward around the hose's end, with a ring at its rim.
    LowPoly lp;
    const Color orange(1.0f, 0.55f, 0.1f, 1.0f), dark(0.25f, 0.25f, 0.28f, 1.0f);
    lp.tube(glm::mat4(1.0f), 0.0f, 0.35f, -1.6f, 1.3f, 10, dark);
    lp.tube(glm::mat4(1.0f), -1.6f, 1.35f, -1.9f, 1.35f, 10, orange);
    lp.tube(glm::mat4(1.0f), 0.8f, 0.3f, 0.0f, 0.35f, 6, orange);
    GameObject* drogue = Engine::get().createTemplate("Drogue", end);
    drogue->AddComponent<MeshRenderer>(lp.take("Drogue"), litColours("Drogue"));
    // The hose from the anchor (the tube's origin) to its end, where the end starts: drawn in.
    if (!m.hoseLine) {
        GameObject* hose = Engine::get().createTemplate("Hose", &tube->transform());
        auto* line = hose->AddComponent<LineRenderer>();
        line->useWorldSpace = false;
        line->setWidth(0.22f);
        line->setColor(Color(0.2f, 0.2f, 0.22f, 1.0f));
        m.hoseLine = line;
    }
    LineRenderer* line = m.hoseLine.get();
    const Vec3 drawnIn = end->parent() ? end->parent()->TransformPoint(RefillMission::probePosition(0.0f))
                                       : RefillMission::probePosition(0.0f);
    line->positions = {Vec3(0.0f), line->transform().InverseTransformPoint(drawnIn)};
}

}  // namespace

std::vector<FormationData*> loadFormations(const std::filesystem::path& file) {
    const std::string where = file.string();
    const json j = readJsonFile(file);
    const ContentReader r(j, where);
    r.onlyKeys({"formations"});
    const json& list = r.member("formations");
    if (!list.is_array() || list.size() != kFigureNames.size())
        r.fail("formations", "expected a list of the four figures: Diamond, V, Ladder, Wedge");
    std::vector<FormationData*> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        GameObject* figure = buildNode(list[i], fmt::format("{}: formations[{}]", where, i));
        out.push_back(&checkedFigure(*figure, i, where));
    }
    return out;
}

void checkFormationMission(const MissionObject& mission, const GameHandler& flight, const std::string& where) {
    const auto* m = dynamic_cast<const FormationFlyingMission*>(&mission);
    if (!m) return;
    if (m->formations.empty()) throw ContentError(fmt::format("{}: formations: expected at least one figure", where));
    for (std::size_t i = 0; i < m->formations.size(); ++i) {
        const int figure = static_cast<int>(m->formations[i]);
        const FormationData* f = figure >= 0 && static_cast<std::size_t>(figure) < flight.formations.size()
                                     ? flight.formations[static_cast<std::size_t>(figure)].get()
                                     : nullptr;
        if (!f)
            throw ContentError(fmt::format("{}: formations[{}]: the world has no figure {} (it holds {})", where, i,
                                           figure, flight.formations.size()));
        if (f->memberSlots() < m->formationMember)
            throw ContentError(fmt::format("{}: formations[{}]: figure {} has slots for {} members, the mission flies {}",
                                           where, i, quote(f->formationName), f->memberSlots(), m->formationMember));
    }
    if (m->formationMember < 0 || static_cast<std::size_t>(m->formationMember) > m->members.size())
        throw ContentError(fmt::format("{}: formationMember: {} members asked, {} authored", where, m->formationMember,
                                       m->members.size()));
    for (std::size_t i = 0; i < m->members.size(); ++i)
        if (!m->members[i]) throw ContentError(fmt::format("{}: members[{}]: expected an EnemyMover", where, i));
    if (!m->currentPath) throw ContentError(fmt::format("{}: currentPath: expected the route's start point", where));
    if (!m->playerSlot || !m->playerSlot->gameObject().GetComponent<FormationPlayerGoal>())
        throw ContentError(fmt::format("{}: playerSlot: expected the object of the FormationPlayerGoal", where));
}

void dressCloseFlight(GameObject& missionRoot) {
    for (FormationPlayerGoal* g : missionRoot.GetComponentsInChildren<FormationPlayerGoal>(true)) dressGoal(*g);
    for (RefillMission* m : missionRoot.GetComponentsInChildren<RefillMission>(true)) dressHose(*m);
}

}  // namespace aero::content
