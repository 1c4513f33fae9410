// The content reader: the one colour syntax of every content file, whole numbers and numbers, and
// messages that name the file, the entry and the field in each of the three ways content files do.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/ContentReader.h"
#include "platform/engine/Serialize.h"
#include "platform/toolkit/PictureRecipe.h"
#include "support/ContentFault.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

using nlohmann::json;

// Both forms of a colour, string and list, share this one message. The tests put the name of the
// field in front of it.
const char* const kColourFault =
    "expected a colour: \"#rrggbb\", \"#rrggbbaa\" or a list of 3 or 4 numbers from 0 to 1";

// One colour as it stands in JSON, and the red, green, blue and alpha it must give.
struct ColourCase {
    const char* text;  // the JSON value
    Color expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter of a failed
// case. Without it the struct would be printed as raw bytes.
void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.text;
}

class AcceptedColours : public ::testing::TestWithParam<ColourCase> {};

// Feeds the same JSON value through three ways of reading a colour and expects the same four
// channels from each, so that no reader can drift to a syntax of its own.
TEST_P(AcceptedColours, ReadTheSameEverywhere) {
    const json v = json::parse(GetParam().text);
    const Color want = GetParam().expected;
    // The tolerance leaves room for rounding when a hex pair is divided by 255. `site` tells which
    // of the three readers disagreed.
    auto near = [&](const Color& got, const char* site) {
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-6f) << site << " channel " << i;
    };
    near(colorValue(v, "x"), "value");
    // The same value again, this time looked up as a named member of an object.
    near(ContentReader(json{{"tint", v}}, "f.json").color("tint"), "reader");
    // A picture's shape, as the sprite collection reads it.
    near(toolkit::parseShape(json{{"type", "rect"}, {"color", v}}, Vec2(4.0f), "shape").color,
         "sprite shape");
}

// Each pair of hex digits is divided by 255: `80` is 128 and `d0` is 13 x 16 = 208. Upper and
// lower case digits are equal. With six digits or three numbers there is no alpha given, and it
// becomes 1.
INSTANTIATE_TEST_SUITE_P(ContentColours, AcceptedColours,
                         ::testing::Values(ColourCase{R"("#ff8000")", {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
                                           ColourCase{R"("#FF8000")", {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
                                           ColourCase{R"("#0c1a2bd0")",
                                                      {12.0f / 255.0f, 26.0f / 255.0f, 43.0f / 255.0f,
                                                       208.0f / 255.0f}},
                                           ColourCase{R"("#00000000")", {0.0f, 0.0f, 0.0f, 0.0f}},
                                           ColourCase{"[0.16, 0.46, 0.64]", {0.16f, 0.46f, 0.64f, 1.0f}},
                                           ColourCase{"[1, 0, 0.5, 0.25]", {1.0f, 0.0f, 0.5f, 0.25f}},
                                           ColourCase{"[0, 0, 0]", {0.0f, 0.0f, 0.0f, 1.0f}},
                                           ColourCase{"[1.0, 1, 1, 1]", {1.0f, 1.0f, 1.0f, 1.0f}}));

class RejectedColours : public ::testing::TestWithParam<const char*> {};

// Checks the exact message for a value given directly and for one read as a member, because the
// two build the field's name differently.
TEST_P(RejectedColours, NameTheField) {
    const json v = json::parse(GetParam());
    // `colorValue` gets the whole name from its caller and puts it in front of the message
    // unchanged.
    EXPECT_EQ(faultOf([&] { colorValue(v, "world.json: map: sea: color"); }),
              std::string("world.json: map: sea: color: ") + kColourFault);
    // Here the reader makes the name itself: Dotted naming joins the entry `style.colors` and the
    // member `body` with a point.
    EXPECT_EQ(faultOf([&] {
                  ContentReader(json{{"body", v}}, "a.json: plane1: style.colors", FieldNaming::Dotted)
                      .color("body");
              }),
              std::string("a.json: plane1: style.colors.body: ") + kColourFault);
}

// Near misses for each rule: no `#`, then 4, 7 and 10 digits, a letter that is not hex, and a
// space where a digit belongs, which a lenient number parser might skip. After those come lists of
// 2 and 5, channels outside 0 to 1, elements that are not numbers, and JSON types that are neither
// string nor list.
INSTANTIATE_TEST_SUITE_P(ContentColours, RejectedColours,
                         ::testing::Values(R"("red")", R"("ff8000")", R"("#ff80")", R"("#ff8000f")",
                                           R"("#ff8000ff00")", R"("#gg8000")", R"("# f8000")", "[1, 1]",
                                           "[1, 1, 1, 1, 1]", "[1.5, 0, 0]", "[-0.1, 0, 0]", R"([1, "a", 0])",
                                           "[[1], 0, 0]", "7", "true", "null", R"({"r": 1})"));

// A component with a single four-number field, enough to show how `loadFields` treats colours.
class Tinted : public Component {
    AERO_COMPONENT(Tinted)
public:
    Color color{1.0f};
    void fields(FieldVisitor& v) override { v.field("color", color); }
};

TEST(ContentColours, AComponentsFourNumberFieldTakesTheColourStrings) {
    // Color and Vec4 are one type to a field list: a list stays four plain numbers, a string is a colour.
    Tinted t;
    loadFields(t, json::parse(R"({"color": "#ff000080"})"), {});
    // The last pair, `80`, is the alpha: 128 / 255.
    EXPECT_EQ(t.color, Color(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
    // The 2 is kept as it is. `colorValue` would refuse a channel above 1, but a list loaded into
    // a component field is not held to the colour range.
    loadFields(t, json::parse(R"({"color": [0.5, 2, 0, 1]})"), {});
    EXPECT_EQ(t.color, Color(0.5f, 2.0f, 0.0f, 1.0f));
    // A string can only be meant as a colour here, so a bad one gets the full colour message,
    // named by class and field.
    EXPECT_EQ(faultOf([&] { loadFields(t, json::parse(R"({"color": "red"})"), {}); }),
              std::string("Tinted.color: ") + kColourFault);
}

// ---- Messages

struct FaultCase {
    // Also becomes part of the test's name, so it must stay unique after the lambda at the end of
    // the table has replaced its spaces and punctuation.
    const char* name;
    const char* entry;  // the JSON object read
    // The one call on the reader that is expected to throw; what it would return is ignored.
    std::function<void(const ContentReader&)> read;
    FieldNaming naming;
    const char* message;
};

// Prints the short name in place of the bytes of the struct, which would say nothing about the
// failed case.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class ReaderFaults : public ::testing::TestWithParam<FaultCase> {};

// Each case reads its own small object under the entry name `f.json: plane1`, so the messages
// differ only in how the field is joined to it and in what was expected.
TEST_P(ReaderFaults, NameTheFileTheEntryAndTheField) {
    const FaultCase& c = GetParam();
    const json j = json::parse(c.entry);
    EXPECT_EQ(faultOf([&] { c.read(ContentReader(j, "f.json: plane1", c.naming)); }), c.message);
}

// For the entry `plane1` and the field `speed`, Quoted gives `plane1: "speed"`, Dotted gives
// `plane1.speed` and Plain gives `plane1: speed`.
const FieldNaming kQuoted = FieldNaming::Quoted, kDotted = FieldNaming::Dotted, kPlain = FieldNaming::Plain;

// A missing member and an unknown key are quoted after the entry even under Dotted naming. The two
// extreme layers guard the conversion: 18446744073709551615 is the largest unsigned 64-bit number
// and would turn into -1 as a signed one, and -1e300 fits no integer type, so both must be refused
// before they are narrowed to an int.
INSTANTIATE_TEST_SUITE_P(
    ContentReader, ReaderFaults,
    ::testing::Values(
        FaultCase{"quoted", R"({"speed": "fast"})", [](auto& r) { r.number("speed"); }, kQuoted,
                  "f.json: plane1: \"speed\": expected a number"},
        FaultCase{"dotted", R"({"speed": "fast"})", [](auto& r) { r.number("speed"); }, kDotted,
                  "f.json: plane1.speed: expected a number"},
        FaultCase{"plain", R"({"speed": "fast"})", [](auto& r) { r.number("speed"); }, kPlain,
                  "f.json: plane1: speed: expected a number"},
        FaultCase{"missing", "{}", [](auto& r) { r.number("speed"); }, kDotted,
                  "f.json: plane1: \"speed\" is missing"},
        FaultCase{"not an object", "[1]", [](auto& r) { r.member("speed"); }, kPlain,
                  "f.json: plane1: expected an object"},
        FaultCase{"unknown key", R"({"sped": 1})",
                  [](auto& r) {
                      // Without a second argument the message names only the stray key.
                      r.onlyKeys({"speed", "name"});
                  },
                  kQuoted, "f.json: plane1: unknown key \"sped\""},
        FaultCase{"unknown key, listed", R"({"sped": 1})",
                  [](auto& r) {
                      // ListAllowed adds the allowed keys to the message, in the order in which
                      // they are passed.
                      r.onlyKeys({"speed", "name"}, KeyHelp::ListAllowed);
                  },
                  kDotted, "f.json: plane1: unknown key \"sped\" (expected one of: speed, name)"},
        FaultCase{"range", R"({"radius": 2e6})", [](auto& r) { r.number("radius", 0.0f, 1e6f); }, kDotted,
                  "f.json: plane1.radius: expected a number from 0 to 1000000"},
        FaultCase{"positive", R"({"radius": -2})", [](auto& r) { r.positive("radius"); }, kQuoted,
                  "f.json: plane1: \"radius\": expected a number above 0, got -2"},
        FaultCase{"whole with a fraction", R"({"padding": 2.5})", [](auto& r) { r.whole("padding", 1, 8); },
                  kDotted, "f.json: plane1.padding: expected a whole number from 1 to 8"},
        FaultCase{"whole out of range", R"({"padding": 9})", [](auto& r) { r.whole("padding", 1, 8); },
                  kDotted, "f.json: plane1.padding: expected a whole number from 1 to 8"},
        FaultCase{"whole far out of range", R"({"layer": 18446744073709551615})",
                  [](auto& r) { r.whole("layer", 0, 31, "expected a layer number 0 to 31"); }, kQuoted,
                  "f.json: plane1: \"layer\": expected a layer number 0 to 31"},
        FaultCase{"whole beyond every int", R"({"layer": -1e300})",
                  [](auto& r) { r.whole("layer", 0, 31, "expected a layer number 0 to 31"); }, kQuoted,
                  "f.json: plane1: \"layer\": expected a layer number 0 to 31"},
        FaultCase{"text", R"({"name": 3})", [](auto& r) { r.text("name"); }, kDotted,
                  "f.json: plane1.name: expected a string"},
        FaultCase{"empty text", R"({"name": ""})", [](auto& r) { r.nonEmptyText("name"); }, kQuoted,
                  "f.json: plane1: \"name\": expected a non-empty string"},
        FaultCase{"choice", R"({"surface": "lava"})",
                  [](auto& r) {
                      // The caller's own text becomes the whole explanation; the list of choices
                      // is not added to it.
                      r.choice("surface", {"asphalt", "grass"}, "expected asphalt or grass");
                  },
                  kPlain, "f.json: plane1: surface: expected asphalt or grass"},
        FaultCase{"flag", R"({"floats": 1})", [](auto& r) { r.flag("floats", false); }, kPlain,
                  "f.json: plane1: floats: expected true or false"},
        FaultCase{"vector", R"({"center": [1, "2"]})", [](auto& r) { r.vec2("center", "expected [x, z]"); },
                  kPlain, "f.json: plane1: center: expected [x, z]"},
        FaultCase{"vector length", R"({"seat": [1, 2]})", [](auto& r) { r.vec3("seat"); }, kQuoted,
                  "f.json: plane1: \"seat\": expected a list of 3 numbers"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, so
        // "unknown key, listed" becomes `unknown_key__listed`.
        std::string n = info.param.name;
        // The cast to unsigned char matters because `isalnum` is undefined for negative values,
        // which a plain char can hold.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The value decides, not the way it is written: 3.0 and 1e3 are whole although the parser stores
// them as floating point, and -0.0 reads as 0.
TEST(ContentReader, WholeNumbersMayBeWrittenWithAPoint) {
    const json j = json::parse(R"({"a": 3, "b": 3.0, "c": -0.0, "d": 1e3})");
    const ContentReader r(j, "f.json");
    EXPECT_EQ(r.whole("a", 0, 10), 3);
    EXPECT_EQ(r.whole("b", 0, 10), 3);
    EXPECT_EQ(r.whole("c", 0, 10), 0);
    EXPECT_EQ(r.whole("d", 0, 1000), 1000);
    EXPECT_TRUE(isWholeNumber(json(7)));
    EXPECT_TRUE(isWholeNumber(json(7.0)));
    EXPECT_FALSE(isWholeNumber(json(7.5)));
    // Neither text nor a truth value counts as a number, even where it could be converted to one.
    EXPECT_FALSE(isWholeNumber(json("7")));
    EXPECT_FALSE(isWholeNumber(json(true)));
    // The lowest long long is given as both the value and the lower limit. It must come back
    // exactly, so the limit is inclusive and the value takes no detour that loses digits.
    EXPECT_EQ(wholeValue(json(std::numeric_limits<long long>::min()), "x",
                         std::numeric_limits<long long>::min(), 0, "?"),
              std::numeric_limits<long long>::min());
}

TEST(ContentReader, NumbersMustBeFinite) {
    // Parsed JSON never holds one, but a document built in code can.
    EXPECT_EQ(faultOf([] { numberValue(json(std::nan("")), "f.json: speed"); }),
              "f.json: speed: expected a number");
    // Infinity gets the same message as NaN, "expected a number", and not the one about the range
    // of a float.
    EXPECT_EQ(faultOf([] { numberValue(json(INFINITY), "f.json: speed"); }),
              "f.json: speed: expected a number");
    EXPECT_EQ(floatValue(json(2.5), "x"), 2.5f);
}

TEST(ContentReader, OptionalMembersFallBack) {
    const json j = json::parse(R"({"speed": 4})");
    const ContentReader r(j, "f.json");
    // A member that is present wins over the fallback; the lines below ask for members that the
    // entry lacks.
    EXPECT_EQ(r.number("speed", 1.0f), 4.0f);
    EXPECT_EQ(r.number("range", 1.0f), 1.0f);
    EXPECT_EQ(r.flag("armed", true), true);
    EXPECT_EQ(r.color("tint", Color(0.5f)), Color(0.5f));
    EXPECT_FALSE(r.has("range"));
    // `find` answers a missing member with a null pointer, where `number` without a fallback would
    // throw.
    EXPECT_EQ(r.find("range"), nullptr);
    // Even when the value read is not an object, `find` returns null, while `member` on such a
    // value throws "expected an object".
    EXPECT_EQ(ContentReader(json(3), "f.json").find("speed"), nullptr);
}

}  // namespace
}  // namespace aero::test
