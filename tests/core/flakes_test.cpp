// Flakes: spawning, motion with the wind, wrapping, landing and removal; the direct
// accumulation of snow; the order of the step's phases.
#include "world_fixture.h"

namespace {

using FlakeTest = WorldTest;

// A flake that will move from (x, y0) by exactly (dx, dy) in a step of 0.5 s with the wind off.
Flake flakeMoving(float x, float y0, float dx, float dy)
{
    // Doubling here and halving in the step are both exact in binary, so for whole-number moves
    // the tests can put a flake precisely on a boundary.
    return Flake{x, y0, dx * 2, dy * 2, 1.5f};
}

TEST_F(FlakeTest, LandingRules)
{
    struct Case {
        const char* what;
        Flake flake;
        bool lands;
        std::size_t column;
    };
    // The ledge is [100, 200) with its snow line at 300.
    const Case cases[] = {
        {"crosses the line", flakeMoving(150, 295, 0, 10), true, 7},
        {"reaches the line exactly", flakeMoving(150, 290, 0, 10), true, 7},
        {"starts on the line", flakeMoving(150, 300, 0, 10), false, 0},
        {"stops above the line", flakeMoving(150, 280, 0, 10), false, 0},
        {"at x = left", flakeMoving(99, 295, 1, 10), true, 0},
        {"at x = right", flakeMoving(199, 295, 1, 10), false, 0},
        {"own drift 11.9 to the right", flakeMoving(150, 295, 5.95f, 10), true, 7},
        {"own drift 12 to the right", flakeMoving(150, 295, 6, 10), false, 0},
        {"drifting left fast", flakeMoving(190, 295, -40, 10), true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ledges.clear();
        addLedge(100, 200, 300);
        flakes.assign(1, c.flake);
        wind = false;
        moveFlakes(0.5f);
        // moveFlakes only marks a landed flake by moving it below the screen; it leaves the list
        // here.
        removeFlakes();
        EXPECT_EQ(flakes.empty(), c.lands);
        float total = 0;
        for (float depth : ledges[0].snow)
            total += depth;
        // The sum over the whole ledge shows that no other column received snow.
        EXPECT_EQ(total, c.lands ? 0.5f : 0.0f);
        if (c.lands) {
            EXPECT_EQ(ledges[0].snow[c.column], 0.5f);
        }
    }
}

// The flake passes both 305 and 310 in one step. List order decides, not height, so the lower
// ledge takes it and the flake lands only once.
TEST_F(FlakeTest, FirstLedgeInTheListWins)
{
    addLedge(100, 200, 310);  // lower line, but first in the list
    addLedge(100, 200, 305);
    wind = false;
    flakes.assign(1, flakeMoving(150, 300, 0, 20));
    moveFlakes(0.5f);
    EXPECT_EQ(ledges[0].snow[7], 0.5f);
    EXPECT_EQ(ledges[1].snow[7], 0.0f);
    EXPECT_EQ(flakes[0].y, 909.0f);  // marked for removal
}

TEST_F(FlakeTest, DepthIsCappedAt15)
{
    Ledge& ledge = addLedge(100, 200, 300);
    ledge.snow[7] = 14.8f;
    wind = false;
    flakes.assign(1, flakeMoving(150, 295, 0, 10));
    moveFlakes(0.5f);
    // Uncapped, the column would hold 14.8 + 0.5 = 15.3.
    EXPECT_EQ(ledges[0].snow[7], 15.0f);
}

// Wind adds 14 to the horizontal speed, which is 7 pixels in this half-second step, and leaves the
// fall alone. Wrapping starts strictly beyond 6 pixels outside either side: 1605 + 2 = 1607 comes
// back at -5, while 1606 stays.
TEST_F(FlakeTest, WindAndWrap)
{
    struct Case {
        const char* what;
        float x;
        float vx;
        bool windOn;
        float expected;
    };
    const Case cases[] = {
        {"wind cancels -14", 800, -14, true, 800},
        {"wind pushes 14", 800, 0, true, 807},
        {"past width + 6", 1605, 4, false, -5},
        {"exactly width + 6 stays", 1605, 2, false, 1606},
        {"below -6", -5, -4, false, 1605},
        {"exactly -6 stays", -5, -2, false, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wind = c.windOn;
        flakes.assign(1, Flake{c.x, 100, c.vx, 50, 1});
        moveFlakes(0.5f);
        EXPECT_EQ(flakes[0].x, c.expected);
        EXPECT_EQ(flakes[0].y, 125.0f);
    }
}

TEST_F(FlakeTest, RemovalKeepsTheSurvivorsInOrder)
{
    // The x values serve as names for the flakes. With a height of 900 the limit is 908: a flake
    // exactly there stays, one at 908.5 goes.
    flakes = {{1, 908, 0, 0, 1}, {2, 908.5f, 0, 0, 1}, {3, 0, 0, 0, 1}, {4, 2000, 0, 0, 1}, {5, 5, 0, 0, 1}};
    removeFlakes();
    ASSERT_EQ(flakes.size(), 3u);
    EXPECT_EQ(flakes[0].x, 1.0f);
    EXPECT_EQ(flakes[1].x, 3.0f);
    EXPECT_EQ(flakes[2].x, 5.0f);
}

// A credit of 3.7 owes three flakes, but 849 leaves room for only one below the cap of 850. All
// three are still paid for, leaving 0.7, so credit does not pile up at the cap and burst out
// later.
TEST_F(FlakeTest, SpawningSpendsCreditAtTheCap)
{
    spawnCredit = 3.7f;
    flakes.assign(849, Flake{0, 0, 0, 0, 1});
    spawnFlakes(0);
    EXPECT_EQ(flakes.size(), 850u);
    EXPECT_FLOAT_EQ(spawnCredit, 0.7f);
    const Flake& born = flakes.back();
    EXPECT_EQ(born.y, -5.0f);
    EXPECT_GE(born.x, 0.0f);
    EXPECT_LT(born.x, 1600.0f);
    EXPECT_GE(born.vx, -23.0f);
    EXPECT_LT(born.vx, 27.0f);
    EXPECT_GE(born.vy, 45.0f);
    EXPECT_LT(born.vy, 119.0f);
    EXPECT_GE(born.size, 1.0f);
    EXPECT_LT(born.size, 3.0f);
}

TEST_F(FlakeTest, SpawnRateFollowsLevelAndWidth)
{
    struct Case {
        std::int32_t width;
        std::int32_t level;
        float perSecond;
    };
    // At width 1400 the rate is 12 + 18 x level. It scales with width / 1400, held between 0.65
    // and 2.3: 700 gives 0.65 rather than 0.5, and 7000 gives 2.3 rather than 5.
    const Case cases[] = {
        {1400, 1, 30}, {1400, 2, 48}, {1400, 3, 66}, {700, 2, 48 * 0.65f}, {7000, 2, 48 * 2.3f}, {2100, 1, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // A new layout also empties the flakes, so each case counts from none.
        screen(c.width, 100);
        intensity = c.level;
        spawnCredit = 0;
        spawnFlakes(0.5f);
        float owed = c.perSecond * 0.5f;
        // Only whole flakes are born and the fraction stays as credit: 48 x 0.65 x 0.5 = 15.6
        // gives 15 flakes and leaves 0.6.
        EXPECT_EQ(flakes.size(), static_cast<std::size_t>(owed));
        EXPECT_NEAR(spawnCredit, owed - static_cast<float>(flakes.size()), 1e-4f);
    }
}

TEST_F(FlakeTest, DirectAccumulationPicks)
{
    struct Case {
        std::int32_t length;
        int picks;
    };
    // The number of picks is length / 46 rounded down, but at least 2. Even if all ten picks on
    // the longest ledge hit one column, it would hold only 13.2.
    const Case cases[] = {{28, 2}, {137, 2}, {138, 3}, {183, 3}, {184, 4}, {460, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        ledges.clear();
        addLedge(10, 10 + c.length, 300);
        intensity = 3;
        settleSnow();
        float total = 0;
        for (float depth : ledges[0].snow)
            total += depth;
        // No pick can reach the cap of 15 here, so each adds 0.44 x 3.
        EXPECT_NEAR(total, 1.32f * static_cast<float>(c.picks), 1e-4f);
    }
}

TEST_F(FlakeTest, FirstStepScansThenSettlesOnTheNewLedges)
{
    window(1, 100, 200, 600, 500);
    EXPECT_TRUE(ledges.empty());
    advance(0.01f);
    ASSERT_EQ(ledges.size(), 1u);
    float total = 0;
    for (float depth : ledges[0].snow)
        total += depth;
    // This snow can only come from settling: in 0.01 s a newborn flake falls less than 2 pixels
    // from y = -5. It also proves the scan ran first, since before it there was no ledge to settle
    // on.
    EXPECT_GT(total, 0.0f);
    EXPECT_EQ(scanIn, 0.35f);
    EXPECT_EQ(settleIn, 0.5f);
}

TEST_F(FlakeTest, CountdownsAreSetToTheirPeriodNotIncreased)
{
    // This step, with no windows yet, uses up the initial countdowns and starts both periods.
    advance(0.01f);
    window(1, 100, 200, 600, 500);
    advance(0.2f);  // scanIn 0.15: no scan yet
    EXPECT_TRUE(ledges.empty());
    EXPECT_FLOAT_EQ(scanIn, 0.15f);
    advance(0.9f);  // one late frame: one scan, one pass, the period set afresh
    EXPECT_EQ(ledges.size(), 1u);
    // Adding the period to the overdue countdown would give -0.75 + 0.35 = -0.4 and cause another
    // scan on the next step.
    EXPECT_EQ(scanIn, 0.35f);
    EXPECT_EQ(settleIn, 0.5f);
}

// The standard fixes the output of mt19937 but not that of its distributions, so the scaling is
// spelled out to give the same numbers on every build.
TEST_F(FlakeTest, DrawTakesOneEngineOutputInSinglePrecision)
{
    std::mt19937 copy = randomEngine;
    for (int i = 0; i < 1000; ++i) {
        float a = -23, b = 27;
        float r = static_cast<float>(copy()) * 0x1p-32f;
        EXPECT_EQ(uniform(a, b), (b - a) * r + a);
    }
    // Both engines must still be in step, which shows that each draw took exactly one output.
    EXPECT_EQ(copy(), randomEngine());
}

}  // namespace
