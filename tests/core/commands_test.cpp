// The world's half of the menu commands, the canvas rebuild's effect on the world, and the
// frame tick's time step.
#include "commands.h"
#include "tick.h"
#include "world_fixture.h"

namespace {

using CommandTest = WorldTest;

// The command acts on a ledge 110 pixels long but not on one of 109. The third ledge is long
// enough at 300, yet its oncoming flag holds it back. Where the command acts, it clears the
// shoveller flag and zeroes both countdowns; a refused ledge must keep its 5 and 20.
TEST_F(CommandTest, SendSnowploughsOnlyOnLongLedgesWithoutOncoming)
{
    addLedge(0, 109, 300);
    addLedge(200, 310, 300);
    addLedge(400, 700, 300);
    for (Ledge& ledge : ledges) {
        ledge.actor.shoveller = true;
        ledge.actor.wait = 5;
        ledge.oncomingIn = 20;
    }
    ledges[2].oncoming = true;
    sendSnowploughs();
    EXPECT_TRUE(ledges[0].actor.shoveller);
    EXPECT_EQ(ledges[0].actor.wait, 5.0f);
    EXPECT_FALSE(ledges[1].actor.shoveller);
    EXPECT_EQ(ledges[1].actor.wait, 0.0f);
    EXPECT_EQ(ledges[1].oncomingIn, 0.0f);
    EXPECT_TRUE(ledges[2].actor.shoveller);
    EXPECT_EQ(ledges[2].oncomingIn, 20.0f);
}

TEST_F(CommandTest, ClearSnowKeepsLedgesAndActorPlaces)
{
    Ledge& ledge = addLedge(100, 400, 300);
    // Every value that clearSnow resets is first set to something else, as otherwise the checks
    // below would pass without the reset.
    std::fill(ledge.snow.begin(), ledge.snow.end(), 3.0f);
    ledge.actor.x = 250;
    ledge.actor.wait = 4;
    ledge.actor.direction = -1;
    ledge.actor.load = 9;
    ledge.oncomingPlough.load = 2;
    ledge.snowmanX = 200;
    ledge.oncoming = true;
    ledge.crashTime = 1.5f;
    ledge.crashed = true;
    flakes.assign(10, Flake{1, 2, 3, 4, 1});
    clearSnow();
    EXPECT_TRUE(flakes.empty());
    ASSERT_EQ(ledges.size(), 1u);
    const Ledge& after = ledges[0];
    // The 300-pixel span needs 43 columns of 7 pixels, (300 + 6) / 7 rounded down, the last one
    // only partly filled.
    EXPECT_EQ(after.snow.size(), 43u);
    for (float depth : after.snow)
        EXPECT_EQ(depth, 0.0f);
    EXPECT_EQ(after.actor.x, 250.0f);
    EXPECT_EQ(after.actor.wait, 4.0f);
    EXPECT_EQ(after.actor.direction, -1);
    EXPECT_EQ(after.actor.load, 0.0f);
    EXPECT_EQ(after.oncomingPlough.load, 0.0f);
    EXPECT_EQ(after.snowmanX, 0);
    EXPECT_FALSE(after.oncoming);
    EXPECT_EQ(after.crashTime, 0.0f);
    EXPECT_FALSE(after.crashed);
}

TEST_F(CommandTest, SendSantaRestartsAFlight)
{
    // Santa is in mid-flight with the next visit 3 away, so the test shows that a flight under way
    // is started over from the left and the countdown set afresh.
    santaVisible = true;
    santaX = 900;
    nextSanta = 3;
    sendSanta();
    EXPECT_TRUE(santaVisible);
    EXPECT_EQ(santaX, -155.0f);
    EXPECT_EQ(nextSanta, 70.0f);
}

TEST_F(CommandTest, LevelsAndWind)
{
    setLevel(3);
    EXPECT_EQ(intensity, 3);
    toggleWind();
    // This relies on the fixture starting with the wind on.
    EXPECT_FALSE(wind);
    toggleWind();
    EXPECT_TRUE(wind);
}

TEST_F(CommandTest, ANewLayoutEmptiesTheWorldOnlyForARealScreen)
{
    addLedge(100, 400, 300);
    flakes.assign(3, Flake{});
    scanIn = 0.2f;
    // A width of zero is refused before anything changes, so the ledge, the flakes and the scan
    // countdown all survive.
    screen(0, 900);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(ledges.size(), 1u);
    EXPECT_EQ(flakes.size(), 3u);
    EXPECT_EQ(scanIn, 0.2f);

    screen(800, 600, -800, 0);
    EXPECT_NE(pixels, nullptr);
    EXPECT_EQ(originX, -800);
    EXPECT_TRUE(ledges.empty());
    EXPECT_TRUE(flakes.empty());
    // With the ledges gone, the countdown is zeroed too, so that a scan is due at once.
    EXPECT_EQ(scanIn, 0.0f);

    // The host could not make the memory: no canvas, but the world still goes.
    addLedge(100, 400, 300);
    EXPECT_TRUE(setScreenLayout(0, 0, 640, 480, [](std::int32_t, std::int32_t) -> std::uint32_t* { return nullptr; }));
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(width, 640);
    EXPECT_TRUE(ledges.empty());
    EXPECT_FALSE(setScreenLayout(0, 0, 640, -1, plainCanvas));
}

TEST(FrameStep, ClampedToTheRange)
{
    struct Case {
        std::uint64_t now;
        std::uint64_t previous;
        float dt;
    };
    const Case cases[] = {
        {1000, 1000, 0.001f},        // two ticks in the same millisecond
        {1001, 1000, 0.001f},
        {1033, 1000, 0.033f},
        {1090, 1000, 0.09f},
        {1091, 1000, 0.09f},
        {86'400'000, 1000, 0.09f},   // a long stall
        {~0ull, 0, 0.09f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now - c.previous);
        // The difference is limited to 1 to 90 ms. The last case also guards the width of the
        // subtraction: taken as a signed number, ~0 would be -1 and would end at 0.001 instead of
        // 0.09.
        EXPECT_EQ(frameStep(c.now, c.previous), c.dt);
    }
}

}  // namespace
