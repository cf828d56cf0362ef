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
    frameTick(1033);
    EXPECT_FLOAT_EQ(animationTime, 0.033f);
    EXPECT_EQ(previousTime, 1033u);

    pauseSnow(1040);
    frameTick(1073);
    frameTick(9000);
    EXPECT_FLOAT_EQ(animationTime, 0.033f);

    resumeSnow(20000);
    frameTick(20020);
    EXPECT_FLOAT_EQ(animationTime, 0.053f);
    paused = false;
}

}  // namespace
