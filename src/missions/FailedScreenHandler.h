#pragma once
// The mission-failed screen: the reason the flight ended, and the way on: retry from the mission's
// last saved point (offered only when the mission has one), restart or quit.

#include "platform/engine/GameObject.h"

namespace aero {

class Sprite;
class TextMesh;

class FailedScreenHandler : public Component {
    AERO_COMPONENT(FailedScreenHandler)
public:
    Ref<Sprite> retryButton;
    Ref<TextMesh> reasonText;

    void fields(FieldVisitor& v) override;
    // Shows the screen; the retry button only when the running mission can retry.
    void init();
};

}  // namespace aero
