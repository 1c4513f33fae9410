#pragma once
// The sun: one directional light shining along its transform's forward, and
// the scene-wide ambient light and fog.

#include "platform/engine/Component.h"
#include "platform/engine/EnableOrder.h"

namespace aero {

class Light : public Component {
    AERO_COMPONENT(Light)
public:
    ~Light() override;

    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;

    Vec3 direction() const;  // where the light travels, unit length

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

    // The light that lights the scene: the first one enabled; null when none.
    static Light* main();

private:
    void unregister();
    Fresh<ListSlot> slot_;
};

// Scene-wide lighting settings.
struct RenderSettings {
    static inline Color ambientLight{0.36f, 0.38f, 0.44f, 1.0f};
    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    static inline float fogStartDistance = 0.0f;  // linear fog
    static inline float fogEndDistance = 300.0f;

    static void reset();
};

}  // namespace aero
