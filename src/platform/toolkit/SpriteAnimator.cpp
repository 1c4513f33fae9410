/*
 * Plays clips of picture numbers by working out the frame from the time since the clip began, not
 * by stepping one frame per update, so a slow game frame skips pictures rather than slowing the
 * clip. Both play methods go through playIndex, which resets the clock; update then advances the
 * clock, derives frame_ from it by wrap mode, and show writes the picture number to the Sprite on
 * the same object. Clips are serialised as text lines, so parse and text must agree on the format.
 */
#include "platform/toolkit/SpriteAnimator.h"
#include "platform/engine/ContentReader.h"

#include <fmt/format.h>
#include <cmath>
#include <sstream>

#include "platform/engine/GameObject.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/toolkit/Sprite.h"

namespace aero {

AERO_REGISTER_COMPONENT(SpriteAnimator)

SpriteClip SpriteClip::parse(std::string_view text) {
    std::istringstream in{std::string(text)};
    SpriteClip c;
    std::string wrap;
    // Throws on each call, so the checks below need no return or else after it.
    auto bad = [&](const char* why) {
        throw ContentError(fmt::format(
            "sprite clip {}: {} (expected \"name fps once|loop|pingpong id id ...\")", quote(text), why));
    };
    // Reads up to the next white space, so a clip name is a single word.
    if (!(in >> c.name)) bad("no name");
    // Up to a thousand pictures a second: the frame count of a long run stays far within a long.
    if (!(in >> c.fps) || !(c.fps > 0.0f && c.fps <= 1000.0f))
        bad("the rate must be a number above 0 and at most 1000");
    if (!(in >> wrap)) bad("no wrap mode");
    if (wrap == "once")
        c.wrap = Wrap::Once;
    else if (wrap == "loop")
        c.wrap = Wrap::Loop;
    else if (wrap == "pingpong")
        c.wrap = Wrap::PingPong;
    else
        bad("unknown wrap mode");
    std::string tok;
    while (in >> tok) {
        std::size_t used = 0;
        int id = -1;
        try {
            id = std::stoi(tok, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // stoi stops at the first odd character: "12x" gives 12 with used 2 against a size of 3,
        // and is refused. A failed conversion leaves used at 0, which no token's size matches.
        if (used != tok.size() || id < 0) bad("picture numbers must be whole numbers from 0");
        c.frames.push_back(id);
    }
    if (c.frames.empty()) bad("no pictures");
    return c;
}

std::string SpriteClip::text() const {
    std::string s = fmt::format("{} {} {}", name, fps,
                                wrap == Wrap::Once   ? "once"
                                : wrap == Wrap::Loop ? "loop"
                                                     : "pingpong");
    for (int f : frames) s += fmt::format(" {}", f);
    return s;
}

void SpriteAnimator::addClipCompletedListener(ClipCompleted listener) {
    if (listener) live_.completedListeners.push_back(std::move(listener));
}

void SpriteAnimator::fields(FieldVisitor& v) {
    // Clips travel as one line each (see SpriteClip::parse).
    std::vector<std::string> lines;
    for (auto& c : clips) lines.push_back(c.text());
    const std::vector<std::string> before = lines;
    v.field("clips", lines);
    // Only lines the visitor changed are parsed again. Parsing into a separate vector means a bad
    // line throws before clips is touched.
    if (lines != before) {
        std::vector<SpriteClip> parsed;
        for (auto& s : lines) parsed.push_back(SpriteClip::parse(s));
        clips = std::move(parsed);
    }
    v.field("defaultClip", defaultClip);
    v.field("playAutomatically", playAutomatically);
    v.field("ignoreTimeScale", ignoreTimeScale);
    v.field("playing", playing_, Use::State);
    v.field("frame", frame_, Use::State);
}

// The index is checked on each call because clips is public and may have shrunk since play; it is
// -1 until something has played.
const SpriteClip* SpriteAnimator::currentClip() const {
    return live_.current >= 0 && live_.current < static_cast<int>(clips.size())
               ? &clips[static_cast<std::size_t>(live_.current)]
               : nullptr;
}

const SpriteClip* SpriteAnimator::clip(std::string_view name) const {
    for (auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

void SpriteAnimator::start() {
    if (playAutomatically && !playing_ && !clips.empty()) play();
}

void SpriteAnimator::play() {
    if (clips.empty()) return;
    // A defaultClip out of range falls back to the first clip.
    playIndex(defaultClip >= 0 && defaultClip < static_cast<int>(clips.size()) ? defaultClip : 0);
}

void SpriteAnimator::play(std::string_view name) {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) {
            playIndex(static_cast<int>(i));
            return;
        }
    throw ContentError(fmt::format("{}: the sprite animator has no clip {}",
                                   hasObject() ? gameObject().path() : std::string("?"), quote(name)));
}

void SpriteAnimator::playIndex(int index) {
    live_.current = index;
    playing_ = true;
    live_.clock = 0.0;
    frame_ = 0;
    // The first picture shows for its whole time: the clock starts with the next frame.
    live_.startedFrame = Time::frameCount;
    show();
}

void SpriteAnimator::stop() {
    playing_ = false;
}

void SpriteAnimator::show() {
    const SpriteClip* c = currentClip();
    if (!c || c->frames.empty()) return;
    // The modulo keeps the index valid if the clip's frames were replaced by a shorter list.
    if (auto* s = gameObject().GetComponent<Sprite>())
        s->spriteId = c->frames[static_cast<std::size_t>(frame_) % c->frames.size()];
}

void SpriteAnimator::update() {
    if (!playing_ || live_.startedFrame == Time::frameCount) return;
    const SpriteClip* c = currentClip();
    // The clip can be changed while it plays. If nothing playable is left, it stops without
    // telling the listeners.
    if (!c || c->frames.empty() || !(c->fps > 0.0f)) {
        playing_ = false;
        return;
    }
    live_.clock += ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime;
    const auto n = static_cast<long>(c->frames.size());
    // Frame times add up in floats: a moment that falls on a frame counts as reached.
    const double t = live_.clock * static_cast<double>(c->fps);
    // Whole frames since the start: at 10 fps, 0.25 seconds give t = 2.5 and step 2.
    const long step = static_cast<long>(std::floor(t + Time::margin(t)));
    switch (c->wrap) {
        case SpriteClip::Wrap::Once:
            if (step >= n) {
                frame_ = static_cast<int>(n - 1);
                show();
                // Cleared before the listeners run, so a play() made by one of them stays in
                // force.
                playing_ = false;
                // A listener may add listeners or play again: each is told about this clip.
                const std::vector<ClipCompleted> listeners = live_.completedListeners;
                // A listener may change clips, which would leave c dangling.
                const SpriteClip copy = *c;
                for (const ClipCompleted& l : listeners) l(*this, copy);
                return;
            }
            frame_ = static_cast<int>(step);
            break;
        case SpriteClip::Wrap::Loop:
            frame_ = static_cast<int>(step % n);
            break;
        case SpriteClip::Wrap::PingPong: {
            // The end pictures are not doubled at the turns: 4 pictures have period 6 and show 0 1
            // 2 3 2 1. A single picture would give period 0, so it uses 1 to keep the modulo
            // valid.
            const long period = n > 1 ? 2 * n - 2 : 1;
            const long k = step % period;
            frame_ = static_cast<int>(k < n ? k : period - k);
            break;
        }
    }
    show();
}

}  // namespace aero
