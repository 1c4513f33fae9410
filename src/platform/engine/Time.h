#pragma once
// The engine clock, read by every component.

namespace aero {

struct Time {
    static constexpr float kDefaultFixedDeltaTime = 0.02f;
    static constexpr float kDefaultMaximumDeltaTime = 1.0f / 3.0f;

    // Scaled frame time; inside fixedUpdate it reads as fixedDeltaTime.
    static inline float deltaTime = 0.0f;
    static inline float unscaledDeltaTime = 0.0f;
    static inline float fixedDeltaTime = kDefaultFixedDeltaTime;
    static inline float maximumDeltaTime = kDefaultMaximumDeltaTime;
    static inline float timeScale = 1.0f;
    static inline double time = 0.0;          // scaled seconds since start
    static inline double unscaledTime = 0.0;  // real seconds since start
    static inline double fixedTime = 0.0;
    static inline long frameCount = 0;
    static inline bool inFixedStep = false;

    static void reset() {
        deltaTime = unscaledDeltaTime = 0.0f;
        fixedDeltaTime = kDefaultFixedDeltaTime;
        maximumDeltaTime = kDefaultMaximumDeltaTime;
        timeScale = 1.0f;
        time = unscaledTime = fixedTime = 0.0;
        frameCount = 0;
        inFixedStep = false;
    }
};

}  // namespace aero
