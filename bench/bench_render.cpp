// Renderer costs: CPU culling of many renderers (what every headless frame
// pays), and whole frames at 1280x720 through the GL backend with 200,000
// triangles and 500 interface quads (run under xvfb-run; skipped without a
// display). Counters: drawCalls and triangles per frame; items_per_second is
// frames per second.

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Statics.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GlSurface.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"

namespace {

using namespace aero;

// Times the CPU visibility pass on its own and whole frames drawn to a GL window. Both benchmarks
// share buildScene(), which sets a perspective camera over ground tiles and an orthographic one
// over interface quads, kept apart by this layer number. The scene goes into the shared engine, so
// resetStatics() has to come before it, and the GL run installs its backend before building.
constexpr int kUiLayer = 5;

// A world camera over a field of `meshes` ground tiles of `cells`² squares each,
// and an interface camera with `quads` textured transparent quads.
void buildScene(int meshes, int cells, int quads) {
    Engine& e = Engine::get();
    Input::screenSize = {1280, 720};
    GameObject* camObj = e.createObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform().setPosition({0, 30, -60});
    camObj->transform().LookAt({0, 0, 60});
    auto* cam = camObj->AddComponent<Camera>();
    cam->farClipPlane = 800;
    // Every layer but the interface one; the second camera's mask is the exact opposite, so no
    // quad is drawn twice.
    cam->cullingMask = ~(1 << kUiLayer);
    e.createObject("Sun")->AddComponent<Light>()->transform().setRotation(math::euler(50, 30, 0));
    auto* curve = e.createObject("World")->AddComponent<CurvedWorld>();
    curve->bendSize = {-5.0f, 0, -5.0f};
    curve->fogStart = 100;
    curve->fogEnd = 400;

    auto tile = primitives::plane({20, 20}, cells);
    // Columns of a near-square grid, rounded up so that all tiles fit: 1,000 meshes give 32
    // columns, 10,000 give 100.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(meshes))));
    for (int i = 0; i < meshes; ++i) {
        GameObject* o = e.createObject(fmt::format("Tile{}", i));
        // Columns are centred on x = 0 and rows run away from z = 0. With 10,000 tiles the last
        // row is at z = 1,980, far beyond the clip distance of 800, so culling has tiles to reject
        // as well as keep.
        o->transform().setPosition({(static_cast<float>(i % side) - side / 2.0f) * 20.0f, 0.0f,
                                    static_cast<float>(i / side) * 20.0f});
        // The mesh is shared but each tile owns its material, even though the colours repeat every
        // 100 tiles.
        auto mat =
            std::make_shared<Material>(Color(0.3f + 0.005f * static_cast<float>(i % 100), 0.6f, 0.3f, 1.0f));
        o->AddComponent<MeshRenderer>(tile, mat);
    }

    GameObject* uiObj = e.createObject("Interface Camera");
    uiObj->transform().setPosition({0, 0, -10});
    auto* ui = uiObj->AddComponent<Camera>();
    ui->orthographic = true;
    ui->orthographicSize = 360;
    ui->depth = 1;
    // Clearing depth alone keeps the world image and stops its depth from hiding the quads.
    ui->clearFlags = CameraClearFlags::DepthOnly;
    ui->cullingMask = 1 << kUiLayer;
    auto tex = std::make_shared<Texture>(64, 64, glm::u8vec4(255));
    auto quad = primitives::quad({40, 24});
    for (int i = 0; i < quads; ++i) {
        GameObject* o = e.createObject(fmt::format("Quad{}", i));
        o->layer = kUiLayer;
        // 25 columns run from x = -600 to 600; 500 quads fill 20 rows from y = -340 to 306. Depth
        // cycles through 0 to 6, so neighbours in a row differ.
        o->transform().setPosition({-600.0f + static_cast<float>(i % 25) * 50.0f,
                                    -340.0f + static_cast<float>(i / 25) * 34.0f, static_cast<float>(i % 7)});
        auto mat = std::make_shared<Material>(Color(1, 1, 1, 0.8f));
        mat->texture = tex;
        mat->lit = false;
        mat->transparent = true;
        mat->vertexColors = true;
        o->AddComponent<MeshRenderer>(quad, mat);
    }
}

void BM_RenderCullingHeadless(benchmark::State& state) {
    resetStatics();
    // One cell per tile keeps the geometry tiny, since only the number of renderers matters here.
    buildScene(static_cast<int>(state.range(0)), 1, 500);
    Engine::get().step(1.0f / 60.0f);
    RenderSystem& rs = RenderSystem::ensure();
    for (auto _ : state) rs.updateVisibility();
    // The 500 quads are renderers too, so they count beside the tiles.
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 500));
    resetStatics();
}
BENCHMARK(BM_RenderCullingHeadless)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RenderFrameGl(benchmark::State& state) {
    resetStatics();
    GlSurface::Options so;
    so.hidden = false;
    // With vsync on, swap() could wait for the display and the result would show its refresh rate.
    so.vsync = false;
    std::string error;
    auto surface = GlSurface::open(so, error);
    if (!surface) {
        state.SkipWithError(("no GL window: " + error).c_str());
        return;
    }
    {
        // Lives in the inner block so that this reference is dropped before the surface, which was
        // opened first and closes last.
        auto backend = std::make_shared<GlBackend>();
        RenderSystem::setBackend(backend);
        // 100 tiles of 32x32 cells, two triangles a cell: 204,800 triangles.
        buildScene(100, 32, 500);
        Engine& e = Engine::get();
        e.step(1.0f / 60.0f);
        surface->swap();
        for (auto _ : state) {
            e.step(1.0f / 60.0f);
            surface->swap();
        }
        state.SetItemsProcessed(state.iterations());
        state.counters["drawCalls"] = backend->stats().drawCalls;
        state.counters["triangles"] = static_cast<double>(backend->stats().triangles);
        // Drops the render system's reference while the window is still open.
        RenderSystem::setBackend(nullptr);
        resetStatics();
    }
}
// Wall time is used because CPU time of this thread would miss waiting on the driver or GPU.
BENCHMARK(BM_RenderFrameGl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
