// The tests' own start: the content folder is looked at before any test is listed, since some
// tables list their rows from the content (the campaign's missions, the fuzz cases' files). A
// missing folder is named, as the game names a content file it cannot read, with exit code 2.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/engine/ContentReader.h"

int main(int argc, char** argv) {
    const std::filesystem::path content = aero::contentDir();
    std::error_code ec;
    if (!std::filesystem::is_directory(content, ec)) {
        std::fprintf(stderr,
                     "aerolumo_tests: %s: the content folder does not exist (set by AEROLUMO_CONTENT_DIR, or "
                     "content/ of the checkout)\n",
                     content.string().c_str());
        return 2;
    }
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
