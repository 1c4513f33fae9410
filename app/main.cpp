#include "Runner.h"

#if defined(__ANDROID__)
#include <SDL.h>
#include <SDL_main.h>  // SDL's activity calls SDL_main

#include <exception>
#include <vector>

#include "AndroidStart.h"

int main(int, char**) {
    try {
        const std::vector<std::string> args = aero::app::androidArguments();
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        return aero::app::runMain(static_cast<int>(argv.size()), argv.data());
    } catch (const std::exception& e) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Aerolumo", e.what(), nullptr);
        return 2;
    }
}
#else
int main(int argc, char** argv) { return aero::app::runMain(argc, argv); }
#endif
