#pragma once
// Writing pictures to disk.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace aero {

// Writes 8-bit RGB pixels (rows from the top) as a PNG; on failure returns
// false and sets `error`. Creates the folder if needed.
bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgb,
              std::string& error);

}  // namespace aero
