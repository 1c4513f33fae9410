#include "core/AudioObject.h"

#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"

namespace aero {

AERO_REGISTER_COMPONENT(AudioObject)

void AudioObject::fields(FieldVisitor& v) {
    v.field("clip", clip);
    v.field("source", source);
}

void AudioObject::start() {
    ClipPtr c = clip.empty() ? nullptr : AudioClips::get(clip);
    if (!c || !source) {
        destroy(&gameObject());
        return;
    }
    source->clip = clip;
    source->play();
    destroy(&gameObject(), static_cast<float>(c->length()));
}

}  // namespace aero
