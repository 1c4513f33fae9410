#pragma once
// The phone build's start (Android only; see AndroidStart.cpp): unpacks the content assets when
// the package is new and gives the command line the game runs with. Throws std::runtime_error
// naming what is missing.

#include <filesystem>
#include <string>
#include <vector>

namespace aero::app {

std::vector<std::string> androidArguments();

}  // namespace aero::app
