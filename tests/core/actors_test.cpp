// The ledges' actors: moving, scooping, turning at the ends, snowmen, oncoming ploughs and
// crashes; Santa's flight.
#include "commands.h"
#include "world_fixture.h"

namespace {

using ActorTest = WorldTest;

float total(const std::vector<float>& snow)
{
    float sum = 0;
    for (float depth : snow)
        sum += depth;
    return sum;
}

// Clears the wait because a waiting actor does not move. The direction is 1 for right and -1 for
// left.
Ledge& movingPlough(Ledge& ledge, float x, std::int32_t direction)
{
    ledge.actor.wait = 0;
    ledge.actor.shoveller = false;
    ledge.actor.x = x;
    ledge.actor.direction = direction;
    return ledge;
}

// The widths sit on either side of the limit: 167 - 100 is 67, 368 - 300 is exactly 68. On the
// shorter ledge even the snowman cooldown stands still.
TEST_F(ActorTest, LedgesShorterThan68HaveNoActor)
{
    addLedge(100, 167, 300);
    addLedge(300, 368, 500);
    for (Ledge& ledge : ledges) {
        ledge.actor.wait = 0;
        ledge.actor.shoveller = true;
        ledge.snowmanCooldown = 5;
    }
    moveActors(0.5f);
    EXPECT_EQ(ledges[0].actor.x, 100.0f);
    EXPECT_EQ(ledges[0].snowmanCooldown, 5.0f);
    EXPECT_EQ(ledges[1].actor.x, 300.0f + 43 * 0.5f);  // a shoveller on its way
    EXPECT_EQ(ledges[1].snowmanCooldown, 4.5f);
}

// A plough covers 88 pixels a second, so half a second takes it from 100 to 144. A shoveller
// covers 43, which adds 21.5 and gives 165.5.
TEST_F(ActorTest, SpeedsAndScoopingBothEndColumns)
{
    Ledge& ledge = movingPlough(addLedge(100, 400, 300), 100, 1);
    // With a depth of 1 everywhere, the load equals the number of columns scooped.
    std::fill(ledge.snow.begin(), ledge.snow.end(), 1.0f);
    moveActors(0.5f);
    EXPECT_EQ(ledges[0].actor.x, 144.0f);
    EXPECT_EQ(ledges[0].actor.load, 7.0f);  // columns 0 to 6, from x 100 to 144
    EXPECT_EQ(ledges[0].snow[6], 0.0f);
    EXPECT_EQ(ledges[0].snow[7], 1.0f);

    ledges[0].actor.shoveller = true;
    moveActors(0.5f);
    EXPECT_EQ(ledges[0].actor.x, 165.5f);
}

TEST_F(ActorTest, WaitingActorStandsAndCountsDown)
{
    Ledge& ledge = addLedge(100, 400, 300);
    ledge.actor.wait = 0.3f;
    ledge.oncoming = true;
    ledge.oncomingPlough.x = 300;
    moveActors(0.2f);
    EXPECT_EQ(ledges[0].actor.x, 100.0f);
    EXPECT_EQ(ledges[0].oncomingPlough.x, 300.0f);  // the oncoming plough waits too
    // 0.3f - 0.2f need not equal 0.1f exactly, hence the tolerant comparison.
    EXPECT_FLOAT_EQ(ledges[0].actor.wait, 0.1f);
}

TEST_F(ActorTest, AtAnEndTheActorThrowsItsLoadTurnsAndChangesKind)
{
    struct Case {
        const char* what;
        bool taskbar;
        std::int32_t direction;
        float load;
        std::size_t flakes;
    };
    // The flakes number half the load, 5 for 10 and 12 for 24, but 0.6 still throws 4. A load of
    // 0.5 throws none and is cleared all the same.
    const Case cases[] = {
        {"right end with a load", false, 1, 10, 5},
        {"left end with a load", false, -1, 24, 12},
        {"load of 0.5 is not thrown", false, 1, 0.5f, 0},
        {"taskbar stays a plough", true, 1, 0.6f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ledges.clear();
        flakes.clear();
        // Starts 10 pixels short of the end. A half-second step of 44 would overshoot, so the
        // actor has to be stopped at the end itself.
        Ledge& ledge = movingPlough(addLedge(100, 400, 300), c.direction > 0 ? 390.0f : 110.0f, c.direction);
        ledge.taskbar = c.taskbar;
        ledge.actor.load = c.load;
        moveActors(0.5f);
        const Ledge& after = ledges[0];
        EXPECT_EQ(after.actor.x, c.direction > 0 ? 400.0f : 100.0f);
        EXPECT_EQ(after.actor.load, 0.0f);
        EXPECT_EQ(after.actor.direction, -c.direction);
        EXPECT_GE(after.actor.wait, 6.0f);
        EXPECT_LT(after.actor.wait, 13.0f);
        // A plough turns into a shoveller here, except on the taskbar.
        EXPECT_EQ(after.actor.shoveller, !c.taskbar);
        ASSERT_EQ(flakes.size(), c.flakes);
        for (const Flake& f : flakes) {
            // The spill is centred 6 pixels beyond the end the actor has reached.
            float spillX = c.direction > 0 ? 406.0f : 94.0f;
            EXPECT_GE(f.x, spillX - 4);
            EXPECT_LT(f.x, spillX + 4);
            EXPECT_GE(f.y, 300.0f);
            EXPECT_LT(f.y, 306.0f);
            // Multiplying by the direction makes outward speed positive at both ends, so one range
            // serves both.
            EXPECT_GE(f.vx * static_cast<float>(c.direction), 17.0f);
            EXPECT_LT(f.vx * static_cast<float>(c.direction), 60.0f);
        }
    }
}

TEST_F(ActorTest, ShovellerBuildsASnowmanNearTheMiddle)
{
    struct Case {
        const char* what;
        std::int32_t left;
        std::int32_t right;
        float x;
        std::int32_t direction;
        float load;
        float cooldown;
        std::int32_t snowman;  // 0: none built
    };
    // The middle of 100 to 300 is 200: a start 20 pixels away builds, one 40 away does not. A
    // ledge of 110 is wide enough, one of 109 is not. The last two cases are held 14 pixels inside
    // the ends, at 100 + 14 and 210 - 14.
    const Case cases[] = {
        {"load 8 near the middle", 100, 300, 180, 1, 8.0f, 0, 203},
        {"load 7.9", 100, 300, 180, 1, 7.9f, 0, 0},
        {"cooldown still running", 100, 300, 180, 1, 9, 0.5f, 0},
        {"too far from the middle", 100, 300, 160, 1, 9, 0, 0},
        {"ledge of 109", 100, 209, 150, 1, 9, 0, 0},
        {"raised to 14 inside the left end", 100, 210, 135, -1, 9, 0, 114},
        {"lowered to 14 inside the right end", 100, 210, 175, 1, 9, 0, 196},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ledges.clear();
        Ledge& ledge = addLedge(c.left, c.right, 300);
        ledge.actor.wait = 0;
        ledge.actor.shoveller = true;
        ledge.actor.x = c.x;
        ledge.actor.direction = c.direction;
        ledge.actor.load = c.load;
        // The step of 0.1 takes the extra 0.1 off again, so the case's own cooldown is what
        // remains when the shoveller may build.
        ledge.snowmanCooldown = c.cooldown + 0.1f;
        moveActors(0.1f);
        const Ledge& after = ledges[0];
        EXPECT_EQ(after.snowmanX, c.snowman);
        if (c.snowman != 0) {
            // Building uses up 8 of the load, so a load of 9 leaves 1.
            EXPECT_EQ(after.actor.load, c.load - 8);
            EXPECT_EQ(after.actor.wait, 2.4f);
            EXPECT_EQ(after.snowmanAge, 0.0f);
        }
    }
}

TEST_F(ActorTest, SnowmanGrowsWhileTheShovellerWaits)
{
    Ledge& ledge = addLedge(100, 300, 300);
    ledge.snowmanX = 200;
    ledge.actor.wait = 2.4f;
    // Thirty steps make 3 seconds, longer than the wait of 2.4. The exact comparison below shows
    // that the age stops at 2.4.
    for (int i = 0; i < 30; ++i)
        moveActors(0.1f);
    EXPECT_EQ(ledges[0].snowmanAge, 2.4f);
}

TEST_F(ActorTest, PloughKnocksTheSnowmanDownAShovellerPassesIt)
{
    // One step takes the plough from 140 to 184, across the snowman at 150.
    Ledge& ledge = movingPlough(addLedge(100, 400, 300), 140, 1);
    ledge.snowmanX = 150;
    moveActors(0.5f);
    EXPECT_EQ(ledges[0].snowmanX, 0);
    EXPECT_EQ(ledges[0].snowmanCooldown, 12.0f);
    // The ledge was given no snow here, so the load comes from the snowman.
    EXPECT_EQ(ledges[0].actor.load, 14.0f);
    ASSERT_EQ(flakes.size(), 17u);
    for (const Flake& f : flakes) {
        EXPECT_GE(f.x, 144.0f);
        EXPECT_LT(f.x, 156.0f);
        EXPECT_GE(f.y, 279.0f);
        EXPECT_LT(f.y, 289.0f);
        EXPECT_GE(f.vy, 55.0f);
    }

    flakes.clear();
    ledges[0].actor.shoveller = true;
    ledges[0].snowmanX = 160;
    moveActors(0.5f);
    EXPECT_EQ(ledges[0].snowmanX, 160);
    EXPECT_TRUE(flakes.empty());
}

// Plays "Send Snowploughs" on one ledge until the oncoming plough has left.
TEST_F(ActorTest, OncomingPloughCollidesPausesAndDrivesOver)
{
    addLedge(100, 400, 300);
    std::fill(ledges[0].snow.begin(), ledges[0].snow.end(), 1.0f);
    // A shoveller with 3 seconds still to wait: the command has to turn it into a plough and bring
    // the oncoming one without that delay.
    ledges[0].actor.wait = 3;
    ledges[0].actor.shoveller = true;
    sendSnowploughs();

    const float dt = 0.05f;
    moveActors(dt);
    Ledge& L = ledges[0];
    ASSERT_TRUE(L.oncoming);
    EXPECT_FALSE(L.actor.shoveller);
    EXPECT_EQ(L.oncomingPlough.direction, -1);
    EXPECT_EQ(L.oncomingIn, 65.0f);

    // Starts at 1 for the step already taken. The limit of 1000 ends the loop if no crash comes,
    // and the assertion after it then fails.
    int steps = 1;
    float x0 = 0, o0 = 0;
    while (L.crashTime == 0 && steps < 1000) {
        // Kept from before each step, because the crash point is the midpoint of the positions the
        // vehicles held as the collision step began.
        x0 = L.actor.x;
        o0 = L.oncomingPlough.x;
        moveActors(dt);
        ++steps;
    }
    ASSERT_EQ(L.crashTime, 3.6f);
    EXPECT_EQ(L.crashX, (x0 + o0) * 0.5f);
    EXPECT_EQ(L.actor.x, x0);  // neither vehicle moved in the collision step
    EXPECT_EQ(L.oncomingPlough.x, o0);
    // The vehicles close at 88 + 85 = 173 pixels a second, or 8.65 in a step of 0.05, so the gap
    // is at most 40.65 when they stop.
    EXPECT_LE(L.oncomingPlough.x - L.actor.x, 32.0f + 173 * dt);
    ASSERT_EQ(flakes.size(), 15u);

    float frozenAt = L.actor.x;
    int pause = 0;
    while (!L.crashed && pause < 1000) {
        moveActors(dt);
        ++pause;
        if (!L.crashed) {
            EXPECT_EQ(L.actor.x, frozenAt);
        }
    }
    // 3.6 seconds are 72 steps of 0.05. Repeated subtraction can round, so 71 or 73 steps pass as
    // well.
    EXPECT_NEAR(static_cast<float>(pause) * dt, 3.6f, dt * 1.01f);  // within a step
    EXPECT_NE(L.actor.x, frozenAt);  // the step that ends the pause moves on
    EXPECT_EQ(L.crashTime, 0.0f);

    // The oncoming plough drives over the actor and leaves at the left end.
    int rest = 0;
    while (L.oncoming && rest < 1000) {
        moveActors(dt);
        ++rest;
    }
    EXPECT_EQ(L.oncomingPlough.x, 100.0f);
    // Between them the two vehicles have scooped every column, though each started with a depth of
    // 1.
    EXPECT_EQ(total(L.snow), 0.0f);
}

TEST_F(ActorTest, ActorWaitsAtTheEndWhileTheOncomingPloughIsOnTheLedge)
{
    Ledge& ledge = movingPlough(addLedge(100, 400, 300), 395, 1);
    ledge.oncoming = true;
    // Marks the crash as already over, the state in which the vehicles drive on past each other.
    ledge.crashed = true;
    ledge.oncomingPlough.x = 300;
    ledge.oncomingPlough.direction = -1;
    int steps = 0;
    for (; ledges[0].oncoming && steps < 100; ++steps) {
        ledges[0].snow.back() = 2;  // whatever it scoops at the end is thrown off at once
        flakes.clear();
        moveActors(0.1f);
        // Skipped in the step in which the oncoming plough leaves, because the actor turns in that
        // same step.
        if (ledges[0].oncoming) {
            EXPECT_EQ(ledges[0].actor.x, 400.0f);
            EXPECT_EQ(ledges[0].actor.direction, 1);
            EXPECT_EQ(ledges[0].actor.load, 0.0f);
            EXPECT_EQ(flakes.size(), 4u);
        }
    }
    // Each step of 0.1 covers 8.5 pixels: 23 steps make 195.5, so the 24th reaches the end.
    EXPECT_EQ(steps, 24);  // 200 pixels at 85 px/s
    EXPECT_EQ(ledges[0].oncomingPlough.x, 100.0f);
    EXPECT_EQ(ledges[0].actor.direction, -1);  // turned as soon as it had gone
    EXPECT_GE(ledges[0].actor.wait, 6.0f);
}

// Both ploughs are due at once, with oncomingIn at 0, so each ledge has one reason to refuse: the
// first is wide enough but has a shoveller, the second has a plough but is 109 wide.
TEST_F(ActorTest, NoOncomingPloughForShovellersOrShortLedges)
{
    Ledge& shoveller = addLedge(100, 400, 300);
    shoveller.actor.wait = 0;
    shoveller.actor.shoveller = true;
    shoveller.oncomingIn = 0;
    Ledge& short109 = movingPlough(addLedge(500, 609, 300), 500, 1);
    short109.oncomingIn = 0;
    moveActors(0.05f);
    EXPECT_FALSE(ledges[0].oncoming);
    EXPECT_FALSE(ledges[1].oncoming);
}

TEST_F(ActorTest, SantaFliesEvery70Seconds)
{
    int step = 0;
    while (!santaVisible && step < 100) {
        advance(0.5f);
        ++step;
    }
    EXPECT_EQ(step, 64);  // the step in which 32 s have passed
    // Santa starts at -155 and already moves in the step that shows him: 72.5 pixels, to -82.5.
    EXPECT_EQ(santaX, -155 + 145 * 0.5f);
    EXPECT_EQ(nextSanta, 70.0f);

    // Gone in the first step in which x passes width + 150.
    santaX = 1750 - 72.5f;
    advance(0.5f);
    EXPECT_TRUE(santaVisible);
    advance(0.5f);
    EXPECT_FALSE(santaVisible);
}

}  // namespace
