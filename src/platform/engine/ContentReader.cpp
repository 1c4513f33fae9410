#include "platform/engine/ContentReader.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>

namespace aero {

using nlohmann::json;

std::filesystem::path contentDir() {
    // A variable that is set but empty counts as unset, so the source tree's folder is used.
    if (const char* d = std::getenv("AEROLUMO_CONTENT_DIR"); d && *d) return d;
    return std::filesystem::path(AEROLUMO_SOURCE_DIR) / "content";
}

namespace {

// "5000000 bytes" and the cap, for a file or a text too large.
[[noreturn]] void tooLarge(std::string_view file, std::uintmax_t bytes, const JsonCaps& caps) {
    throw ContentError(fmt::format("{}: {} bytes; a content file holds at most {} bytes ({} MB)", file, bytes,
                                   caps.bytes, caps.bytes >> 20));
}

}  // namespace

const JsonCaps& JsonCaps::content() {
    static const JsonCaps caps{4u << 20, 100000, 1000, 4096, 4096, 65536};
    return caps;
}

const JsonCaps& JsonCaps::script() {
    constexpr std::size_t kAny = std::numeric_limits<std::size_t>::max();
    static const JsonCaps caps{kAny, kAny, 1000, kAny, kAny, kAny};
    return caps;
}

json readJsonFile(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    const std::string name = file.string();
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (fs::is_directory(status)) throw ContentError(fmt::format("{}: a directory, not a file", name));
    // A device or a pipe would be read without end, or never.
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw ContentError(fmt::format("{}: not a regular file", name));
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(fmt::format("{}: cannot read the content file", name));
    const JsonCaps& caps = JsonCaps::content();
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec && size > caps.bytes) tooLarge(name, size, caps);
    // Read no further than past the cap, should the file have grown meanwhile.
    std::string text(static_cast<std::size_t>(ec ? caps.bytes : size) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return parseJson(text, name, caps);
}

namespace {

// The first `most` bytes of a longer `s`, never cutting a UTF-8 sequence.
std::string_view head(std::string_view s, std::size_t most) {
    std::size_t end = most;
    // A sequence is at most four bytes: a longer run of continuation bytes is no text anyway.
    for (int back = 0; back < 3 && end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80; ++back)
        --end;
    return s.substr(0, end);
}

// At most `most` characters of `s`, and its length when cut.
std::string cut(std::string_view s, std::size_t most) {
    if (s.size() <= most) return printable(s);
    return fmt::format("{}... ({} characters)", printable(head(s, most)), s.size());
}

// The length of the well-formed UTF-8 sequence at the start of `s` that is printable text, or 0.
std::size_t textAt(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(0);
    if (b >= 0x20 && b < 0x7F) return 1;
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) lo = 0xA0;  // no overlong forms
        if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    }
    if (n == 0 || s.size() < n || byte(1) < lo || byte(1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    // The C1 control characters U+0080..U+009F.
    if (b == 0xC2 && byte(1) < 0xA0) return 0;
    return n;
}

// Where a cap stopped the parse: the member or entry being read, e.g. pages[3].title.
struct Frame {
    bool list = false;
    bool onlyNumbers = true;
    std::size_t count = 0;  // entries or members so far
    std::string key;        // the member being read
};

std::string placeIn(const std::vector<Frame>& frames, std::size_t depth) {
    std::string out;
    for (std::size_t i = 0; i < depth && i < frames.size(); ++i) {
        const Frame& f = frames[i];
        if (f.list)
            out += fmt::format("[{}]", f.count - 1);
        else
            out += (out.empty() ? "" : ".") + clipped(f.key, 40);
    }
    // As deep as the nesting allows: its start and its end, cut after an index and before one.
    constexpr std::size_t kMost = 240;
    if (out.size() <= kMost) return out;
    std::string_view start = head(out, kMost / 2);
    if (const std::size_t close = start.rfind(']'); close != std::string_view::npos)
        start = start.substr(0, close + 1);
    std::size_t end = out.size() - kMost / 2;
    if (const std::size_t open = out.find('[', end); open != std::string::npos) end = open;
    return fmt::format("{}...{}", start, std::string_view(out).substr(end));
}

// The library's parser into a document, keeping where it found a fault, and stopping at the caps.
// (The library calls these members by name; they hide, not override, the base's.)
struct CappedParser : nlohmann::detail::json_sax_dom_parser<json> {
    using Base = nlohmann::detail::json_sax_dom_parser<json>;
    CappedParser(json& j, const JsonCaps& c) : Base(j, false), caps(c) {}

    const JsonCaps& caps;
    bool failed = false, overflow = false;
    std::size_t position = 0;
    std::string token, what;
    std::string capped;  // the cap that stopped the parse, with its place
    std::vector<Frame> frames;
    std::size_t values = 0;

    bool stop(std::size_t depth, std::string_view fault) {
        const std::string place = placeIn(frames, depth);
        capped = place.empty() ? std::string(fault) : fmt::format("{}: {}", place, fault);
        return false;
    }
    // One more value, an entry of the list it is in.
    bool begin(bool number) {
        if (!frames.empty() && frames.back().list) {
            Frame& f = frames.back();
            ++f.count;
            f.onlyNumbers = f.onlyNumbers && number;
            if (f.count > (f.onlyNumbers ? caps.numbers : caps.entries))
                return stop(frames.size() - 1,
                            fmt::format("a list of more than {} entries; a list holds at most {} entries, or "
                                        "{} numbers",
                                        f.count - 1, caps.entries, caps.numbers));
        }
        if (++values > caps.values)
            return stop(frames.size(), fmt::format("more than {} values; a content file holds at most {} "
                                                   "(numbers, strings, lists and objects)",
                                                   caps.values, caps.values));
        return true;
    }
    // A string (at `depth`) or a key (of the object at `depth`) of `bytes`.
    bool text(std::size_t bytes, std::size_t depth, std::string_view what) {
        if (bytes <= caps.text) return true;
        return stop(depth, fmt::format("{} of {} bytes; a string or key holds at most {} bytes", what, bytes,
                                       caps.text));
    }
    bool open(bool list) {
        if (!begin(false)) return false;
        if (frames.size() >= caps.nesting)
            return stop(frames.size(), fmt::format("lists and objects nest at most {} deep", caps.nesting));
        frames.push_back({list, true, 0, {}});
        return true;
    }

    bool null() { return begin(false) && Base::null(); }
    bool boolean(bool v) { return begin(false) && Base::boolean(v); }
    bool number_integer(json::number_integer_t v) { return begin(true) && Base::number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return begin(true) && Base::number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        return begin(true) && Base::number_float(v, s);
    }
    bool string(json::string_t& v) {
        return begin(false) && text(v.size(), frames.size(), "a string") && Base::string(v);
    }
    bool start_object(std::size_t n) { return open(false) && Base::start_object(n); }
    bool start_array(std::size_t n) { return open(true) && Base::start_array(n); }
    bool key(json::string_t& k) {
        Frame& f = frames.back();
        if (++f.count > caps.entries)
            return stop(frames.size() - 1,
                        fmt::format("an object of more than {} members; an object holds at most {}",
                                    caps.entries, caps.entries));
        if (!text(k.size(), frames.size() - 1, "a key")) return false;
        f.key = k;
        return Base::key(k);
    }
    bool end_object() {
        frames.pop_back();
        return Base::end_object();
    }
    bool end_array() {
        frames.pop_back();
        return Base::end_array();
    }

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

json parseJson(std::string_view text, std::string_view file, const JsonCaps& caps) {
    if (text.size() > caps.bytes) tooLarge(file, text.size(), caps);
    json j;
    CappedParser parser(j, caps);
    json::sax_parse(text, &parser);
    if (!parser.capped.empty()) throw ContentError(fmt::format("{}: {}", file, parser.capped));
    if (!parser.failed) return j;
    if (!parser.overflow)
        throw ContentError(fmt::format("{}: not valid JSON: {}", file, cut(parser.what, 300)));
    const std::size_t start =
        std::min(text.size(), parser.position - std::min(parser.position, parser.token.size()));
    const std::string_view before = text.substr(0, start);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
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

std::string quote(std::string_view s) {
    if (s.size() <= kQuoteMost) return fmt::format("\"{}\"", printable(s));
    return fmt::format("\"{}...\" ({} characters)", printable(head(s, kQuoteMost)), s.size());
}

std::string clipped(std::string_view s, std::size_t most) {
    return cut(s, most);
}

std::string printable(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    while (!s.empty()) {
        const std::size_t n = textAt(s);
        if (n) {
            out.append(s.substr(0, n));
            s.remove_prefix(n);
        } else {
            out += fmt::format("\\x{:02X}", static_cast<unsigned char>(s[0]));
            s.remove_prefix(1);
        }
    }
    return out;
}

std::string childPlace(std::string_view where, std::string_view name) {
    constexpr std::size_t kMost = 240;
    constexpr std::string_view kGap = "/...";
    const std::string place = fmt::format("{}/{}", where, clipped(name));
    if (place.size() <= kMost) return place;
    // The start: what an earlier cut kept, or the file and the first objects (all of the file).
    std::size_t headEnd = place.find(fmt::format("{}/", kGap)), tail = headEnd + kGap.size();
    if (headEnd == std::string::npos) {
        const std::size_t file = place.find(": ");
        const std::size_t least = file == std::string::npos ? 0 : file + 2;
        headEnd = place.rfind('/', std::max(least, kMost / 2));
        if (headEnd == std::string::npos || headEnd < least)
            headEnd = head(place, std::max(least, kMost / 2)).size();
        tail = headEnd;
    }
    // The end: as much as fits, from the start of an object's name.
    const std::size_t room = std::max<std::size_t>(60, kMost - std::min(kMost, headEnd + kGap.size()));
    tail = std::max(tail, place.size() - std::min(place.size(), room));
    if (const std::size_t slash = place.find('/', tail); slash != std::string::npos) tail = slash;
    const std::string_view p = place;
    return fmt::format("{}{}{}", p.substr(0, headEnd), kGap, p.substr(tail));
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
