#pragma once
// Keeps an interface object at a point of the visible screen: one of its corners, the middle of an
// edge or its centre, plus an offset in interface units. The visible area is that of the interface
// camera showing the object's layer, so a panel anchored to the top right corner stays in that
// corner whatever the window's shape. With `fill`, the Sprite on the object (made sliced) is sized
// to cover the whole visible area, as a screen's dimmed background does.
//
// The anchor point is worked out in the parent's space, so the parent must sit square to the
// interface camera (no rotation or scale between them), as screen roots and their panels do.

#include "platform/engine/Component.h"

namespace aero {

class ScreenAnchor : public Component {
    AERO_COMPONENT(ScreenAnchor)
public:
    enum class Edge { Centre, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };

    Edge edge = Edge::Centre;
    Vec3 offset{0.0f};  // from the anchor point; z is the object's own depth
    bool fill = false;  // the object's Sprite covers the visible area

    void fields(FieldVisitor& v) override;
    void onEnable() override { apply(); }
    void lateUpdate() override { apply(); }

    // Places the object now (and sizes its sprite with `fill`); nothing when no interface camera
    // shows it.
    void apply();

    // -1, 0 or +1 along x and y for an edge: where on the visible area its point lies.
    static Vec2 direction(Edge e);
};

}  // namespace aero
