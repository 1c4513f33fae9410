/*
 * Turns JSON content into checked C++ values, with faults leaving as ContentError. Text goes
 * through parseJson into a document; a ContentReader then wraps one object of it and looks members
 * up with find() or member(). The typed readers pass the value and the name built by field() to
 * the free functions (floatValue, wholeValue, colorValue), which test kind and range before
 * converting and end in contentFault() when a test fails. The reader keeps a reference to the
 * object and has no state that changes, so members can be read in any order and more than once.
 */
#include "platform/engine/ContentReader.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace aero {

using nlohmann::json;

std::filesystem::path contentDir() {
    // A variable that is set but empty counts as unset, so the source tree's folder is used.
    if (const char* d = std::getenv("AEROLUMO_CONTENT_DIR"); d && *d) return d;
    return std::filesystem::path(AEROLUMO_SOURCE_DIR) / "content";
}

// The whole file is read into memory before parsing. An empty file opens well and then fails in
// parseJson, since empty text is no JSON value.
json readJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(fmt::format("{}: cannot read the content file", file.string()));
    std::stringstream ss;
    ss << in.rdbuf();
    return parseJson(ss.str(), file.string());
}

namespace {

// The first `most` bytes of a longer `s`, never cutting a UTF-8 sequence.
std::string_view head(std::string_view s, std::size_t most) {
    // The caller must make sure that s is longer than most, because s[end] is read at once. Bytes
    // of the form 10xxxxxx continue a UTF-8 character, so the end steps back to the byte that
    // starts it. With most = 80 and a two-byte character at bytes 79 and 80, byte 80 is a
    // continuation, end becomes 79 and the whole character is left out.
    std::size_t end = most;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return s.substr(0, end);
}

// At most `most` characters of `s`, and its length when cut.
std::string cut(std::string_view s, std::size_t most) {
    // Sizes here are bytes, so text outside ASCII counts more than its visible characters.
    if (s.size() <= most) return std::string(s);
    return fmt::format("{}... ({} characters)", head(s, most), s.size());
}

// The library's parser into a document, keeping where it found a fault.
struct PlaceKeepingParser : nlohmann::detail::json_sax_dom_parser<json> {
    using nlohmann::detail::json_sax_dom_parser<json>::json_sax_dom_parser;
    bool failed = false, overflow = false;
    std::size_t position = 0;
    std::string token, what;
    // sax_parse is a template over the handler type, so this function is called in place of the
    // base's although it is not virtual. Returning false stops the parse, and parseJson builds the
    // exception from the fields kept here.
    bool parse_error(std::size_t pos, const std::string& lastToken, const nlohmann::detail::exception& e) {
        failed = true;
        overflow = e.id == 406;  // a number too large for a double
        position = pos;
        token = lastToken;
        what = e.what();
        return false;
    }
};

}  // namespace

json parseJson(std::string_view text, std::string_view file) {
    json j;
    PlaceKeepingParser parser(j, false);
    json::sax_parse(text, &parser);
    if (!parser.failed) return j;
    // Syntax faults already carry their place in the library's own message. The overflow fault
    // gets its line and column worked out below.
    if (!parser.overflow)
        throw ContentError(fmt::format("{}: not valid JSON: {}", file, cut(parser.what, 300)));
    // The position lies just behind the number, so its length is taken off to reach its first
    // character; the inner min keeps the unsigned subtraction from wrapping. In {"a": 1e400} the
    // position is 11 and the token has 5 characters, giving start 6 and column 7.
    const std::size_t start =
        std::min(text.size(), parser.position - std::min(parser.position, parser.token.size()));
    const std::string_view before = text.substr(0, start);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    // The last newline before the number decides where its line starts; npos means the number is
    // on the first line. The column is counted in bytes from 1.
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column = start - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    throw ContentError(
        fmt::format("{}: line {}, column {}: the number {} is too large (a number lies within ±1.8e308)",
                    file, line, column, cut(parser.token, 40)));
}

void contentFault(std::string_view place, std::string_view what) {
    throw ContentError(fmt::format("{}: {}", place, what));
}

constexpr std::size_t kQuoteMost = 80;

// The limit applies to the content between the quotes. Characters inside s are not escaped, so a
// quote or line break in it appears as it is.
std::string quote(std::string_view s) {
    if (s.size() <= kQuoteMost) return fmt::format("\"{}\"", s);
    return fmt::format("\"{}...\" ({} characters)", head(s, kQuoteMost), s.size());
}

std::string clipped(std::string_view s, std::size_t most) {
    return cut(s, most);
}

std::string numberText(double v) {
    // Whole values below 1e15 are written out in full, so 1234567 does not become 1.23457e+06 as
    // the six-digit form would make it. Larger values and fractions take that form.
    if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 1e15) return fmt::format("{:.0f}", v);
    return fmt::format("{:.6g}", v);
}

// ---- Single values

double numberValue(const json& v, std::string_view place, std::string_view expected) {
    if (!v.is_number()) contentFault(place, expected);
    const double d = v.get<double>();
    // JSON text cannot spell infinity or NaN, but a json value built in code can hold them.
    if (!std::isfinite(d)) contentFault(place, expected);
    return d;
}

float floatValue(const json& v, std::string_view place, std::string_view expected) {
    const double d = numberValue(v, place, expected);
    // The test comes before the cast because converting a double outside the float range is
    // undefined. 1e39 is a valid double and stops here. Small values may still round when they
    // become floats.
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
        contentFault(place, fmt::format("{} is beyond the range of a float (±3.4e38)", numberText(d)));
    return static_cast<float>(d);
}

bool isWholeNumber(const json& v) {
    if (v.is_number_integer()) return true;
    if (!v.is_number_float()) return false;
    const double d = v.get<double>();
    return std::isfinite(d) && std::floor(d) == d;
}

// Three paths for the three ways the library stores a number. The unsigned one must come first,
// because is_number_integer() is true for unsigned values too and reading a huge one as long long
// would change it.
long long wholeValue(const json& v, std::string_view place, long long lo, long long hi,
                     std::string_view expected) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<unsigned long long>();
        // A negative hi is ruled out before the cast, which would turn it into a huge unsigned
        // bound. Once u is at most hi it also fits a long long, so the lower bound can be compared
        // after conversion.
        if (hi < 0 || u > static_cast<unsigned long long>(hi)) contentFault(place, expected);
        const auto i = static_cast<long long>(u);
        if (i < lo) contentFault(place, expected);
        return i;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<long long>();
        if (i < lo || i > hi) contentFault(place, expected);
        return i;
    }
    if (!isWholeNumber(v)) contentFault(place, expected);
    // Compared as doubles: both bounds as written, and never past what a long long holds.
    const double d = v.get<double>();
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    // The largest long long, 2^63 - 1, rounds up to 2^63 as a double, so d <= hi alone would let
    // 2^63 through and the cast would be undefined. The strict test against kLimit closes that
    // gap.
    if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi) && d >= -kLimit && d < kLimit))
        contentFault(place, expected);
    return static_cast<long long>(d);
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Leaves out untouched unless the whole string is good. "#ff8000" gives 1, 128/255 (about 0.502)
// and 0, and alpha keeps the 1 that c starts with.
bool hexColor(const std::string& s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    Color c(1.0f);
    // Digit pairs start at index 1, so 7 characters give three rounds and 9 give four. The length
    // test above keeps the second digit of a pair inside the string.
    for (std::size_t i = 0; 1 + 2 * i < s.size(); ++i) {
        const int hi = hexDigit(s[1 + 2 * i]), lo = hexDigit(s[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        c[static_cast<int>(i)] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = c;
    return true;
}

// Wrong kinds, lengths and values outside 0 to 1 return false and get colorValue's message. A
// number beyond the float range throws from floatValue instead.
bool listColor(const json& v, std::string_view place, Color& out) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
    Color c(1.0f);
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        const float f = floatValue(v[i], place);
        if (!(f >= 0.0f && f <= 1.0f)) return false;
        c[static_cast<int>(i)] = f;
    }
    out = c;
    return true;
}

}  // namespace

Color colorValue(const json& v, std::string_view place) {
    Color c(1.0f);
    if (v.is_string() ? hexColor(v.get<std::string>(), c) : listColor(v, place, c)) return c;
    contentFault(place,
                 "expected a colour: \"#rrggbb\", \"#rrggbbaa\" or a list of 3 or 4 numbers from 0 to 1");
}

// ---- Members of one object

ContentReader::ContentReader(const json& entry, std::string where, FieldNaming naming)
    : j_(entry), where_(std::move(where)), naming_(naming) {}

// For where "map" and key "length" the three namings give: map: "length", map.length and map:
// length. Plain leaves the switch and takes the last return.
std::string ContentReader::field(std::string_view key) const {
    switch (naming_) {
        case FieldNaming::Quoted:
            return fmt::format("{}: \"{}\"", where_, key);
        case FieldNaming::Dotted:
            return fmt::format("{}.{}", where_, key);
        case FieldNaming::Plain:
            break;
    }
    return fmt::format("{}: {}", where_, key);
}

void ContentReader::fail(std::string_view what) const {
    contentFault(where_, what);
}

void ContentReader::fail(std::string_view key, std::string_view what) const {
    contentFault(field(key), what);
}

// Stops at the first unknown key. The library keeps object keys sorted, so with several unknown
// ones the alphabetically first is reported, whatever their order in the file. Keys are compared
// exactly, including case.
void ContentReader::onlyKeys(const std::vector<std::string>& allowed, KeyHelp help) const {
    if (!j_.is_object()) fail("expected an object");
    for (auto it = j_.begin(); it != j_.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
        if (help == KeyHelp::ListAllowed)
            fail(fmt::format("unknown key {} (expected one of: {})", quote(it.key()),
                             fmt::join(allowed, ", ")));
        fail(fmt::format("unknown key {}", quote(it.key())));
    }
}

// A member written as null is present: the result points at a JSON null, has() is true, and the
// typed readers reject it instead of taking their fallback. The pointer refers into the entry and
// shares its lifetime.
const json* ContentReader::find(std::string_view key) const {
    if (!j_.is_object()) return nullptr;
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
}

const json& ContentReader::member(std::string_view key) const {
    // Tested here as well because find() answers null both for a non-object and for a missing key,
    // and the two need different messages.
    if (!j_.is_object()) fail("expected an object");
    const json* v = find(key);
    if (!v) fail(fmt::format("\"{}\" is missing", key));
    return *v;
}

float ContentReader::number(std::string_view key) const {
    return floatValue(member(key), field(key));
}

// The fallback covers absence alone. A member that is there but wrong still throws.
float ContentReader::number(std::string_view key, float fallback) const {
    return has(key) ? number(key) : fallback;
}

// With three arguments the two floats are bounds, not a bound and a fallback. Both ends are
// allowed.
float ContentReader::number(std::string_view key, float lo, float hi) const {
    const float f = number(key);
    if (!(f >= lo && f <= hi)) fail(key, fmt::format("expected a number from {} to {}", lo, hi));
    return f;
}

// The fallback is returned as given, without a test against lo and hi.
float ContentReader::number(std::string_view key, float lo, float hi, float fallback) const {
    return has(key) ? number(key, lo, hi) : fallback;
}

float ContentReader::positive(std::string_view key) const {
    const float f = number(key);
    if (!(f > 0.0f)) fail(key, fmt::format("expected a number above 0, got {}", f));
    return f;
}

int ContentReader::whole(std::string_view key, int lo, int hi) const {
    return whole(key, lo, hi, fmt::format("expected a whole number from {} to {}", lo, hi));
}

// The cast to int loses nothing, since wholeValue has already held the result between two int
// bounds. The type of the fourth argument picks the overload: text replaces the message, an int is
// the fallback.
int ContentReader::whole(std::string_view key, int lo, int hi, std::string_view expected) const {
    return static_cast<int>(wholeValue(member(key), field(key), lo, hi, expected));
}

int ContentReader::whole(std::string_view key, int lo, int hi, int fallback) const {
    return has(key) ? whole(key, lo, hi) : fallback;
}

std::string ContentReader::text(std::string_view key) const {
    const json& v = member(key);
    if (!v.is_string()) fail(key, "expected a string");
    return v.get<std::string>();
}

std::string ContentReader::nonEmptyText(std::string_view key) const {
    const json& v = member(key);
    // A string of spaces passes, as nothing is trimmed.
    if (!v.is_string() || v.get<std::string>().empty()) fail(key, "expected a non-empty string");
    return v.get<std::string>();
}

// Matching is exact, and with a repeated option the first index wins. Callers can map the index
// straight to an enum as long as options keeps that enum's order.
std::size_t ContentReader::choice(std::string_view key, const std::vector<std::string_view>& options,
                                  std::string_view expected) const {
    const json& v = member(key);
    if (v.is_string())
        for (std::size_t i = 0; i < options.size(); ++i)
            if (v.get<std::string>() == options[i]) return i;
    fail(key, expected);
}

bool ContentReader::flag(std::string_view key) const {
    const json& v = member(key);
    if (!v.is_boolean()) fail(key, "expected true or false");
    return v.get<bool>();
}

bool ContentReader::flag(std::string_view key, bool fallback) const {
    return has(key) ? flag(key) : fallback;
}

// The count and kind are settled before any conversion, so the result has exactly count entries
// and vec2 and vec3 can index it without a test.
std::vector<float> ContentReader::numbers(std::string_view key, std::size_t count,
                                          std::string_view expected) const {
    const json& v = member(key);
    if (!v.is_array() || v.size() != count ||
        !std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); }))
        fail(key, expected);
    std::vector<float> out;
    for (const json& e : v) out.push_back(floatValue(e, field(key), expected));
    return out;
}

Vec2 ContentReader::vec2(std::string_view key, std::string_view expected) const {
    const auto n = numbers(key, 2, expected);
    return {n[0], n[1]};
}

Vec3 ContentReader::vec3(std::string_view key, std::string_view expected) const {
    const auto n = numbers(key, 3, expected);
    return {n[0], n[1], n[2]};
}

Vec3 ContentReader::vec3(std::string_view key, float lo, float hi) const {
    // Built before reading, so that a wrong shape and a value out of range give the same message.
    const std::string expected =
        fmt::format("expected a list of 3 numbers, each from {} to {}", numberText(lo), numberText(hi));
    const Vec3 v = vec3(key, expected);
    for (int i = 0; i < 3; ++i)
        if (!(v[i] >= lo && v[i] <= hi)) fail(key, expected);
    return v;
}

Color ContentReader::color(std::string_view key) const {
    return colorValue(member(key), field(key));
}

Color ContentReader::color(std::string_view key, Color fallback) const {
    return has(key) ? color(key) : fallback;
}

}  // namespace aero
