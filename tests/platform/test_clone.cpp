// Copies of every registered component class, engine and game alike: each
// authored field travels with a copy, run-time state starts as in a new
// component, and what a component keeps beside its fields is the copy's own.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/math/Math.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/toolkit/Sprite.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

using nlohmann::json;
using UseTest = bool (*)(Use);

bool isState(Use u) {
    return u == Use::State;
}

// Fields whose values must parse, set from content instead of changed blindly.
const json kOverrides = json::parse(R"({
    "SpriteAnimator": {"clips": ["blink 8 loop 10 11 12"]},
    "CircleProgressbar": {"colorStops": [0.5, 0.25, 0.75, 1.0], "progress": 0.5}
})");

// Gives every field of the chosen uses a value other than its own: flips
// bools, moves numbers, extends strings and lists, and points references at
// the zoo (an object holding one component of every class).
class Mutator final : public FieldVisitor {
public:
    Mutator(UseTest which, GameObject& zoo, const json& skip) : which_(which), zoo_(zoo), skip_(skip) {}

protected:
    void visit(std::string_view n, bool& v, Use u) override {
        if (wanted(n, u)) v = !v;
    }
    void visit(std::string_view n, int& v, Use u) override {
        if (wanted(n, u)) v = v == 0 ? 1 : 0;  // stays inside every enumeration
    }
    void visit(std::string_view n, float& v, Use u) override {
        if (wanted(n, u)) v += 1.5f;
    }
    void visit(std::string_view n, double& v, Use u) override {
        if (wanted(n, u)) v += 1.5;
    }
    void visit(std::string_view n, std::string& v, Use u) override {
        if (wanted(n, u)) v += "x";
    }
    void visit(std::string_view n, Vec2& v, Use u) override {
        if (wanted(n, u)) v += 1.5f;
    }
    void visit(std::string_view n, Vec3& v, Use u) override {
        if (wanted(n, u)) v += 1.5f;
    }
    void visit(std::string_view n, Vec4& v, Use u) override {
        if (wanted(n, u)) v += 0.25f;
    }
    void visit(std::string_view n, Quat& v, Use u) override {
        if (wanted(n, u)) v = v * math::euler(10.0f, 20.0f, 30.0f);
    }
    void visit(std::string_view n, RefBase& r, RefAccepts accepts, Use u) override {
        if (wanted(n, u)) r.reset(pickTarget(zoo_, accepts));
    }
    void visit(std::string_view n, std::vector<int>& v, Use u) override {
        if (wanted(n, u)) v.push_back(7);
    }
    void visit(std::string_view n, std::vector<float>& v, Use u) override {
        if (wanted(n, u)) v.push_back(0.5f);
    }
    void visit(std::string_view n, std::vector<std::string>& v, Use u) override {
        if (wanted(n, u)) v.push_back("x");
    }
    void visit(std::string_view n, std::vector<Vec3>& v, Use u) override {
        if (wanted(n, u)) v.emplace_back(1.0f, 2.0f, 3.0f);
    }
    void visitRefs(std::string_view n, std::size_t& size, const std::function<RefBase&(std::size_t)>& at,
                   const std::function<void(std::size_t)>& resize, RefAccepts accepts, Use u) override {
        if (!wanted(n, u)) return;
        resize(size + 1);
        at(size).reset(pickTarget(zoo_, accepts));
        ++size;
    }

private:
    bool wanted(std::string_view n, Use u) const { return which_(u) && !skip_.contains(std::string(n)); }
    UseTest which_;
    GameObject& zoo_;
    const json& skip_;
};

json fieldsOf(Component& c, UseTest which) {
    json out = json::object();
    for (Use u : {Use::Authored, Use::Setting, Use::State, Use::Derived})
        if (which(u)) out.update(dumpFields(c, u));
    return out;
}

class CloneEveryComponent : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        zoo = makeTemplate("Zoo");
        for (const std::string& type : types) zoo->addComponent(ComponentRegistry::get().create(type));
    }

    // A template holding one component of the class, its fields of the chosen
    // uses changed; each field that kept its default value is reported.
    Component& subject(const std::string& type, UseTest which) {
        GameObject* obj = makeTemplate("Subject");
        Component& c = *obj->addComponent(ComponentRegistry::get().create(type));
        const json overrides = kOverrides.value(type, json::object());
        Mutator m(which, *zoo, overrides);
        c.fields(m);
        if (which(Use::Authored) && !overrides.empty()) loadFields(c, overrides, nullptr);
        const json before = fieldsOf(*fresh(type), which), after = fieldsOf(c, which);
        for (auto it = before.begin(); it != before.end(); ++it)
            EXPECT_NE(after.at(it.key()), it.value()) << type << "." << it.key() << " kept its default value";
        return c;
    }
    // The copy instantiate makes, without waking it.
    static Component& copyOf(Component& c) {
        GameObject* copy = engine().instantiateTemplate(c.gameObject());
        return *copy->components().front();
    }
    static std::unique_ptr<Component> fresh(const std::string& type) {
        return ComponentRegistry::get().create(type);
    }

    const std::vector<std::string> types = ComponentRegistry::get().names();
    GameObject* zoo = nullptr;
};

TEST_F(CloneEveryComponent, TheRegistryListsEngineAndGameClasses) {
    for (const char* type : {"Camera", "Sprite", "Rigidbody", "Aircraft", "GameControl", "Weapon"})
        EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;
    EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));
}

TEST_F(CloneEveryComponent, ACopyKeepsEveryAuthoredField) {
    for (const std::string& type : types) {
        SCOPED_TRACE(type);
        Component& original = subject(type, &copied);
        Component& copy = copyOf(original);
        EXPECT_EQ(copy.typeName(), type);
        EXPECT_EQ(fieldsOf(copy, &copied), fieldsOf(original, &copied));
    }
}

TEST_F(CloneEveryComponent, ACopyStartsItsRunTimeStateAsANewComponent) {
    int withState = 0;
    for (const std::string& type : types) {
        SCOPED_TRACE(type);
        Component& original = subject(type, &isState);
        if (fieldsOf(original, &isState).empty()) continue;
        ++withState;
        EXPECT_EQ(fieldsOf(copyOf(original), &isState), fieldsOf(*fresh(type), &isState));
    }
    EXPECT_GT(withState, 10) << "engine and game classes mark their state";
}

// Authored values, run-time state and members beside the fields, one of each kind.
class Gauge : public Component {
    AERO_COMPONENT(Gauge)
public:
    float scale = 1.0f;
    Ref<GameObject> needle;
    float reading = 0.0f;
    Ref<GameObject> watching;
    std::vector<float> history{0.0f};
    Fresh<std::vector<int>> cache;
    Fresh<std::function<void(Gauge&)>> onRead;
    int notes = 0;  // beside the fields, copied as is

    void fields(FieldVisitor& v) override {
        v.field("scale", scale);
        v.field("needle", needle);
        v.field("reading", reading, Use::State);
        v.field("watching", watching, Use::State);
        v.field("history", history, Use::State);
    }
};

TEST_F(CloneEveryComponent, AuthoredValuesTravelStateAndFreshMembersStartNew) {
    GameObject* dial = make("Dial");
    GameObject* needle = make("Needle", dial);
    auto* g = dial->AddComponent<Gauge>();
    g->scale = 2.0f;
    g->needle = needle;
    g->reading = 42.0f;
    g->watching = dial;
    g->history = {1.0f, 2.0f};
    g->cache = {1, 2, 3};
    int reads = 0;
    g->onRead = [&](Gauge&) { ++reads; };
    g->notes = 5;

    GameObject* copy = instantiate(*dial);
    auto* c = copy->GetComponent<Gauge>();
    Transform* copiedNeedle = copy->transform().Find("Needle");
    ASSERT_NE(copiedNeedle, nullptr);
    EXPECT_EQ(c->scale, 2.0f);
    EXPECT_EQ(c->needle.get(), &copiedNeedle->gameObject());
    EXPECT_EQ(c->notes, 5);
    EXPECT_EQ(c->reading, 0.0f);
    EXPECT_EQ(c->watching.get(), nullptr);
    EXPECT_EQ(c->history, std::vector<float>{0.0f});
    EXPECT_TRUE(c->cache.empty());
    EXPECT_FALSE(c->onRead);
    // The original keeps everything, and its callback can still be read out and called.
    EXPECT_EQ(g->cache, (std::vector<int>{1, 2, 3}));
    std::function<void(Gauge&)> read = g->onRead;
    read(*g);
    EXPECT_EQ(reads, 1);
}

// What a renderer keeps beside its fields (its place among the renderers, its
// generated mesh) is its own; the shared material and sprite collection stay shared.
TEST_F(CloneEveryComponent, ALiveCopyRegistersAndBuildsOnItsOwn) {
    GameObject* a = make("A");
    const auto box = primitives::box();
    a->AddComponent<MeshRenderer>(box, nullptr);
    auto* sprite = make("S")->AddComponent<Sprite>();
    sprite->spriteId = 0;  // the white square
    const Mesh* builtBefore = &sprite->mesh();
    GameObject* copy = instantiate(*a);
    auto* spriteCopy = instantiate(sprite->gameObject())->GetComponent<Sprite>();

    auto count = [](const Renderer* r) {
        return std::count(Renderer::all().begin(), Renderer::all().end(), r);
    };
    EXPECT_EQ(count(copy->GetComponent<MeshRenderer>()), 1);
    engine().destroyImmediate(a);
    EXPECT_EQ(count(copy->GetComponent<MeshRenderer>()), 1) << "the original left the list without the copy";
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->mesh, box);

    EXPECT_NE(&spriteCopy->mesh(), builtBefore);
    EXPECT_EQ(&spriteCopy->collection(), &sprite->collection());
    EXPECT_EQ(spriteCopy->sharedMaterial, sprite->sharedMaterial);
    spriteCopy->color = {1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(spriteCopy->mesh().colors().front(), spriteCopy->color);
    EXPECT_EQ(sprite->mesh().colors().front(), Color(1.0f)) << "the original keeps its own mesh";
}

}  // namespace
}  // namespace aero::test
