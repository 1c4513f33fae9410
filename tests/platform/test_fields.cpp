// Field lists at work: loading authored values, clear errors for bad content,
// and the JSON state dump.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/math/Math.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// The numeric values matter: content gives 2 for Attack, and Cruise is dumped as 1. Reordering the
// enumerators would break both the load and the dump tests.
enum class Mode { Idle, Cruise, Attack };

// One field of every kind content can set.
class FieldProbe : public Component {
    AERO_COMPONENT(FieldProbe)
public:
    bool armed = false;
    // MissingFieldsKeepTheirValues compares against the defaults of armed, ammo, callsign and
    // tint, so changing one of those here means changing that test too.
    int ammo = 10;
    float speed = 1.5f;
    double range = 2.0;
    std::string callsign = "none";
    Vec2 size{1, 1};
    Vec3 offset{0, 0, 0};
    Color tint{1, 1, 1, 1};
    // Content writes this as three Euler angles in degrees, not as the four quaternion parts; the
    // four-number [0, 0, 0, 1] is among the inputs that must be refused.
    Quat heading{1, 0, 0, 0};
    Mode mode = Mode::Idle;
    Ref<GameObject> target;
    Ref<Transform> anchor;
    Ref<FieldProbe> wingman;
    // An entry may be null and still keeps its place in the list, both when loaded and when
    // dumped.
    std::vector<Ref<GameObject>> waypoints;
    std::vector<int> slots;
    std::vector<float> gears;
    std::vector<std::string> names;
    std::vector<Vec3> points;

    // One list serves loading and dumping alike. The strings are the JSON keys and also the second
    // half of names such as FieldProbe.ammo in error messages, so renaming one changes all three
    // uses.
    void fields(FieldVisitor& v) override {
        v.field("armed", armed);
        v.field("ammo", ammo);
        v.field("speed", speed);
        v.field("range", range);
        v.field("callsign", callsign);
        v.field("size", size);
        v.field("offset", offset);
        v.field("tint", tint);
        v.field("heading", heading);
        v.field("mode", mode);
        v.field("target", target);
        v.field("anchor", anchor);
        v.field("wingman", wingman);
        v.field("waypoints", waypoints);
        v.field("slots", slots);
        v.field("gears", gears);
        v.field("names", names);
        v.field("points", points);
    }
};

// Gives each test a small tree: Base with the children Tower and Probe, and Wing as a separate
// root. The paths in the JSON, such as "Base/Tower", depend on these names and parents.
class Fields : public EngineFixture {
protected:
    // The inherited SetUp runs before any object is made, and Base is made before the children
    // that name it as their parent.
    void SetUp() override {
        EngineFixture::SetUp();
        base = make("Base");
        tower = make("Tower", base);
        wing = make("Wing");
        // Wing carries a FieldProbe so that "wingman": "Wing" has something to find. Base has
        // none, which is what makes "wingman": "Base" a bad case.
        wingProbe = wing->AddComponent<FieldProbe>();
        probeObj = make("Probe", base);
        probe = probeObj->AddComponent<FieldProbe>();
    }
    // Static, so it can be handed to loadFields as a plain function that turns a path into an
    // object.
    static GameObject* find(const std::string& path) { return Engine::get().find(path); }
    // Loads into the probe at Base/Probe. It catches nothing, so a ContentError reaches the test
    // that expects it.
    void load(const json& j) { loadFields(*probe, j, find); }

    GameObject* base = nullptr;
    GameObject* tower = nullptr;
    GameObject* wing = nullptr;
    FieldProbe* wingProbe = nullptr;
    GameObject* probeObj = nullptr;
    FieldProbe* probe = nullptr;
};

TEST_F(Fields, LoadSetsEveryKind) {
    load(json::parse(R"({
        "type": "FieldProbe",
        "armed": true, "ammo": 250, "speed": 12.5, "range": 1e6, "callsign": "Red 5",
        "size": [2, 3], "offset": [1, -2, 3.5], "tint": [0.5, 0.25, 1, 0.75], "heading": [0, 90, 0],
        "mode": 2, "target": "Base/Tower", "anchor": "Base", "wingman": "Wing",
        "waypoints": ["Base", "Base/Tower", null],
        "slots": [1, 2, 3], "gears": [0.5, 1], "names": ["a", "b"], "points": [[1, 2, 3], [4, 5, 6]]
    })"));
    EXPECT_TRUE(probe->armed);
    EXPECT_EQ(probe->ammo, 250);
    // Exact comparison works because 12.5, like the other fractions used here, has an exact binary
    // form.
    EXPECT_EQ(probe->speed, 12.5f);
    EXPECT_EQ(probe->range, 1e6);
    EXPECT_EQ(probe->callsign, "Red 5");
    EXPECT_EQ(probe->size, Vec2(2, 3));
    EXPECT_EQ(probe->offset, Vec3(1, -2, 3.5f));
    EXPECT_EQ(probe->tint, Color(0.5f, 0.25f, 1, 0.75f));
    // The angle between the two rotations is compared, since building a quaternion from angles
    // leaves small rounding differences in its parts.
    EXPECT_LT(math::angle(probe->heading, math::euler(0, 90, 0)), 1e-2f);  // authored as Euler angles
    EXPECT_EQ(probe->mode, Mode::Attack);
    EXPECT_EQ(probe->target.get(), tower);
    // The path only names an object; the kind of the reference picks the part. "Base" gives its
    // Transform here, as "Wing" gives its FieldProbe below.
    EXPECT_EQ(probe->anchor.get(), &base->transform());
    EXPECT_EQ(probe->wingman.get(), wingProbe);
    // ASSERT rather than EXPECT: a shorter list must end the test before the indexing below.
    ASSERT_EQ(probe->waypoints.size(), 3u);
    EXPECT_EQ(probe->waypoints[0].get(), base);
    EXPECT_EQ(probe->waypoints[1].get(), tower);
    EXPECT_EQ(probe->waypoints[2].get(), nullptr);
    EXPECT_EQ(probe->slots, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(probe->gears, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(probe->names, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(probe->points.size(), 2u);
    EXPECT_EQ(probe->points[1], Vec3(4, 5, 6));
}

TEST_F(Fields, MissingFieldsKeepTheirValues) {
    // Both references are set to something first, so a load that cleared the fields it was not
    // given would show up.
    probe->target = tower;
    probe->waypoints = {Ref<GameObject>(base)};
    // The whole number 5 is accepted by a float field; the reverse, 2.5 for an int, is an error.
    load(json{{"speed", 5}});
    EXPECT_EQ(probe->speed, 5.0f);
    EXPECT_FALSE(probe->armed);
    EXPECT_EQ(probe->ammo, 10);
    EXPECT_EQ(probe->callsign, "none");
    EXPECT_EQ(probe->tint, Color(1, 1, 1, 1));
    EXPECT_EQ(probe->target.get(), tower);
    ASSERT_EQ(probe->waypoints.size(), 1u);
    EXPECT_EQ(probe->waypoints[0].get(), base);
    // An empty object changes nothing: speed stays at 5 from the previous load and does not return
    // to its default of 1.5.
    load(json::object());
    EXPECT_EQ(probe->speed, 5.0f);
}

TEST_F(Fields, NullClearsAReferenceAndAListReplacesTheOldOne) {
    probe->target = tower;
    probe->waypoints = {Ref<GameObject>(base), Ref<GameObject>(tower), Ref<GameObject>(wing)};
    // Four old entries against an empty list in the content: the result must be empty, so loading
    // replaces the list and neither appends nor overwrites in place. The waypoints likewise go
    // from three entries to one.
    probe->slots = {9, 9, 9, 9};
    load(json::parse(R"({"target": null, "waypoints": ["Wing"], "slots": []})"));
    EXPECT_EQ(probe->target.get(), nullptr);
    ASSERT_EQ(probe->waypoints.size(), 1u);
    EXPECT_EQ(probe->waypoints[0].get(), wing);
    EXPECT_TRUE(probe->slots.empty());
}

TEST_F(Fields, AWholeNumberWrittenWithAPointIsAnInt) {
    // The parser stores 3.0 as a floating-point number, so an int field has to look at the value
    // and not only at the JSON number type.
    load(json::parse(R"({"ammo": 3.0})"));
    EXPECT_EQ(probe->ammo, 3);
}

struct BadCase {
    const char* json;
    const char* names;  // what the message must name
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadCase.
// It makes a failing case show its JSON instead of the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.json; }

// Fields brings the object tree and load(); WithParamInterface adds GetParam(), which TEST_P
// needs.
class FieldErrors : public Fields, public ::testing::WithParamInterface<BadCase> {};

TEST_P(FieldErrors, ThrowContentErrorNamingClassAndField) {
    // Parsed outside the try, since only the load is expected to throw a ContentError.
    json j = json::parse(GetParam().json);
    try {
        load(j);
        // Reached only when the load threw nothing. FAIL returns from the test and does not throw,
        // so the handler below never sees it.
        FAIL() << "no error for " << GetParam().json;
    } catch (const ContentError& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().names));
    }
}

// The ammo cases probe the int range in both number forms: 3e10 is parsed as floating point,
// 5000000000 as an integer. In slots, 3000000000 would fit an unsigned 32-bit value but exceeds
// the int limit of 2147483647. The Ghost content appears twice because each case checks one
// substring: first the indexed field, then the missing path.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldErrors,
    ::testing::Values(
        // A value of the wrong kind.
        BadCase{R"({"armed": 1})", "FieldProbe.armed"}, BadCase{R"({"armed": "yes"})", "FieldProbe.armed"},
        BadCase{R"({"ammo": 2.5})", "FieldProbe.ammo"}, BadCase{R"({"ammo": "3"})", "FieldProbe.ammo"},
        BadCase{R"({"ammo": true})", "FieldProbe.ammo"}, BadCase{R"({"ammo": 3e10})", "FieldProbe.ammo"},
        BadCase{R"({"ammo": -3000000000})", "FieldProbe.ammo"}, BadCase{R"({"ammo": 5000000000})", "FieldProbe.ammo"},
        BadCase{R"({"speed": "fast"})", "FieldProbe.speed"}, BadCase{R"({"speed": [1]})", "FieldProbe.speed"},
        BadCase{R"({"range": false})", "FieldProbe.range"}, BadCase{R"({"callsign": 7})", "FieldProbe.callsign"},
        BadCase{R"({"size": [1, 2, 3]})", "FieldProbe.size"}, BadCase{R"({"offset": [1, 2]})", "FieldProbe.offset"},
        BadCase{R"({"offset": [1, "a", 3]})", "FieldProbe.offset"},
        BadCase{R"({"offset": {"x": 1}})", "FieldProbe.offset"}, BadCase{R"({"tint": [1, 1, 1]})", "FieldProbe.tint"},
        BadCase{R"({"heading": [0, 0, 0, 1]})", "FieldProbe.heading"},
        BadCase{R"({"mode": "Attack"})", "FieldProbe.mode"}, BadCase{R"({"target": 5})", "FieldProbe.target"},
        BadCase{R"({"waypoints": "Base"})", "FieldProbe.waypoints"},
        BadCase{R"({"slots": [1, 2.5]})", "FieldProbe.slots"}, BadCase{R"({"slots": [1e12]})", "FieldProbe.slots"},
        BadCase{R"({"slots": [1, 3000000000]})", "FieldProbe.slots"},
        BadCase{R"({"gears": [1, "x"]})", "FieldProbe.gears"}, BadCase{R"({"names": [1]})", "FieldProbe.names"},
        BadCase{R"({"points": [[1, 2]]})", "FieldProbe.points"},
        // An unknown field.
        BadCase{R"({"speeed": 3})", "FieldProbe.speeed"},
        // A reference that names no object, or an object without the referenced kind.
        BadCase{R"({"target": "Nowhere"})", "FieldProbe.target"}, BadCase{R"({"target": "Base/Nope"})", "Base/Nope"},
        BadCase{R"({"wingman": "Base"})", "FieldProbe.wingman"},
        BadCase{R"({"waypoints": ["Base", "Ghost"]})", "FieldProbe.waypoints[1]"},
        BadCase{R"({"waypoints": ["Base", "Ghost"]})", "Ghost"},
        // Not an object of fields at all.
        BadCase{R"([1, 2])", "FieldProbe"}));

TEST_F(Fields, UnknownFieldMessageSaysSo) {
    try {
        // FieldErrors checks only that the field is named; here the message must also give the
        // reason, to set it apart from a value of the wrong kind.
        load(json{{"turbo", 1}});
        FAIL();
    } catch (const ContentError& e) {
        EXPECT_THAT(e.what(), HasSubstr("FieldProbe.turbo"));
        EXPECT_THAT(e.what(), HasSubstr("unknown"));
    }
}

TEST_F(Fields, DumpWritesEveryKindWithReferencesAsPaths) {
    probe->armed = true;
    probe->ammo = -4;
    probe->speed = 0.25f;
    probe->callsign = "Blue";
    probe->offset = {1, 2, 3};
    probe->tint = {0, 0.5f, 1, 1};
    probe->mode = Mode::Cruise;
    probe->target = tower;
    probe->anchor = &base->transform();
    probe->wingman = wingProbe;
    probe->waypoints = {Ref<GameObject>(tower), nullptr};
    probe->gears = {0.5f};
    json d = dumpFields(*probe);
    EXPECT_EQ(d["armed"], true);
    EXPECT_EQ(d["ammo"], -4);
    // The float widens to double without change because 0.25 is exact in binary; a value such as
    // 0.1f would not equal 0.1 here.
    EXPECT_EQ(d["speed"], 0.25);
    EXPECT_EQ(d["callsign"], "Blue");
    EXPECT_EQ(d["offset"], json::parse("[1, 2, 3]"));
    EXPECT_EQ(d["tint"], json::parse("[0, 0.5, 1, 1]"));
    EXPECT_EQ(d["mode"], 1);
    EXPECT_EQ(d["target"], "Base/Tower");
    EXPECT_EQ(d["anchor"], "Base");
    EXPECT_EQ(d["wingman"], "Wing");
    EXPECT_EQ(d["waypoints"], json::parse(R"(["Base/Tower", null])"));
    EXPECT_EQ(d["gears"], json::parse("[0.5]"));
    // Slots was never filled: an empty list is still written as an array, not as null.
    EXPECT_TRUE(d["slots"].is_array());
    // Uses contains() because operator[] on a non-const json adds a null entry for a missing key.
    // The round-trip test loads the dumped form back.
    EXPECT_TRUE(d.contains("heading"));
}

TEST_F(Fields, DumpWritesNullForMissingTargetsAndNonFiniteNumbers) {
    GameObject* doomed = make("Doomed");
    probe->target = doomed;
    probe->waypoints = {Ref<GameObject>(doomed), Ref<GameObject>(base)};
    destroy(doomed);
    // The frame step follows destroy() so that the removal has gone through before the dump reads
    // the two references.
    stepFrame();
    // JSON has no NaN or infinity. The checks below look at the json values themselves, before
    // they become text, so the nulls must come from dumpFields and not from the library's text
    // output.
    probe->speed = std::numeric_limits<float>::quiet_NaN();
    probe->range = std::numeric_limits<double>::infinity();
    // Only the bad component turns into null; the array keeps its length, so the other numbers
    // keep their positions.
    probe->offset = {1, std::nanf(""), 3};
    probe->gears = {1, std::numeric_limits<float>::quiet_NaN()};
    json d = dumpFields(*probe);
    EXPECT_TRUE(d["target"].is_null());
    // Anchor was never set, and dumps the same way as a reference whose target is gone.
    EXPECT_TRUE(d["anchor"].is_null());
    EXPECT_EQ(d["waypoints"], json::parse(R"([null, "Base"])"));
    EXPECT_TRUE(d["speed"].is_null());
    EXPECT_TRUE(d["range"].is_null());
    EXPECT_EQ(d["offset"], json::parse("[1, null, 3]"));
    EXPECT_EQ(d["gears"], json::parse("[1, null]"));
    // Still valid JSON text.
    EXPECT_TRUE(json::accept(d.dump()));
}

TEST_F(Fields, ADumpLoadsBackIntoTheSameValues) {
    load(json::parse(R"({
        "armed": true, "ammo": 7, "speed": 3.25, "range": 0.5, "callsign": "X", "size": [4, 5],
        "offset": [1, 2, 3], "tint": [0.5, 0.5, 0.5, 1], "mode": 1, "target": "Base/Tower", "anchor": "Base",
        "wingman": "Wing", "waypoints": ["Wing", null], "slots": [3], "gears": [0.75], "names": ["n"],
        "points": [[0, 1, 0]]
    })"));
    json d = dumpFields(*probe);
    // Wing now holds two FieldProbes. Both are written as the path "Wing", so the comparison below
    // does not depend on which one the loaded wingman refers to.
    FieldProbe* other = wing->AddComponent<FieldProbe>();
    loadFields(*other, d, find);
    // Comparing the dumped text covers every visited field at once, including heading, which the
    // content above leaves at its default.
    EXPECT_EQ(dumpFields(*other).dump(), dumpFields(*probe).dump());
}

// One field of each use.
class UseProbe : public Component {
    AERO_COMPONENT(UseProbe)
public:
    float authored = 1.0f, setting = 2.0f, state = 3.0f;
    std::vector<float> samples{1.0f, 2.0f};

    // A field listed without a use counts as Authored, as the Use::Authored dump below shows.
    void fields(FieldVisitor& v) override {
        v.field("authored", authored);
        v.field("setting", setting, Use::Setting);
        v.field("state", state, Use::State);
        // The count is a local copy worked out on each visit. Loading 9 into it writes to the copy
        // and is then lost, so samples keeps its two entries and the next dump gives 2.
        int count = static_cast<int>(samples.size());
        v.field("sampleCount", count, Use::Derived);
    }
};

TEST_F(Fields, ContentSetsFieldsOfEveryUseAndADumpOfOneUseHoldsOnlyThose) {
    auto* p = make("Uses")->AddComponent<UseProbe>();
    // Content may name a field of any use, even the derived one: the load accepts sampleCount
    // without an error although the value does not last.
    loadFields(*p, json{{"authored", 5}, {"setting", 6}, {"state", 7}, {"sampleCount", 9}}, find);
    // With no use given, the dump holds all four fields.
    EXPECT_EQ(dumpFields(*p),
              json({{"authored", 5.0}, {"setting", 6.0}, {"state", 7.0}, {"sampleCount", 2}}));
    EXPECT_EQ(dumpFields(*p, Use::Authored), json({{"authored", 5.0}}));
    EXPECT_EQ(dumpFields(*p, Use::Setting), json({{"setting", 6.0}}));
    EXPECT_EQ(dumpFields(*p, Use::State), json({{"state", 7.0}}));
    EXPECT_EQ(dumpFields(*p, Use::Derived), json({{"sampleCount", 2}}));
}

// Base sits at x = 10, turned 90 degrees about y, which swings the probe's local (0, 0, 2) round
// to (2, 0, 0). The world position is therefore (12, 0, 0), showing that the item reports world
// and not local values.
TEST_F(Fields, DumpItemDescribesTheComponentAndItsObject) {
    base->transform().localPosition = {10, 0, 0};
    base->transform().localRotation = math::euler(0, 90, 0);
    probeObj->transform().localPosition = {0, 0, 2};
    probeObj->transform().localRotation = math::euler(-30, 0, 0);
    // Disabling the component affects "enabled" only; "active" stays true because it concerns the
    // object.
    probe->setEnabled(false);
    probe->ammo = 3;
    json item = dumpItem(*probe);
    EXPECT_EQ(item["path"], "Base/Probe");
    EXPECT_EQ(item["active"], true);
    EXPECT_EQ(item["enabled"], false);
    ASSERT_EQ(item["position"].size(), 3u);
    EXPECT_NEAR(item["position"][0].get<double>(), 12.0, 1e-4);
    EXPECT_NEAR(item["position"][1].get<double>(), 0.0, 1e-4);
    EXPECT_NEAR(item["position"][2].get<double>(), 0.0, 1e-4);
    ASSERT_EQ(item["euler"].size(), 3u);
    // The pitch was set to -30 and comes out as 330, the same turn written as a positive angle.
    EXPECT_NEAR(item["euler"][0].get<double>(), 330.0, 1e-2);
    EXPECT_NEAR(item["euler"][1].get<double>(), 90.0, 1e-2);
    EXPECT_NEAR(item["euler"][2].get<double>(), 0.0, 1e-2);
    EXPECT_EQ(item["fields"], dumpFields(*probe));
    EXPECT_EQ(item["fields"]["ammo"], 3);

    // "active" is the object's place in the live hierarchy, not its own flag.
    base->SetActive(false);
    EXPECT_EQ(dumpItem(*probe)["active"], false);
    EXPECT_EQ(probeObj->activeSelf(), true);
}

// Components refer to one another both ways, so a header can only declare the
// other class: holding, copying and clearing such a reference must compile
// without its definition (which appears in no file here).
class DefinedNowhere;
class HoldsForwardRefs : public Component {
    AERO_COMPONENT(HoldsForwardRefs)
public:
    Ref<DefinedNowhere> one;
    // The braces hold a size, not an element: 2 does not convert to a Ref, so the vector starts
    // with two empty references.
    std::vector<Ref<DefinedNowhere>> many{2};
};

TEST_F(Fields, AReferenceToAForwardDeclaredClassCompilesAndCopies) {
    GameObject* t = makeTemplate("T");
    t->AddComponent<HoldsForwardRefs>();
    // Instantiating the template copies the component, which makes the compiler build the copying
    // code for both members while DefinedNowhere is still incomplete.
    GameObject* copy = instantiate(*t);
    auto* h = copy->GetComponent<HoldsForwardRefs>();
    ASSERT_NE(h, nullptr);
    h->one.reset();
    EXPECT_EQ(h->one.object(), nullptr);
    EXPECT_EQ(h->many.size(), 2u);
}

TEST_F(Fields, AReferencePathPicksThePartOfItsOwnKind) {
    EXPECT_EQ(pickTarget(*wing, &refAccepts<GameObject>), wing);
    EXPECT_EQ(pickTarget(*wing, &refAccepts<Transform>), &wing->transform());
    EXPECT_EQ(pickTarget(*wing, &refAccepts<FieldProbe>), wingProbe);
    // Asking for the general Component yields the FieldProbe and not the Transform.
    EXPECT_EQ(pickTarget(*wing, &refAccepts<Component>), wingProbe);
    // Base has no FieldProbe, so nothing is picked; FieldErrors expects an error for a wingman
    // given that same path.
    EXPECT_EQ(pickTarget(*base, &refAccepts<FieldProbe>), nullptr);
}

TEST_F(Fields, PathOfNamesObjectsTransformsAndComponents) {
    EXPECT_EQ(pathOf(tower), "Base/Tower");
    // A transform or component has the path of its object, so a path alone does not say which part
    // is meant; the kind of the reference settles that on loading.
    EXPECT_EQ(pathOf(&tower->transform()), "Base/Tower");
    EXPECT_EQ(pathOf(probe), "Base/Probe");
    // A null pointer gives an empty string here, whereas a dump writes an empty reference as JSON
    // null.
    EXPECT_EQ(pathOf(nullptr), "");
}

}  // namespace
}  // namespace aero::test
