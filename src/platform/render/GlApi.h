#pragma once
// Which OpenGL the window draws with: desktop OpenGL 3.3 core, or OpenGL ES 3.0 as a phone has
// (also on the desktop with `--gl es`, where Mesa offers it). Everything above the context is
// the same on both: one set of shaders written in the subset common to GLSL 330 core and GLSL ES
// 300, with the version line and the default precision put in front in one place
// (shader::header), and one backend that leaves out the few calls ES does not have.

#include <optional>
#include <string>
#include <string_view>

namespace aero {

enum class GlApi { Desktop, Es };

// "desktop" or "es".
std::string_view glApiName(GlApi api);
// The API named so; none for any other text.
std::optional<GlApi> parseGlApi(std::string_view name);

}  // namespace aero
