// The GL backend's choices made without a context: how many samples a frame draws with for the GL
// at hand.

#include <gtest/gtest.h>

#include "platform/render/GlBackend.h"

namespace aero::test {
namespace {

TEST(GlBackendSamples, SoftwareRenderersDrawWithoutSamplesUnlessAskedAndRequestsStayWithinTheGl) {
    const char* llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
    const char* card = "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)";
    struct Case {
        int requested;
        const char* renderer;
        int maxSamples;
        int expected;
    };
    const Case cases[] = {
        {kAutoSamples, llvmpipe, 32, 0},
        {kAutoSamples, "softpipe", 16, 0},
        {kAutoSamples, "Software Rasterizer", 16, 0},
        {kAutoSamples, "Google SwiftShader", 16, 0},
        {kAutoSamples, card, 8, 4},
        {kAutoSamples, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 16, 4},
        {kAutoSamples, card, 2, 2},  // no more than the GL offers
        {kAutoSamples, card, 0, 0},
        {4, llvmpipe, 32, 4},  // asked for: granted on software too
        {8, card, 4, 4},
        {0, card, 8, 0},
        {1, card, 8, 0},  // one sample a pixel is none
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseSamples(c.requested, c.renderer, c.maxSamples), c.expected)
            << c.requested << " on " << c.renderer << " (at most " << c.maxSamples << ")";
}

}  // namespace
}  // namespace aero::test
