#pragma once
// The procedural meshes of the flying templates, flat-shaded and coloured per vertex: an
// aircraft's airframe (body, wings, tail and cockpit), its gear (wheels on struts, or floats),
// its propellers and jet flames, and the sky-diver with the parachute. The catalogue builds
// them from each entry's shape and style.

#include <memory>
#include <vector>

#include "platform/render/Mesh.h"

namespace aero::content {

// How the aircraft looks: its engines, wing position, floats and colours.
struct Style {
    enum class Engines { Nose, Twin, Quad, Jet, TwinJet };
    enum class Wing { Low, Mid, High };
    Engines engines = Engines::Nose;
    Wing wing = Wing::Low;
    bool floats = false;
    bool tTail = false;
    float propRadius = 1.0f;
    Color body{0.95f, 0.95f, 0.95f, 1.0f}, wingColor{0.95f, 0.95f, 0.95f, 1.0f}, trim{0.8f, 0.2f, 0.2f, 1.0f};
};

// An aircraft's dimensions, from its catalogue shape.
struct Dims {
    float length, width, height, span, chord, thick, wingZ, tailSpan, tailChord, fin, tailZ, gearHeight, wheel,
        track, noseWheelZ, mainWheelZ;
};

// The height of the wings on the body.
float wingY(const Style& st, const Dims& d);
// The engine positions (x on the wing, or 0 for the nose and the tail).
std::vector<float> engineXs(const Style& st, const Dims& d);
bool isJet(const Style& st);

// The body, wings, tail and cockpit, drawn on the bank transform.
std::shared_ptr<Mesh> airframeMesh(const Style& st, const Dims& d);
// The visible gear: wheels on struts, or floats.
std::shared_ptr<Mesh> gearMesh(const Style& st, const Dims& d);
std::shared_ptr<Mesh> propellerMesh(const Style& st, float radius);
std::shared_ptr<Mesh> flameMesh(float radius);
// A person `h` tall in the free-fall arch: arms and legs spread and bent back.
std::shared_ptr<Mesh> skyDiverMesh(float h, const Color& suit, const Color& skin);
// The open canopy, `canopy` across, with its cords running `hang` down to the diver.
std::shared_ptr<Mesh> parachuteMesh(float canopy, float hang, const Color& chute);

}  // namespace aero::content
