#pragma once
// Triangle geometry: positions, normals, colours, texture coordinates and
// triangle indices (three per triangle, clockwise seen from the front, as the
// engine's left-handed convention has it). Every change raises the version, so
// the GL backend uploads the mesh again.
//
// A mesh that is only drawn, never read back (the world's terrain and scenery),
// can be marked not readable: once a drawing backend holds its own copy, it frees
// the arrays here, and the mesh keeps its bounds and counts. Runs that draw
// nothing keep the arrays.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/math/Bounds.h"

namespace aero {

class Mesh {
public:
    Mesh();
    // A copy is a new mesh with its own identity.
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh& o);
    ~Mesh();

    std::string name;
    bool readable = true;  // false: the arrays may go once the mesh is uploaded (see above)

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    const std::vector<std::uint32_t>& triangles() const { return triangles_; }

    void setVertices(std::vector<Vec3> v);
    void setNormals(std::vector<Vec3> n);
    void setColors(std::vector<Color> c);
    void setUv(std::vector<Vec2> uv);
    // Indices must refer to existing vertices; throws std::invalid_argument otherwise.
    void setTriangles(std::vector<std::uint32_t> t);
    void setTriangles(const std::vector<int>& t);
    // Writable access for builders that fill the arrays in place; raises the version.
    std::vector<Vec3>& editVertices() { return changed(), vertices_; }
    std::vector<Vec3>& editNormals() { return changed(), normals_; }
    std::vector<Color>& editColors() { return changed(), colors_; }
    std::vector<Vec2>& editUv() { return changed(), uv_; }
    std::vector<std::uint32_t>& editTriangles() { return changed(), triangles_; }
    void clear();

    std::size_t vertexCount() const { return released_ ? releasedVertices_ : vertices_.size(); }
    std::size_t triangleCount() const { return released_ ? releasedTriangles_ : triangles_.size() / 3; }
    // The arrays went to the drawing backend (see `readable`); setting any of them brings them back.
    bool released() const { return released_; }
    // Frees the arrays, keeping the bounds and the counts; for the drawing backend, once it holds
    // its own copy of a mesh that is not readable.
    void releaseArrays();
    // The ids of released meshes destroyed since the last call: their backend copies can go.
    static std::vector<std::uint64_t> takeDestroyedReleased();

    // Each vertex gets the normalised sum of the area-weighted normals of the
    // triangles that use it; a mesh whose triangles share no vertex (see
    // splitVertices) comes out flat-shaded.
    void recalculateNormals();
    // The box around every vertex, in the mesh's own space. It follows the
    // vertices by itself unless a box was set by hand; recalculateBounds()
    // goes back to following them.
    void recalculateBounds();
    const Bounds& bounds() const;
    void setBounds(const Bounds& b) {
        bounds_ = b;
        customBounds_ = true;
    }
    // Gives every triangle its own three vertices (copying normals, colours and
    // texture coordinates), so that normals computed afterwards are face normals.
    void splitVertices();
    // Appends another mesh, its vertices moved by `transform`.
    void append(const Mesh& other, const glm::mat4& transform = glm::mat4(1.0f));

    // Identity for the GPU copy: never reused within a run.
    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }
    void markChanged() { changed(); }

private:
    void changed() {
        ++version_;
        if (released_) {
            released_ = false;
            customBounds_ = false;
        }
    }
    std::vector<Vec3> vertices_, normals_;
    std::vector<Color> colors_;
    std::vector<Vec2> uv_;
    std::vector<std::uint32_t> triangles_;
    mutable Bounds bounds_;
    mutable std::uint64_t boundsVersion_ = 0;
    bool customBounds_ = false;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    bool released_ = false;
    std::size_t releasedVertices_ = 0, releasedTriangles_ = 0;
};

}  // namespace aero
