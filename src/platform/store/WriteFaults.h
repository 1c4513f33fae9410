#pragma once
// The preference store's files go through a thin layer over SQLite's own file layer that counts the
// writes and, for tests, makes one of them end the process or fail as on a full disk. Without a
// fault set it only passes each call on.

#include "platform/store/PreferenceStore.h"

namespace aero::store {

// The name to open a database with so that its files go through the layer; registered with SQLite
// on first use.
const char* countingFiles();

void setWriteFault(PreferenceStore::WriteFault fault, long at);
long writesCounted();

}  // namespace aero::store
