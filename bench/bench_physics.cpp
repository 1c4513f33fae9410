// Ray casts against island-sized terrain: a 512 x 512 heightfield 60,000 units across.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Statics.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace {

using namespace aero;

// Times batches of 1,000 rays against one rolling heightfield, once steeply downwards and once
// nearly level. buildTerrain() must run first, as it resets the engine and installs the collider.
// The rays are drawn before the timed loop, so random numbers and trigonometry cost nothing there,
// and each iteration casts the same batch.
constexpr int kSamples = 512;
constexpr float kSize = 60000.0f;
constexpr int kRays = 1000;

void buildTerrain() {
    resetStatics();
    GameObject* t = Engine::get().createObject("Terrain");
    // Half the size back on both axes centres the terrain on the origin, from -30,000 to 30,000.
    t->transform().localPosition = Vec3(-kSize / 2, 0, -kSize / 2);
    std::vector<float> h(static_cast<std::size_t>(kSamples) * kSamples);
    for (int j = 0; j < kSamples; ++j)
        for (int i = 0; i < kSamples; ++i)
            h[static_cast<std::size_t>(j) * kSamples + i] =
                300.0f * std::sin(i * 0.05f) * std::cos(j * 0.043f) + 80.0f * std::sin(i * 0.31f + j * 0.17f) + 200.0f;
    // 512 samples have 511 gaps between them, so the spacing is 60,000 / 511, about 117.4 units.
    t->AddComponent<HeightfieldCollider>()->setHeights(kSamples, kSamples, kSize / (kSamples - 1), std::move(h));
    // No engine step runs here, so the moved transform is handed to physics explicitly before the
    // first cast.
    Physics::syncTransforms();
}

struct Cast {
    Vec3 origin, direction;
    float length;
};

// Straight down from altitude: the aiming rays of the game.
void BM_RaycastHeightfield(benchmark::State& state) {
    buildTerrain();
    std::vector<Cast> rays;
    // Heights lie within 200 ± 380, so -180 to 580. A ray from 2,000 drifts at most 0.2 * 2,180 =
    // 436 units per axis before passing the lowest point, inside the 1,000-unit margin to the
    // edge.
    for (int i = 0; i < kRays; ++i)
        rays.push_back({Vec3(Random::range(-29000.0f, 29000.0f), 2000.0f, Random::range(-29000.0f, 29000.0f)),
                        glm::normalize(Vec3(Random::range(-0.2f, 0.2f), -1.0f, Random::range(-0.2f, 0.2f))), 5000.0f});
    int hits = 0;
    for (auto _ : state) {
        // Restarted each pass, so the counter reports one batch, 0 to 1,000.
        hits = 0;
        RaycastHit hit;
        for (const Cast& r : rays) hits += Physics::raycast(r.origin, r.direction, r.length, Physics::kAllLayers, &hit);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kRays);
    resetStatics();
}
BENCHMARK(BM_RaycastHeightfield)->Unit(benchmark::kMicrosecond);

// Long rays skimming the hills: the worst case for the grid walk.
void BM_RaycastHeightfieldGrazing(benchmark::State& state) {
    buildTerrain();
    std::vector<Cast> rays;
    // Starting at 600 clears the highest possible hill, 580. Over 8,000 units a ray sinks about
    // 400, to roughly the mean height of 200, and stays within 28,000 of the centre on each axis.
    for (int i = 0; i < kRays; ++i) {
        float a = Random::range(0.0f, 6.2831853f);
        rays.push_back({Vec3(Random::range(-20000.0f, 20000.0f), 600.0f, Random::range(-20000.0f, 20000.0f)),
                        glm::normalize(Vec3(std::cos(a), -0.05f, std::sin(a))), 8000.0f});
    }
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        RaycastHit hit;
        for (const Cast& r : rays) hits += Physics::raycast(r.origin, r.direction, r.length, Physics::kAllLayers, &hit);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kRays);
    resetStatics();
}
BENCHMARK(BM_RaycastHeightfieldGrazing)->Unit(benchmark::kMicrosecond);

}  // namespace
