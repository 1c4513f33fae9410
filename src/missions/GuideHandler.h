#pragma once
// The guides that lead the player along a route: trigger volumes that turn a contact of the
// player's aircraft (layer 11) into `triggered` and of an AI aircraft (layer 12) into
// `triggeredEnemy`. GuideHandler is the base; its subclasses decide what a pass means
// (missions/Checkpoints.h, missions/RaceGuide.h). A guide marked as pillar is drawn as a tall
// pillar: its local scale becomes pillarScale.

#include "platform/engine/GameObject.h"

namespace aero {

class GuideHandler : public Component {
    AERO_COMPONENT(GuideHandler)
public:
    static constexpr int kPlayerLayer = 11;
    static constexpr int kAiLayer = 12;
    // The local scale of every pillar guide.
    static inline Vec3 pillarScale{5.0f, 1000.0f, 5.0f};

    bool isPillar = false;

    void fields(FieldVisitor& v) override;
    // A guide readies itself when it starts; the checkpoints and rings wait for their mission.
    void start() override { init(); }
    void onTriggerEnter(Collider& other) override;

    // Makes the guide current: here, the pillar scale.
    virtual void init();
    // The player passed. Nothing here.
    virtual void triggered() {}
    // An AI aircraft passed. Nothing here.
    virtual void triggeredEnemy(GameObject* aircraft) { (void)aircraft; }
};

}  // namespace aero
