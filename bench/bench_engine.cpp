// Engine costs: a frame of many updating objects, and copying a template.

#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Statics.h"

namespace {

using namespace aero;

// Times two engine costs: stepping 10,000 objects that each do one small update, and instantiating
// a 50-object template whose components refer to each other. Engine::get() hands out one shared
// engine, so each benchmark calls resetStatics() before building its scene and again at the end,
// which keeps one run's objects out of the next.
class Spinner final : public Component {
    AERO_COMPONENT(Spinner)
public:
    float angle = 0.0f;
    void update() override { angle += 90.0f * Time::deltaTime; }
    void fields(FieldVisitor& v) override { v.field("angle", angle); }
};

void BM_FrameTenThousandObjects(benchmark::State& state) {
    resetStatics();
    Engine& e = Engine::get();
    for (int i = 0; i < 10000; ++i) e.createObject("obj")->AddComponent<Spinner>();
    // Left untimed so that first-frame work stays out of the average.
    e.step(1.0f / 60.0f);  // starts
    for (auto _ : state) e.step(1.0f / 60.0f);
    // Counts object updates, so the reported rate is objects per second, not frames.
    state.SetItemsProcessed(state.iterations() * 10000);
    resetStatics();
}
BENCHMARK(BM_FrameTenThousandObjects)->Unit(benchmark::kMicrosecond);

// A template of 50 objects: a root with 7 branches of 7 leaves, each with a
// component that references its parent's component.
class Linked final : public Component {
    AERO_COMPONENT(Linked)
public:
    Ref<Linked> up;
    Ref<Transform> root;
    void fields(FieldVisitor& v) override {
        v.field("up", up);
        v.field("root", root);
    }
};

void BM_InstantiateFiftyObjectTemplate(benchmark::State& state) {
    resetStatics();
    Engine& e = Engine::get();
    GameObject* tmpl = e.createTemplate("tmpl");
    auto* rootLink = tmpl->AddComponent<Linked>();
    for (int b = 0; b < 7; ++b) {
        GameObject* branch = e.createTemplate("branch", &tmpl->transform());
        auto* bl = branch->AddComponent<Linked>();
        bl->up = rootLink;
        bl->root = &tmpl->transform();
        // Six leaves a branch give 1 root + 7 branches + 7 * 6 leaves = 50 objects.
        for (int l = 0; l < 6; ++l) {
            GameObject* leaf = e.createTemplate("leaf", &branch->transform());
            auto* ll = leaf->AddComponent<Linked>();
            ll->up = bl;
            ll->root = &tmpl->transform();
        }
    }
    GameObject* world = e.createObject("world");
    for (auto _ : state) {
        GameObject* copy = e.instantiate(*tmpl, &world->transform());
        benchmark::DoNotOptimize(copy);
        // Destroying is untimed but done every pass; otherwise copies would pile up under world
        // and change what is measured.
        state.PauseTiming();
        e.destroyImmediate(copy);
        state.ResumeTiming();
    }
    resetStatics();
}
BENCHMARK(BM_InstantiateFiftyObjectTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
