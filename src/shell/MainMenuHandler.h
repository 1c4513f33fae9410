#pragma once
// The main-menu panel: the game's title and the missions, hangar and settings buttons, with a hint
// pointing at the missions button on the first run, removed once the first try is over, and a line
// saying why while progress is not being saved.

#include "platform/engine/GameObject.h"

namespace aero {

class TextMesh;

class MainMenuHandler : public Component {
    AERO_COMPONENT(MainMenuHandler)
public:
    Ref<GameObject> tapObject;  // the first-run hint
    Ref<TextMesh> savingNotice;  // shown only while progress is not being saved

    void fields(FieldVisitor& v) override;
    // Shows the panel; the hint goes for good once the first try is over.
    void Init();
};

}  // namespace aero
