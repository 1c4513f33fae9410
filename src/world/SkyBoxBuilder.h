#pragma once
// The skybox capture: an authoring tool on a camera that renders the six faces of a skybox, one a
// frame, and writes each as a PNG file.
//
// Guarantees
// - A capture (startCapture, or takeSkybox set) takes eight frames, after all other frame work:
//   one to prepare (a 90-degree square view of skyBoxSize pixels, the world drawn unbent so that
//   the faces join), six faces ("up", "down", "front", "right", "back", "left": the start
//   rotation's up, down, ahead, -x, behind and +x; the naming of a six-sided skybox material) and
//   one to put the camera's rotation, lens and viewport back.
// - Each face is the frame drawn after it was set up, read back from the bottom-left square of the
//   screen: ScreenShotName(skyBoxName + " " + face).
//
// Failures
// - A folder that does not exist, a screen smaller than the face, no frame to read or a file that
//   cannot be written ends the capture with `error` set; the faces written so far stay.

#include <string>

#include "platform/engine/GameObject.h"

namespace aero {

class SkyBoxBuilder : public Component {
    AERO_COMPONENT(SkyBoxBuilder)
public:
    enum class skyBoxStep { init = 0, Up = 1, Down = 2, Front = 3, Right = 4, Back = 5, Left = 6, end = 7 };

    bool takeSkybox = false;
    std::string skyBoxName = "sky box";
    int skyBoxSize = 512;
    skyBoxStep state = skyBoxStep::init;
    Quat originalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::string folder = ".";  // where the faces go
    std::string error;         // why the last capture stopped early; empty when it did not

    void fields(FieldVisitor& v) override;
    void lateUpdate() override;

    void startCapture();
    // folder/fileName.png: "sky box up" in "out" is out/sky box up.png.
    std::string ScreenShotName(const std::string& fileName) const;

    // The rotation a face looks with from the start rotation, and its file name suffix (" up" ...).
    // Front is the start itself; Up looks along its up with its back at the image's top; Right
    // looks along its -x.
    static Quat faceRotation(const Quat& start, skyBoxStep face);
    static const char* faceSuffix(skyBoxStep face);

private:
    void capture(skyBoxStep face);
    void finish();
    float fieldOfView_ = 60.0f;
    Vec4 rect_{0.0f, 0.0f, 1.0f, 1.0f};
    bool bendWasOff_ = false;
};

}  // namespace aero
