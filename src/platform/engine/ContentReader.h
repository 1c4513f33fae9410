#pragma once
// The one reader of the authored content files: where they live, how a file is read, and the
// checked readers of the values in them. Every number a content file gives the game becomes a C++
// number here (numberValue, floatValue, wholeValue), and every colour is read by colorValue. A wrong
// value throws ContentError naming the file, the entry and the field, e.g.
//   content/world.json: map: airport "intl": length: a runway needs at least 300 units
//
// A number is checked against the type it lands in before it is converted: a float must lie within
// the float range, a whole number within the range the caller gives (never wider than its type).
// Readers of counts, sizes and densities give the range that keeps a load within its memory and time
// budget, and say so in a comment where they read it; the message names the range.
//
// Messages quote strings from content with quote(): at most 80 characters of them, and their length,
// with every byte that is not printable text escaped (\xFF).
//
// Counts and sizes are capped where a file is read (JsonCaps), so that no reader of any file meets a
// list, a string or a nesting that a load cannot afford; the message names the place and the cap.
//
// Colours are written "#rrggbb", "#rrggbbaa" or as a list of 3 or 4 numbers from 0 to 1.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Fields.h"

namespace aero {

// A content or script fault: names what is wrong and where.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What one JSON file may hold. A file past a cap throws ContentError naming the file, the place in it
// ("pages[3].title") and the cap.
struct JsonCaps {
    std::size_t bytes;    // the size of the file
    std::size_t values;   // numbers, strings, lists and objects, all told
    std::size_t nesting;  // lists and objects within each other
    std::size_t text;     // bytes of one string or key
    std::size_t entries;  // entries of one list, members of one object
    std::size_t numbers;  // entries of a list that holds numbers only (heights, vertex indices)

    // A content file: at most 4 MB, 100000 values, nested 1000 deep, strings of 4096 bytes, lists of
    // 4096 entries or 65536 numbers. The largest file of the game holds 6000 values, its longest
    // string 160 bytes and its longest list 63 entries; every object that a load builds from a file
    // costs about a kilobyte and a few microseconds, so a file within the caps loads in well under a
    // second and a few hundred megabytes.
    static const JsonCaps& content();
    // A script: nested 1000 deep, nothing else capped (a test may send a long text on purpose).
    static const JsonCaps& script();
};

// The folder of the authored content: content/ of the checkout, or $AEROLUMO_CONTENT_DIR.
std::filesystem::path contentDir();
// Reads a JSON content file within the content caps; a missing file, a directory or another thing
// that is no file, bad JSON or a cap passed throws ContentError naming the file.
nlohmann::json readJsonFile(const std::filesystem::path& file);
// Reads JSON text within `caps`. Bad JSON, or a number too large for a double (1e400), throws
// ContentError naming `file`, the line and the column.
nlohmann::json parseJson(std::string_view text, std::string_view file,
                         const JsonCaps& caps = JsonCaps::content());

// Throws ContentError "<place>: <what>".
[[noreturn]] void contentFault(std::string_view place, std::string_view what);

// A string as messages quote it: in double quotes, and when it is longer than 80 characters its
// first 80 and its length, e.g. "xxxx..." (5242880 characters). Control characters and bytes that
// are not well-formed UTF-8 are written as \xNN, so that a message is one line of text.
std::string quote(std::string_view s);
// The same without the quotes, for a name that messages write plainly (Class.field), or for a whole
// message that may hold a long value.
std::string clipped(std::string_view s, std::size_t most = 80);
// The bytes of `s` that are not printable text (control characters, bytes outside well-formed UTF-8)
// written as \xNN.
std::string printable(std::string_view s);
// The place of the object `name` below the place `where`, as messages name it: "where/name", the
// name clipped. However deep a tree, a place stays short: past 240 characters it keeps its start
// (the file and the first objects) and its end (the last objects) around "...", e.g.
//   content/world.json: map/Map/Hangar/.../Door/Hinge/Pin
std::string childPlace(std::string_view where, std::string_view name);
// A number as messages write it: 300, 0.25, 1e+30.
std::string numberText(double v);

// ---- Single values. `place` names the value in messages.

// A finite number; `expected` is the fault when `v` is none.
double numberValue(const nlohmann::json& v, std::string_view place,
                   std::string_view expected = "expected a number");
// A number within the float range (about ±3.4e38).
float floatValue(const nlohmann::json& v, std::string_view place,
                 std::string_view expected = "expected a number");
// A number without a fraction, written 3 or 3.0.
bool isWholeNumber(const nlohmann::json& v);
// A whole number from `lo` to `hi`; `expected` is the fault when `v` is none.
long long wholeValue(const nlohmann::json& v, std::string_view place, long long lo, long long hi,
                     std::string_view expected);
// "#rrggbb", "#rrggbbaa" (hex digits in either case) or a list of 3 or 4 numbers from 0 to 1;
// without an alpha the colour is opaque.
Color colorValue(const nlohmann::json& v, std::string_view place);

// ---- Members of one object.

// How a message names the field `key` of the entry at `where`. The content files have always
// named their fields in one of these three ways, and their readers keep to theirs.
enum class FieldNaming {
    Quoted,  // where: "key": ...
    Dotted,  // where.key: ...
    Plain,   // where: key: ...
};

// An unknown key is reported by itself, or with the keys the entry takes.
enum class KeyHelp { None, ListAllowed };

// One object of a content file (an entry), read member by member. The object must outlive the reader.
class ContentReader {
public:
    ContentReader(const nlohmann::json& entry, std::string where, FieldNaming naming = FieldNaming::Quoted);

    const std::string& where() const { return where_; }
    // The same entry, its fields named another way in messages.
    ContentReader named(FieldNaming naming) const { return {j_, where_, naming}; }
    // How messages name the field `key`.
    std::string field(std::string_view key) const;
    [[noreturn]] void fail(std::string_view what) const;                        // about the entry
    [[noreturn]] void fail(std::string_view key, std::string_view what) const;  // about one field

    // Throws when the entry is not an object or has a key outside `allowed`.
    void onlyKeys(const std::vector<std::string>& allowed, KeyHelp help = KeyHelp::None) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }
    // Null when the member is missing (or the entry is not an object).
    const nlohmann::json* find(std::string_view key) const;
    // Throws when the entry is not an object or the member is missing.
    const nlohmann::json& member(std::string_view key) const;

    float number(std::string_view key) const;
    float number(std::string_view key, float fallback) const;  // the fallback when missing
    // A number from `lo` to `hi`; the fallback when missing.
    float number(std::string_view key, float lo, float hi) const;
    float number(std::string_view key, float lo, float hi, float fallback) const;
    // A number above 0.
    float positive(std::string_view key) const;
    // A whole number from `lo` to `hi`; `expected` replaces "expected a whole number from lo to hi".
    int whole(std::string_view key, int lo, int hi) const;
    int whole(std::string_view key, int lo, int hi, std::string_view expected) const;
    int whole(std::string_view key, int lo, int hi, int fallback) const;  // the fallback when missing
    std::string text(std::string_view key) const;
    std::string nonEmptyText(std::string_view key) const;
    // The index in `options` of the member's string; `expected` when it is none of them.
    std::size_t choice(std::string_view key, const std::vector<std::string_view>& options,
                       std::string_view expected) const;
    bool flag(std::string_view key) const;
    bool flag(std::string_view key, bool fallback) const;
    // A list of exactly `count` numbers; `expected` when it is anything else.
    std::vector<float> numbers(std::string_view key, std::size_t count, std::string_view expected) const;
    Vec2 vec2(std::string_view key, std::string_view expected = "expected a list of 2 numbers") const;
    Vec3 vec3(std::string_view key, std::string_view expected = "expected a list of 3 numbers") const;
    // Each number from `lo` to `hi`.
    Vec3 vec3(std::string_view key, float lo, float hi) const;
    Color color(std::string_view key) const;
    Color color(std::string_view key, Color fallback) const;

private:
    const nlohmann::json& j_;
    std::string where_;
    FieldNaming naming_;
};

}  // namespace aero
