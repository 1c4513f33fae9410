#include "Runner.h"

#if defined(__ANDROID__)
#include <exception>
#include <vector>

#include "AndroidStart.h"
#include "platform/window/AndroidStorage.h"

// SDL's activity loads libmain.so and calls SDL_main on its own thread.
extern "C" __attribute__((visibility("default"))) int SDL_main(int, char**) {
    try {
        const std::vector<std::string> args = aero::app::androidArguments();
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        return aero::app::runMain(static_cast<int>(argv.size()), argv.data());
    } catch (const std::exception& e) {
        aero::android::showFatalMessage(e.what());
        return 2;
    }
}
#else
int main(int argc, char** argv) { return aero::app::runMain(argc, argv); }
#endif
