#pragma once
// The OpenGL the window tests draw with. ctest runs every window test twice: as it stands, on
// desktop OpenGL, and again with AEROLUMO_TEST_GL=es in its environment (the tests named ".../es"),
// on OpenGL ES 3.0 as the phone build draws. Tests that open a window ask here which to open.

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/GlApi.h"

namespace aero::testing {

inline GlApi testGlApi() {
    const char* v = std::getenv("AEROLUMO_TEST_GL");
    return v && std::string_view(v) == "es" ? GlApi::Es : GlApi::Desktop;
}

// The game's command-line arguments that choose it.
inline std::vector<std::string> testGlArgs() {
    return {"--gl", std::string(glApiName(testGlApi()))};
}

}  // namespace aero::testing
