// The GL backend's choices made without a context: how many samples a frame draws with for the GL
// at hand, how meshes are laid out for it (shared corners, one face vertex a triangle), and the
// shader sources of both APIs (whether they compile is for the window tests, on each API).

#include <gtest/gtest.h>

#include <set>

#include "platform/render/GlBackend.h"
#include "platform/render/GlMeshLayout.h"
#include "platform/render/GlPrograms.h"
#include "platform/render/Mesh.h"

namespace aero::test {
namespace {

TEST(GlBackendSamples, SoftwareRenderersDrawWithoutSamplesUnlessAskedAndRequestsStayWithinTheGl) {
    const char* llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
    const char* card = "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)";
    struct Case {
        int requested;
        const char* renderer;
        int maxSamples;
        int expected;
    };
    const Case cases[] = {
        {kAutoSamples, llvmpipe, 32, 0},
        {kAutoSamples, "softpipe", 16, 0},
        {kAutoSamples, "Software Rasterizer", 16, 0},
        {kAutoSamples, "Google SwiftShader", 16, 0},
        {kAutoSamples, card, 8, 4},
        {kAutoSamples, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 16, 4},
        {kAutoSamples, card, 2, 2},  // no more than the GL offers
        {kAutoSamples, card, 0, 0},
        {4, llvmpipe, 32, 4},  // asked for: granted on software too
        {8, card, 4, 4},
        {0, card, 8, 0},
        {1, card, 8, 0},  // one sample a pixel is none
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseSamples(c.requested, c.renderer, c.maxSamples), c.expected)
            << c.requested << " on " << c.renderer << " (at most " << c.maxSamples << ")";
}

// A bumpy grid of cells x cells squares, every triangle with its own three vertices and colour, as
// the low-poly builders make them; with `seams`, every other cell has texture coordinates of its own.
Mesh splitGrid(int cells, bool seams) {
    std::vector<Vec3> v;
    std::vector<Color> c;
    std::vector<Vec2> uv;
    auto at = [](int x, int z) {
        return Vec3(static_cast<float>(x), 0.3f * static_cast<float>((x * 7 + z * 3) % 5),
                    static_cast<float>(z));
    };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const Vec3 a = at(x, z), b = at(x + 1, z), d = at(x, z + 1), e = at(x + 1, z + 1);
            for (const auto& tri : {std::array<Vec3, 3>{a, d, b}, std::array<Vec3, 3>{b, d, e}}) {
                const Color col(static_cast<float>(v.size() % 7) / 7.0f, 0.5f, static_cast<float>(z) / cells,
                                1.0f);
                for (const Vec3& p : tri) {
                    v.push_back(p);
                    c.push_back(col);
                    uv.push_back(seams && (x + z) % 2 ? Vec2(p.x, p.z) * 0.5f : Vec2(p.x, p.z));
                }
            }
        }
    Mesh m;
    std::vector<std::uint32_t> t(v.size());
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<std::uint32_t>(i);
    m.setVertices(std::move(v));
    m.setColors(std::move(c));
    m.setUv(std::move(uv));
    m.setTriangles(std::move(t));
    return m;
}

Vec3 position(const PackedVertex& p) {
    return {p.x, p.y, p.z};
}

TEST(GlMeshLayout, FlatLayoutSharesCornersAndGivesEachTriangleItsOwnFaceVertex) {
    for (bool seams : {false, true}) {
        SCOPED_TRACE(seams ? "with texture seams" : "one texture space");
        const Mesh mesh = splitGrid(16, seams);
        GlMeshData out;
        buildFlatLayout(mesh, out);
        const auto& t = mesh.triangles();
        ASSERT_EQ(out.indices.size(), t.size());
        std::set<std::uint32_t> faceVertices;
        for (std::size_t k = 0; k < t.size(); k += 3) {
            // The same corners, turned but wound the same way round.
            int turn = -1;
            for (int r = 0; r < 3; ++r) {
                bool same = true;
                for (int i = 0; i < 3; ++i) {
                    const PackedVertex& o = out.vertices.at(out.indices[k + static_cast<std::size_t>(i)]);
                    const std::uint32_t src = t[k + static_cast<std::size_t>((i + r) % 3)];
                    same = same && position(o) == mesh.vertices()[src] && Vec2(o.u, o.v) == mesh.uv()[src];
                }
                if (same) turn = r;
            }
            ASSERT_GE(turn, 0) << "triangle " << k / 3 << " lost a corner or its winding";
            const PackedVertex& face = out.vertices[out.indices[k + 2]];
            EXPECT_TRUE(faceVertices.insert(out.indices[k + 2]).second) << "triangle " << k / 3;
            const Vec3 a = mesh.vertices()[t[k]], b = mesh.vertices()[t[k + 1]],
                       c = mesh.vertices()[t[k + 2]];
            const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
            EXPECT_LT(glm::length(unpackNormal(face.normal) - n), 0.005f) << "triangle " << k / 3;
            const Color col = mesh.colors()[t[k]];
            EXPECT_NEAR(face.color[0], col.r * 255.0f, 0.51f);
            EXPECT_NEAR(face.color[2], col.b * 255.0f, 0.51f);
        }
        // A triangle a vertex, near enough, where the split mesh has three.
        const std::size_t triangles = t.size() / 3;
        EXPECT_LE(out.vertices.size(), triangles + (seams ? triangles / 4 : triangles / 16));
    }
}

TEST(GlMeshLayout, PlainLayoutKeepsTheMeshsVerticesAndPacksTheirValues) {
    const Mesh mesh = splitGrid(2, false);
    GlMeshData out;
    buildPlainLayout(mesh, out);
    ASSERT_EQ(out.vertices.size(), mesh.vertexCount());
    EXPECT_EQ(out.indices, mesh.triangles());
    for (std::size_t i = 0; i < out.vertices.size(); ++i) {
        EXPECT_EQ(position(out.vertices[i]), mesh.vertices()[i]);
        EXPECT_NEAR(out.vertices[i].color[0], mesh.colors()[i].r * 255.0f, 0.51f);
        EXPECT_EQ(unpackNormal(out.vertices[i].normal), Vec3(0, 1, 0)) << "no normals: up";
    }
    for (const Vec3 n : {Vec3(1, 0, 0), Vec3(0, -1, 0), glm::normalize(Vec3(-0.3f, 0.8f, 0.52f))})
        EXPECT_LT(glm::length(unpackNormal(packNormal(n)) - n), 0.003f);
}

// Every source starts with its API's version line (and for ES its default precision), the one
// version line it has: a body that brought its own would stop the other API's compile.
TEST(GlShaderSources, EachStartsWithItsApisHeaderAndHasNoOtherVersionLine) {
    for (const GlApi api : {GlApi::Desktop, GlApi::Es}) {
        const std::string header = shader::header(api);
        EXPECT_EQ(header.rfind("#version ", 0), 0u);
        EXPECT_EQ(header.find("#version 300 es") != std::string::npos, api == GlApi::Es);
        EXPECT_EQ(header.find("precision highp float;") != std::string::npos, api == GlApi::Es);
        for (unsigned v = 0; v < shader::kVariants; ++v)
            for (const std::string& src : {shader::vertexSource(v, api), shader::fragmentSource(v, api)}) {
                EXPECT_EQ(src.rfind(header, 0), 0u) << glApiName(api) << " variant " << v;
                EXPECT_EQ(src.find("#version", 1), std::string::npos) << glApiName(api) << " variant " << v;
            }
    }
}

TEST(GlApiNames, ReadAsTheCommandLineWritesThem) {
    EXPECT_EQ(parseGlApi("desktop"), GlApi::Desktop);
    EXPECT_EQ(parseGlApi("es"), GlApi::Es);
    EXPECT_EQ(parseGlApi("ES"), std::nullopt);
    EXPECT_EQ(parseGlApi(""), std::nullopt);
    for (const GlApi api : {GlApi::Desktop, GlApi::Es}) EXPECT_EQ(parseGlApi(glApiName(api)), api);
}

}  // namespace
}  // namespace aero::test
