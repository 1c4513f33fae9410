// The limits of the content reader: numbers too large for a double (with the line and column),
// numbers beyond a float, whole numbers past their type, ranged members, long strings quoted
// short, and the field checks a component class registers for its authored values.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/engine/ContentReader.h"
#include "platform/engine/FieldCheck.h"
#include "platform/engine/Serialize.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "support/ContentFault.h"

namespace aero::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Line and column count from 1 and point at the first character of the number, its sign included:
// in `{"a": 1e400}` the digit 1 is the seventh character.
TEST(ContentLimits, NumbersBeyondADoubleNameTheLineAndColumn) {
    struct Case {
        std::string text, message;
    };
    // The third number is a 1 and 400 zeros, 401 characters. The message shows its first 40, the 1
    // and 39 zeros, and then gives the full length.
    const Case cases[] = {
        {"{\"a\": 1e400}", "f.json: line 1, column 7: the number 1e400 is too large"},
        {"{\n  \"a\": [1,\n -1e400]}", "f.json: line 3, column 2: the number -1e400 is too large"},
        {"[\n\n    1" + std::string(400, '0') + "]", "f.json: line 3, column 5: the number 1" +
                                                         std::string(39, '0') +
                                                         "... (401 characters) is too large"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(faultOf([&] { parseJson(c.text, "f.json"); }),
                  c.message + " (a number lies within ±1.8e308)");
    // Other faults keep the parser's own words, cut short.
    EXPECT_THAT(faultOf([] { parseJson("[1,", "f.json"); }), HasSubstr("f.json: not valid JSON: "));
    // A long string that ends in the invalid escape `\q`. The JSON library quotes the token it was
    // reading in its message, so without a cut the error would run to 100000 characters.
    const std::string bad = "[\"" + std::string(100000, 'x') + "\\q\"]";
    EXPECT_LT(faultOf([&] { parseJson(bad, "f.json"); }).size(), 500u);
    // Just under the limit of about 1.8e308, so the value is read and not refused.
    EXPECT_EQ(parseJson("{\"a\": 1.7e308}", "f.json")["a"].get<double>(), 1.7e308);
}

// A float ends near 3.4028e38, so 3.4e38 converts and 3.5e38, an ordinary double, must be refused
// before it is narrowed.
TEST(ContentLimits, FloatsStayWithinTheFloatRange) {
    EXPECT_EQ(floatValue(json(3.4e38), "x"), 3.4e38f);
    EXPECT_EQ(floatValue(json(-3.4e38), "x"), -3.4e38f);
    EXPECT_EQ(faultOf([] { floatValue(json(3.5e38), "f.json: speed"); }),
              "f.json: speed: 3.5e+38 is beyond the range of a float (±3.4e38)");
    EXPECT_EQ(faultOf([] { floatValue(json(-1e300), "f.json: speed"); }),
              "f.json: speed: -1e+300 is beyond the range of a float (±3.4e38)");
    // Every reader of a float goes through it: members, lists, vectors and component fields.
    const json j = json::parse(R"({"a": 1e300, "l": [1, 1e300], "v": [0, 0, 1e39]})");
    // Plain naming joins the entry and the field with a colon and a space, which gives the
    // `f.json: a: ` in the messages below.
    const ContentReader r(j, "f.json", FieldNaming::Plain);
    EXPECT_THAT(faultOf([&] { r.number("a"); }), HasSubstr("f.json: a: 1e+300 is beyond"));
    // The message names the list and not the position of the bad number in it. The range message
    // comes back here, not the "?" passed in the call.
    EXPECT_THAT(faultOf([&] { r.numbers("l", 2, "?"); }), HasSubstr("f.json: l: 1e+300 is beyond"));
    EXPECT_THAT(faultOf([&] { r.vec3("v"); }), HasSubstr("f.json: v: 1e+39 is beyond"));
    // Fields loaded into a component are named by class and field, so the message starts with
    // `BoxCollider.size` and not with a file.
    BoxCollider box;
    EXPECT_THAT(faultOf([&] { loadFields(box, json::parse(R"({"size": [1, 1, 1e300]})"), {}); }),
                HasSubstr("BoxCollider.size: 1e+300 is beyond the range of a float"));
}

TEST(ContentLimits, RangedMembersSayTheirRange) {
    const json j = json::parse(R"({"cells": 1000000, "size": 2, "near": -1, "at": [0, 2000, 0]})");
    const ContentReader r(j, "w.json: sea", FieldNaming::Plain);
    // The last argument, 96, stands in for a missing member only. A member that is present but out
    // of range is an error; it is neither clamped nor replaced by 96.
    EXPECT_EQ(faultOf([&] { r.whole("cells", 1, 512, 96); }),
              "w.json: sea: cells: expected a whole number from 1 to 512");
    // The entry has no `rows`, so the fallback is returned.
    EXPECT_EQ(r.whole("rows", 1, 512, 96), 96);
    EXPECT_EQ(r.number("size", 0.0f, 10.0f, 5.0f), 2.0f);
    EXPECT_EQ(r.number("depth", 0.0f, 10.0f, 5.0f), 5.0f);
    EXPECT_EQ(faultOf([&] { r.number("near", 0.01f, 1e6f, 1.0f); }),
              "w.json: sea: near: expected a number from 0.01 to 1000000");
    // One number outside the range, here the 2000, refuses the whole vector, and the message gives
    // the range that each of the three must keep.
    EXPECT_EQ(faultOf([&] { r.vec3("at", -1000.0f, 1000.0f); }),
              "w.json: sea: at: expected a list of 3 numbers, each from -1000 to 1000");
    // Limits in messages go through the same kind of short text: a million is written out in full,
    // while 1e30 keeps its exponent.
    EXPECT_EQ(numberText(1e6), "1000000");
    EXPECT_EQ(numberText(0.25), "0.25");
    EXPECT_EQ(numberText(-1e30), "-1e+30");
}

TEST(ContentLimits, LongStringsAreQuotedShortWithTheirLength) {
    EXPECT_EQ(quote("plane1"), "\"plane1\"");
    // Exactly 80 characters is the longest string quoted whole; the cut and the length appear only
    // beyond that.
    EXPECT_EQ(quote(std::string(80, 'x')), "\"" + std::string(80, 'x') + "\"");
    EXPECT_EQ(quote(std::string(5 * 1024 * 1024, 'x')),
              "\"" + std::string(80, 'x') + "...\" (5242880 characters)");
    // Never cut inside a character: 79 bytes, then a two-byte letter across the 80th.
    const std::string accented = std::string(79, 'a') + "\xc3\xa9" + std::string(10, 'b');
    // The two-byte letter would straddle the limit, so the cut moves back to 79 bytes. The length
    // given is counted in bytes: 79 + 2 + 10 = 91.
    EXPECT_EQ(quote(accented), "\"" + std::string(79, 'a') + "...\" (91 characters)");
    // `clipped` applies the same limit of 80 without adding quotes.
    EXPECT_EQ(clipped(std::string(100, 'k')), std::string(80, 'k') + "... (100 characters)");
    // An object whose single key is 100000 characters long. Both places that report an unknown
    // key, `onlyKeys` and `loadFields`, must cut it short.
    const json j = json{{std::string(100000, 'k'), 1}};
    EXPECT_LT(faultOf([&] { ContentReader(j, "f.json").onlyKeys({"speed"}); }).size(), 200u);
    EXPECT_LT(faultOf([&] {
                  Camera c;
                  loadFields(c, j, {});
              }).size(),
              200u);
}

// A component of this test, with a check of its own.
class Gauge : public Component {
    AERO_COMPONENT(Gauge)
public:
    // The defaults pass all the checks registered below, so a case that sets only one field can
    // fail only because of that field.
    float needle = 0.5f;
    int ticks = 10;
    Vec3 size{1.0f};
    float low = 0.0f, high = 1.0f;
    // The names given here are the keys looked up in the JSON and the names that the messages show
    // after `Gauge.`.
    void fields(FieldVisitor& v) override {
        v.field("needle", needle);
        v.field("ticks", ticks);
        v.field("size", size);
        v.field("low", low);
        v.field("high", high);
    }
};

// The checks run on the loaded object, after its values are set. `range` includes both ends,
// `positive` excludes 0 but includes its upper limit, and `ordered` wants the second value
// strictly above the first.
AERO_CHECK_FIELDS(Gauge, [](const Gauge& g, const FieldCheck& k) {
    k.range("needle", g.needle, 0.0f, 1.0f);
    k.range("ticks", g.ticks, 1, 100);
    k.positive("size", g.size, 1000.0f);
    k.ordered("low", g.low, "high", g.high);
})

TEST(ContentLimits, FieldChecksRunWhenAComponentIsLoaded) {
    struct Case {
        const char* values;
        const char* message;  // empty: taken
    };
    // The first case sits on the limits themselves, with ticks at 100 and a size of 1000, and is
    // taken. In the last, low and high are equal, which `ordered` refuses.
    const Case cases[] = {
        {R"({"needle": 0.75, "ticks": 100, "size": [1, 2, 1000], "low": -1, "high": 0})", ""},
        {R"({"needle": 1.5})", "Gauge.needle: expected a number from 0 to 1, got 1.5"},
        {R"({"ticks": 0})", "Gauge.ticks: expected a whole number from 1 to 100, got 0"},
        {R"({"size": [1, 0, 1]})", "Gauge.size: expected numbers above 0 and at most 1000, got [1, 0, 1]"},
        {R"({"size": [1, -1, 1001]})",
         "Gauge.size: expected numbers above 0 and at most 1000, got [1, -1, 1001]"},
        {R"({"low": 2, "high": 2})", "Gauge.high: expected more than low (2), got 2"},
    };
    for (const Case& c : cases) {
        // A fresh object for each case, so that values loaded by one case cannot affect the checks
        // of the next.
        Gauge g;
        EXPECT_EQ(faultOf([&] { loadFields(g, json::parse(c.values), {}); }), c.message) << c.values;
    }
    // The engine's own components check theirs.
    Camera cam;
    EXPECT_EQ(
        faultOf([&] { loadFields(cam, json::parse(R"({"nearClipPlane": 10, "farClipPlane": 5})"), {}); }),
        "Camera.farClipPlane: expected more than nearClipPlane (10), got 5");
    AudioSource voice;
    EXPECT_EQ(faultOf([&] { loadFields(voice, json::parse(R"({"volume": 1.5})"), {}); }),
              "AudioSource.volume: expected a number from 0 to 1, got 1.5");
    SphereCollider ball;
    EXPECT_EQ(faultOf([&] { loadFields(ball, json::parse(R"({"radius": -1})"), {}); }),
              "SphereCollider.radius: expected a number above 0 and at most 1000000, got -1");
    // The upper limit comes from the data: three vertices allow the indices 0 to 2, so the 3 in
    // the triangle is one too many.
    MeshCollider mesh;
    EXPECT_EQ(
        faultOf([&] {
            loadFields(
                mesh,
                json::parse(R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [0, 1, 3]})"),
                {});
        }),
        "MeshCollider.triangles: expected a whole number from 0 to 2, got 3");
    // This check spans three fields: 2 x 2 samples need 4 heights, and the list has 3.
    HeightfieldCollider field;
    EXPECT_EQ(faultOf([&] {
                  loadFields(field, json::parse(R"({"samplesX": 2, "samplesZ": 2, "heights": [0, 0, 0]})"),
                             {});
              }),
              "HeightfieldCollider.heights: expected samplesX x samplesZ = 4 heights, got 3");
}

}  // namespace
}  // namespace aero::test
