#pragma once
// The root of the 2D interface: it holds the references to every screen, the pause menu and the
// top bar (the main controller copies them at start-up), refreshes the top bar's coin and star
// counts, and lets the Enter key press the default button of the screen that is open.

#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {

class Button;
class FailedScreenHandler;
class GameControl;
class MainMenuHandler;
class MissionCompleted;
class PremissionScript;
class SettingsHandler;
class TextMesh;
class UiCamera;

class UIManager : public Component {
    AERO_COMPONENT(UIManager)
public:
    static inline Ref<UIManager> instance;

    Ref<GameControl> gameControl;  // the in-flight HUD
    Ref<UiCamera> UICam;
    Ref<GameObject> hangarUI;  // the hangar screen
    Ref<MainMenuHandler> mainMenu;
    Ref<PremissionScript> premission;
    Ref<MissionCompleted> missionCompleted;
    Ref<FailedScreenHandler> failedScreen;
    Ref<GameObject> missionMenu;    // the mission menu screen
    Ref<GameObject> freeMissionUI;  // the free-mission job panel
    Ref<SettingsHandler> settingScreen;
    Ref<GameObject> pauseMenu;
    Ref<GameObject> quitConfirm;  // the main menu's question whether to quit the game
    Ref<GameObject> topBar;
    Ref<TextMesh> coinText, starText;
    // The one default button of each screen; Enter presses the one that is shown.
    std::vector<Ref<Button>> defaultButtons;

    void fields(FieldVisitor& v) override;
    void awake() override;
    // Enter taps the default button shown, if any.
    void update() override;

    // The top bar shows the stars earned and the coins, in decimal.
    void UpdateTopBar();
    // The default button on screen now, or null.
    Button* shownDefaultButton() const;
};

}  // namespace aero
