#include "platform/render/GlBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <unordered_map>

#include "platform/engine/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace aero {

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uWorldToView;  // engine convention: x right, y up, z forward
uniform mat4 uViewToClip;   // z mirror and projection
uniform vec3 uBend;         // the curved world's drop per squared unit across (x) and ahead (z)

out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out float vDistance;

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 view = (uWorldToView * world).xyz;
    // The curved world: camera-relative, lower along the camera's y by the squared
    // distances across and ahead.
    view.y += uBend.x * view.x * view.x + uBend.z * view.z * view.z;
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
    vUv = aUv;
    vDistance = length(view);
    gl_Position = uViewToClip * vec4(view, 1.0);
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in float vDistance;

uniform vec4 uColor;
uniform bool uVertexColor;
uniform bool uTextured;
uniform sampler2D uTexture;
uniform vec2 uTextureOffset;
uniform vec2 uTextureScale;
uniform bool uLit;
uniform bool uFlat;
uniform bool uHasLight;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform bool uFog;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;

out vec4 fragColor;

void main() {
    vec4 c = uColor;
    if (uVertexColor) c *= vColor;
    if (uTextured) c *= texture(uTexture, vUv * uTextureScale + uTextureOffset);
    if (uLit) {
        vec3 n;
        if (uFlat) {
            // The face normal, always toward the viewer.
            n = cross(dFdy(vWorld), dFdx(vWorld));
        } else {
            n = gl_FrontFacing ? vNormal : -vNormal;
        }
        float len = length(n);
        n = len > 0.0 ? n / len : vec3(0.0, 1.0, 0.0);
        vec3 light = uAmbient;
        if (uHasLight) light += uLightColor * max(dot(n, -uLightDirection), 0.0);
        c.rgb *= light;
    }
    if (uFog) {
        float f = clamp((uFogEnd - vDistance) / (uFogEnd - uFogStart), 0.0, 1.0);
        c.rgb = mix(uFogColor, c.rgb, f);
    }
    fragColor = c;
}
)";

GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096];
        GLsizei n = 0;
        glGetShaderInfoLog(s, sizeof log, &n, log);
        glDeleteShader(s);
        throw std::runtime_error(fmt::format("{} shader does not compile: {}",
                                             type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                                             std::string(log, n)));
    }
    return s;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::uint64_t version = 0;
    GLsizei indexCount = 0;
    long lastUsed = 0;
};

struct GpuTexture {
    GLuint name = 0;
    std::uint64_t version = 0;
    long lastUsed = 0;
};

constexpr long kEvictAfterFrames = 120;

}  // namespace

struct GlBackend::Impl {
    GLuint program = 0;
    struct {
        GLint model, normalMatrix, worldToView, viewToClip, bend;
        GLint color, vertexColor, textured, texture, textureOffset, textureScale;
        GLint lit, flat, hasLight, lightDirection, lightColor, ambient;
        GLint fog, fogColor, fogStart, fogEnd;
    } u{};
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    long frame = 0;
    int width = 0, height = 0;

    GpuMesh& upload(const Mesh& m) {
        GpuMesh& g = meshes[m.id()];
        g.lastUsed = frame;
        if (g.vao && g.version == m.version()) return g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
            constexpr GLsizei stride = 12 * sizeof(float);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(3 * sizeof(float)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(6 * sizeof(float)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(10 * sizeof(float)));
        } else {
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        }
        const auto& v = m.vertices();
        const auto& n = m.normals();
        const auto& c = m.colors();
        const auto& uv = m.uv();
        const bool hasN = n.size() == v.size(), hasC = c.size() == v.size(), hasUv = uv.size() == v.size();
        std::vector<float> data;
        data.reserve(v.size() * 12);
        for (std::size_t i = 0; i < v.size(); ++i) {
            const Vec3 nn = hasN ? n[i] : Vec3(0, 1, 0);
            const Color cc = hasC ? c[i] : Color(1.0f);
            const Vec2 tt = hasUv ? uv[i] : Vec2(0.0f);
            data.insert(data.end(),
                        {v[i].x, v[i].y, v[i].z, nn.x, nn.y, nn.z, cc.r, cc.g, cc.b, cc.a, tt.x, tt.y});
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_DYNAMIC_DRAW);
        const auto& t = m.triangles();
        // Indices edited in place are not checked by the mesh; a stray one would
        // make the driver read outside the vertex buffer.
        const bool indicesOk =
            std::all_of(t.begin(), t.end(), [n = v.size()](std::uint32_t i) { return i < n; }) && t.size() % 3 == 0;
        if (!indicesOk) {
            log::error("mesh '{}' has triangle indices beyond its {} vertices; not drawn", m.name, v.size());
            g.indexCount = 0;
            g.version = m.version();
            return g;
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(t.size() * sizeof(std::uint32_t)),
                     t.data(), GL_DYNAMIC_DRAW);
        g.indexCount = static_cast<GLsizei>(t.size());
        g.version = m.version();
        return g;
    }

    GLuint texture(const Texture& t) {
        GpuTexture& g = textures[t.id()];
        g.lastUsed = frame;
        if (g.name && g.version == t.version()) return g.name;
        if (!g.name) glGenTextures(1, &g.name);
        glBindTexture(GL_TEXTURE_2D, g.name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t.pixels().empty() ? nullptr : t.pixels().data());
        const bool linear = t.filter == Texture::Filter::Linear;
        GLint minFilter = t.mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                    : (linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        const GLint wrap = t.wrap == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        if (t.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        g.version = t.version();
        return g.name;
    }

    void evict() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (frame - it->second.lastUsed > kEvictAfterFrames) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ebo);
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

GlBackend::GlBackend() : impl_(std::make_unique<Impl>()) {
    if (epoxy_gl_version() < 33)
        throw std::runtime_error(fmt::format("OpenGL 3.3 is needed, the context offers {}.{}",
                                             epoxy_gl_version() / 10, epoxy_gl_version() % 10));
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096];
        GLsizei n = 0;
        glGetProgramInfoLog(p, sizeof log, &n, log);
        glDeleteProgram(p);
        throw std::runtime_error(fmt::format("shaders do not link: {}", std::string(log, n)));
    }
    Impl& m = *impl_;
    m.program = p;
    auto loc = [&](const char* name) { return glGetUniformLocation(p, name); };
    m.u.model = loc("uModel");
    m.u.normalMatrix = loc("uNormalMatrix");
    m.u.worldToView = loc("uWorldToView");
    m.u.viewToClip = loc("uViewToClip");
    m.u.bend = loc("uBend");
    m.u.color = loc("uColor");
    m.u.vertexColor = loc("uVertexColor");
    m.u.textured = loc("uTextured");
    m.u.texture = loc("uTexture");
    m.u.textureOffset = loc("uTextureOffset");
    m.u.textureScale = loc("uTextureScale");
    m.u.lit = loc("uLit");
    m.u.flat = loc("uFlat");
    m.u.hasLight = loc("uHasLight");
    m.u.lightDirection = loc("uLightDirection");
    m.u.lightColor = loc("uLightColor");
    m.u.ambient = loc("uAmbient");
    m.u.fog = loc("uFog");
    m.u.fogColor = loc("uFogColor");
    m.u.fogStart = loc("uFogStart");
    m.u.fogEnd = loc("uFogEnd");
}

GlBackend::~GlBackend() {
    Impl& m = *impl_;
    for (auto& [id, g] : m.meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ebo);
    }
    for (auto& [id, g] : m.textures) glDeleteTextures(1, &g.name);
    if (m.program) glDeleteProgram(m.program);
}

std::string GlBackend::description() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return fmt::format("OpenGL {}, {}", str(GL_VERSION), str(GL_RENDERER));
}

void GlBackend::beginFrame(int width, int height) {
    Impl& m = *impl_;
    ++m.frame;
    stats_ = {};
    m.width = width;
    m.height = height;
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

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
    GLbitfield clear = 0;
    switch (view.clearFlags) {
        case CameraClearFlags::Skybox:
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
        glDepthMask(GL_TRUE);
        glClear(clear);
    }

    glUseProgram(m.program);
    glUniformMatrix4fv(m.u.worldToView, 1, GL_FALSE, glm::value_ptr(view.worldToView));
    glUniformMatrix4fv(m.u.viewToClip, 1, GL_FALSE, glm::value_ptr(view.viewToClip));
    glUniform3fv(m.u.bend, 1, glm::value_ptr(view.bend));
    glUniform1i(m.u.hasLight, view.hasLight ? 1 : 0);
    glUniform3fv(m.u.lightDirection, 1, glm::value_ptr(view.lightDirection));
    glUniform3f(m.u.lightColor, view.lightColor.r, view.lightColor.g, view.lightColor.b);
    glUniform3f(m.u.ambient, view.ambient.r, view.ambient.g, view.ambient.b);
    glUniform3f(m.u.fogColor, view.fogColor.r, view.fogColor.g, view.fogColor.b);
    glUniform1f(m.u.fogStart, view.fogStart);
    glUniform1f(m.u.fogEnd, view.fogEnd > view.fogStart ? view.fogEnd : view.fogStart + 1.0f);
    glUniform1i(m.u.texture, 0);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Front faces wind clockwise in the engine's left-handed frame, and the z
    // mirror keeps them clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    auto drawList = [&](const std::vector<DrawItem>& items, bool transparentPass) {
        if (transparentPass) {
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        for (const DrawItem& it : items) {
            if (!it.mesh || !it.material) continue;
            const Material& mat = *it.material;
            GpuMesh& g = m.upload(*it.mesh);
            if (g.indexCount == 0) continue;
            if (mat.doubleSided)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            if (mat.depthTest)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
            if (transparentPass) {
                if (mat.blend == Material::Blend::Additive)
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                else
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            glUniformMatrix4fv(m.u.model, 1, GL_FALSE, glm::value_ptr(it.model));
            const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
            glUniformMatrix3fv(m.u.normalMatrix, 1, GL_FALSE, glm::value_ptr(nm));
            const Color& c = mat.color();
            glUniform4f(m.u.color, c.r, c.g, c.b, c.a);
            glUniform1i(m.u.vertexColor, mat.vertexColors ? 1 : 0);
            const bool textured = mat.texture && mat.texture->width() > 0 && mat.texture->height() > 0;
            glUniform1i(m.u.textured, textured ? 1 : 0);
            if (textured) {
                glBindTexture(GL_TEXTURE_2D, m.texture(*mat.texture));
                glUniform2f(m.u.textureOffset, mat.textureOffset.x, mat.textureOffset.y);
                glUniform2f(m.u.textureScale, mat.textureScale.x, mat.textureScale.y);
            }
            glUniform1i(m.u.lit, mat.lit ? 1 : 0);
            glUniform1i(m.u.flat,
                        mat.flatShading || it.mesh->normals().size() != it.mesh->vertices().size() ? 1 : 0);
            glUniform1i(m.u.fog, view.fog && mat.fog ? 1 : 0);
            glBindVertexArray(g.vao);
            glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
            stats_.triangles += g.indexCount / 3;
        }
    };
    drawList(opaque, false);
    drawList(transparent, true);

    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

void GlBackend::endFrame() {
    Impl& m = *impl_;
    if (m.frame % 60 == 0) m.evict();
}

bool GlBackend::readPixels(int& width, int& height, std::vector<std::uint8_t>& rgb) {
    Impl& m = *impl_;
    if (m.width <= 0 || m.height <= 0) return false;
    width = m.width;
    height = m.height;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
    // GL rows run from the bottom; images from the top.
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    rgb.resize(raw.size());
    for (int r = 0; r < height; ++r)
        std::copy_n(raw.data() + static_cast<std::size_t>(height - 1 - r) * row, row,
                    rgb.data() + static_cast<std::size_t>(r) * row);
    return true;
}

}  // namespace aero
