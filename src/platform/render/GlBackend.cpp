#include "platform/render/GlBackend.h"

#include <epoxy/gl.h>
#include <malloc.h>

#include <fmt/format.h>
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <unordered_map>

#include "platform/engine/Log.h"
#include "platform/render/GlMeshLayout.h"
#include "platform/render/GlPrograms.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace aero {

namespace {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::uint64_t version = 0;
    GLsizei indexCount = 0;
    GLenum indexType = GL_UNSIGNED_INT;
    GLsizei vertexCount = 0;
    GLsizeiptr vertexBytes = 0, indexBytes = 0;  // the sizes of the buffers' storage
    // evict() never frees such a copy by age, because it could not be built again from the mesh.
    bool sole = false;  // the mesh freed its arrays: this is its only copy, kept while the mesh lives
    long lastUsed = 0;
};

struct GpuTexture {
    GLuint name = 0;
    std::uint64_t version = 0;
    long lastUsed = 0;
};

constexpr long kEvictAfterFrames = 120;

// GL switches that change only when a draw needs them changed.
struct DrawState {
    GLuint program = 0;
    // -1 means not known yet. It equals neither 0 nor 1, so the first set() of each switch reaches
    // the GL.
    int cull = -1, depthTest = -1, blend = -1;
    bool mirrored = false;  // front faces wind the other way (glFrontFace GL_CCW)

    // `now` is the caller's remembered value for `cap` and must belong to the same switch, or
    // later calls would skip a change that is needed.
    void set(GLenum cap, int& now, bool on) {
        if (now == static_cast<int>(on)) return;
        now = on;
        if (on)
            glEnable(cap);
        else
            glDisable(cap);
    }
};

// The multisampled colour and depth that a frame draws into before it is
// resolved into the window's framebuffer.
struct SampledTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;

    void bind(int samples, int w, int h) {
        // Storage is made anew only on first use or when the size changes, so `samples` counts
        // only then; it can be left out of the test because Impl::samples is fixed once the
        // backend is constructed.
        if (!fbo || w != width || h != height) {
            release();
            glGenFramebuffers(1, &fbo);
            glGenRenderbuffers(1, &color);
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, color);
            // Colour and depth get the same sample count, which a framebuffer needs to be
            // complete.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
            width = w;
            height = h;
        }
        // Needed each frame even when nothing was rebuilt, since resolve() leaves the window's
        // framebuffer bound.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    }
    // Into the window's framebuffer, which stays bound.
    void resolve() const {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Source and destination rectangles are the same size, as the GL demands when it resolves
        // samples. Only colour is copied; the depth is of no use after the frame.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        // Zeroed names make the next bind() build everything again and a second release() do
        // nothing.
        fbo = color = depth = 0;
    }
};

std::string glString(GLenum e) {
    const GLubyte* s = glGetString(e);
    // glGetString returns null on an error, and a std::string must not be built from null.
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
}

}  // namespace

bool isSoftwareRenderer(std::string_view renderer) {
    std::string r(renderer);
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    // Lower case lets "SwiftShader" match "swiftshader" wherever it stands in the string.
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::tolower(c); });
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "software", "swiftshader", "lavapipe"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

int chooseSamples(int requested, std::string_view renderer, int maxSamples) {
    // A request of 8 with a limit of 4 gives 4; a request of 1 gives 0, the value the rest of the
    // backend reads as drawing straight to the window. A limit of zero or less also gives 0.
    const int wanted = requested == kAutoSamples ? (isSoftwareRenderer(renderer) ? 0 : 4) : requested;
    return wanted <= 1 ? 0 : std::min(wanted, std::max(maxSamples, 0));
}

// The API of the current context.
GlApi currentApi() {
    return epoxy_is_desktop_gl() ? GlApi::Desktop : GlApi::Es;
}

struct GlBackend::Impl {
    explicit Impl(GlApi a) : api(a), programs(a) {}
    GlApi api;
    GlPrograms programs;
    std::uint64_t pass = 0;      // counts camera passes: a program's camera uniforms are set once per pass
    // Vertex data on its way to the GL, kept between uploads.
    GlMeshData layout;
    std::vector<std::uint16_t> shortIndices;
    bool released = false;  // some mesh freed its arrays since the last eviction

    void drawItem(const CameraView& view, const DrawItem& item, DrawState& state, bool transparentPass,
                  RenderStats& stats);
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    long frame = 0;
    int width = 0, height = 0;
    int samples = 0;
    SampledTarget sampled;

    // The mesh's GL copy in the plain or the flat layout (see GlMeshLayout.h), brought up to date.
    GpuMesh& upload(const Mesh& m, bool flat) {
        // A mesh can have both layouts at once under neighbouring keys: id 7 uses 14 for the plain
        // one and 15 for the flat one. evict() relies on the same numbering.
        GpuMesh& g = meshes[m.id() * 2 + (flat ? 1 : 0)];
        g.lastUsed = frame;
        if (g.vao && g.version == m.version()) return g;
        g.version = m.version();
        // Stays zero if the indices are rejected below, and drawItem() skips a mesh without
        // indices, so a stale copy is not drawn in its place.
        g.indexCount = 0;
        const auto& t = m.triangles();
        // Indices edited in place are not checked by the mesh; a stray one would
        // make the driver read outside the vertex buffer.
        const bool indicesOk =
            std::all_of(t.begin(), t.end(), [n = m.vertexCount()](std::uint32_t i) { return i < n; }) &&
            t.size() % 3 == 0;
        if (!indicesOk) {
            log::error("mesh '{}' has triangle indices beyond its {} vertices; not drawn", m.name,
                       m.vertexCount());
            return g;
        }
        // Both builders clear and refill the shared `layout`, so its contents last only until the
        // next upload and have to reach the GL before this method returns.
        if (flat)
            buildFlatLayout(m, layout);
        else
            buildPlainLayout(m, layout);
        if (!g.vao) createBuffers(g);
        // The element buffer binding belongs to the vertex array, so this also selects g.ebo for
        // the index uploads below. The GL_ARRAY_BUFFER binding does not, hence the separate bind.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        fill(GL_ARRAY_BUFFER, g.vertexBytes, layout.vertices.data(),
             layout.vertices.size() * sizeof(PackedVertex));
        // Short indices where they reach every vertex: half the memory the GL reads.
        if (layout.vertices.size() <= 0xFFFF) {
            // At most 65535 vertices means a highest index of 65534, so every index survives the
            // narrowing to 16 bits.
            shortIndices.assign(layout.indices.begin(), layout.indices.end());
            fill(GL_ELEMENT_ARRAY_BUFFER, g.indexBytes, shortIndices.data(), shortIndices.size() * 2);
            g.indexType = GL_UNSIGNED_SHORT;
        } else {
            fill(GL_ELEMENT_ARRAY_BUFFER, g.indexBytes, layout.indices.data(), layout.indices.size() * 4);
            g.indexType = GL_UNSIGNED_INT;
        }
        // Counted from the layout and not the mesh, since the flat layout welds corners and adds
        // vertices of its own.
        g.indexCount = static_cast<GLsizei>(layout.indices.size());
        g.vertexCount = static_cast<GLsizei>(layout.vertices.size());
        // Comes last because everything above reads the arrays or what was built from them.
        if (!m.readable) {
            // Marked to be drawn only: the mesh's own arrays can go (the mesh object is not const,
            // only the view of it handed to the backend).
            const_cast<Mesh&>(m).releaseArrays();
            g.sole = true;
            released = true;
        }
        return g;
    }

    // Into the bound buffer; its storage is kept while the data fits (meshes built every frame).
    static void fill(GLenum target, GLsizeiptr& storage, const void* data, std::size_t bytes) {
        const auto n = static_cast<GLsizeiptr>(bytes);
        // Storage grows when the data does not fit and shrinks when less than a quarter would be
        // used. With 1000 bytes of storage, 250 bytes are written in place, while 249 or 1001
        // allocate again. `storage` has to be the size kept for this very buffer, or
        // glBufferSubData could write past its end.
        if (n > storage || n < storage / 4) {
            glBufferData(target, n, data, GL_DYNAMIC_DRAW);
            storage = n;
        } else {
            glBufferSubData(target, 0, n, data);
        }
    }

    // Records the vertex format once. The vertex array remembers each attribute's buffer and
    // offset as well as the element buffer, so later uploads and draws need only bind g.vao. New
    // storage from fill() keeps the buffer names, so the recorded state stays valid.
    static void createBuffers(GpuMesh& g) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        glBindVertexArray(g.vao);
        // Must be bound before the attribute calls: each glVertexAttribPointer captures the buffer
        // bound at that moment.
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        constexpr GLsizei stride = sizeof(PackedVertex);
        // With a buffer bound, the GL takes the pointer argument as a byte offset into it.
        auto at = [](std::size_t offset) { return reinterpret_cast<void*>(offset); };
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(PackedVertex, x)));
        glEnableVertexAttribArray(1);
        // packNormal() puts x in the lowest ten bits, then y, then z, which is the order of this
        // type. The GL takes the packed type only as four components; the top two bits are left
        // zero.
        glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                              at(offsetof(PackedVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(PackedVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(PackedVertex, u)));
    }

    // Returns the texture's GL name, uploading first if there is none or the version moved on. An
    // upload leaves the texture bound, but a hit does not, so the caller binds the result itself.
    GLuint texture(const Texture& t) {
        GpuTexture& g = textures[t.id()];
        g.lastUsed = frame;
        if (g.name && g.version == t.version()) return g.name;
        if (!g.name) glGenTextures(1, &g.name);
        glBindTexture(GL_TEXTURE_2D, g.name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A texture without pixels still gets storage of its size, with undefined contents.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t.pixels().empty() ? nullptr : t.pixels().data());
        const bool linear = t.filter == Texture::Filter::Linear;
        // Only the filter for shrinking may name mipmaps; the one for enlarging below takes plain
        // linear or nearest.
        GLint minFilter = t.mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                    : (linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        const GLint wrap = t.wrap == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        // Built from level 0, so it has to follow glTexImage2D.
        if (t.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        g.version = t.version();
        return g.name;
    }

    static void release(GpuMesh& g) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ebo);
    }

    // Copies unused for a while go, but a mesh's only copy goes with the mesh.
    void evict() {
        // The arrays of meshes drawn only are many small blocks: hand the pages they leave back.
        if (released) malloc_trim(0);
        released = false;
        // A destroyed mesh can no longer be drawn, so both of its possible copies go whatever
        // their age. This is the way out for copies marked `sole`, which the loop below passes
        // over.
        for (std::uint64_t id : Mesh::takeDestroyedReleased())
            for (std::uint64_t key : {id * 2, id * 2 + 1})
                if (auto it = meshes.find(key); it != meshes.end()) {
                    release(it->second);
                    meshes.erase(it);
                }
        for (auto it = meshes.begin(); it != meshes.end();) {
            // endFrame() calls this every 60 frames, so a copy goes 121 to 180 frames after its
            // last use: one last used in frame 60 is 120 old in frame 180 and stays, then goes in
            // frame 240.
            if (!it->second.sole && frame - it->second.lastUsed > kEvictAfterFrames) {
                release(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (frame - it->second.lastUsed > kEvictAfterFrames) {
                glDeleteTextures(1, &it->second.name);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }
};

GlBackend::GlBackend(int samples) : impl_(std::make_unique<Impl>(currentApi())) {
    const bool es = impl_->api == GlApi::Es;
    if (epoxy_gl_version() < (es ? 30 : 33))
        throw std::runtime_error(fmt::format("{} is needed, the context offers {}.{}",
                                             es ? "OpenGL ES 3.0" : "OpenGL 3.3", epoxy_gl_version() / 10,
                                             epoxy_gl_version() % 10));
    Impl& m = *impl_;
    // The program nearly everything in the world draws with: a context that cannot run it fails here.
    m.programs.get(shader::kLit | shader::kFaceNormals | shader::kFog | shader::kVertexColor | shader::kBend);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    m.samples = chooseSamples(samples, glString(GL_RENDERER), maxSamples);
}

GlBackend::~GlBackend() {
    // These calls need the context that made the objects to be current still.
    Impl& m = *impl_;
    for (auto& [id, g] : m.meshes) Impl::release(g);
    for (auto& [id, g] : m.textures) glDeleteTextures(1, &g.name);
    m.sampled.release();
}

GlApi GlBackend::api() const {
    return impl_->api;
}

std::string GlBackend::description() const {
    const int n = impl_->samples;
    // An ES context's version string names ES itself ("OpenGL ES 3.2 Mesa ...").
    const std::string version = impl_->api == GlApi::Es ? glString(GL_VERSION) : "OpenGL " + glString(GL_VERSION);
    return fmt::format("{}, {}, {}", version, glString(GL_RENDERER),
                       n > 0 ? fmt::format("{}x multisampling", n) : std::string("no multisampling"));
}

int GlBackend::samples() const {
    return impl_->samples;
}

void GlBackend::beginFrame(int width, int height) {
    Impl& m = *impl_;
    ++m.frame;
    stats_ = {};
    m.width = width;
    m.height = height;
    if (m.samples > 0 && width > 0 && height > 0) m.sampled.bind(m.samples, width, height);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    if (m.api == GlApi::Es)
        glClearDepthf(1.0f);
    else
        glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

namespace {

void clearFor(const CameraView& view) {
    GLbitfield clear = 0;
    switch (view.clearFlags) {
        case CameraClearFlags::Skybox:
        // A skybox camera is cleared to its plain clear colour, just like a solid one.
        case CameraClearFlags::SolidColor:
            glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, 1.0f);
            clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
            break;
        case CameraClearFlags::DepthOnly:
            clear = GL_DEPTH_BUFFER_BIT;
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    if (clear) {
        // glClear leaves the depth alone while depth writes are off.
        glDepthMask(GL_TRUE);
        glClear(clear);
    }
}

bool hasTexture(const Material& mat) {
    // A texture without area counts as none, so the material draws with the untextured variant.
    return mat.texture && mat.texture->width() > 0 && mat.texture->height() > 0;
}

// The shader features a material needs on a mesh under a camera.
unsigned variantOf(const Material& mat, const Mesh& mesh, const CameraView& view) {
    unsigned v = 0;
    if (mat.lit) {
        v |= shader::kLit;
        // Normals count only when there is one per vertex. A lit mesh with 24 vertices and no
        // normals gets kFaceNormals, and with it the flat layout in drawItem().
        if (mat.flatShading || mesh.normals().size() != mesh.vertices().size()) v |= shader::kFaceNormals;
    }
    if (view.fog && mat.fog) v |= shader::kFog;
    if (hasTexture(mat)) v |= shader::kTextured;
    if (mat.vertexColors) v |= shader::kVertexColor;
    if (view.bend != Vec3(0.0f)) v |= shader::kBend;
    return v;
}

// The camera's uniforms, set once per pass in each program it uses.
void setPassUniforms(const GlProgram& p, const CameraView& view) {
    glUniformMatrix4fv(p.u.worldToView, 1, GL_FALSE, glm::value_ptr(view.worldToView));
    glUniformMatrix4fv(p.u.viewToClip, 1, GL_FALSE, glm::value_ptr(view.viewToClip));
    if (p.u.bend >= 0) glUniform3fv(p.u.bend, 1, glm::value_ptr(view.bend));
    if (p.u.eye >= 0) glUniform3fv(p.u.eye, 1, glm::value_ptr(view.position));
    if (p.u.lightDirection >= 0) {
        glUniform3fv(p.u.lightDirection, 1, glm::value_ptr(view.lightDirection));
        // Without a light the colour is black, which leaves the ambient part.
        const Color light = view.hasLight ? view.lightColor : Color(0.0f);
        glUniform3f(p.u.lightColor, light.r, light.g, light.b);
        glUniform3f(p.u.ambient, view.ambient.r, view.ambient.g, view.ambient.b);
    }
    if (p.u.fogStart >= 0) {
        glUniform3f(p.u.fogColor, view.fogColor.r, view.fogColor.g, view.fogColor.b);
        glUniform1f(p.u.fogStart, view.fogStart);
        // Keeps the end beyond the start, so the fog range is never empty: start 50 and end 50
        // send 51.
        glUniform1f(p.u.fogEnd, view.fogEnd > view.fogStart ? view.fogEnd : view.fogStart + 1.0f);
    }
}

}  // namespace

void GlBackend::drawCamera(const CameraView& view, const std::vector<DrawItem>& opaque,
                           const std::vector<DrawItem>& transparent) {
    Impl& m = *impl_;
    ++stats_.cameras;
    const auto x = static_cast<GLint>(view.pixelRect.x), y = static_cast<GLint>(view.pixelRect.y);
    const auto w = static_cast<GLsizei>(view.pixelRect.z), h = static_cast<GLsizei>(view.pixelRect.w);
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    clearFor(view);
    ++m.pass;
    glActiveTexture(GL_TEXTURE0);
    glDepthFunc(GL_LEQUAL);
    // Front faces wind clockwise in the engine's left-handed frame, and the z
    // mirror keeps them clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // The flat layout's face vertex is each triangle's last, the one ES always takes.
    if (m.api == GlApi::Desktop) glProvokingVertex(GL_LAST_VERTEX_CONVENTION);

    DrawState state;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const DrawItem& it : opaque) m.drawItem(view, it, state, false, stats_);
    glDepthMask(GL_FALSE);
    for (const DrawItem& it : transparent) m.drawItem(view, it, state, true, stats_);

    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

void GlBackend::Impl::drawItem(const CameraView& view, const DrawItem& it, DrawState& state,
                               bool transparentPass, RenderStats& stats) {
    Impl& m = *this;
    if (!it.mesh || !it.material) return;
    const Material& mat = *it.material;
    const unsigned variant = variantOf(mat, *it.mesh, view);
    // Both bits are required: the flat layout stores face normals, which only a lit variant with
    // kFaceNormals draws by.
    const unsigned flat = shader::kLit | shader::kFaceNormals;
    GpuMesh& g = m.upload(*it.mesh, (variant & flat) == flat);
    if (g.indexCount == 0) return;
    GlProgram& p = m.programs.get(variant);
    if (state.program != p.name) {
        glUseProgram(p.name);
        state.program = p.name;
    }
    // Uniform values stay with their program, so switching back to one within the same pass needs
    // no second upload.
    if (p.pass != m.pass) {
        setPassUniforms(p, view);
        p.pass = m.pass;
    }
    state.set(GL_CULL_FACE, state.cull, !mat.doubleSided);
    // A mirrored object (a negative scale, as a floor reflection has) turns its faces' winding.
    const bool mirrored = glm::determinant(glm::mat3(it.model)) < 0.0f;
    if (mirrored != state.mirrored) {
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        state.mirrored = mirrored;
    }
    state.set(GL_DEPTH_TEST, state.depthTest, mat.depthTest);
    state.set(GL_BLEND, state.blend, transparentPass);
    if (transparentPass) {
        // Additive adds the colour times its alpha to what is there. The other mode has its own
        // alpha factors, giving a + (1 - a) * old, so a target alpha of 1 stays 1.
        if (mat.blend == Material::Blend::Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glUniformMatrix4fv(p.u.model, 1, GL_FALSE, glm::value_ptr(it.model));
    if (p.u.normalMatrix >= 0) {
        // The inverse transpose keeps normals perpendicular to their surface under uneven scales:
        // a scale of (2, 1, 1) multiplies normals by (0.5, 1, 1).
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
        glUniformMatrix3fv(p.u.normalMatrix, 1, GL_FALSE, glm::value_ptr(nm));
    }
    const Color& c = mat.color();
    glUniform4f(p.u.color, c.r, c.g, c.b, c.a);
    if (variant & shader::kTextured) {
        glBindTexture(GL_TEXTURE_2D, m.texture(*mat.texture));
        glUniform2f(p.u.textureOffset, mat.textureOffset.x, mat.textureOffset.y);
        glUniform2f(p.u.textureScale, mat.textureScale.x, mat.textureScale.y);
    }
    glBindVertexArray(g.vao);
    // The null pointer is offset 0 in the element buffer held by the vertex array. The index type
    // must be the one upload() chose for this copy.
    glDrawElements(GL_TRIANGLES, g.indexCount, g.indexType, nullptr);
    ++stats.drawCalls;
    stats.triangles += g.indexCount / 3;
    stats.vertices += g.vertexCount;
}

void GlBackend::endFrame() {
    Impl& m = *impl_;
    if (m.samples > 0 && m.sampled.fbo) m.sampled.resolve();
    if (m.frame % 60 == 0) m.evict();
}

bool GlBackend::readPixels(int& width, int& height, std::vector<std::uint8_t>& rgb) {
    Impl& m = *impl_;
    if (m.width <= 0 || m.height <= 0) return false;
    width = m.width;
    height = m.height;
    // RGBA, the one format every GL (ES included) reads back.
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    std::vector<std::uint8_t> raw(w * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows run from the bottom; images from the top.
    rgb.resize(w * h * 3);
    for (std::size_t r = 0; r < h; ++r) {
        const std::uint8_t* from = raw.data() + (h - 1 - r) * w * 4;
        std::uint8_t* to = rgb.data() + r * w * 3;
        for (std::size_t x = 0; x < w; ++x)
            for (std::size_t c = 0; c < 3; ++c) to[x * 3 + c] = from[x * 4 + c];
    }
    return true;
}

}  // namespace aero
