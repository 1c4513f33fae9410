#include "platform/render/GlApi.h"

namespace aero {

std::string_view glApiName(GlApi api) {
    return api == GlApi::Es ? "es" : "desktop";
}

std::optional<GlApi> parseGlApi(std::string_view name) {
    if (name == "desktop") return GlApi::Desktop;
    if (name == "es") return GlApi::Es;
    return std::nullopt;
}

}  // namespace aero
