#pragma once
// The first scene of a run: the loading screen and the start-up before the game's own scene.
//
// PreloaderScene (on the loading screen's root) prepares the process (number format, the screen
// kept awake, reduced detail off), starts analytics, runs the privacy-consent step and starts the
// adverts, and meanwhile starts the staged loader of the game (MainLoader), whose parts stay
// switched off until the consent form is gone. Its start-up routine, frame by frame:
//   1. next frame; 2. analytics started, next frame;
//   3. target frame rate 120; advert start-up registered for the form's dismissal; adverts
//      already allowed: started now, on to 6; otherwise 3 seconds;
//   4. consentTime = 0; status cannot be updated or the form is due: on to 6; otherwise 0.25 s;
//   5. consentTime += 0.5; past 4, cannot be updated or form due: on to 6; otherwise 0.25 s, again
//      (at most nine times, so an undecided service delays the start by at most 5.25 s);
//   6. the form shown when due; next frame;
//   7. the game's loading started (`loadGame`), held back; next frame;
//   8. every frame while the form is on screen;
//   9. the game may be switched on (`activationAllowed`).
//
// PreloaderScript (the hint text and the "+1" tap effect): every 5 seconds the next hint of
// `textList` ("Please wait...\n" + hint), once each, then `textTooLong` in a cycle; the place in
// the sequence is kept for a second loading screen of the same run. A tap (`addBonus`) puts the
// "+1" back at its start in its colour; it fades to clear in `fadeTimer` seconds while rising one
// unit a second.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace aero {

class TextMesh;

class PreloaderScene : public Component {
    AERO_COMPONENT(PreloaderScene)
public:
    float consentTime = 0.0f;          // seconds counted while waiting for the consent service
    bool loadStarted = false;          // step 7 reached
    bool activationAllowed = false;    // step 9 reached: the game may appear
    // Starts the game's staged loading (set by whoever builds the scene).
    std::function<void()> loadGame;

    static inline int targetFrameRate = -1;  // the frame rate asked for at step 3

    void fields(FieldVisitor& v) override;
    void awake() override;
    void start() override;

private:
    Routine startUp();
};

class PreloaderScript : public Component {
    AERO_COMPONENT(PreloaderScript)
public:
    std::vector<std::string> textList;     // shown once each, in order
    std::vector<std::string> textTooLong;  // cycled after textList, for a long wait
    Ref<TextMesh> loadingText;             // the hint display
    Ref<TextMesh> plusOne;                 // the "+1" effect
    static inline int textQueue = 0;       // index of the next hint
    static inline bool normalMode = true;  // still showing textList
    Color initColor{1.0f}, targetColor{1.0f, 1.0f, 1.0f, 0.0f};
    Vec3 pos{0.0f};
    float fadeTimer = 0.6f;
    float timer = 0.0f;
    float riseSpeed = 1.0f;  // how fast the effect rises, in interface units a second

    void fields(FieldVisitor& v) override;
    void start() override;
    void update() override;
    // A tap on the loading screen.
    void addBonus();
    // The next hint's text, advancing the sequence.
    std::string nextHint();

private:
    Routine hints();
};

}  // namespace aero
