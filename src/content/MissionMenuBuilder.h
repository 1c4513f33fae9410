#pragma once
// The missions menu as content: the screen's layout (content/missionmenu.json, a screen layout as
// ScreenBuilder reads it) and its pages (content/missionpages.json): the page titles in order, the
// missions on each page by id, a star requirement per mission where there is one, the button
// places on a page, the mission button (and the star-gated button) as layout nodes, the page
// indicator's dot, and objects of a page's own (the "Coming Soon" banner):
//
//   {"slots": [[-400, 120], ...],
//    "pages": [{"title": "Flight School", "missions": [{"id": 0}, {"id": 7, "starNeeded": 20}]},
//              {"title": "More Missions", "children": [{node}, ...]}],
//    "dot": {node}, "button": {node}, "starButton": {node}}
//
// A page's n-th mission takes the n-th slot. A fault throws ContentError naming the file, the page
// and the field: a mission id missing from the missions file, a mission placed twice, more
// missions on a page than slots, a preview picture missing from the "missions" pictures, fewer
// than three pages (the menu needs a first page, a star page and the last page).

#include <filesystem>

namespace aero {
class MissionsMenu;
class Transform;
}  // namespace aero

namespace aero::content {

struct MissionContent;

struct MissionMenuBuilder {
    static constexpr const char* kLayoutFile = "missionmenu.json";
    static constexpr const char* kPagesFile = "missionpages.json";
    static constexpr const char* kPreviewCollection = "missions";

    // Builds the screen from the content folder's two files under `parent` (a root object when
    // null), with the mission templates of `missions`. The screen starts hidden.
    static MissionsMenu& build(const std::filesystem::path& dir, const MissionContent& missions,
                               Transform* parent = nullptr);
    // Fills a built screen's pages from a pages file.
    static void addPages(MissionsMenu& menu, const std::filesystem::path& file,
                         const MissionContent& missions);
};

}  // namespace aero::content
