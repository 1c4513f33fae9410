#include "ui/UiAnimations.h"

#include <cmath>

#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/render/Renderer.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/SpriteAnimator.h"
#include "platform/toolkit/TextMesh.h"

namespace aero {

AERO_REGISTER_COMPONENT(AnimDelay)
AERO_REGISTER_COMPONENT(BounceAnim)
AERO_REGISTER_COMPONENT(ScalePulsate)
AERO_REGISTER_COMPONENT(SpriteBlink)
AERO_REGISTER_COMPONENT(SpriteRotate)
AERO_REGISTER_COMPONENT(TextAnimBase)
AERO_REGISTER_COMPONENT(TextFade)

namespace {
// x mod m into [0, m), also for negative x.
float wrap(float x, float m) {
    // fmod keeps the sign of x: for wrap(-0.5, 2) it gives -0.5, and adding m makes 1.5. m must
    // not be 0, which would give NaN.
    float r = std::fmod(x, m);
    return r < 0.0f ? r + m : r;
}
}  // namespace

// --- AnimDelay

void AnimDelay::fields(FieldVisitor& v) {
    v.field("anim", anim);
    v.field("delay", delay);
    v.field("timer", timer, Use::State);
}

void AnimDelay::showRenderer(bool on) {
    if (auto* r = GetComponent<Renderer>()) r->setEnabled(on);
}

void AnimDelay::start() {
    anim = GetComponent<SpriteAnimator>();
    if (!anim) {
        setEnabled(false);
        return;
    }
    timer = delay;
    // The callback tests this reference before using it, as a clip may complete after the
    // component has gone.
    Ref<AnimDelay> self(this);
    anim->addClipCompletedListener([self](SpriteAnimator&, const SpriteClip&) {
        if (self) self->showRenderer(false);
    });
    anim->playAutomatically = false;
    anim->stop();
    showRenderer(false);
}

void AnimDelay::update() {
    if (!anim) return;
    // The timer restarts as the clip starts, so the delay runs from start to start and includes
    // the clip's own length.
    if (timer <= 0.0f) {
        showRenderer(true);
        anim->play();
        timer = delay;
    } else {
        timer -= Time::deltaTime;
    }
}

// --- BounceAnim

void BounceAnim::fields(FieldVisitor& v) {
    v.field("distance", distance);
    v.field("speed", speed);
    v.field("anchor", anchor, Use::State);
    v.field("timer", timer, Use::State);
}

void BounceAnim::start() { anchor = transform().position(); }

void BounceAnim::update() {
    timer += Time::deltaTime * speed;
    // Timer 0 gives p = 0, 1 gives 1, 1.5 gives 0.5, and 2 is back at 0.
    float p = 1.0f - std::fabs(wrap(timer, 2.0f) - 1.0f);
    transform().setPosition(anchor + distance * p);
}

// --- ScalePulsate

void ScalePulsate::fields(FieldVisitor& v) {
    v.field("value", value);
    v.field("speed", speed);
    v.field("num", num, Use::State);
    v.field("baseScale", baseScale, Use::State);
}

void ScalePulsate::start() { baseScale = transform().localScale; }

void ScalePulsate::update() {
    num += Time::deltaTime * speed;
    float factor = 1.0f;
    // With value 0.1, num 0.05 gives 1.05 and num 0.1 the peak of 1.1. A value of 0 would be a
    // zero modulus, so the factor stays 1.
    if (value > 0.0f) factor = 1.0f + (value - std::fabs(wrap(num, 2.0f * value) - value));
    transform().localScale = baseScale * factor;
}

// --- SpriteBlink

void SpriteBlink::fields(FieldVisitor& v) { v.field("sprite", sprite); }

void SpriteBlink::onEnable() { blink(); }

void SpriteBlink::update() { blink(); }

void SpriteBlink::blink() {
    if (!sprite) return;
    float t = static_cast<float>(wrap(static_cast<float>(Time::time), 2.0f));
    sprite->setAlpha(1.0f - std::fabs(t - 1.0f));
}

// --- SpriteRotate

void SpriteRotate::fields(FieldVisitor& v) { v.field("speed", speed); }

void SpriteRotate::start() { startRoutine(spin()); }

Routine SpriteRotate::spin() {
    for (;;) {
        // Multiplying on the right turns about the object's own axis, whatever its present
        // orientation.
        transform().localRotation = transform().localRotation * math::euler(0.0f, 0.0f, speed * Time::deltaTime);
        co_await nextFrame();
    }
}

// --- TextAnimBase, TextFade

void TextAnimBase::fields(FieldVisitor& v) { v.field("text", text); }

void TextFade::fields(FieldVisitor& v) {
    TextAnimBase::fields(v);
    v.field("waitDuration", waitDuration);
    v.field("fadeDuration", fadeDuration);
    v.field("deactivateOnEnd", deactivateOnEnd);
    v.field("currentColor", currentColor, Use::State);
    v.field("waitTimer", waitTimer, Use::State);
    v.field("fadeTimer", fadeTimer, Use::State);
}

// Needed before the first update(): both timers begin at 0, which update() takes for a finished
// fade.
void TextFade::init() {
    gameObject().SetActive(true);
    if (text) currentColor = text->color;
    waitTimer = waitDuration;
    fadeTimer = fadeDuration;
}

void TextFade::update() {
    if (waitTimer > 0.0f) {
        waitTimer -= Time::deltaTime;
        return;
    }
    if (fadeTimer > 0.0f) {
        fadeTimer -= Time::deltaTime;
        if (text) {
            Color c = currentColor;
            // Only the colour's red, green and blue survive from init(); alpha is the share of the
            // fade left. max() turns the last step's overshoot into exactly 0.
            c.a = fadeDuration > 0.0f ? std::max(fadeTimer, 0.0f) / fadeDuration : 0.0f;
            text->setColor(c);
        }
        return;
    }
    if (deactivateOnEnd) gameObject().SetActive(false);
}

}  // namespace aero
