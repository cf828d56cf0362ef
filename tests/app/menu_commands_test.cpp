/*
 * Drives runCommand through a table, starting each case from the same small world, and checks the
 * returned action, the pause flag, the frame clock and the effect on the snow.
 */
#include "menu_commands.h"

#include <gtest/gtest.h>

#include "menu.h"
#include "pause.h"
#include "world.h"

namespace {

// Every command from a paused and from a running program: the action left to the host, the
// pause state after it, whether the frame clock restarts, and the world's part.
TEST(MenuCommands, ActionsPauseStateAndWorld)
{
    struct Case {
        std::int32_t command;
        bool pausedBefore;
        HostAction action;
        bool pausedAfter;
        bool clockRestarts;
        // Null means the command must leave the world as the loop set it up; otherwise the
        // function returns true once the expected change has happened.
        bool (*worldChanged)();
    };
    using A = HostAction;
    auto none = static_cast<bool (*)()>(nullptr);
    auto storm = [] { return intensity == 3; };
    auto light = [] { return intensity == 1; };
    auto calm = [] { return !wind; };
    auto santa = [] { return santaVisible && santaX == -155.0f; };
    // The loop's ledge starts with a shoveller, so a cleared flag shows that sendSnowploughs
    // replaced it.
    auto ploughs = [] { return ledges[0].actor.wait == 0 && ledges[0].oncomingIn == 0 && !ledges[0].actor.shoveller; };
    auto cleared = [] { return flakes.empty(); };
    const Case cases[] = {
        {pauseCommand, false, A::hideOverlay, true, true, none},
        {pauseCommand, true, A::showOverlay, false, true, none},
        {stormCommand, true, A::showOverlay, false, true, storm},
        {lightCommand, false, A::showOverlay, false, true, light},  // resumes a running program too
        {windCommand, true, A::none, true, false, calm},
        {snowploughsCommand, true, A::showOverlay, false, true, ploughs},
        {santaCommand, true, A::showOverlay, false, true, santa},
        {clearCommand, true, A::none, true, false, cleared},
        {startupCommand, true, A::toggleStartup, true, false, none},
        {updateCommand, false, A::checkForUpdates, false, false, none},
        {quitCommand, false, A::quit, false, false, none},
        {noCommand, true, A::none, true, false, none},
        {42, false, A::none, false, false, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        resetWorld();
        // One ledge with snow and five flakes give the plough and clear commands something to
        // change, and the unchanged cases something to compare.
        Ledge ledge;
        ledge.right = 200;
        ledge.snow.assign(29, 1.0f);
        ledge.actor.shoveller = true;
        ledges = {ledge};
        flakes.assign(5, Flake{});
        paused = c.pausedBefore;
        // Differs from the 5000 passed to runCommand, so a restarted clock can be told from an
        // untouched one; pausing restarts it as well as resuming.
        previousTime = 100;
        EXPECT_EQ(runCommand(c.command, 5000), c.action);
        EXPECT_EQ(paused, c.pausedAfter);
        EXPECT_EQ(previousTime, c.clockRestarts ? 5000u : 100u);
        if (c.worldChanged)
            EXPECT_TRUE(c.worldChanged());
        else
            EXPECT_TRUE(intensity == 2 && wind && !santaVisible && flakes.size() == 5 && ledges[0].actor.shoveller);
    }
    // The flag is a global that outlives this test, so it is put back for whichever test runs
    // next.
    paused = false;
}

}  // namespace
