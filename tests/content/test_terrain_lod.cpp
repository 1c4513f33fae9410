// The terrain's levels of detail: a chunk shows the level its distance asks for, builds a level's
// mesh when it is first shown and drops the meshes of levels two or more steps away; the island
// world starts with one level a chunk, fine near the camera and coarse far off.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "content/FlightScene.h"
#include "content/TerrainLod.h"
#include "flight/GameControl.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "shell/Main.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

using content::TerrainLod;

class TerrainLevels : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* chunk = Engine::get().createObject("Chunk");
        lod = chunk->AddComponent<TerrainLod>();
        lod->distances = {100.0f, 200.0f, 400.0f};
        lod->halfSize = {50.0f, 50.0f};
        for (int i = 0; i < 4; ++i) {
            auto* r = Engine::get().createObject("LOD", &chunk->transform())->AddComponent<MeshRenderer>();
            r->setEnabled(false);
            lod->levels.emplace_back(r);
        }
        lod->levelMesh = [this](int level) {
            ++builds[level];
            return primitives::box(Vec3(1.0f));
        };
    }
    // Which levels hold a mesh, as "0-1-" for levels 0 and 1.
    std::string held() const {
        std::string s;
        for (const auto& r : lod->levels) s += r->mesh ? std::to_string(&r - &lod->levels[0]) : "-";
        return s;
    }
    int shown() const {
        int n = -1;
        for (std::size_t i = 0; i < lod->levels.size(); ++i)
            if (lod->levels[i]->enabled()) n = n < 0 ? static_cast<int>(i) : 99;
        return n;
    }
    TerrainLod* lod = nullptr;
    std::map<int, int> builds;
};

TEST_F(TerrainLevels, ALevelIsBuiltWhenFirstShownAndDroppedTwoStepsAway) {
    struct Step {
        float distance;  // from the chunk's edge
        int level;
        const char* held;
    };
    const Step steps[] = {
        {20.0f, 0, "0---"},   // near: the finest level, built now
        {150.0f, 1, "01--"},  // one step away: the finest stays for a turn back
        {30.0f, 0, "01--"},   // and is shown again without a new build
        {500.0f, 3, "---3"},  // far: every level two or more steps away goes
        {300.0f, 2, "--23"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.distance);
        lod->choose(Vec3(50.0f + s.distance, 0.0f, 0.0f));
        EXPECT_EQ(lod->current, s.level);
        EXPECT_EQ(shown(), s.level) << "exactly the chosen level is enabled";
        EXPECT_EQ(held(), s.held);
    }
    EXPECT_EQ(builds, (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
}

TEST_F(TerrainLevels, WithoutAMainCameraTheFinestLevelShows) {
    Engine::get().step(0.02f);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(held(), "0---");
}

TEST(IslandTerrainLevels, TheWorldStartsWithOneLevelAChunkFineNearTheCameraCoarseFarOff) {
    resetStatics();
    Input::reset();
    content::FlightScene scene = content::FlightScene::build();
    if (scene.hud) scene.hud->gameObject().SetActive(false);
    const Vec3 eye(0.0f, 600.0f, -9000.0f);
    scene.placeCamera(eye, 0.0f, 6.0f);
    scene.main->cam = nullptr;
    Engine::get().step(0.02f);
    std::vector<TerrainLod*> chunks = scene.map->GetComponentsInChildren<TerrainLod>(true);
    ASSERT_GT(chunks.size(), 20u);
    std::map<int, int> byLevel;
    for (TerrainLod* c : chunks) {
        int meshes = 0;
        for (const auto& r : c->levels) meshes += r->mesh != nullptr;
        EXPECT_EQ(meshes, 1) << c->gameObject().name << ": one level built";
        ASSERT_GE(c->current, 0);
        const auto& r = c->levels[static_cast<std::size_t>(c->current)];
        EXPECT_TRUE(r->enabled() && r->mesh) << c->gameObject().name;
        ++byLevel[c->current];
        const float d = std::hypot(c->center.x - eye.x, c->center.z - eye.z);
        if (d < 2000.0f) {
            EXPECT_EQ(c->current, 0) << c->gameObject().name;
        }
    }
    EXPECT_GT(byLevel[0], 0);
    EXPECT_GT(byLevel[3], byLevel[0]) << "most of the world is far off";
    resetStatics();
    Input::reset();
}

}  // namespace
}  // namespace aero::test
