// The 2D toolkit of the menus and the HUD, headless: colour codes, text
// layout, the sprite atlas and its content, sliced sprites, buttons and scroll
// bars driven by scripted touches through the interface camera, the sprite
// animator's clock, and where interface objects appear on screen.

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Serialize.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Font.h"
#include "platform/toolkit/MaskedSprite.h"
#include "platform/toolkit/ScrollBar.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/SpriteAnimator.h"
#include "platform/toolkit/SpriteCollection.h"
#include "platform/toolkit/TextCase.h"
#include "platform/toolkit/TextMesh.h"
#include "platform/toolkit/UiCamera.h"
#include "support/EngineFixture.h"
#include "support/RunGame.h"

namespace aero::test {

// Hears every button event, in order, as "name:down" / "name:up" / "name:click".
class ButtonLog : public Component, public ButtonListener {
    AERO_COMPONENT(ButtonLog)
public:
    // All buttons of a test write to this one list, so the order between different buttons can be
    // checked as well as the order within one.
    std::vector<std::string> events;
    void onButtonDown(Button& b) override { events.push_back(b.gameObject().name + ":down"); }
    void onButtonUp(Button& b) override { events.push_back(b.gameObject().name + ":up"); }
    void onButtonClick(Button& b) override { events.push_back(b.gameObject().name + ":click"); }
};

// A screen with an operation a button calls by name.
class TestScreen : public Component {
    AERO_COMPONENT(TestScreen)
public:
    int purchases = 0;
    void purchase() { ++purchases; }
};
// Makes purchase() reachable by its name, so that a button whose target is this object and whose
// operation is "purchase" can run it on a click.
AERO_UI_OPERATION(TestScreen, purchase)

namespace {

using Strings = std::vector<std::string>;

class ToolkitFixture : public EngineFixture {
protected:
    // Some tests call this again in the middle, after resetStatics(), to run the next case in a
    // new scene. That is why it sets everything up from nothing, and why log_ is cleared: it would
    // otherwise still point at the log component of the round before.
    void SetUp() override {
        EngineFixture::SetUp();
        Input::screenSize = {1280.0f, 720.0f};
        input = std::make_shared<ScriptedInput>();
        Input::setSource(input);
        // Polls the scripted source as part of the frame, so a press, drag or release given to
        // `input` takes effect in the next stepFrame().
        engine().inputHook = [] { Input::poll(); };
        uiCamera = createUiCamera()->GetComponent<UiCamera>();
        log_ = nullptr;
    }

    // A point of the interface plane (z = 0) on screen.
    Vec2 screenOf(const Vec2& world) const {
        // The depth is dropped. On the 1280 x 720 screen one unit is one pixel and the origin is
        // in the middle, so {100, 50} becomes {740, 410}.
        const Vec3 s = uiCamera->camera()->worldToScreenPoint(Vec3(world, 0.0f));
        return {s.x, s.y};
    }

    GameObject* uiObject(const std::string& name, const Vec3& pos, GameObject* parent = nullptr) {
        GameObject* o = make(name, parent);
        // The layer is what ties the object to the interface camera; an object left on layer 0 is
        // not treated as part of the interface.
        o->layer = UiCamera::kLayer;
        // Relative to the parent if there is one, so a parent's position and scale carry over to
        // the object.
        o->transform().localPosition = pos;
        return o;
    }

    // A button showing the white square at `size` pixels, heard by `log`.
    Button* button(const std::string& name, const Vec3& pos, Vec2 size = {100, 50},
                   GameObject* parent = nullptr) {
        GameObject* o = uiObject(name, pos, parent);
        auto* s = o->AddComponent<Sprite>();
        s->spriteId = 0;
        s->scale = size / 16.0f;
        auto* b = o->AddComponent<Button>();
        b->listeners.emplace_back(logComponent());
        return b;
    }

    ButtonLog* logComponent() {
        // Made on first use and then shared by every button of the scene, so a test without
        // buttons has no extra object.
        if (!log_) log_ = make("Log")->AddComponent<ButtonLog>();
        return log_;
    }
    // Returns the list itself, so events().clear() empties the log between two parts of a test.
    Strings& events() { return logComponent()->events; }

    std::shared_ptr<ScriptedInput> input;
    UiCamera* uiCamera = nullptr;

private:
    ButtonLog* log_ = nullptr;
};

// ---------------------------------------------------------------------------
// Colour codes

// Upper case by letter: Latin-1 and Latin Extended-A take their capitals; other characters and
// broken bytes stay as they are.
TEST(ToolkitTextCase, UpperCasesUtf8LetterByLetter) {
    struct Case {
        const char* text;
        const char* upper;
    };
    const Case cases[] = {
        {"mayday, over", "MAYDAY, OVER"},
        {"zürich àéîõü ÿ", "ZÜRICH ÀÉÎÕÜ Ÿ"},
        {"Łódź čeština ğ ő", "ŁÓDŹ ČEŠTINA Ğ Ő"},
        {"ı ſ", "I S"},
        {"ß ĸ × ÷ µ", "ß ĸ × ÷ µ"},      // no single capital, or not letters
        {"东京 ж", "东京 ж"},            // beyond Latin Extended-A
        {"a\xff b\xc3", "A\xff B\xc3"},  // broken bytes are kept
        {"ABC ÀŁ", "ABC ÀŁ"},
    };
    for (const Case& c : cases) EXPECT_EQ(toUpperUtf8(c.text), c.upper) << c.text;
}

struct CodeCase {
    std::string name;
    std::string text;
    // A run without a colour is drawn in the text's own colour; one with a colour came after a
    // code.
    std::vector<TextRun> runs;
    // Counts the lines of the text, not those that hold a run: an empty text has one line and no
    // runs, and "a\n" has two lines and one run.
    int lines;
};

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};

class ToolkitColorCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ToolkitColorCodes, ParsesIntoRunsAndLines) {
    const CodeCase& c = GetParam();
    const ParsedText p = parseColorCodes(c.text);
    EXPECT_EQ(p.lines, c.lines);
    // Stops the test on a different count, since the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(p.runs.size(), c.runs.size());
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
        EXPECT_EQ(p.runs[i].text, c.runs[i].text) << "run " << i;
        EXPECT_EQ(p.runs[i].line, c.runs[i].line) << "run " << i;
        // Both must agree on whether there is a colour before the channels are compared, because
        // reading an empty optional is undefined.
        ASSERT_EQ(p.runs[i].color.has_value(), c.runs[i].color.has_value()) << "run " << i;
        if (c.runs[i].color) {
            for (int k = 0; k < 4; ++k)
                EXPECT_FLOAT_EQ((*p.runs[i].color)[k], (*c.runs[i].color)[k]) << "run " << i;
        }
    }
}

// A code is ^c and exactly four hex digits for red, green, blue and alpha, each worth digit / 15,
// so 8 gives 8/15. In "a^cf00fb" the code ends after f00f and the b is text, although b is a hex
// digit too. A code with a bad or missing digit stays in the text as written. The colour holds
// until the next code, across line breaks.
INSTANTIATE_TEST_SUITE_P(
    Toolkit, ToolkitColorCodes,
    ::testing::Values(
        CodeCase{"plain", "Hello", {{"Hello", std::nullopt, 0}}, 1}, CodeCase{"empty", "", {}, 1},
        CodeCase{"one code", "a^cf00fb", {{"a", std::nullopt, 0}, {"b", kRed, 0}}, 1},
        CodeCase{"several", "^cf00fR^c0f0fG^c00ffB", {{"R", kRed, 0}, {"G", kGreen, 0}, {"B", kBlue, 0}}, 1},
        CodeCase{"upper case digits", "^cF00Fx", {{"x", kRed, 0}}, 1},
        CodeCase{"alpha digit", "^cfff8x", {{"x", Color(1, 1, 1, 8.0f / 15.0f), 0}}, 1},
        CodeCase{"code at the end", "ab^cf00f", {{"ab", std::nullopt, 0}}, 1},
        CodeCase{"too few digits", "^c12", {{"^c12", std::nullopt, 0}}, 1},
        CodeCase{"not hex", "^cxyzw", {{"^cxyzw", std::nullopt, 0}}, 1},
        CodeCase{"one bad digit", "^c12g4ab", {{"^c12g4ab", std::nullopt, 0}}, 1},
        CodeCase{"caret alone", "5^", {{"5^", std::nullopt, 0}}, 1},
        CodeCase{"other letter", "^d1234", {{"^d1234", std::nullopt, 0}}, 1},
        CodeCase{"newline", "one\ntwo", {{"one", std::nullopt, 0}, {"two", std::nullopt, 1}}, 2},
        CodeCase{"empty line kept", "a\n\nb", {{"a", std::nullopt, 0}, {"b", std::nullopt, 2}}, 3},
        CodeCase{"trailing newline", "a\n", {{"a", std::nullopt, 0}}, 2},
        CodeCase{"written backslash n", "a\\nb", {{"a", std::nullopt, 0}, {"b", std::nullopt, 1}}, 2},
        CodeCase{"colour carries over a line break", "^c00ffa\nb", {{"a", kBlue, 0}, {"b", kBlue, 1}}, 2},
        CodeCase{
            "tutorial hint",
            "TILT TO PULL\n^cf00f UP ^cffffOR ^cf00fDOWN",
            {{"TILT TO PULL", std::nullopt, 0}, {" UP ", kRed, 1}, {"OR ", kWhite, 1}, {"DOWN", kRed, 1}},
            2}),
    ByName());

// Switching the styling off turns only the colour codes into plain text; the line break still
// splits the text into two runs.
TEST(ToolkitColorCodesOff, WithoutStylingCodesStayTextButLinesBreak) {
    const ParsedText p = parseColorCodes("^cf00fa\nb", false);
    ASSERT_EQ(p.runs.size(), 2u);
    EXPECT_EQ(p.runs[0].text, "^cf00fa");
    EXPECT_FALSE(p.runs[0].color);
    EXPECT_EQ(p.runs[1].line, 1);
}

// ---------------------------------------------------------------------------
// Text layout and measurement

class ToolkitText : public ToolkitFixture {
protected:
    // Tests change the fields of the returned mesh directly and then ask for bounds(), mesh() or
    // lineCount() with no frame in between, so those have to notice a changed field by themselves.
    TextMesh* text(const std::string& t, float size = 32.0f) {
        auto* m = uiObject("Text", Vec3(0.0f))->AddComponent<TextMesh>();
        m->text = t;
        m->fontSize = size;
        return m;
    }
    // Keeps the order of first appearance, so the first colour is the one of the first glyph.
    // Colours must match exactly to count as the same.
    static std::vector<Color> distinctColors(const Mesh& m) {
        std::vector<Color> out;
        for (auto& c : m.colors())
            if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        return out;
    }
};

TEST_F(ToolkitText, WidthGrowsWithLengthAndSizeHeightWithLines) {
    TextMesh* t = text("");
    EXPECT_EQ(t->bounds(), Vec2(0.0f));
    float last = 0.0f;
    for (const char* s : {"W", "WW", "WWWW", "WWWWWWWW"}) {
        t->text = s;
        const float w = t->bounds().x;
        EXPECT_GT(w, last) << s;
        last = w;
    }
    t->text = "WW";
    const float two = t->bounds().x;
    t->text = "WWWW";
    // Twice as many letters are twice as wide, and the next check doubles the size too: "WWWW" at
    // 64 is four times "WW" at 32. The tolerance leaves room for rounding.
    EXPECT_NEAR(t->bounds().x, 2.0f * two, 1.0f);
    t->fontSize = 64.0f;
    EXPECT_NEAR(t->bounds().x, 4.0f * two, 2.0f);
    t->fontSize = 32.0f;

    t->text = "Ab";
    const Vec2 one = t->bounds();
    t->text = "Ab\nAb";
    const Vec2 twoLines = t->bounds();
    t->text = "Ab\nAb\nAb";
    const Vec2 three = t->bounds();
    EXPECT_FLOAT_EQ(twoLines.x, one.x);
    EXPECT_GT(twoLines.y, one.y);
    // Each line adds the same step: the font's line height.
    EXPECT_NEAR(three.y - twoLines.y, twoLines.y - one.y, 1e-3f);
    EXPECT_NEAR(twoLines.y - one.y, t->font().lineHeight(32.0f), 1e-3f);
    EXPECT_EQ(t->lineCount(), 3);
    // The extra spacing goes between lines and not after the last one: 3 lines have 2 gaps, so 10
    // adds 20 to the height.
    t->lineSpacing = 10.0f;
    EXPECT_NEAR(t->bounds().y, three.y + 20.0f, 1e-3f);
    // Colour codes take no room.
    t->lineSpacing = 0.0f;
    t->text = "^cf00fAb";
    EXPECT_FLOAT_EQ(t->bounds().x, one.x);
}

TEST_F(ToolkitText, InlineColoursReachTheVerticesAndFadeWithTheText) {
    TextMesh* t = text("a^cf00fb");
    // The alpha of the text applies on top of an inline colour: the code f00f has alpha 1, and its
    // glyph ends up at 0.5.
    t->color = {0.0f, 1.0f, 0.0f, 0.5f};
    const auto colors = distinctColors(t->mesh());
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_EQ(colors[0], Color(0, 1, 0, 0.5f));  // the text's own colour
    EXPECT_EQ(colors[1], Color(1, 0, 0, 0.5f));  // red, faded with the text
    EXPECT_EQ(t->mesh().vertexCount(), 8u);      // two glyph quads
}


TEST_F(ToolkitText, AnOutlineLiesUnderEveryGlyphAllRoundAndFadesWithTheText) {
    TextMesh* t = text("ab");
    t->color = {1.0f, 1.0f, 1.0f, 0.5f};
    const std::vector<Vec3> plain = t->mesh().vertices();
    t->outline = 2.0f;
    t->outlineColor = {0.0f, 0.0f, 0.0f, 0.8f};
    const Mesh& m = t->mesh();
    ASSERT_EQ(m.vertexCount(), 2u * 4u * 9u);  // each glyph eight times round, then itself
    const std::size_t under = 2u * 4u * 8u;
    for (std::size_t i = 0; i < m.vertexCount(); ++i)
        EXPECT_EQ(m.colors()[i], i < under ? Color(0, 0, 0, 0.4f) : Color(1, 1, 1, 0.5f)) << i;
    // The glyphs themselves are drawn last, where they were without the outline; the copies lie
    // the outline's width away all round.
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(m.vertices()[under + i], plain[i]);
    Vec2 lo(1e9f), hi(-1e9f);
    for (std::size_t i = 0; i < under; ++i) {
        const Vec2 d(m.vertices()[i] - plain[i / 32 * 4 + i % 4]);  // 32: a glyph's eight copies
        lo = glm::min(lo, d);
        hi = glm::max(hi, d);
    }
    EXPECT_NEAR(lo.x, -2.0f, 1e-4f);
    EXPECT_NEAR(hi.x, 2.0f, 1e-4f);
    EXPECT_NEAR(lo.y, -2.0f, 1e-4f);
    EXPECT_NEAR(hi.y, 2.0f, 1e-4f);
    // The text's block is measured without it.
    t->outline = 0.0f;
    const Vec2 block = t->bounds();
    t->outline = 2.0f;
    EXPECT_EQ(t->bounds(), block);
}
TEST_F(ToolkitText, AnchorAlignmentWrappingAndLimit) {
    TextMesh* t = text("Short\nA longer line");
    t->anchor = UiAnchor::UpperLeft;
    Vec2 lo, hi;
    ASSERT_TRUE(t->localRect(lo, hi));
    EXPECT_FLOAT_EQ(lo.x, 0.0f);
    EXPECT_FLOAT_EQ(hi.y, 0.0f);
    t->anchor = UiAnchor::LowerRight;
    ASSERT_TRUE(t->localRect(lo, hi));
    EXPECT_FLOAT_EQ(hi.x, 0.0f);
    EXPECT_FLOAT_EQ(lo.y, 0.0f);

    // Right alignment: both lines end at the right edge of the block.
    t->alignment = TextAlignment::Right;
    const Mesh& m = t->mesh();
    float rightTop = -1e9f, rightBottom = -1e9f;
    const float mid = (lo.y + hi.y) * 0.5f;
    for (auto& v : m.vertices())
        (v.y > mid ? rightTop : rightBottom) = std::max(v.y > mid ? rightTop : rightBottom, v.x);
    EXPECT_NEAR(rightTop, rightBottom, 3.0f);
    EXPECT_LE(rightTop, hi.x + 0.5f);

    // Wrapping at spaces keeps each line within the width.
    t->text = "one two three four five six";
    const float oneLine = t->bounds().x;
    t->wrapWidth = oneLine * 0.4f;
    EXPECT_GE(t->lineCount(), 3);
    EXPECT_LE(t->bounds().x, oneLine * 0.4f);
    t->wrapWidth = 0.0f;

    // maxChars shows the first characters only.
    t->text = "abcdef";
    t->maxChars = 3;
    EXPECT_EQ(t->mesh().vertexCount(), 12u);
    t->maxChars = 0;
    EXPECT_EQ(t->mesh().vertexCount(), 24u);
}

// A HUD number changes every frame: its mesh is built again in the storage it has.
TEST_F(ToolkitText, ANumberChangingEveryFrameKeepsItsMeshStorage) {
    TextMesh* t = text("00000");
    const Mesh& m = t->mesh();
    // The addresses are taken after the first build. If a later build moved either array to new
    // storage, the comparison in the loop would fail.
    const Vec3* vertices = m.vertices().data();
    const std::uint32_t* triangles = m.triangles().data();
    for (int n = 1; n < 200; ++n) {
        // Padding to five digits keeps the number of glyphs the same: the largest value is 199 x
        // 37 = 7363, shown as 07363, so there are always 5 quads and 20 vertices.
        t->text = fmt::format("{:05d}", n * 37);
        ASSERT_EQ(t->mesh().vertexCount(), 20u);
        EXPECT_EQ(t->mesh().vertices().data(), vertices) << t->text;
        EXPECT_EQ(t->mesh().triangles().data(), triangles) << t->text;
    }
}

TEST_F(ToolkitText, GlyphAtlasHoldsTheInterfaceCharacters) {
    const Font& f = *Font::get();
    // Besides plain letters and digits this takes é and €, which need two and three bytes in
    // UTF-8, so the atlas has to go beyond ASCII.
    for (char32_t c : {U'A', U'z', U'0', U'?', U'\u00e9', U'\u20ac'}) {
        const Font::Glyph* g = f.glyph(c);
        ASSERT_NE(g, nullptr);
        EXPECT_GT(g->hi.x, g->lo.x) << static_cast<int>(c);
        EXPECT_GT(g->advance, 0.0f);
    }
    // The coverage of a glyph is in the atlas: some texel of 'W' is opaque.
    const Font::Glyph* w = f.glyph(U'W');
    const Texture& tex = *f.atlas();
    int opaque = 0;
    // Texture coordinates run from 0 to 1, so multiplying by the size of the atlas gives the texel
    // rectangle of the glyph. Only nearly opaque texels count; soft edges do not.
    for (int y = static_cast<int>(w->uvLo.y * tex.height()); y < static_cast<int>(w->uvHi.y * tex.height());
         ++y)
        for (int x = static_cast<int>(w->uvLo.x * tex.width()); x < static_cast<int>(w->uvHi.x * tex.width());
             ++x)
            opaque += tex.pixel(x, y).a > 200;
    EXPECT_GT(opaque, 50);
    // Sequences of one, two and three bytes each become one character. A sequence cut off at the
    // end of the text becomes a single U+FFFD, unlike toUpperUtf8(), which keeps broken bytes.
    EXPECT_EQ(decodeUtf8("a\xc3\xa9\xe2\x82\xac"), U"a\u00e9\u20ac");
    EXPECT_EQ(decodeUtf8("a\xc3"), U"a\uFFFD");
}

// ---------------------------------------------------------------------------
// The atlas and the sprite collection as content

class ToolkitAtlas : public ToolkitFixture {
protected:
    struct Box {
        glm::ivec2 lo, hi;
    };
    // The picture's rectangle with the padding added on all four sides; `hi` is just past the last
    // texel. A 16 x 16 picture at {10, 10} with a padding of 2 gives {8, 8} to {28, 28}.
    static Box padded(const SpriteDefinition& d, int pad) {
        return {d.atlasOrigin - glm::ivec2(pad), d.atlasOrigin + d.size + glm::ivec2(pad)};
    }
};

TEST_F(ToolkitAtlas, PacksEveryPictureWithoutOverlap) {
    nlohmann::json pictures = nlohmann::json::array();
    // Many sizes, from thin strips to a large panel.
    for (int i = 0; i < 60; ++i) {
        // Spreads the sizes without random numbers, so each run packs the same set. Widths lie
        // within 4 to 123 and heights within 3 to 92; i = 1 gives 41 x 56.
        const int w = 4 + (i * 37) % 120, h = 3 + (i * 53) % 90;
        pictures.push_back({{"id", 100 + i},
                            {"name", "p" + std::to_string(i)},
                            {"size", {w, h}},
                            {"shapes", {{{"type", "rect"}}}}});
    }
    pictures.push_back({{"id", 0}, {"name", "white"}, {"size", {16, 16}}, {"shapes", {{{"type", "rect"}}}}});
    auto c = SpriteCollection::build({{"padding", 2}, {"pictures", pictures}}, "test", "test");
    ASSERT_EQ(c->definitions().size(), 61u);
    const Texture& atlas = *c->atlas();
    std::vector<Box> boxes;
    for (auto& d : c->definitions()) {
        const Box b = padded(d, c->padding());
        EXPECT_GE(b.lo.x, 0) << d.name;
        EXPECT_GE(b.lo.y, 0) << d.name;
        EXPECT_LE(b.hi.x, atlas.width()) << d.name;
        EXPECT_LE(b.hi.y, atlas.height()) << d.name;
        // Each new box is compared with all the earlier ones, which covers every pair once. Two
        // boxes overlap if their ranges cross on both axes; the strict comparisons let neighbours
        // share an edge. Because the boxes include the padding, pictures may not reach into each
        // other's padding either.
        for (const Box& o : boxes)
            EXPECT_FALSE(b.lo.x < o.hi.x && o.lo.x < b.hi.x && b.lo.y < o.hi.y && o.lo.y < b.hi.y)
                << d.name << " overlaps";
        boxes.push_back(b);
        // Texture coordinates frame the picture exactly.
        EXPECT_FLOAT_EQ(d.uvLo.x * static_cast<float>(atlas.width()), static_cast<float>(d.atlasOrigin.x));
        EXPECT_FLOAT_EQ(d.uvHi.y * static_cast<float>(atlas.height()),
                        static_cast<float>(d.atlasOrigin.y + d.size.y));
    }
    // The white square is white and opaque, its padding too (filtering at its edge stays white).
    const SpriteDefinition& white = *c->find("white");
    EXPECT_EQ(c->idOf("white"), 0);
    const Box b = padded(white, c->padding());
    for (int y = b.lo.y; y < b.hi.y; ++y)
        for (int x = b.lo.x; x < b.hi.x; ++x) ASSERT_EQ(atlas.pixel(x, y), glm::u8vec4(255)) << x << "," << y;
    EXPECT_EQ(c->material()->texture, c->atlas());
    EXPECT_TRUE(c->material()->transparent);
    EXPECT_FALSE(c->material()->lit);
}

TEST_F(ToolkitAtlas, ShapesPaintWhereTheRecipeSays) {
    auto c = SpriteCollection::build(nlohmann::json::parse(R"({"pictures": [
        {"id": 1, "name": "disc", "size": [40, 40], "shapes": [{"type": "circle", "color": "#ff0000"}]},
        {"id": 2, "name": "ring", "size": [40, 40], "shapes": [{"type": "ring", "width": 4, "color": "#00ff00"}]},
        {"id": 3, "name": "arc", "size": [40, 40], "shapes": [{"type": "ringSegment", "width": 6, "from": 0, "to": 90}]},
        {"id": 4, "name": "layers", "size": [20, 20], "shapes": [
            {"type": "rect", "color": "#0000ff"}, {"type": "rect", "rect": [0, 0, 10, 20], "color": "#ffffff80"}]},
        {"id": 5, "name": "label", "size": [40, 40], "shapes": [{"type": "text", "text": "W", "size": 30}]}]})"),
                                     "test", "test");
    const Texture& t = *c->atlas();
    // Takes a pixel within a picture, counted from the picture's origin in the atlas. y grows
    // upwards, as the checks on the arc show: 90 degrees is at a high y.
    auto at = [&](const char* name, int x, int y) {
        const SpriteDefinition& d = *c->find(name);
        return t.pixel(d.atlasOrigin.x + x, d.atlasOrigin.y + y);
    };
    EXPECT_EQ(at("disc", 20, 20), glm::u8vec4(255, 0, 0, 255));
    // The middle of this pixel is about 21.9 from the middle of the disc, more than the 20 that
    // fit in the picture.
    EXPECT_EQ(at("disc", 4, 4).a, 0);    // outside the circle
    EXPECT_EQ(at("disc", 4, 4).r, 255);  // ... but with the shape's colour, so edges filter cleanly
    EXPECT_EQ(at("disc", 4, 4).g, 0);
    EXPECT_EQ(at("ring", 20, 20).a, 0);  // hole
    // About 18.5 from the middle, which is within the band of width 4 that runs from 16 to 20.
    EXPECT_EQ(at("ring", 20, 38), glm::u8vec4(0, 255, 0, 255));
    EXPECT_EQ(at("arc", 36, 21).a, 255);  // at 0 degrees (right)
    EXPECT_EQ(at("arc", 20, 36).a, 255);  // at 90 degrees (top)
    EXPECT_EQ(at("arc", 3, 19).a, 0);     // at 180 degrees: outside the segment
    EXPECT_EQ(at("arc", 20, 3).a, 0);     // at 270 degrees
    // The second rectangle covers only x below 10, so x = 5 shows white over blue and x = 15 blue
    // alone. Its alpha 80 is 128 of 255: red rises from 0 to about 128, blue stays full, and the
    // result is opaque because the layer below is.
    const glm::u8vec4 mixed = at("layers", 5, 10), plain = at("layers", 15, 10);
    EXPECT_EQ(plain, glm::u8vec4(0, 0, 255, 255));
    EXPECT_NEAR(mixed.r, 128, 2);
    EXPECT_NEAR(mixed.b, 255, 1);
    EXPECT_EQ(mixed.a, 255);
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ink += at("label", x, y).a > 128;
    // A lower and an upper bound: enough texels for a letter to have been drawn, but far fewer
    // than the 1600 of the whole picture, so it is not a filled block.
    EXPECT_GT(ink, 60);
    EXPECT_LT(ink, 1000);
}

TEST_F(ToolkitAtlas, TheGamesCollectionLoadsFromContent) {
    SpriteCollections::loadAll();
    auto ui = SpriteCollections::get();
    EXPECT_EQ(ui->name(), "ui");
    // The numbers are fixed by content, and other tests here use them directly, such as 1 for the
    // circle, 2 for the button frame and 4 for the star.
    const std::map<int, std::string> expected = {{0, "white"}, {1, "circle"}, {2, "buttonFrame"},
                                                 {3, "arrow"}, {4, "star"},   {5, "coin"}};
    for (auto& [id, name] : expected) {
        ASSERT_NE(ui->find(id), nullptr) << id;
        EXPECT_EQ(ui->find(id)->name, name);
    }
    EXPECT_TRUE(ui->find("buttonFrame")->hasBorder());
    EXPECT_THROW(SpriteCollections::get("nosuch"), ContentError);
}

struct BrokenCase {
    std::string name;
    std::string pictures;  // the JSON list of pictures
    std::string expected;  // part of the message
};

class ToolkitAtlasErrors : public ::testing::TestWithParam<BrokenCase> {
protected:
    // The file set through SpriteCollections::setFile() is static state, so the reset stands on
    // both sides of each case.
    void SetUp() override { resetStatics(); }
    void TearDown() override { resetStatics(); }
};

TEST_P(ToolkitAtlasErrors, NameTheFileTheEntryAndTheField) {
    const BrokenCase& c = GetParam();
    aero::testing::TempDir dir;
    // The case's text is pasted in as it is, so it must be valid JSON by itself, even where the
    // content is wrong.
    const auto file =
        dir.write("sprites.json", R"({"collections": {"ui": {"pictures": )" + c.pictures + "}}}");
    SpriteCollections::setFile(file);
    try {
        // The file is set outside the try block, so the error has to come from here, where the
        // collection is first asked for.
        SpriteCollections::get();
        FAIL() << "no error";
    } catch (const ContentError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find(file.string()), std::string::npos) << m;
        EXPECT_NE(m.find(c.expected), std::string::npos) << m;
    }
}

// Messages name a picture by its number and name, and fall back to its place in the list, as in
// pictures[0], if it has no id. Shapes are named by place, so the bad radius in the second shape
// is reported at shapes[1]. For doubled ids and names the later picture is the one at fault. The
// slice fails because its borders of 6 + 6 = 12 exceed the width of 10.
INSTANTIATE_TEST_SUITE_P(
    Toolkit, ToolkitAtlasErrors,
    ::testing::Values(
        BrokenCase{"size missing", R"([{"id": 7, "name": "x", "shapes": []}])", "ui: picture 7 \"x\".size"},
        BrokenCase{"size not whole", R"([{"id": 7, "name": "x", "size": [4.5, 4], "shapes": []}])",
                   "picture 7 \"x\".size"},
        BrokenCase{
            "id twice",
            R"([{"id": 1, "name": "a", "size": [4, 4], "shapes": []}, {"id": 1, "name": "b", "size": [4, 4], "shapes": []}])",
            "picture 1 \"b\".id: picture 1 is listed twice"},
        BrokenCase{
            "name twice",
            R"([{"id": 1, "name": "a", "size": [4, 4], "shapes": []}, {"id": 2, "name": "a", "size": [4, 4], "shapes": []}])",
            "picture 2 \"a\".name"},
        BrokenCase{"no id", R"([{"name": "a", "size": [4, 4], "shapes": []}])",
                   "pictures[0]: \"id\" is missing"},
        BrokenCase{"unknown key", R"([{"id": 3, "name": "a", "size": [4, 4], "shapes": [], "colour": 1}])",
                   "picture 3 \"a\": unknown key \"colour\""},
        BrokenCase{"unknown shape",
                   R"([{"id": 3, "name": "a", "size": [4, 4], "shapes": [{"type": "blob"}]}])",
                   "picture 3 \"a\".shapes[0].type: unknown shape \"blob\""},
        BrokenCase{
            "bad colour",
            R"([{"id": 3, "name": "a", "size": [4, 4], "shapes": [{"type": "rect", "color": "red"}]}])",
            "picture 3 \"a\".shapes[0].color"},
        BrokenCase{
            "negative radius",
            R"([{"id": 3, "name": "a", "size": [4, 4], "shapes": [{"type": "rect"}, {"type": "circle", "radius": -2}]}])",
            "picture 3 \"a\".shapes[1].radius"},
        BrokenCase{"missing ring width",
                   R"([{"id": 3, "name": "a", "size": [4, 4], "shapes": [{"type": "ring"}]}])",
                   "picture 3 \"a\".shapes[0]: \"width\" is missing"},
        BrokenCase{
            "triangle corners",
            R"([{"id": 3, "name": "a", "size": [4, 4], "shapes": [{"type": "triangle", "points": [[0, 0], [1, 1]]}]}])",
            "shapes[0].points: expected 3 points"},
        BrokenCase{"slice too wide",
                   R"([{"id": 3, "name": "a", "size": [10, 10], "slice": [6, 0, 6, 0], "shapes": []}])",
                   "picture 3 \"a\".slice"},
        BrokenCase{"not a list", R"({"id": 3})", "\"pictures\" must be a list"}),
    ByName());

// ---------------------------------------------------------------------------
// Sprites

class ToolkitSprite : public ToolkitFixture {
protected:
    Sprite* sprite(int id) {
        auto* s = uiObject("Sprite", Vec3(0.0f))->AddComponent<Sprite>();
        s->spriteId = id;
        return s;
    }
    // Collapses the vertices to their distinct columns, in rising order. The values are compared
    // exactly, so two columns count as one only if their x is equal to the last bit.
    static std::set<float> xs(const Mesh& m) {
        std::set<float> out;
        for (auto& v : m.vertices()) out.insert(v.x);
        return out;
    }
};

TEST_F(ToolkitSprite, SizeAnchorFlipAndTint) {
    Sprite* s = sprite(1);  // the 64 x 64 circle
    Vec2 lo, hi;
    ASSERT_TRUE(s->localRect(lo, hi));
    EXPECT_EQ(lo, Vec2(-32.0f));
    EXPECT_EQ(hi, Vec2(32.0f));
    // The sprite's scale multiplies the picture's size: 64 x 64 becomes 128 x 32, and the anchor
    // then puts the lower left corner at the origin.
    s->scale = {2.0f, 0.5f};
    s->anchor = UiAnchor::LowerLeft;
    ASSERT_TRUE(s->localRect(lo, hi));
    EXPECT_EQ(lo, Vec2(0.0f));
    EXPECT_EQ(hi, Vec2(128.0f, 32.0f));

    const SpriteDefinition& d = *s->definition();
    const Mesh& m = s->mesh();
    ASSERT_EQ(m.vertexCount(), 4u);
    // Looks a vertex up by its position, so the checks do not depend on the order in which the
    // sprite writes its corners.
    auto uvAt = [&](float x, float y) {
        for (std::size_t i = 0; i < m.vertexCount(); ++i)
            if (m.vertices()[i] == Vec3(x, y, 0.0f)) return m.uv()[i];
        ADD_FAILURE() << "no vertex at " << x << "," << y;
        return Vec2(-1.0f);
    };
    EXPECT_EQ(uvAt(0, 0), d.uvLo);
    s->flipX = true;
    // Called for its effect: it builds the mesh again after the flip, and `m` refers to that same
    // mesh.
    s->mesh();
    EXPECT_EQ(uvAt(0, 0), Vec2(d.uvHi.x, d.uvLo.y));  // mirrored inside the same rectangle
    ASSERT_TRUE(s->localRect(lo, hi));
    EXPECT_EQ(lo, Vec2(0.0f));

    s->setColor({1.0f, 0.5f, 0.0f, 1.0f});
    // Replaces the alpha and leaves the red, green and blue set just before.
    s->setAlpha(0.25f);
    for (auto& c : s->mesh().colors()) EXPECT_EQ(c, Color(1.0f, 0.5f, 0.0f, 0.25f));

    s->setSprite("star");
    EXPECT_EQ(s->spriteId, 4);
    // A failed change must leave the sprite as it was; the check after it still finds the star.
    EXPECT_THROW(s->setSprite("nosuch"), ContentError);
    EXPECT_THROW(s->setSprite(99999), ContentError);
    EXPECT_EQ(s->spriteId, 4);
}

TEST_F(ToolkitSprite, SlicedSpriteKeepsItsBordersWhenResized) {
    Sprite* s = sprite(2);  // buttonFrame: 96 x 48, borders of 18
    s->type = Sprite::Type::Sliced;
    const SpriteDefinition& d = *s->definition();
    // The width of one picture pixel in texture coordinates, used to work out where the 18 pixel
    // borders end in the atlas.
    const float perPixel = (d.uvHi.x - d.uvLo.x) / 96.0f;
    for (Vec2 dims : {Vec2(96, 48), Vec2(300, 60), Vec2(500, 200)}) {
        s->dimensions = dims;
        const Mesh& m = s->mesh();
        // Three columns by three rows share a grid of 4 x 4 vertices, and its 9 cells make 18
        // triangles.
        ASSERT_EQ(m.vertexCount(), 16u);
        EXPECT_EQ(m.triangleCount(), 18u);
        const std::set<float> x = xs(m);
        // Only the middle stretches: at a width of 300 the columns are -150, -132, 132 and 150, so
        // the borders stay 18 wide. Sets compare floats exactly, which is why the expected values
        // are built from the same numbers as the mesh.
        EXPECT_EQ(x, (std::set<float>{-dims.x / 2, -dims.x / 2 + 18, dims.x / 2 - 18, dims.x / 2})) << dims.x;
        // The border columns always show the picture's border pixels.
        std::set<float> us;
        for (auto& uv : m.uv()) us.insert(uv.x);
        EXPECT_EQ(us, (std::set<float>{d.uvLo.x, d.uvLo.x + 18.0f * perPixel, d.uvHi.x - 18.0f * perPixel,
                                       d.uvHi.x}));
    }
    // Smaller than its borders: they shrink together instead of overlapping.
    s->dimensions = {24, 48};
    EXPECT_EQ(xs(s->mesh()), (std::set<float>{-12.0f, 0.0f, 12.0f}));
    EXPECT_EQ(s->mesh().triangleCount(), 12u);  // the empty middle column is left out
}

TEST_F(ToolkitSprite, SeenOnlyByTheInterfaceCameraWithTheCollectionsMaterial) {
    GameObject* game = make("Main Camera");
    game->tag = "MainCamera";
    auto* cam = game->AddComponent<Camera>();
    // Every layer but the interface's, so this camera cannot make the sprite visible although it
    // looks towards it.
    cam->cullingMask = ~(1 << UiCamera::kLayer);
    game->transform().setPosition({0.0f, 0.0f, -5000.0f});  // looking at the interface from far behind
    Sprite* s = sprite(0);
    stepFrame();
    EXPECT_TRUE(s->isVisible());
    // Compares addresses: the sprite draws with the collection's own material, not with a copy.
    EXPECT_EQ(&s->drawMaterial(), s->collection().material().get());
    // The interface camera sees 640 units to either side of the middle at this screen size, so
    // 2000 is well outside.
    s->gameObject().transform().localPosition = {2000.0f, 0.0f, 0.0f};  // off screen
    stepFrame();
    EXPECT_FALSE(s->isVisible());
}

// ---------------------------------------------------------------------------
// Buttons

class ToolkitButton : public ToolkitFixture {};

TEST_F(ToolkitButton, TapSendsDownThenUpAndClick) {
    Button* b = button("Play", {100, 50, 0});
    stepFrame();
    input->tap(screenOf({100, 50}));
    stepFrame();
    EXPECT_EQ(events(), (Strings{"Play:down"}));
    EXPECT_TRUE(b->isPressed());
    stepFrame();
    EXPECT_EQ(events(), (Strings{"Play:down", "Play:up", "Play:click"}));
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(b->clickCount(), 1);
    // A tap beside it reaches nothing (the 50 high picture's touch area is grown to 96: 48 above
    // its middle).
    input->tap(screenOf({100, 100}));
    runFrames(3);
    EXPECT_EQ(events().size(), 3u);
}

// However small a button's picture, its touch area is a fingertip wide (Button::kLeastTouch units
// each way, about its middle); a picture larger than that keeps its own size.
TEST_F(ToolkitButton, ASmallPictureStillTakesAFingertipsTouch) {
    struct Case {
        Vec2 lo, hi, scale, wantLo, wantHi;
    };
    const Case cases[] = {
        {{-30, -20}, {30, 20}, {1, 1}, {-48, -48}, {48, 48}},
        {{0, 0}, {200, 84}, {1, 1}, {0, -6}, {200, 90}},
        {{-30, -30}, {30, 30}, {2, 0.5f}, {-30, -96}, {30, 96}},
        {{-5, -5}, {5, 5}, {0, 1}, {-5, -48}, {5, 48}},  // flattened along x: left as it is
    };
    for (const Case& c : cases) {
        Vec2 lo = c.lo, hi = c.hi;
        touchArea(lo, hi, c.scale, 96.0f);
        EXPECT_EQ(lo, c.wantLo) << c.hi.x << " x " << c.hi.y << " at scale " << c.scale.x << "," << c.scale.y;
        EXPECT_EQ(hi, c.wantHi) << c.hi.x << " x " << c.hi.y << " at scale " << c.scale.x << "," << c.scale.y;
    }

    button("Small", {0, 0, 0}, {40, 40});
    stepFrame();
    input->tap(screenOf({0, 45}));  // beside the picture, within the grown area
    runFrames(3);
    EXPECT_EQ(events(), (Strings{"Small:down", "Small:up", "Small:click"}));
    input->tap(screenOf({0, 52}));  // past it
    runFrames(3);
    EXPECT_EQ(events().size(), 3u);
}

// The press belongs to the button the touch lands on, and the click depends only on where the
// finger lifts. In between it may leave the button and come back. The up event follows every down,
// with or without a click, so a listener that starts something on down can rely on it to stop.
TEST_F(ToolkitButton, DragOffCancelsTheClickButStillReportsUp) {
    button("Fire", {0, 0, 0});
    stepFrame();
    input->press(screenOf({10, 0}));
    stepFrame();
    input->drag(screenOf({30, 10}));  // still on it
    stepFrame();
    input->drag(screenOf({300, 10}));  // off it
    stepFrame();
    input->release();
    stepFrame();
    EXPECT_EQ(events(), (Strings{"Fire:down", "Fire:up"}));

    // Dragged off and back before lifting: the release is over it, so it clicks.
    events().clear();
    input->press(screenOf({0, 0}));
    stepFrame();
    input->drag(screenOf({300, 0}));
    stepFrame();
    input->drag(screenOf({5, 5}));
    stepFrame();
    input->release();
    stepFrame();
    EXPECT_EQ(events(), (Strings{"Fire:down", "Fire:up", "Fire:click"}));

    // A touch that lands beside it and slides on does not press it.
    events().clear();
    input->press(screenOf({300, 0}));
    stepFrame();
    input->drag(screenOf({0, 0}));
    stepFrame();
    input->release();
    stepFrame();
    EXPECT_TRUE(events().empty());
}

// No tap is lost: two taps of one finger queued in one frame arrive one after the other (the
// finger lifts before it touches again), a tap lands in the frame a drag ends, and a second finger
// taps while the first holds a press.
TEST_F(ToolkitButton, NoTapIsLostToTheSameFingerOrASecondOne) {
    Button* a = button("A", {0, 0, 0});
    button("B", {200, 0, 0});
    stepFrame();
    input->tap(screenOf({0, 0}));
    input->tap(screenOf({200, 0}));
    runFrames(4);
    EXPECT_EQ(events(), (Strings{"A:down", "A:up", "A:click", "B:down", "B:up", "B:click"}));

    events().clear();
    input->press(screenOf({0, 0}));
    stepFrame();
    input->drag(screenOf({300, 0}));
    stepFrame();
    input->release();
    input->tap(screenOf({200, 0}));
    runFrames(3);
    EXPECT_EQ(events(), (Strings{"A:down", "A:up", "B:down", "B:up", "B:click"}));

    events().clear();
    input->press(screenOf({0, 0}), 1);
    stepFrame();
    input->tap(screenOf({200, 0}), 0);
    runFrames(3);
    EXPECT_EQ(events(), (Strings{"A:down", "B:down", "B:up", "B:click"}));
    EXPECT_TRUE(a->isPressed());
    input->release(1);
    stepFrame();
    EXPECT_EQ(events(), (Strings{"A:down", "B:down", "B:up", "B:click", "A:up", "A:click"}));
}

TEST_F(ToolkitButton, InactiveAndDisabledButtonsTakeNoTouch) {
    Button* b = button("Hidden", {0, 0, 0});
    GameObject* panel = uiObject("Panel", {0, 0, 0});
    Button* child = button("Child", {200, 0, 0}, {100, 50}, panel);
    stepFrame();
    b->gameObject().SetActive(false);
    // Only the panel is switched off; the child keeps its own state but takes no touch while a
    // parent is inactive.
    panel->SetActive(false);
    input->tap(screenOf({0, 0}));
    runFrames(2);
    input->tap(screenOf({200, 0}));
    runFrames(2);
    EXPECT_TRUE(events().empty());

    b->gameObject().SetActive(true);
    // Here the object is active and only the button component is off, which has to stop the touch
    // as well.
    b->setEnabled(false);
    input->tap(screenOf({0, 0}));
    runFrames(2);
    EXPECT_TRUE(events().empty());

    // Shown again, both work.
    b->setEnabled(true);
    panel->SetActive(true);
    input->tap(screenOf({0, 0}));
    runFrames(2);
    input->tap(screenOf({200, 0}));
    runFrames(2);
    EXPECT_EQ(events(),
              (Strings{"Hidden:down", "Hidden:up", "Hidden:click", "Child:down", "Child:up", "Child:click"}));
    EXPECT_EQ(child->clickCount(), 1);
}

TEST_F(ToolkitButton, HidingAPressedButtonReportsUpWithoutClick) {
    Button* b = button("Menu", {0, 0, 0});
    stepFrame();
    input->press(screenOf({0, 0}));
    stepFrame();
    // The up event is sent by the hiding itself: the check below runs with no frame in between.
    // Lifting the finger later and showing the button again add no further event.
    b->gameObject().SetActive(false);
    EXPECT_EQ(events(), (Strings{"Menu:down", "Menu:up"}));
    EXPECT_FALSE(b->isPressed());
    input->release();
    runFrames(2);
    b->gameObject().SetActive(true);
    runFrames(2);
    EXPECT_EQ(events().size(), 2u);
}

TEST_F(ToolkitButton, TheTopmostOfOverlappingButtonsTakesTheTouch) {
    struct Case {
        const char* what;
        float zA, zB;
        int orderA, orderB;
        const char* winner;
    };
    // A smaller z is nearer the camera. In the last case A is nearer, yet B wins, so the sorting
    // order counts before the depth.
    const Case cases[] = {
        {"nearer the camera wins", -5.0f, 0.0f, 0, 0, "A"},
        {"nearer the camera wins, either way", 0.0f, -5.0f, 0, 0, "B"},
        {"same depth: the later one draws on top", 0.0f, 0.0f, 0, 0, "B"},
        {"a higher sorting order draws on top", -5.0f, 0.0f, 0, 1, "B"},
    };
    for (const Case& c : cases) {
        // Each case needs a scene without the buttons of the case before. SetUp() then makes a new
        // input source and camera, and button() a new log.
        resetStatics();
        SetUp();
        Button* a = button("A", {0, 0, c.zA}, {100, 100});
        Button* b = button("B", {30, 0, c.zB}, {100, 100});
        a->GetComponent<Sprite>()->sortingOrder = c.orderA;
        b->GetComponent<Sprite>()->sortingOrder = c.orderB;
        stepFrame();
        // A covers x from -50 to 50 and B from -20 to 80, so 20 lies on both, while the -40 used
        // further down lies on A alone.
        input->tap(screenOf({20, 0}));  // on both
        runFrames(2);
        const std::string w = c.winner;
        EXPECT_EQ(events(), (Strings{w + ":down", w + ":up", w + ":click"})) << c.what;
        // Where only one lies, that one gets it.
        events().clear();
        input->tap(screenOf({-40, 0}));
        runFrames(2);
        EXPECT_EQ(events(), (Strings{"A:down", "A:up", "A:click"})) << c.what;
    }
}

TEST_F(ToolkitButton, HitAreaFollowsParentScaleAndTheCollider) {
    GameObject* parent = uiObject("Scaled", {100, 0, 0});
    parent->transform().localScale = {2.0f, 2.0f, 1.0f};
    // The parent's scale applies to the child's offset and to its size: 100 + 2 x 10 = 120, with
    // 40 to each side, so the touch area runs from 80 to 160. Without the scale it would end at
    // 130, short of the tap at 155.
    button("Big", {10, 0, 0}, {40, 40}, parent);  // world: centre x 120, 80 wide
    stepFrame();
    input->tap(screenOf({155, 0}));  // inside only because of the parent's scale
    runFrames(2);
    EXPECT_EQ(events(), (Strings{"Big:down", "Big:up", "Big:click"}));

    // A collider on the object is its touch area, bigger than its picture here.
    events().clear();
    Button* c = button("Boxed", {-300, 0, 0}, {20, 20});
    // The box covers x from -400 to -200 and y from -30 to 30, while the picture reaches only 10
    // units from its middle, so the tap at {-380, 20} can hit only the collider.
    c->gameObject().AddComponent<BoxCollider>()->size = {200.0f, 60.0f, 1.0f};
    stepFrame();
    input->tap(screenOf({-380, 20}));
    runFrames(2);
    EXPECT_EQ(events(), (Strings{"Boxed:down", "Boxed:up", "Boxed:click"}));
}

TEST_F(ToolkitButton, CallbacksRunTimeListenersAndNamedOperations) {
    Button* b = button("Buy", {0, 0, 0});
    std::vector<std::string> calls;
    b->onDown = [&](Button& x) { calls.push_back("down " + x.gameObject().name); };
    b->onClick = [&](Button& x) { calls.push_back("click " + x.gameObject().name); };
    auto* screen = make("Screen")->AddComponent<TestScreen>();
    b->target = &screen->gameObject();
    b->operation = "purchase";
    struct Plain : ButtonListener {
        int ups = 0;
        void onButtonUp(Button&) override { ++ups; }
    } plain;
    b->addListener(plain);
    stepFrame();
    input->tap(screenOf({0, 0}));
    runFrames(2);
    EXPECT_EQ(calls, (Strings{"down Buy", "click Buy"}));
    EXPECT_EQ(screen->purchases, 1);
    EXPECT_EQ(plain.ups, 1);
    b->removeListener(plain);
    EXPECT_TRUE(UiOperations::has("TestScreen", "purchase"));

    // A copy keeps its authored wiring but not the run-time callbacks.
    GameObject* copy = instantiate(b->gameObject());
    copy->transform().localPosition = {300, 0, 0};
    stepFrame();
    input->tap(screenOf({300, 0}));
    runFrames(2);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(screen->purchases, 2);
    EXPECT_EQ(events(), (Strings{"Buy:down", "Buy:up", "Buy:click", "Buy:down", "Buy:up", "Buy:click"}));
}

TEST_F(ToolkitButton, AuthoredFieldsWireListenersByPath) {
    GameObject* hub = make("Hub");
    auto* screen = hub->AddComponent<TestScreen>();  // the first component is not the listener
    auto* heard = hub->AddComponent<ButtonLog>();
    GameObject* o = uiObject("Fire", {0, 0, 0});
    o->AddComponent<Sprite>()->scale = {4.0f, 4.0f};
    auto* b = o->AddComponent<Button>();
    const RefResolver resolve = [](const std::string& p) { return Engine::get().find(p); };
    loadFields(*b,
               nlohmann::json::parse(R"({"listeners": ["Hub"], "target": "Hub", "operation": "purchase"})"),
               resolve);
    ASSERT_EQ(b->listeners.size(), 1u);
    EXPECT_EQ(b->listeners[0].get(), heard);
    EXPECT_EQ(dumpFields(*b)["listeners"], nlohmann::json::array({"Hub"}));
    stepFrame();
    input->tap(screenOf({0, 0}));
    runFrames(2);
    EXPECT_EQ(heard->events, (Strings{"Fire:down", "Fire:up", "Fire:click"}));
    EXPECT_EQ(screen->purchases, 1);
    // An object without a listener cannot be one.
    make("Plain");
    EXPECT_THROW(loadFields(*b, nlohmann::json::parse(R"({"listeners": ["Plain"]})"), resolve), ContentError);
}

TEST_F(ToolkitButton, PressedLookSwapsThePictureAndScale) {
    Button* b = button("Gear", {0, 0, 0});
    // The pressed look is temporary: picture 4 and a scale of 0.9 hold while the finger is down,
    // and the release puts back picture 0 and scale 1.
    b->downSpriteId = 4;
    b->downScale = 0.9f;
    Sprite* s = b->GetComponent<Sprite>();
    stepFrame();
    input->press(screenOf({0, 0}));
    stepFrame();
    EXPECT_EQ(s->spriteId, 4);
    EXPECT_FLOAT_EQ(b->transform().localScale.x, 0.9f);
    input->release();
    stepFrame();
    EXPECT_EQ(s->spriteId, 0);
    EXPECT_FLOAT_EQ(b->transform().localScale.x, 1.0f);
}

// ---------------------------------------------------------------------------
// Scroll bars

class ToolkitScrollBar : public ToolkitFixture {
protected:
    ScrollBar* bar(bool vertical) {
        // The track is centred here: lying flat it runs from x 0 to 200, upright from y -150 to
        // 50.
        GameObject* o = uiObject("Throttle", {100, -50, 0});
        auto* b = o->AddComponent<ScrollBar>();
        b->vertical = vertical;
        b->trackLength = 200.0f;
        b->thickness = 40.0f;
        // The handle is a child, so it moves with the bar, and its z of -1 puts it nearer the
        // camera than the bar.
        GameObject* h = uiObject("Handle", {0, 0, -1}, o);
        h->AddComponent<Sprite>()->spriteId = 1;
        b->handle = &h->transform();
        return b;
    }
};

TEST_F(ToolkitScrollBar, DraggingSetsTheValueClampedToTheTrack) {
    for (bool vertical : {false, true}) {
        resetStatics();
        SetUp();
        ScrollBar* b = bar(vertical);
        std::vector<float> seen, changes;
        b->onValueChanged = [&](ScrollBar& s) { seen.push_back(s.value); };
        stepFrame();
        const char* what = vertical ? "vertical" : "horizontal";
        // Along the track from its middle; across it, a little off its middle line.
        auto at = [&](float along) {
            return screenOf(vertical ? Vec2(110, -50 + along) : Vec2(100 + along, -40));
        };
        // Notes the value after each frame that changed it. Comparing this list with `seen` shows
        // that the callback fires once for each change and not for a frame that leaves the value
        // alone.
        auto frame = [&] {
            const float before = b->value;
            stepFrame();
            if (b->value != before) changes.push_back(b->value);
        };
        // The value is (along + 100) / 200, held within 0 and 1: 0 gives 0.5 and 50 gives 0.75.
        // Here -105 would give just under 0 and is clamped, and since the bar starts at 0 this
        // first touch reports no change.
        input->press(at(-105));  // on the bar, just past the low end of the track
        frame();
        EXPECT_FLOAT_EQ(b->value, 0.0f) << what;
        EXPECT_TRUE(b->isDragging());
        input->drag(at(0));
        frame();
        EXPECT_NEAR(b->value, 0.5f, 1e-4f) << what;
        const Vec3 handle = b->handle->position();
        // The finger is 10 units off the middle line of the track, but the handle follows it only
        // along the track.
        EXPECT_NEAR(vertical ? handle.y : handle.x, vertical ? -50.0f : 100.0f, 1e-3f) << what;
        EXPECT_NEAR(vertical ? handle.x : handle.y, vertical ? 100.0f : -50.0f, 1e-3f)
            << what;  // stays on the track
        input->drag(at(100));
        frame();
        EXPECT_NEAR(b->value, 1.0f, 1e-4f) << what;
        input->drag(at(400));  // beyond the end, and off the bar: the finger still drags it
        frame();
        EXPECT_EQ(b->value, 1.0f) << what;
        input->drag(at(-700));
        frame();
        EXPECT_EQ(b->value, 0.0f) << what;
        input->drag(at(50));
        frame();
        EXPECT_NEAR(b->value, 0.75f, 1e-4f) << what;
        input->release();
        frame();
        EXPECT_FALSE(b->isDragging());
        // Every change was told, once, and nothing else.
        EXPECT_EQ(seen, changes) << what;
        EXPECT_GE(seen.size(), 4u) << what;

        // A touch beside the track moves nothing.
        input->press(vertical ? screenOf({200, -50}) : screenOf({100, 50}));
        frame();
        input->drag(at(0));
        frame();
        input->release();
        frame();
        EXPECT_NEAR(b->value, 0.75f, 1e-4f) << what;
        EXPECT_EQ(seen, changes) << what;
    }
}

TEST_F(ToolkitScrollBar, SetValueClampsAndMovesTheHandle) {
    ScrollBar* b = bar(false);
    int changes = 0;
    b->onValueChanged = [&](ScrollBar&) { ++changes; };
    stepFrame();
    EXPECT_NEAR(b->handle->position().x, 0.0f, 1e-3f);  // value 0: the low end
    // Clamped to 1 before it is compared and reported, so the setValue(1.0f) after it changes
    // nothing and the count stays at 1.
    b->setValue(2.0f);
    EXPECT_FLOAT_EQ(b->value, 1.0f);
    EXPECT_NEAR(b->handle->position().x, 200.0f, 1e-3f);
    b->setValue(1.0f);
    EXPECT_EQ(changes, 1);
    // Going round setValue() skips the callback; the handle catches up in the next frame, at 0.25
    // x 200 = 50.
    b->value = 0.25f;  // written directly: shown next frame, nobody told
    stepFrame();
    EXPECT_NEAR(b->handle->position().x, 50.0f, 1e-3f);
    EXPECT_EQ(changes, 1);
}

// ---------------------------------------------------------------------------
// Masked sprite

// A masked sprite shows its quads less the mask's wedge, with the picture's coordinates carried
// to the cut edges; turning the mask moves the wedge.
TEST_F(ToolkitFixture, MaskedSpriteHidesTheMasksWedge) {
    GameObject* o = uiObject("Arc", Vec3(10.0f, 20.0f, 0.0f));
    auto* s = o->AddComponent<MaskedSprite>();
    s->setSprite(0);
    s->type = Sprite::Type::Sliced;
    s->dimensions = {100.0f, 100.0f};  // a square centred on the mask
    GameObject* m = uiObject("Mask", Vec3(10.0f, 20.0f, 0.0f));
    // Adds up the triangles of the shown mesh, each as half the cross product of two edges. fabs
    // makes the winding irrelevant. The sum is the visible area only as long as the triangles do
    // not overlap.
    auto area = [&] {
        const Mesh& mesh = s->shownMesh();
        float sum = 0.0f;
        for (std::size_t i = 0; i + 2 < mesh.triangles().size(); i += 3) {
            const Vec3& a = mesh.vertices()[mesh.triangles()[i]];
            const Vec3& b = mesh.vertices()[mesh.triangles()[i + 1]];
            const Vec3& c = mesh.vertices()[mesh.triangles()[i + 2]];
            sum += 0.5f * std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
        }
        return sum;
    };
    EXPECT_NEAR(area(), 10000.0f, 1e-2f);  // no mask: all of it
    s->mask = &m->transform();
    EXPECT_NEAR(area(), 7500.0f, 1e-2f);  // a quarter hidden
    // A wedge of 90 degrees from the middle of a square covers a quarter of it at any angle, so
    // turning the mask must leave the area at 7500.
    m->transform().localRotation = math::euler(0.0f, 0.0f, 30.0f);
    EXPECT_NEAR(area(), 7500.0f, 1e-2f);
    // The hidden quarter turned with the mask: the upper right corner shows, the upper left not.
    auto shows = [&](const Vec2& local) {
        const Mesh& mesh = s->shownMesh();
        for (std::size_t i = 0; i + 2 < mesh.triangles().size(); i += 3) {
            const Vec2 a(mesh.vertices()[mesh.triangles()[i]]), b(mesh.vertices()[mesh.triangles()[i + 1]]),
                c(mesh.vertices()[mesh.triangles()[i + 2]]);
            auto side = [&](const Vec2& p, const Vec2& q) {
                return (q.x - p.x) * (local.y - p.y) - (q.y - p.y) * (local.x - p.x);
            };
            const float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
            if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
        }
        return false;
    };
    EXPECT_TRUE(shows({40.0f, 10.0f}));   // 14 degrees: before the wedge
    EXPECT_FALSE(shows({20.0f, 40.0f}));  // 63 degrees: under it
    EXPECT_TRUE(shows({-40.0f, 10.0f}));  // 166 degrees: past it
    // Half a turn hides half of the square, 5000 of 10000.
    s->maskAngle = 180.0f;
    EXPECT_NEAR(area(), 5000.0f, 1e-2f);
    // The picture's coordinates run on across the cut.
    const Mesh& whole = s->mesh();
    const Mesh& shown = s->shownMesh();
    // The first and last vertices of the uncut mesh are its opposite corners, so they give the
    // range of the picture's coordinates.
    const Vec2 lo = whole.uv()[0], hi = whole.uv()[whole.vertexCount() - 1];
    for (std::size_t i = 0; i < shown.vertexCount(); ++i) {
        const Vec3& v = shown.vertices()[i];
        // The square runs from -50 to 50, so adding 50 and dividing by 100 gives the share of the
        // way across. A vertex at the middle, made by the cut, must have coordinates halfway
        // between lo and hi.
        const Vec2 expected = lo + (hi - lo) * (Vec2(v.x, v.y) + 50.0f) / 100.0f;
        EXPECT_NEAR(glm::length(shown.uv()[i] - expected), 0.0f, 1e-4f) << i;
    }
}

// ---------------------------------------------------------------------------
// Sprite animator

class ToolkitAnimator : public ToolkitFixture {
protected:
    SpriteAnimator* animator(const std::vector<std::string>& clips) {
        GameObject* o = uiObject("Anim", Vec3(0.0f));
        // Always the sprite of the latest call, so a test with two animators has to keep the first
        // sprite itself.
        sprite = o->AddComponent<Sprite>();
        auto* a = o->AddComponent<SpriteAnimator>();
        for (auto& c : clips) a->clips.push_back(SpriteClip::parse(c));
        a->addClipCompletedListener(
            [this](SpriteAnimator&, const SpriteClip& c) { completed.push_back(c.name); });
        return a;
    }
    // The picture shown after each of `n` frames.
    std::vector<int> shown(int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            // Frames of 0.05 s: a clip of 20 pictures a second moves on by one each frame, one of
            // 10 pictures every second frame.
            stepFrame(0.05f);
            out.push_back(sprite->spriteId);
        }
        return out;
    }
    Sprite* sprite = nullptr;
    Strings completed;
};

TEST_F(ToolkitAnimator, OnceClipCompletesOnceAfterItsDuration) {
    SpriteAnimator* a = animator({"pop 10 once 1 2 3"});
    // Plays by itself on start; at 10 pictures a second each shows for two 0.05 s frames.
    EXPECT_EQ(shown(6), (std::vector<int>{1, 1, 2, 2, 3, 3}));
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(shown(1), (std::vector<int>{3}));  // 0.3 s: the end
    EXPECT_EQ(completed, (Strings{"pop"}));
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(a->currentFrame(), 2);

    // play() starts over from the first picture.
    completed.clear();
    // play() shows the first picture at once, so the next frame is already at 0.05 s. An automatic
    // start spends its first frame at 0 s, which is why picture 1 shows twice above and only once
    // here, and why this run ends one frame sooner.
    a->play("pop");
    EXPECT_EQ(sprite->spriteId, 1);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(shown(6), (std::vector<int>{1, 2, 2, 3, 3, 3}));
    EXPECT_EQ(completed, (Strings{"pop"}));
}

TEST_F(ToolkitAnimator, CompletionComesOnTheFrameThatReachesTheEnd) {
    SpriteAnimator* a = animator({"blink 10 once 5 6 7"});
    // Keeps the next frame from starting the clip, so the time counts from play(): 14 frames of
    // 0.02 s reach 0.28 s and the 15th reaches 0.3 s, the length of three pictures at 10 a second.
    a->playAutomatically = false;
    stepFrame(0.02f);
    a->play();
    for (int i = 0; i < 14; ++i) stepFrame(0.02f);
    EXPECT_TRUE(completed.empty());  // 0.28 s of 0.3
    stepFrame(0.02f);
    EXPECT_EQ(completed, (Strings{"blink"}));
}

TEST_F(ToolkitAnimator, LoopAndPingPongNeverComplete) {
    SpriteAnimator* a = animator({"spin 20 loop 1 2 3", "rock 20 pingpong 1 2 3"});
    EXPECT_EQ(shown(7), (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
    a->play("rock");
    // The pictures at both ends show once per turn, so the pattern repeats after 4 frames: 1 2 3
    // 2. The list starts with 2 because play() has already shown 1.
    EXPECT_EQ(shown(7), (std::vector<int>{2, 3, 2, 1, 2, 3, 2}));
    for (int i = 0; i < 200; ++i) stepFrame(0.05f);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(completed.empty());
    a->stop();
    const int held = sprite->spriteId;
    // Stopping holds the picture that was showing instead of going back to the first.
    EXPECT_EQ(shown(5), std::vector<int>(5, held));
    EXPECT_FALSE(a->isPlaying());
    EXPECT_THROW(a->play("nosuch"), ContentError);
}

TEST_F(ToolkitAnimator, PausedGameStopsScaledClocksOnly) {
    SpriteAnimator* scaled = animator({"spin 20 loop 1 2 3"});
    // Saved now, because the second animator() call overwrites `sprite`.
    Sprite* first = sprite;
    SpriteAnimator* real = animator({"spin 20 loop 1 2 3"});
    real->ignoreTimeScale = true;
    Time::timeScale = 0.0f;
    // The first frame only starts the clips, and the other two give the real clock 0.1 s, which is
    // two pictures further: index 2, picture 3. The scaled clock has moved by 0 s.
    shown(3);  // the first frame starts them; two more advance the real clock only
    EXPECT_EQ(scaled->currentFrame(), 0);
    EXPECT_EQ(first->spriteId, 1);
    EXPECT_EQ(real->currentFrame(), 2);
    EXPECT_EQ(sprite->spriteId, 3);
    Time::timeScale = 1.0f;
    shown(1);
    EXPECT_EQ(scaled->currentFrame(), 1);
}

TEST_F(ToolkitAnimator, ClipsAreAuthoredAsOneLineEach) {
    SpriteAnimator* a = animator({});
    // defaultClip is an index into the list, so 1 picks "pop". The empty resolver is enough
    // because these fields refer to no other object.
    loadFields(*a,
               nlohmann::json::parse(R"({"clips": ["idle 4 loop 1", "pop 10 once 2 3"], "defaultClip": 1})"),
               {});
    ASSERT_EQ(a->clips.size(), 2u);
    EXPECT_EQ(a->clips[1].frames, (std::vector<int>{2, 3}));
    EXPECT_EQ(dumpFields(*a)["clips"], nlohmann::json::array({"idle 4 loop 1", "pop 10 once 2 3"}));
    stepFrame(0.05f);
    EXPECT_EQ(a->currentClip()->name, "pop");  // the default clip plays by itself
    EXPECT_THROW(loadFields(*a, nlohmann::json::parse(R"({"clips": ["pop ten once 2"]})"), {}), ContentError);
}

TEST(ToolkitAnimatorClips, ClipSpecsReadBackAndNameTheirFaults) {
    const SpriteClip c = SpriteClip::parse("wave 12.5 pingpong 4 5 6");
    EXPECT_EQ(c.name, "wave");
    EXPECT_FLOAT_EQ(c.fps, 12.5f);
    EXPECT_EQ(c.wrap, SpriteClip::Wrap::PingPong);
    EXPECT_EQ(c.frames, (std::vector<int>{4, 5, 6}));
    // Writes the clip out and parses it again, so text() has to give a line that parse() accepts.
    EXPECT_EQ(SpriteClip::parse(c.text()).frames, c.frames);
    // In order: nothing at all, a name alone, a rate of 0, an unknown way of wrapping, no
    // pictures, and a picture that is not a number. Each has to throw; a spec that is accepted is
    // reported as a failure.
    for (const char* bad : {"", "x", "x 0 loop 1", "x 10 sometimes 1", "x 10 loop", "x 10 loop 1 b"}) {
        try {
            SpriteClip::parse(bad);
            ADD_FAILURE() << bad;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("sprite clip"), std::string::npos) << e.what();
        }
    }
}

// ---------------------------------------------------------------------------
// Screen positions of interface objects

class ToolkitScreenPosition : public ToolkitFixture {};

TEST_F(ToolkitScreenPosition, RoundTripsThroughTheHitTestAtAnyWindowSize) {
    struct Case {
        const char* what;
        Vec2 screen;
    };
    const Case sizes[] = {{"reference", {1280, 720}},
                          {"larger, same shape", {1920, 1080}},
                          {"square", {900, 900}},
                          {"wide", {2000, 600}}};
    for (const Case& size : sizes) {
        resetStatics();
        SetUp();
        // Set after SetUp(), which puts the size back to 1280 x 720, and before the frame in which
        // the camera takes it up.
        Input::screenSize = size.screen;
        GameObject* holder = uiObject("Holder", {-200, 100, 0});
        holder->transform().localScale = {1.5f, 1.5f, 1.0f};
        Button* a = button("Corner", {40, 20, 0}, {60, 30}, holder);
        a->GetComponent<Sprite>()->anchor = UiAnchor::LowerLeft;  // the middle is not the origin
        Button* b = button("Middle", {0, 0, 0});
        Button* c = button("Edge", {600, -330, 0}, {40, 40});
        stepFrame();
        const float upp = uiCamera->unitsPerPixel();
        // Three ways of finding the button must agree: the reported position, the hit test at that
        // position, and a real tap there. The tap has to give down, up and click, hence 3 events.
        for (Button* x : {a, b, c}) {
            const auto p = uiScreenPosition(x->gameObject());
            ASSERT_TRUE(p) << size.what;
            EXPECT_EQ(UiControl::topmostAt(*p), x) << size.what << " " << x->gameObject().name;
            events().clear();
            input->tap(*p);
            runFrames(2);
            EXPECT_EQ(events().size(), 3u) << size.what << " " << x->gameObject().name;
        }
        // The whole reference area fits; the middle of the screen is the interface origin.
        EXPECT_EQ(*uiScreenPosition(b->gameObject()), size.screen * 0.5f) << size.what;
        // Both sides of the reference area have to fit, whatever the shape of the window. A 900 x
        // 900 window therefore needs at least 1280 / 900, about 1.42, units for each pixel.
        EXPECT_GE(uiCamera->visibleSize().x, 1280.0f - 1e-3f);
        EXPECT_GE(uiCamera->visibleSize().y, 720.0f - 1e-3f);
        // The reported point is the middle of the picture and not the object's origin, which here
        // is its lower left corner. The middle is 30 x 15 from it, so in interface units it lies
        // at -200 + 1.5 x 70 = -95 and 100 + 1.5 x 35 = 152.5.
        const Vec2 corner = *uiScreenPosition(a->gameObject());
        EXPECT_NEAR(corner.x, size.screen.x * 0.5f + (-200.0f + 1.5f * (40.0f + 30.0f)) / upp, 1e-2f)
            << size.what;
        EXPECT_NEAR(corner.y, size.screen.y * 0.5f + (100.0f + 1.5f * (20.0f + 15.0f)) / upp, 1e-2f)
            << size.what;
    }
}

TEST_F(ToolkitScreenPosition, ReferenceResolutionIsOnePixelPerUnit) {
    stepFrame();
    EXPECT_FLOAT_EQ(uiCamera->unitsPerPixel(), 1.0f);
    // The orthographic size is half the visible height, 720 / 2.
    EXPECT_FLOAT_EQ(uiCamera->camera()->orthographicSize, 360.0f);
    GameObject* t = uiObject("Label", {-300, 200, 0});
    t->AddComponent<TextMesh>()->text = "Score";
    // Measured from the lower left corner of the screen: 640 - 300 = 340 and 360 + 200 = 560.
    EXPECT_EQ(*uiScreenPosition(*t), Vec2(340, 560));
    GameObject* offLayer = make("World thing");  // layer 0: no interface camera shows it
    // Leaves the camera the interface layer alone, so an object on layer 0 has no place on its
    // screen and the result is empty.
    uiCamera->camera()->cullingMask = 1 << UiCamera::kLayer;
    EXPECT_FALSE(uiScreenPosition(*offLayer));
}

}  // namespace
}  // namespace aero::test
