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

    // How far short of `t` a clock may read and still count as having reached it.
    // Frame times are floats summed over the run, so a moment that falls on a
    // frame comes out a hair early or late: 0.1 s at 0.02 s per frame must be
    // reached on the fifth frame, not the sixth. Far below any frame time.
    static double margin(double t) { return 1e-6 * (1.0 + (t < 0.0 ? -t : t)); }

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
