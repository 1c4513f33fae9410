/*
 * Converts clips to and from WAV files with one fixed 44-byte header followed by 16-bit mono
 * samples. writeWav() builds the whole file in memory with the put helpers and writes it in one
 * go; readWav() loads the whole file, checks the header with the matching get helpers and then
 * decodes the samples. Both depend on the same byte offsets, so a change to the header on one side
 * needs the same change on the other.
 */
#include "platform/audio/WavFile.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace aero {

namespace {

void put32(std::vector<char>& out, std::uint32_t v) {
    // Lowest byte first, whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFFu));
}
void put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFFu));
    out.push_back(static_cast<char>(v >> 8));
}
void putTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

std::uint32_t get32(const std::vector<char>& in, std::size_t at) {
    std::uint32_t v = 0;
    // Goes through unsigned char because a plain char may be signed, and a byte of 0x80 or more
    // would then fill the upper bits with ones.
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(k)]);
    return v;
}
std::uint16_t get16(const std::vector<char>& in, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(in[at]) |
                                      (static_cast<unsigned char>(in[at + 1]) << 8));
}
bool tagAt(const std::vector<char>& in, std::size_t at, const char* tag) {
    return in.size() >= at + 4 && std::memcmp(in.data() + at, tag, 4) == 0;
}

}  // namespace

void writeWav(const std::filesystem::path& file, const AudioClip& clip) {
    const auto bytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
    std::vector<char> out;
    out.reserve(44 + bytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out the tag and the size field itself, 8 of the 44 header bytes. Three
    // samples give 6 data bytes, a value of 42 here and a file of 50 bytes.
    put32(out, 36 + bytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, bytes);
    for (float s : clip.samples) {
        // NaN and infinities become silence, since lround has no meaningful result for them.
        const float v = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0f))));
    }
    std::ofstream f(file, std::ios::binary);
    if (f) f.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!f) throw std::runtime_error(fmt::format("{}: cannot write the sound file", file.string()));
}

AudioClip readWav(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    if (!f) throw std::runtime_error(fmt::format("{}: cannot read the sound file", file.string()));
    const std::vector<char> in((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto fail = [&](const char* what) {
        return std::runtime_error(fmt::format("{}: {}", file.string(), what));
    };
    // The length test comes first, so that the fixed header offsets read below lie within the
    // buffer.
    if (in.size() < 44 || !tagAt(in, 0, "RIFF") || !tagAt(in, 8, "WAVE") || !tagAt(in, 12, "fmt ") ||
        !tagAt(in, 36, "data"))
        throw fail("not a WAV file as the game writes them");
    if (get16(in, 20) != 1 || get16(in, 22) != 1 || get16(in, 34) != 16)
        throw fail("expected 16-bit mono PCM");
    const std::size_t bytes = get32(in, 40);
    // Bytes after the sample data are accepted and ignored.
    if (bytes % 2 != 0 || in.size() < 44 + bytes) throw fail("the sample data is cut short");
    AudioClip clip;
    clip.name = file.stem().string();
    clip.sampleRate = static_cast<int>(get32(in, 24));
    clip.samples.resize(bytes / 2);
    for (std::size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = static_cast<float>(static_cast<std::int16_t>(get16(in, 44 + 2 * i))) / 32767.0f;
    return clip;
}

}  // namespace aero
