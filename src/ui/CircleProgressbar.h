#pragma once
// A progress ring drawn with four quarter masks: each mask turns away from its 90-degree sector
// as the progress passes through it. The ring's sprites take the colour of a gradient at the
// progress shown.

#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {

class Sprite;

// A colour gradient: colours at times in 0..1, blended linearly between them and held beyond the
// ends. Without stops it is white.
struct ColorGradient {
    std::vector<float> times;
    std::vector<Color> colors;

    ColorGradient() = default;
    ColorGradient(std::vector<float> t, std::vector<Color> c) : times(std::move(t)), colors(std::move(c)) {}
    Color evaluate(float t) const;
};

class CircleProgressbar : public Component {
    AERO_COMPONENT(CircleProgressbar)
public:
    // The rotation of a mask whose sector is fully shown: 90 degrees about the view axis.
    static Quat fullOpen();

    ColorGradient color;
    float progress = 1.0f;
    bool clockWise = false;
    std::vector<Ref<Sprite>> maskedSprites;
    std::vector<Ref<Transform>> masks;  // four, in fill order
    float currentProgress = -1.0f;      // the value last drawn
    Color currentColor{1.0f};

    void fields(FieldVisitor& v) override;
    void start() override;
    void update() override { refresh(); }

    // Redraws when the progress changed since the last drawing.
    void refresh();

private:
    void tint(const Color& c);
};

}  // namespace aero
