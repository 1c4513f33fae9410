// The skybox capture in a real window: six faces, written as PNG files, that join without seams.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/RunGame.h"
#include "support/Screenshot.h"
#include "support/VirtualDisplay.h"

namespace aero::testing {

namespace {

// One edge of a face, as pixels in order: a column top to bottom or a row left to right.
enum class Edge { Top, Bottom, Left, Right };

std::vector<glm::ivec3> edge(const Image& img, Edge e, bool reversed) {
    std::vector<glm::ivec3> px;
    const int n = e == Edge::Top || e == Edge::Bottom ? img.width : img.height;
    for (int i = 0; i < n; ++i) {
        int x = 0, y = 0;  // y from the top
        switch (e) {
            case Edge::Top: x = i, y = 0; break;
            case Edge::Bottom: x = i, y = img.height - 1; break;
            case Edge::Left: x = 0, y = i; break;
            case Edge::Right: x = img.width - 1, y = i; break;
        }
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 3;
        px.emplace_back(img.rgb[at], img.rgb[at + 1], img.rgb[at + 2]);
    }
    if (reversed) std::reverse(px.begin(), px.end());
    return px;
}

// The mean difference per channel between two edges, pixel by pixel.
float meanDifference(const std::vector<glm::ivec3>& a, const std::vector<glm::ivec3>& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const glm::ivec3 d = glm::abs(a[i] - b[i]);
        sum += d.x + d.y + d.z;
    }
    return static_cast<float>(sum / (3.0 * static_cast<double>(std::max<std::size_t>(a.size(), 1))));
}

float spread(const std::vector<glm::ivec3>& a) {
    int lo = 255 * 3, hi = 0;
    for (const glm::ivec3& p : a) {
        lo = std::min(lo, p.x + p.y + p.z);
        hi = std::max(hi, p.x + p.y + p.z);
    }
    return static_cast<float>(hi - lo) / 3.0f;
}

struct Seam {
    const char* a;
    Edge ea;
    const char* b;
    Edge eb;
    bool reversed;  // b's edge runs the other way
};

// "right" looks along -x and "left" along +x; up has the back at its top, down the front.
const Seam kSeams[] = {
    {"front", Edge::Right, "left", Edge::Left, false},   {"front", Edge::Left, "right", Edge::Right, false},
    {"back", Edge::Right, "right", Edge::Left, false},   {"back", Edge::Left, "left", Edge::Right, false},
    {"up", Edge::Bottom, "front", Edge::Top, false},     {"down", Edge::Top, "front", Edge::Bottom, false},
    {"up", Edge::Top, "back", Edge::Top, true},          {"down", Edge::Bottom, "back", Edge::Bottom, true},
    {"up", Edge::Left, "right", Edge::Top, false},       {"up", Edge::Right, "left", Edge::Top, true},
    {"down", Edge::Left, "right", Edge::Bottom, true},   {"down", Edge::Right, "left", Edge::Bottom, false},
};

}  // namespace

TEST(SkyboxWindow, SixFacesJoinWithoutSeams) {
    if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    TempDir dir;
    const auto out = dir.path() / "faces";
    std::filesystem::create_directories(out);
    // Over the island's west coast, looking a little down and across it at noon: the side faces
    // cross the horizon, sky above and land and sea below.
    GameRun r = runGameInWindow({"--camera", "0,600,-6000,30,5", "--time", "0.3", "--skybox", out.string()}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, Image> faces;
    for (const char* f : {"up", "down", "front", "right", "back", "left"}) {
        Image img;
        ASSERT_TRUE(img.load(out / (std::string("sky box ") + f + ".png"))) << f;
        ASSERT_EQ(img.width, 512) << f;
        ASSERT_EQ(img.height, 512) << f;
        faces[f] = std::move(img);
    }
    for (const Seam& s : kSeams) {
        const auto a = edge(faces[s.a], s.ea, false);
        const auto b = edge(faces[s.b], s.eb, s.reversed);
        EXPECT_LT(meanDifference(a, b), 6.0f) << s.a << " against " << s.b;
    }
    // The side seams cross the horizon, so the comparison above sees more than one colour ...
    EXPECT_GT(spread(edge(faces["front"], Edge::Right, false)), 40.0f);
    // ... and a face turned the wrong way would not join.
    EXPECT_GT(meanDifference(edge(faces["front"], Edge::Right, false), edge(faces["left"], Edge::Left, true)), 10.0f);
}

TEST(SkyboxWindow, AMissingFolderIsNamed) {
    TempDir dir;
    GameRun r = runGame({"--camera", "0,600,-6000,0,5", "--skybox", (dir.path() / "nowhere").string()}, dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--skybox"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nowhere"), std::string::npos) << r.err;
}

}  // namespace aero::testing
