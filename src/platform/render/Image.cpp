/*
 * Encodes RGB pixels as a PNG in memory, then writes the bytes to disk in one go, so an encoding
 * failure never touches an existing file. The stb encoder is compiled here, without its own file
 * output.
 */
#include "platform/render/Image.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <fmt/format.h>
#include <fstream>

namespace aero {

namespace {
// stb may hand over the output in several pieces, so each is appended to the vector behind
// `context`.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgb,
              std::string& error) {
    // Widened before multiplying, so large sizes don't overflow int. A 2 by 2 picture needs 12
    // bytes; surplus bytes are ignored.
    if (width <= 0 || height <= 0 ||
        rgb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
        error = fmt::format("{}: no picture to write", file.string());
        return false;
    }
    std::vector<std::uint8_t> png;
    if (!stbi_write_png_to_func(appendBytes, &png, width, height, 3, rgb.data(), width * 3)) {
        error = fmt::format("{}: cannot encode the picture", file.string());
        return false;
    }
    // A folder that can't be made isn't reported here; opening the file then fails instead.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes the buffer, so a late write error shows in the check below.
    out.close();
    if (!out) {
        error = fmt::format("{}: cannot write the file", file.string());
        return false;
    }
    return true;
}

}  // namespace aero
