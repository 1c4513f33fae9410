#pragma once
// The progress store's values that the flight reads. The rest of the store (stars, coins, flags,
// load and save) arrives with the saved-progress work.

namespace aero {

struct GameData {
    // The saved coin total.
    static inline int currency = 0;
    // The neutral tilt of the device: minus the accelerometer's y reading when the flight was
    // started from the briefing; the pilot input measures the pitch tilt from it.
    static inline float calibrateValue = 0.0f;
    // Reduced-detail mode. Start-up forces it off and nothing turns it on.
    static inline bool lowQuality = false;
};

}  // namespace aero
