#include "shell/GameData.h"

#include "platform/engine/Statics.h"

namespace aero {

namespace {
const bool registered = registerStaticReset([] {
    GameData::currency = 0;
    GameData::calibrateValue = 0.0f;
    GameData::lowQuality = false;
});
}  // namespace

}  // namespace aero
