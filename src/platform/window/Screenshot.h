#pragma once
// Screenshots of a window run: the frame as it stands, written as PNG.

#include <filesystem>
#include <string>

namespace aero {

// Draws the scene as it stands and writes it; empty on success, else why not.
std::string saveScreenshot(const std::filesystem::path& file);

// A file name from the local time, "aerolumo-YYYYMMDD-HHMMSS.png".
std::string timestampedScreenshotName();

}  // namespace aero
