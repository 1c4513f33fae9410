// The saving notice: see SavingNotice.h.

#include "core/SavingNotice.h"

#include "platform/store/PreferenceStore.h"
#include "platform/toolkit/TextMesh.h"

namespace aero {

namespace {

// Why, short enough for one line under the menu's buttons.
const char* reason(PreferenceStore::Trouble trouble) {
    using T = PreferenceStore::Trouble;
    switch (trouble) {
        case T::None:
            return nullptr;
        case T::NoFolder:
            return "its folder cannot be created";
        case T::Unreadable:
            return "the save file cannot be read";
        case T::ReadOnly:
            return "the save file is read-only";
        case T::DiskFull:
            return "the disk is full";
        case T::DeviceError:
            return "the disk cannot be written";
        case T::InUse:
            return "the game is open twice";
        case T::LaterVersion:
            return "it was saved by a newer version";
        case T::OutOfMemory:
            return "the device is out of memory";
    }
    return nullptr;
}

}  // namespace

std::string savingNotice() {
    const char* why = reason(PreferenceStore::instance().trouble());
    return why ? std::string("Progress is not being saved: ") + why : std::string();
}

void showSavingNotice(const Ref<TextMesh>& text) {
    if (!text) return;
    const std::string notice = savingNotice();
    if (!notice.empty()) text->setText(notice);
    text->gameObject().SetActive(!notice.empty());
}

}  // namespace aero
