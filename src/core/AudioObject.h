#pragma once
// A one-shot sound object: made from the sound service's template, it plays its clip once on its
// own source and removes itself when the clip has played.

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"

namespace aero {

class AudioObject : public Component {
    AERO_COMPONENT(AudioObject)
public:
    std::string clip;  // a clip of the library; empty for none
    Ref<AudioSource> source;

    void fields(FieldVisitor& v) override;
    // Plays the clip and removes the object after the clip's length; without a clip (or a source,
    // or with a clip the library does not know) the object removes itself at once.
    void start() override;
};

}  // namespace aero
