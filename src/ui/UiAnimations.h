#pragma once
// Small looping and one-shot animations of menu and HUD objects. Each animates only its own
// object from its own settings.

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace aero {

class Renderer;
class Sprite;
class SpriteAnimator;
class TextMesh;

// Plays the sprite animation on the same object once every `delay` seconds; the sprite is hidden
// except while its clip plays.
class AnimDelay : public Component {
    AERO_COMPONENT(AnimDelay)
public:
    Ref<SpriteAnimator> anim;
    float delay = 5.0f;
    float timer = 0.0f;

    void fields(FieldVisitor& v) override;
    void start() override;
    void update() override;

private:
    void showRenderer(bool on);
};

// Moves back and forth from where it started to `distance` away, a triangle wave of period 2 / speed.
class BounceAnim : public Component {
    AERO_COMPONENT(BounceAnim)
public:
    Vec3 distance{0.0f};
    float speed = 1.0f;
    Vec3 anchor{0.0f};
    float timer = 0.0f;

    void fields(FieldVisitor& v) override;
    void start() override;
    void update() override;
};

// Pulses its scale between the base scale and (1 + value) times it.
class ScalePulsate : public Component {
    AERO_COMPONENT(ScalePulsate)
public:
    float value = 0.1f;
    float speed = 14.0f;
    float num = 0.0f;
    Vec3 baseScale{1.0f};

    void fields(FieldVisitor& v) override;
    void start() override;
    void update() override;
};

// Blinks a sprite's alpha on a 2-second cycle of the game clock, in step with every other blinker.
// Shown in the middle of a frame (a warning raised by a physics step), it takes the blink's alpha
// at once: it starts, and so updates, only on the next frame.
class SpriteBlink : public Component {
    AERO_COMPONENT(SpriteBlink)
public:
    Ref<Sprite> sprite;

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void update() override;

private:
    void blink();
};

// Spins about its own view axis, `speed` degrees per second.
class SpriteRotate : public Component {
    AERO_COMPONENT(SpriteRotate)
public:
    float speed = 0.0f;

    void fields(FieldVisitor& v) override;
    void start() override;

private:
    Routine spin();
};

// Base of the text animations.
class TextAnimBase : public Component {
    AERO_COMPONENT(TextAnimBase)
public:
    Ref<TextMesh> text;

    void fields(FieldVisitor& v) override;
    virtual void init() {}
};

// Shows a text for `waitDuration`, fades it out over `fadeDuration`, then hides the object
// (unless deactivateOnEnd is off).
class TextFade : public TextAnimBase {
    AERO_COMPONENT(TextFade)
public:
    float waitDuration = 3.0f;
    float fadeDuration = 1.0f;
    bool deactivateOnEnd = true;
    Color currentColor{1.0f};
    float waitTimer = 0.0f;
    float fadeTimer = 0.0f;

    void fields(FieldVisitor& v) override;
    // (Re)starts the fade.
    void init() override;
    void update() override;
};

}  // namespace aero
