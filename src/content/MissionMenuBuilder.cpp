// The missions menu as content: see MissionMenuBuilder.h.

#include "content/MissionMenuBuilder.h"

#include <fmt/format.h>

#include <set>

#include "content/MissionContent.h"
#include "content/ScreenBuilder.h"
#include "missions/MissionObject.h"
#include "missions/MissionSelectButton.h"
#include "missions/MissionsMenu.h"
#include "platform/engine/ContentReader.h"
#include "platform/engine/Engine.h"
#include "platform/toolkit/SpriteCollection.h"
#include "platform/toolkit/TextMesh.h"

namespace aero::content {

using nlohmann::json;

namespace {

// The layouts are pointers into the pages file's JSON, not copies, so a Templates value may be
// used only while that document lives. The slots are converted once and owned here.
struct Templates {
    const json* button;
    const json* starButton;
    const json* dot;
    std::vector<Vec2> slots;
};

Templates readTemplates(const ContentReader& r) {
    Templates t{&r.member("button"), &r.member("starButton"), &r.member("dot"), {}};
    const json& slots = r.member("slots");
    if (!slots.is_array() || slots.empty()) r.fail("slots", "expected a list of [x, y] places");
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // The reader fetches values by key, so each bare [x, y] is wrapped in a small object to be
        // read as a field. The reader's label still names the slot, such as slots[2].
        const json entry = {{"at", slots[i]}};
        t.slots.push_back(ContentReader(entry, fmt::format("{}: slots[{}]", r.where(), i)).vec2("at"));
    }
    return t;
}

// Finds the template for an entry's id and claims it for this menu. `placed` is shared by all
// pages, so the same mission is refused on another page as well as twice on one.
MissionObject& missionOf(const ContentReader& r, const MissionContent& missions, std::set<int>& placed) {
    const int id = r.whole("id", 0, 99);
    MissionObject* m = missions.find(id);
    if (!m) r.fail("id", fmt::format("no mission {} in the missions file (it has {})", id, missions.ids()));
    if (!placed.insert(id).second) r.fail("id", fmt::format("mission {} is already on a page", id));
    auto pictures = SpriteCollections::get(MissionMenuBuilder::kPreviewCollection);
    // Checked while building, so that a wrong picture id stops the load with the mission's number
    // in the message.
    if (!pictures->find(m->previewSpriteID))
        r.fail("id", fmt::format("mission {}'s previewSpriteID {} is not a picture of the \"{}\" collection",
                                 id, m->previewSpriteID, MissionMenuBuilder::kPreviewCollection));
    return *m;
}

void addButton(MissionsMenu& menu, Transform& page, const ContentReader& r, const Templates& t,
               const MissionContent& missions, std::set<int>& placed, Vec2 slot) {
    r.onlyKeys({"id", "starNeeded"});
    MissionObject& mission = missionOf(r, missions, placed);
    // Left out, the requirement is 0, which selects the ordinary button; 20 selects the star-gated
    // layout below.
    const int starNeeded = r.whole("starNeeded", 0, 300, 0);
    GameObject* obj = Engine::get().createObject(fmt::format("Mission{}", mission.missionID), &page);
    obj->transform().localPosition = Vec3(slot, 0.0f);
    ScreenBuilder::build(*obj, starNeeded > 0 ? *t.starButton : *t.button, r.where());
    // The component has to come from the layout node just built, because nothing here adds one.
    auto* b = obj->GetComponent<MissionSelectButton>();
    if (!b) r.fail("the button layout has no MissionSelectButton");
    b->menu = &menu;
    b->mission = &mission;
    b->starNeeded = starNeeded;
    // A star-gated button shows its title as authored, locked or not.
    if (b->titleText) b->titleText->setText(mission.missionName);
    // Buttons of all pages go into one list, in page order and within a page in slot order.
    menu.buttons.emplace_back(b);
}

void addPage(MissionsMenu& menu, const json& node, std::size_t index, const std::string& where,
             const Templates& t, const MissionContent& missions, std::set<int>& placed) {
    const ContentReader r(node, fmt::format("{}: pages[{}]", where, index));
    r.onlyKeys({"title", "missions", "children"});
    const std::string title = r.nonEmptyText("title");
    GameObject* page = Engine::get().createObject(fmt::format("Page{}", index), menu.pageTransform.get());
    // Set by hand because ScreenBuilder, which puts a whole tree on the UI layer, runs on the page
    // itself only when the page has children of its own.
    page->layer = menu.gameObject().layer;
    // Pages and titles are appended together, so that one index serves both lists.
    menu.pages.emplace_back(&page->transform());
    menu.pageTitle.push_back(title);
    const std::string pwhere = fmt::format("{} \"{}\"", r.where(), clipped(title));
    if (const json* list = r.find("missions")) {
        if (!list->is_array()) r.fail("missions", "expected a list of {\"id\": mission id}");
        // Tested before any button is made, since the n-th mission reads the n-th slot without a
        // further check. Fewer missions than slots leave the last places empty.
        if (list->size() > t.slots.size())
            r.fail("missions",
                   fmt::format("{} missions, but a page has {} slots", list->size(), t.slots.size()));
        for (std::size_t i = 0; i < list->size(); ++i)
            addButton(menu, page->transform(),
                      ContentReader((*list)[i], fmt::format("{}: missions[{}]", pwhere, i)), t, missions,
                      placed, t.slots[i]);
    }
    // Only "children" is passed on: ScreenBuilder refuses keys it does not know, so the page's
    // "title" and "missions" would make it throw.
    if (r.has("children")) ScreenBuilder::build(*page, json{{"children", r.member("children")}}, pwhere);
}

// One dot per page along the marker's way, the row centred under the pages.
void addDots(MissionsMenu& menu, const Templates& t, const std::string& where) {
    Transform* rest = menu.anchorPointer.get();
    // A layout without the marker's anchor, or with one that has no parent, gets no dots and is
    // not an error.
    if (!rest || !rest->parent()) return;
    const float count = static_cast<float>(menu.pages.size());
    // Dots stand 0.25 apart, so the first lies half the row's width left of zero. Five pages start
    // at -0.5 and end at 0.5; a single page would give 0.
    rest->localPosition.x = -0.125f * (count - 1.0f);
    for (std::size_t i = 0; i < menu.pages.size(); ++i) {
        GameObject* dot = Engine::get().createObject(fmt::format("Dot{}", i), rest->parent());
        dot->transform().localPosition =
            rest->localPosition + Vec3(0.25f * static_cast<float>(i), 0.0f, 0.0f);
        ScreenBuilder::build(*dot, *t.dot, where + ": dot");
    }
    // The marker starts on the first dot but keeps its own z, and so its depth relative to the
    // dots.
    if (menu.pointer)
        menu.pointer->localPosition =
            Vec3(rest->localPosition.x, rest->localPosition.y, menu.pointer->localPosition.z);
}

}  // namespace

void MissionMenuBuilder::addPages(MissionsMenu& menu, const std::filesystem::path& file,
                                  const MissionContent& missions) {
    const std::string where = file.string();
    const json j = readJsonFile(file);
    const ContentReader r(j, where);
    if (!j.is_object()) r.fail("expected an object");
    r.onlyKeys({"slots", "pages", "dot", "button", "starButton"});
    if (!menu.pageTransform) r.fail("the menu's layout names no pageTransform");
    // These templates point into `j`, which therefore has to outlive the page and dot building
    // below.
    const Templates t = readTemplates(r);
    const json& pages = r.member("pages");
    if (!pages.is_array() || pages.size() < 3)
        r.fail("pages", "expected a list of at least three pages (a first page, a star page, the last page)");
    std::set<int> placed;
    for (std::size_t i = 0; i < pages.size(); ++i) addPage(menu, pages[i], i, where, t, missions, placed);
    // Comes after the pages, because the row's length is taken from the finished page list.
    addDots(menu, t, where);
}

MissionsMenu& MissionMenuBuilder::build(const std::filesystem::path& dir, const MissionContent& missions,
                                        Transform* parent) {
    const auto screens = ScreenBuilder::buildFile(dir / kLayoutFile, parent);
    MissionsMenu* menu = nullptr;
    // If several screens carry a MissionsMenu, the last one in the returned list is used.
    for (GameObject* s : screens)
        if (auto* m = s->GetComponent<MissionsMenu>()) menu = m;
    if (!menu)
        throw ContentError(fmt::format("{}: no screen with a MissionsMenu", (dir / kLayoutFile).string()));
    addPages(*menu, dir / kPagesFile, missions);
    // Hidden only after the pages and dots are in place; showing the menu is left to the caller.
    menu->gameObject().SetActive(false);
    return *menu;
}

}  // namespace aero::content
