#include "platform/toolkit/TextCase.h"

namespace aero {

namespace {

// A pair block of Latin Extended-A: capital and small letters alternate, the capital on the even
// code point (or on the odd one).
bool inPairs(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

char32_t toUpper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    // Latin-1: à..þ without ÷; ÿ's capital lives in Latin Extended-A.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    // Latin Extended-A.
    if (c == 0x131) return U'I';  // dotless i
    if (c == 0x17F) return U'S';  // long s
    if ((inPairs(c, 0x100, 0x137) || inPairs(c, 0x14A, 0x177)) && (c & 1) == 1) return c - 1;
    if ((inPairs(c, 0x139, 0x148) || inPairs(c, 0x179, 0x17E)) && (c & 1) == 0) return c - 1;
    return c;
}

std::string toUpperUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Only one- and two-byte characters have capitals here; the rest is copied as it stands.
        if (b < 0x80) {
            out += static_cast<char>(toUpper(b));
            ++i;
        } else if ((b & 0xE0) == 0xC0 && i + 1 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            const char32_t c =
                (static_cast<char32_t>(b & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            appendUtf8(out, c >= 0x80 ? toUpper(c) : c);
            i += 2;
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

}  // namespace aero
