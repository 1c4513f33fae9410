#pragma once
// What scripts and the keyboard shortcuts reach in the running game: the HUD throttle slider,
// the HUD buttons and the main controller's command entry points, taps on named UI objects, and
// the dumps of the saved progress and the flight.

#include "core/ScriptTargets.h"

namespace aero {

class GameTargets : public ScriptTargets {
public:
    // A finger on the throttle slider's track at v (0..1): the slider takes that value on the
    // next frame. Without a HUD slider, says so.
    std::string throttle(float value) override;
    // A HUD button that carries the id is pressed, released (over it, so a tap follows) or
    // tapped as a finger would, also before the first frame; without such a button the id goes
    // straight to the main controller's onButtonDown / onButtonUp / onButtonPress.
    std::string button(ButtonAction action, const std::string& commandId) override;
    // A touch at the on-screen position of the UI control named (its object's name or path),
    // hit-tested like any touch.
    std::string tap(const std::string& objectName) override;

    // "GameData": one item with every member of the saved progress (arrays as JSON arrays, the
    // rewarded-advert count as the store holds it). "GameHandler": every flight with its fields and
    // the finished flag that all flights share. "screens": one item whose fields tell which screens
    // are open (mainMenu, hangar, missionMenu, settings, briefing, hud, pauseMenu, completed, failed).
    bool providesDump(const std::string& what) const override;
    nlohmann::json dump(const std::string& what) override;
};

}  // namespace aero
