#pragma once
// What a content reader refuses, as a test reads it back.

#include <functional>
#include <string>

#include "platform/engine/ContentReader.h"

namespace aero::test {

// The message of the ContentError that `read` throws; empty when it throws none.
inline std::string faultOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const ContentError& e) {
        return e.what();
    }
    return {};
}

}  // namespace aero::test
