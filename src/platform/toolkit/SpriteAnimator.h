#pragma once
// Flip-book animation of the Sprite on the same object: named clips of
// picture numbers shown at a rate, once, looping or back and forth. A clip
// played once ends on its last picture after frames / fps seconds, stops and
// tells every completed listener; looping clips never complete. The clock is
// the game's frame time, or the real one with ignoreTimeScale (menus that run
// while the game is paused).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace aero {

struct SpriteClip {
    enum class Wrap { Once, Loop, PingPong };
    std::string name;
    std::vector<int> frames;  // picture numbers
    float fps = 10.0f;
    Wrap wrap = Wrap::Loop;

    // "name fps wrap id id ...", e.g. "blink 8 loop 10 11 12" (wrap: once, loop, pingpong).
    static SpriteClip parse(std::string_view text);
    std::string text() const;
    float duration() const { return fps > 0.0f ? static_cast<float>(frames.size()) / fps : 0.0f; }
};

class SpriteAnimator : public Component {
    AERO_COMPONENT(SpriteAnimator)
public:
    using ClipCompleted = std::function<void(SpriteAnimator&, const SpriteClip&)>;

    std::vector<SpriteClip> clips;
    int defaultClip = 0;
    bool playAutomatically = true;  // plays the default clip when it starts
    bool ignoreTimeScale = false;

    // Told, in the order they were added, when a clip played once has completed; the listeners
    // stay with the animator they were added to.
    void addClipCompletedListener(ClipCompleted listener);

    // From the first picture: the default clip, or one by name (an unknown
    // name throws ContentError naming it and the object).
    void play();
    void play(std::string_view clip);
    // Stops on the picture shown.
    void stop();
    bool isPlaying() const { return playing_; }
    const SpriteClip* currentClip() const;
    // Index in the current clip of the picture shown.
    int currentFrame() const { return frame_; }
    const SpriteClip* clip(std::string_view name) const;

    void fields(FieldVisitor& v) override;
    void start() override;
    void update() override;

private:
    void playIndex(int index);
    void show();

    bool playing_ = false;
    int frame_ = 0;
    struct Live {
        int current = -1;
        double clock = 0.0;
        long startedFrame = -1;
        std::vector<ClipCompleted> completedListeners;
    };
    Fresh<Live> live_;
};

}  // namespace aero
