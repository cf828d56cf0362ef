// Two minutes of a busy, changing desktop: everything the world does happens, and its
// invariants hold after every step.
#include "commands.h"
#include "invariants.h"
#include "world_fixture.h"

namespace {

using SceneTest = WorldTest;

TEST_F(SceneTest, TwoMinutesOfABusyDesktop)
{
    screen(1600, 900);
    intensity = 3;
    // Window 1 spans 150 to 510 across with its top at 105; window 12 starts at 1360 and runs past
    // the right edge of the screen to 1720.
    for (WindowId id = 1; id <= 12; ++id) {
        auto k = static_cast<std::int32_t>(id);
        window(id, 40 + 110 * k, 60 + 45 * k, 400 + 110 * k, 420 + 40 * k);
    }
    // The returned reference points into the vector, so it is used at once, before another push
    // could move the elements.
    window(100, 0, 860, 1600, 900, true).auxiliary = true;

    int snowmenBuilt = 0, snowmenKnocked = 0, crashes = 0, flights = 0, spills = 0;
    float deepest = 0;
    const float dt = 1.0f / 30;
    for (int frame = 0; frame < 120 * 30; ++frame) {
        // Every few seconds a window moves, another is resized at the bottom, one closes
        // and comes back.
        auto& desktop = scriptedDesktop;
        // Frame 75 moves entry 0, frame 225 entry 1, and so on. The list has 13 entries with the
        // taskbar and 12 after the erase, so an index modulo 12 stays valid.
        if (frame % 150 == 75)
            desktop[static_cast<std::size_t>(frame / 150 % 12)].rect.left += 30;
        if (frame % 150 == 100)
            desktop[static_cast<std::size_t>((frame / 150 + 5) % 12)].rect.bottom += 20;
        if (frame == 1800)
            desktop.erase(desktop.begin() + 3);
        if (frame == 1200 || frame == 2700)
            sendSnowploughs();

        // Copied before the step, because advance may rebuild the ledges and references into them
        // would not survive.
        std::vector<std::int32_t> snowmen;
        std::vector<float> crashTimes;
        std::vector<WindowId> ids;
        for (const Ledge& ledge : ledges) {
            snowmen.push_back(ledge.snowmanX);
            crashTimes.push_back(ledge.crashTime);
            ids.push_back(ledge.window);
        }
        bool flying = santaVisible;
        std::size_t before = flakes.size();
        advance(dt);
        ASSERT_EQ(brokenInvariant(), "") << "frame " << frame;

        // Ledges are matched by position, so a step that changes their number is left out of the
        // counts, as is a position now held by another window.
        if (ledges.size() == ids.size()) {
            for (std::size_t i = 0; i < ledges.size(); ++i) {
                if (ledges[i].window != ids[i])
                    continue;
                snowmenBuilt += snowmen[i] == 0 && ledges[i].snowmanX != 0;
                snowmenKnocked += snowmen[i] != 0 && ledges[i].snowmanX == 0;
                // Counts only the step in which the time leaves zero, so one crash is not counted
                // again while it lasts.
                crashes += crashTimes[i] == 0 && ledges[i].crashTime > 0;
            }
        }
        flights += !flying && santaVisible;
        // This is the net gain of one step, so flakes lost in the same step can hide a spill.
        spills += flakes.size() > before + 3;
        for (const Ledge& ledge : ledges)
            for (float depth : ledge.snow)
                deepest = std::max(deepest, depth);
    }
    EXPECT_GT(deepest, 5.0f);
    EXPECT_GT(snowmenBuilt, 0);
    EXPECT_GT(snowmenKnocked, 0);
    EXPECT_GT(crashes, 0);
    EXPECT_EQ(flights, 2);  // at 32 s and 102 s
    EXPECT_GT(spills, 0);
}

}  // namespace
