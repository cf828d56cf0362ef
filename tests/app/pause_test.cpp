#include "pause.h"

#include <gtest/gtest.h>

#include "world.h"

namespace {

// A paused program's frame ticks do nothing; after resuming, the first frame measures only
// the time since the resume.
TEST(Pause, FrameTicksHonourIt)
{
    resetWorld();
    resumeSnow(1000);
    runFrameUnlessPaused(1033);
    EXPECT_FLOAT_EQ(animationTime, 0.033f);
    EXPECT_EQ(previousTime, 1033u);

    pauseSnow(1040);
    runFrameUnlessPaused(1073);
    runFrameUnlessPaused(9000);
    EXPECT_FLOAT_EQ(animationTime, 0.033f);

    resumeSnow(20000);
    runFrameUnlessPaused(20020);
    EXPECT_FLOAT_EQ(animationTime, 0.053f);
    paused = false;
}

}  // namespace
