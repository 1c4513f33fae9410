// The shader sources of every variant, and their compilation on first use (see GlPrograms.h).

#include "platform/render/GlPrograms.h"

#include <epoxy/gl.h>

#include <fmt/format.h>
#include <stdexcept>

namespace aero {

namespace {

// FACE_NORMALS meshes come in the flat layout: each triangle's last vertex carries its face's
// normal and colour, and the light is worked out once a face, here, into a flat varying.
const char* kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;

uniform mat4 uModel;
uniform mat4 uWorldToView;  // engine convention: x right, y up, z forward
uniform mat4 uViewToClip;   // z mirror and projection
#ifdef BEND
uniform vec3 uBend;         // the curved world's drop per squared unit across (x) and ahead (z)
#endif
#ifdef LIT
uniform mat3 uNormalMatrix;
#endif
#if defined(LIT) && defined(FACE_NORMALS)
uniform vec3 uEye;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;  // black without a light
uniform vec3 uAmbient;
flat out vec4 vFace;  // the face's colour times its light
#endif
#if defined(LIT) && !defined(FACE_NORMALS)
out vec3 vNormal;
#endif
#if defined(VERTEX_COLOR) && !(defined(LIT) && defined(FACE_NORMALS))
out vec4 vColor;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef FOG
uniform float uFogStart;
uniform float uFogEnd;
out float vFog;  // 1 before the fog starts, 0 where it is thick (clamped per fragment)
#endif

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 view = (uWorldToView * world).xyz;
#ifdef BEND
    // The curved world: camera-relative, lower along the camera's y by the squared
    // distances across and ahead.
    view.y += uBend.x * view.x * view.x + uBend.z * view.z * view.z;
#endif
#if defined(LIT) && defined(FACE_NORMALS)
    vec3 n = uNormalMatrix * aNormal;
    n *= inversesqrt(max(dot(n, n), 1e-20));
    if (dot(n, uEye - world.xyz) < 0.0) n = -n;  // toward the viewer, as a back face is seen
    vec3 light = uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0);
#ifdef VERTEX_COLOR
    vFace = vec4(aColor.rgb * light, aColor.a);
#else
    vFace = vec4(light, 1.0);
#endif
#endif
#if defined(LIT) && !defined(FACE_NORMALS)
    vNormal = uNormalMatrix * aNormal;
#endif
#if defined(VERTEX_COLOR) && !(defined(LIT) && defined(FACE_NORMALS))
    vColor = aColor;
#endif
#ifdef TEXTURED
    vUv = aUv;
#endif
#ifdef FOG
    vFog = (uFogEnd - length(view)) / (uFogEnd - uFogStart);
#endif
    gl_Position = uViewToClip * vec4(view, 1.0);
}
)";

// Tests the same defines as the vertex stage, so each varying read here is one that stage writes;
// a condition changed on one side alone can stop the program linking. Light scales only rgb,
// leaving alpha for blending, and fog is mixed in last so that light doesn't tint it. With fog
// from 0 to 300, a point 75 away gets vFog 0.75 and keeps three quarters of its own colour. A
// zero-length normal falls back to straight up instead of dividing by zero.
const char* kFragmentBody = R"(
uniform vec4 uColor;
#if defined(LIT) && defined(FACE_NORMALS)
flat in vec4 vFace;
#endif
#if defined(LIT) && !defined(FACE_NORMALS)
in vec3 vNormal;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;  // black without a light
uniform vec3 uAmbient;
#endif
#if defined(VERTEX_COLOR) && !(defined(LIT) && defined(FACE_NORMALS))
in vec4 vColor;
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec2 uTextureOffset;
uniform vec2 uTextureScale;
#endif
#ifdef FOG
in float vFog;
uniform vec3 uFogColor;
#endif

out vec4 fragColor;

void main() {
    vec4 c = uColor;
#if defined(LIT) && defined(FACE_NORMALS)
    c *= vFace;
#endif
#if defined(VERTEX_COLOR) && !(defined(LIT) && defined(FACE_NORMALS))
    c *= vColor;
#endif
#ifdef TEXTURED
    c *= texture(uTexture, vUv * uTextureScale + uTextureOffset);
#endif
#if defined(LIT) && !defined(FACE_NORMALS)
    vec3 n = gl_FrontFacing ? vNormal : -vNormal;
    float len = length(n);
    n = len > 0.0 ? n / len : vec3(0.0, 1.0, 0.0);
    c.rgb *= uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0);
#endif
#ifdef FOG
    c.rgb = mix(uFogColor, c.rgb, clamp(vFog, 0.0, 1.0));
#endif
    fragColor = c;
}
)";

std::string defines(unsigned variant, GlApi api) {
    std::string d = shader::header(api);
    if (variant & shader::kLit) d += "#define LIT\n";
    if (variant & shader::kFaceNormals) d += "#define FACE_NORMALS\n";
    if (variant & shader::kFog) d += "#define FOG\n";
    if (variant & shader::kTextured) d += "#define TEXTURED\n";
    if (variant & shader::kVertexColor) d += "#define VERTEX_COLOR\n";
    if (variant & shader::kBend) d += "#define BEND\n";
    return d;
}

// Returns a shader the caller must delete. On failure the log is read first, because deleting the
// shader discards it, and nothing is left behind when the exception leaves.
GLuint compile(GLenum type, const std::string& src, unsigned variant) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096];
        // Receives the log's length without its terminator; a log over 4095 characters arrives cut
        // short.
        GLsizei n = 0;
        glGetShaderInfoLog(s, sizeof log, &n, log);
        glDeleteShader(s);
        throw std::runtime_error(fmt::format("{} shader of variant {} does not compile: {}",
                                             type == GL_VERTEX_SHADER ? "vertex" : "fragment", variant,
                                             std::string(log, n)));
    }
    return s;
}

GLuint link(unsigned variant, GlApi api) {
    GLuint vs = compile(GL_VERTEX_SHADER, shader::vertexSource(variant, api), variant);
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, shader::fragmentSource(variant, api), variant);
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
        throw std::runtime_error(
            fmt::format("shaders of variant {} do not link: {}", variant, std::string(log, n)));
    }
    return p;
}

}  // namespace

std::string shader::header(GlApi api) {
    // High precision in both stages: a uniform both stages declare must agree on it in ES, and
    // the world's distances and the fog need it in the fragment stage as well.
    if (api == GlApi::Es) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return "#version 330 core\n";
}

std::string shader::vertexSource(unsigned variant, GlApi api) {
    return defines(variant, api) + kVertexBody;
}

std::string shader::fragmentSource(unsigned variant, GlApi api) {
    return defines(variant, api) + kFragmentBody;
}

GlPrograms::~GlPrograms() {
    // Variants never asked for still have name 0 and are skipped.
    for (GlProgram& p : programs_)
        if (p.name) glDeleteProgram(p.name);
}

GlProgram& GlPrograms::get(unsigned variant) {
    GlProgram& p = programs_.at(variant);
    if (p.name) return p;
    p.name = link(variant, api_);
    auto loc = [&](const char* name) { return glGetUniformLocation(p.name, name); };
    p.u.model = loc("uModel");
    p.u.normalMatrix = loc("uNormalMatrix");
    p.u.worldToView = loc("uWorldToView");
    p.u.viewToClip = loc("uViewToClip");
    p.u.bend = loc("uBend");
    p.u.color = loc("uColor");
    p.u.texture = loc("uTexture");
    p.u.textureOffset = loc("uTextureOffset");
    p.u.textureScale = loc("uTextureScale");
    p.u.lightDirection = loc("uLightDirection");
    p.u.lightColor = loc("uLightColor");
    p.u.ambient = loc("uAmbient");
    p.u.fogColor = loc("uFogColor");
    p.u.fogStart = loc("uFogStart");
    p.u.fogEnd = loc("uFogEnd");
    p.u.eye = loc("uEye");
    glUseProgram(p.name);
    if (p.u.texture >= 0) glUniform1i(p.u.texture, 0);
    return p;
}

}  // namespace aero
