#pragma once
// Shared ground for the engine tests: a fixture that starts and ends every test
// from a clean engine, and small components that write each hook they receive
// into one log, so that a test can read back exactly what ran and in which order.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"

namespace aero::test {

// Every recorded hook call, in order, as "label:hook".
inline std::vector<std::string>& hookLog() {
    static std::vector<std::string> log;
    return log;
}

inline void record(const std::string& label, std::string_view hook) {
    hookLog().push_back(label + ":" + std::string(hook));
}

// Records each of its hooks under its label, and runs the test's action for a
// hook ("awake", "update", ...) right after recording it. Copies (instantiate)
// keep the label and the actions.
class Recorder : public Component {
    AERO_COMPONENT(Recorder)
public:
    std::string label = "rec";
    std::map<std::string, std::function<void(Recorder&)>, std::less<>> on;

    void awake() override { hook("awake"); }
    void onEnable() override { hook("onEnable"); }
    void onDisable() override { hook("onDisable"); }
    void start() override { hook("start"); }
    void update() override { hook("update"); }
    void lateUpdate() override { hook("lateUpdate"); }
    void fixedUpdate() override { hook("fixedUpdate"); }
    void onDestroy() override { hook("onDestroy"); }

private:
    void hook(std::string_view name) {
        record(label, name);
        if (auto it = on.find(name); it != on.end() && it->second) {
            auto action = it->second;  // the action may replace itself
            action(*this);
        }
    }
};

// Counts frame hooks only, for tests that care about how often they ran.
class Counter : public Component {
    AERO_COMPONENT(Counter)
public:
    int starts = 0, updates = 0, lateUpdates = 0, fixedUpdates = 0;
    float lastFixedDelta = -1.0f;
    void start() override { ++starts; }
    void update() override { ++updates; }
    void lateUpdate() override { ++lateUpdates; }
    void fixedUpdate() override {
        ++fixedUpdates;
        lastFixedDelta = Time::deltaTime;
    }
};

// A system that records its steps into the same log.
class RecordingSystem : public EngineSystem {
public:
    int fixedSteps = 0;
    float lastDt = -1.0f;
    void fixedStep(float dt) override {
        ++fixedSteps;
        lastDt = dt;
        record("system", "fixedStep");
    }
    void frameEnd() override { record("system", "frameEnd"); }
};

// Names the cases of a table after the `name` of each row.
struct ByName {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& row) const {
        std::string n = row.param.name;
        for (char& ch : n)
            if (!(std::isalnum(static_cast<unsigned char>(ch)))) ch = '_';
        return n;
    }
};

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetStatics();
        hookLog().clear();
    }
    void TearDown() override {
        resetStatics();
        hookLog().clear();
    }

    static Engine& engine() { return Engine::get(); }
    static GameObject* make(std::string name, GameObject* parent = nullptr) {
        return Engine::get().createObject(std::move(name), parent ? &parent->transform() : nullptr);
    }
    static GameObject* makeTemplate(std::string name, GameObject* parent = nullptr) {
        return Engine::get().createTemplate(std::move(name), parent ? &parent->transform() : nullptr);
    }
    static Recorder* rec(GameObject* obj, std::string label) {
        auto c = std::make_unique<Recorder>();
        c->label = std::move(label);
        return static_cast<Recorder*>(obj->addComponent(std::move(c)));
    }
    // A recorder that is disabled before it reaches its object.
    static Recorder* disabledRec(GameObject* obj, std::string label) {
        auto c = std::make_unique<Recorder>();
        c->label = std::move(label);
        c->setEnabled(false);
        return static_cast<Recorder*>(obj->addComponent(std::move(c)));
    }

    static std::vector<std::string>& log() { return hookLog(); }
    static void clearLog() { hookLog().clear(); }
    // The hooks one label received, in order, without the label.
    static std::vector<std::string> hooksOf(const std::string& label) {
        std::vector<std::string> out;
        const std::string prefix = label + ":";
        for (auto& e : hookLog())
            if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(prefix.size()));
        return out;
    }
    // How many times one label received one hook.
    static int count(const std::string& label, std::string_view hook) {
        int n = 0;
        for (auto& h : hooksOf(label))
            if (h == hook) ++n;
        return n;
    }

    static constexpr float kFrame = 0.02f;
    static void stepFrame(float dt = kFrame) { Engine::get().step(dt); }
    static void runFrames(int n, float dt = kFrame) { Engine::get().run(n, dt); }
};

}  // namespace aero::test
