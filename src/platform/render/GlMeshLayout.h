#pragma once
// How a mesh is laid out for the GL: packed, interleaved vertices (position, normal, colour,
// texture coordinate) and triangle indices.
//
// The plain layout keeps the mesh's own vertices. The flat layout serves surfaces lit by their
// face normals: it shares each corner between the triangles that meet there, and gives every
// triangle one vertex of its own, its last, which carries the face's normal and colour. The GL
// hands that vertex's values unblended to the whole triangle (flat varyings, the last vertex
// provoking), so the light is worked out once a face in the vertex stage, over about a third
// of the vertices that a mesh with three vertices a triangle has.

#include <cstdint>
#include <vector>

#include "platform/engine/Fields.h"

namespace aero {

class Mesh;

struct PackedVertex {
    float x, y, z;
    std::uint32_t normal;   // signed 10:10:10 bits (GL_INT_2_10_10_10_REV), x lowest
    std::uint8_t color[4];  // RGBA, 0..255
    float u, v;
};
static_assert(sizeof(PackedVertex) == 28);

struct GlMeshData {
    std::vector<PackedVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Both fill `out` (its storage is reused) from a mesh whose indices are all in range.
void buildPlainLayout(const Mesh& mesh, GlMeshData& out);
void buildFlatLayout(const Mesh& mesh, GlMeshData& out);

std::uint32_t packNormal(const Vec3& n);
Vec3 unpackNormal(std::uint32_t packed);

}  // namespace aero
