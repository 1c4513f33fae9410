// No content file can take the game down: every file is read within the content caps (its size, its
// values, its nesting, its strings and its lists), node trees nest at most 256 deep, places in
// messages stay short however deep the tree, bytes that are no text are written escaped, and what is
// no file is named for what it is. The last table runs the real binary on a copied content
// folder with one fault planted in it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/ScreenBuilder.h"
#include "content/TemplateLoader.h"
#include "platform/engine/ContentReader.h"
#include "support/ContentFault.h"
#include "support/EngineFixture.h"
#include "support/RunGame.h"

namespace aero::test {
namespace {

using nlohmann::json;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// `inner` within `depth` lists: [[[...]]].
std::string nested(std::size_t depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// `count` copies of `entry` in a list.
std::string listOf(std::size_t count, const std::string& entry) {
    std::string s = "[";
    for (std::size_t i = 0; i < count; ++i) s += (i ? "," : "") + entry;
    return s + "]";
}

// An object of `count` members "k0": 0, "k1": 0, ...
std::string membersOf(std::size_t count) {
    std::string s = "{";
    for (std::size_t i = 0; i < count; ++i) s += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    return s + "}";
}

TEST(ContentCaps, AFileWithinTheCapsIsRead) {
    const JsonCaps& caps = JsonCaps::content();
    const std::string atTheCaps[] = {
        nested(caps.nesting),
        "{\"pages\": " + listOf(caps.entries, "{}") + "}",
        "{\"heights\": " + listOf(caps.numbers, "0") + "}",
        "{\"title\": \"" + std::string(caps.text, 'x') + "\"}",
        "{\"" + std::string(caps.text, 'k') + "\": 1}",
        membersOf(caps.entries),
    };
    for (const std::string& text : atTheCaps)
        EXPECT_EQ(faultOf([&] { parseJson(text, "f.json"); }), "") << text.substr(0, 60);
}

TEST(ContentCaps, AFilePastACapNamesThePlaceAndTheCap) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // 25 lists of 4000 numbers: past the values of a file, not the entries of a list.
    const std::string manyValues = listOf(25, listOf(4000, "0"));
    const Case cases[] = {
        {"nested 20000 deep", "{\"deep\": " + nested(20000) + "}", "f.json: deep[0][0][0]"},
        {"nested 1001 deep", nested(1001), "lists and objects nest at most 1000 deep"},
        {"4097 pages", "{\"pages\": " + listOf(4097, "{}") + "}",
         "f.json: pages: a list of more than 4096 entries; a list holds at most 4096 entries, "
         "or 65536 numbers"},
        {"4096 numbers and a page", "{\"pages\": [" + listOf(4096, "0").substr(1, 8191) + ", {}]}",
         "f.json: pages: a list of more than 4096 entries"},
        {"65537 heights", "{\"shape\": {\"heights\": " + listOf(65537, "0") + "}}",
         "f.json: shape.heights: a list of more than 65536 entries"},
        {"a 4097-byte title", "{\"pages\": [{}, {\"title\": \"" + std::string(4097, 'x') + "\"}]}",
         "f.json: pages[1].title: a string of 4097 bytes; a string or key holds at most 4096 bytes"},
        {"a 4097-byte key", "{\"a\": {\"" + std::string(4097, 'k') + "\": 1}}",
         "f.json: a: a key of 4097 bytes; a string or key holds at most 4096 bytes"},
        {"4097 members", membersOf(4097),
         "f.json: an object of more than 4096 members; an object holds at most 4096"},
        {"100000 values", manyValues,
         "f.json: [24][3974]: more than 100000 values; a content file holds at most 100000 "
         "(numbers, strings, lists and objects)"},
        {"a file past 4 MB", "\"" + std::string(4u << 20, 'x') + "\"",
         "f.json: 4194306 bytes; a content file holds at most 4194304 bytes (4 MB)"},
    };
    for (const Case& c : cases) {
        const std::string fault = faultOf([&] { parseJson(c.text, "f.json"); });
        EXPECT_THAT(fault, HasSubstr(c.message)) << c.name;
        EXPECT_LT(fault.size(), 400u) << c.name;
    }
}

TEST(ContentCaps, AScriptIsCappedInItsNestingOnly) {
    const std::string longTap = "[{\"tap\": \"" + std::string(1 << 20, 'x') + "\"}]";
    EXPECT_EQ(faultOf([&] { parseJson(longTap, "s.json", JsonCaps::script()); }), "");
    EXPECT_THAT(faultOf([&] { parseJson(nested(20000), "s.json", JsonCaps::script()); }),
                HasSubstr("lists and objects nest at most 1000 deep"));
}

TEST(ContentCaps, WhatIsNoFileIsNamedSo) {
    const aero::testing::TempDir dir;
    std::filesystem::create_directory(dir.path() / "hud.json");
    struct Case {
        std::filesystem::path file;
        std::string message;
    };
    const Case cases[] = {
        {dir.path() / "hud.json", (dir.path() / "hud.json").string() + ": a directory, not a file"},
        {"/dev/null", "/dev/null: not a regular file"},
        {dir.path() / "none.json", (dir.path() / "none.json").string() + ": cannot read the content file"},
    };
    for (const Case& c : cases) EXPECT_EQ(faultOf([&] { readJsonFile(c.file); }), c.message);
    // A file past the size cap is refused before it is read.
    const auto big = dir.write("big.json", std::string((4u << 20) + 1, ' '));
    EXPECT_EQ(faultOf([&] { readJsonFile(big); }),
              big.string() + ": 4194305 bytes; a content file holds at most 4194304 bytes (4 MB)");
}

TEST(ContentCaps, BytesThatAreNoTextAreWrittenEscaped) {
    struct Case {
        std::string text, written;
    };
    const Case cases[] = {
        {"plane\xFF", "plane\\xFF"},
        {"\x1b[31mred", "\\x1B[31mred"},
        {"tab\there", "tab\\x09here"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9B\xA9",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9B\xA9"},  // é € and a plane
        {"cut \xE2\x82", "cut \\xE2\\x82"},             // a sequence cut short
        {"overlong \xC0\xAF", "overlong \\xC0\\xAF"},   // '/' written in two bytes
        {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
        {"c1 \xC2\x85", "c1 \\xC2\\x85"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printable(c.text), c.written);
        EXPECT_EQ(quote(c.text), "\"" + c.written + "\"");
    }
    // The parser's own message quotes the byte it stopped at.
    const std::string fault = faultOf([] { parseJson("{\"a\": \"\xFF\"}", "f.json"); });
    EXPECT_THAT(fault, HasSubstr("f.json: not valid JSON: "));
    EXPECT_THAT(fault, HasSubstr("\\xFF"));
    EXPECT_EQ(fault.find('\xFF'), std::string::npos);
}

TEST(ContentCaps, PlacesKeepTheirStartAndEndHoweverDeep) {
    const std::string file = "/home/pilot/aerolumo/content/world.json: map";
    std::string place = file;
    for (int i = 1; i <= 1000; ++i) {
        place = childPlace(place, "Node" + std::to_string(i));
        ASSERT_LE(place.size(), 240u) << i;
    }
    EXPECT_THAT(place, StartsWith(file + "/Node1/Node2/Node3/"));
    EXPECT_THAT(place, EndsWith("/Node998/Node999/Node1000"));
    EXPECT_THAT(place, HasSubstr("/.../"));
    EXPECT_EQ(place.find("/.../"), place.rfind("/.../"));
    // A long name is clipped as names are; a shallow place is whole.
    EXPECT_EQ(childPlace("f.json: HUD", "Panel"), "f.json: HUD/Panel");
    EXPECT_EQ(childPlace("f.json: HUD", std::string(100, 'p')),
              "f.json: HUD/" + std::string(80, 'p') + "... (100 characters)");
}

// A chain of `depth` nodes n1/n2/.../n<depth>, the deepest with `leaf`'s members.
json chain(std::size_t depth, const json& leaf = json::object()) {
    json node = {{"name", "n" + std::to_string(depth)}};
    node.update(leaf);
    for (std::size_t i = depth - 1; i >= 1; --i) {
        json parent = {{"name", "n" + std::to_string(i)}, {"children", json::array()}};
        parent["children"].push_back(std::move(node));
        node = std::move(parent);
    }
    return node;
}

class NodeTrees : public EngineFixture {
protected:
    struct Builder {
        const char* name;
        std::string where;
        std::function<void(const json&, const std::string&)> build;
    };
    // The two readers of node trees: templates (world, aircraft, weapons, missions) and screens.
    std::vector<Builder> builders() {
        return {
            {"template", "content/world.json: map",
             [](const json& node, const std::string& where) { content::buildNode(node, where); }},
            {"screen", "content/menus.json: UI/n1",
             [this](const json& node, const std::string& where) {
                 json screen = node;
                 screen.erase("name");
                 content::ScreenBuilder::build(*make("n1"), screen, where);
             }},
        };
    }
};

TEST_F(NodeTrees, NestAtMost256Deep) {
    ASSERT_EQ(content::kMostNodeDepth, 256u);
    for (const Builder& b : builders()) {
        EXPECT_EQ(faultOf([&] { b.build(chain(256), b.where); }), "") << b.name;
        const std::string fault = faultOf([&] { b.build(chain(257), b.where); });
        EXPECT_THAT(fault, StartsWith(b.where + "/n")) << b.name;
        EXPECT_THAT(fault, EndsWith("/n255/n256/n257: a node tree nests at most 256 objects deep")) << b.name;
        EXPECT_LE(fault.size(), 300u) << b.name;
    }
}

// A fault at the bottom of a deep tree names the node by a place of its start and its end.
TEST_F(NodeTrees, AFaultDeepDownIsNamedShort) {
    const json badLayer = {{"layer", 99}};
    const json badField = {{"components", {{{"type", "BoxCollider"}, {"size", {0, 1, 1}}}}}};
    struct Case {
        const json& leaf;
        std::string fault;
    };
    const Case cases[] = {
        {badLayer, "/n255/n256: \"layer\": expected a layer number 0 to 31"},
        {badField, "/n255/n256: component 1"},
    };
    for (const Builder& b : builders())
        for (const Case& c : cases) {
            const std::string fault = faultOf([&] { b.build(chain(256, c.leaf), b.where); });
            EXPECT_THAT(fault, StartsWith(b.where + "/n")) << b.name;
            EXPECT_THAT(fault, HasSubstr(c.fault)) << b.name << ": " << fault;
            EXPECT_LE(fault.size(), 400u) << b.name;
        }
}

// ---- The real game on a copied content folder with one fault planted.

struct Planted {
    const char* name;
    const char* file;   // the content file changed
    const char* world;  // the world flown
    std::function<void(std::string& text)> plant;
    std::vector<std::string> named;  // what standard error says
};

void PrintTo(const Planted& p, std::ostream* os) {
    *os << p.name;
}

// The text `inner` put in place of the JSON member at `pointer` (a string placeholder first).
std::function<void(std::string&)> replace(const std::string& pointer, std::string inner) {
    return [pointer, inner](std::string& text) {
        json j = json::parse(text);
        j[json::json_pointer(pointer)] = "@@planted@@";
        text = j.dump(1);
        text.replace(text.find("\"@@planted@@\""), 13, inner);
    };
}

// A chain of nodes as JSON text, written without recursion.
std::string chainText(std::size_t depth) {
    std::string s;
    for (std::size_t i = 1; i < depth; ++i) s += "{\"name\": \"n" + std::to_string(i) + "\", \"children\": [";
    s += "{\"name\": \"n" + std::to_string(depth) + "\"}";
    for (std::size_t i = 1; i < depth; ++i) s += "]}";
    return s;
}

class PlantedFault : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedFault, StopsWithExitTwoNamingTheFileAndThePlace) {
    const Planted& p = GetParam();
    const aero::testing::TempDir dir;
    const auto content = dir.path() / "content";
    aero::testing::copyContent(content);
    std::string text;
    if (p.plant) {
        std::ifstream in(content / p.file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
        p.plant(text);
        std::filesystem::remove(content / p.file);
        std::ofstream(content / p.file, std::ios::binary) << text;
    } else {
        std::filesystem::remove(content / p.file);
        std::filesystem::create_directory(content / p.file);
    }
    const auto run = aero::testing::runGameWith(
        "env AEROLUMO_CONTENT_DIR=" + aero::testing::shellQuote(content.string()),
        {"--headless", "--world", p.world, "--fly", "plane1", "--frames", "2"}, dir);
    EXPECT_EQ(run.exitCode, 2) << run.err.substr(0, 2000);
    EXPECT_THAT(run.err, HasSubstr((content / p.file).string() + ": "));
    for (const std::string& n : p.named) EXPECT_THAT(run.err, HasSubstr(n));
    // One short line of text.
    EXPECT_LT(run.err.size(), 1000u) << run.err.substr(0, 2000);
    EXPECT_EQ(run.err.find('\xFF'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Content, PlantedFault,
    ::testing::Values(
        Planted{"world_tree_20000_deep",
                "devworld.json",
                "devworld.json",
                replace("/map/children/0", chainText(20000)),
                {"map.children[0].children[0]", "lists and objects nest at most 1000 deep"}},
        Planted{"world_tree_300_deep",
                "devworld.json",
                "devworld.json",
                replace("/map/children/0", chainText(300)),
                {": map/Map/n1/n2/", "/.../", "/n256: a node tree nests at most 256 objects deep"}},
        Planted{"menu_tree_300_deep",
                "menus.json",
                "devworld.json",
                replace("/UI/children/0", chainText(300)),
                {": UI/n1/n2/", "/.../", "/n256: a node tree nests at most 256 objects deep"}},
        Planted{"weapons_past_the_list_cap",
                "weapons.json",
                "devworld.json",
                replace("/weapons", listOf(4097, "{}")),
                {"weapons: a list of more than 4096 entries"}},
        Planted{"pages_past_the_list_cap",
                "missionpages.json",
                "world.json",
                replace("/pages", listOf(4097, "{}")),
                {"pages: a list of more than 4096 entries"}},
        Planted{"armour_pips_past_the_list_cap",
                "hud.json",
                "devworld.json",
                replace("/HUD/components/0/armorIcon", listOf(4097, "null")),
                {"HUD.components[0].armorIcon: a list of more than 4096 entries"}},
        Planted{"page_title_of_100_kB",
                "missionpages.json",
                "world.json",
                replace("/pages/0/title", "\"" + std::string(100 * 1024, 'x') + "\""),
                {"pages[0].title: a string of 102400 bytes; a string or key holds at most 4096 bytes"}},
        Planted{"recommended_aircraft_unknown",
                "missions.json",
                "world.json",
                replace("/missions/0/components/0/recommended", "\"plane999\""),
                {"mission \"FirstFlight\": recommended: no aircraft \"plane999\" in the catalogue (there "
                 "are: plane1, "}},
        Planted{"a_directory_for_the_hud",
                "hud.json",
                "devworld.json",
                {},
                {"hud.json: a directory, not a file"}},
        Planted{"a_raw_byte",
                "audio.json",
                "devworld.json",
                replace("/AudioManager/menuMusic", "\"music\xFF\""),
                {"not valid JSON", "\\xFF"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace aero::test
