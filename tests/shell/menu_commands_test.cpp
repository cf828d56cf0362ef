#include "menu_commands.h"

#include <gtest/gtest.h>

#include "menu.h"
#include "pause.h"
#include "world.h"

namespace {

// Every command from a paused and from a running program: the step left to the host, the
// pause state after it, whether the frame clock restarts, and the world's part.
TEST(MenuCommands, StepsPauseStateAndWorld)
{
    struct Case {
        std::int32_t command;
        bool pausedBefore;
        HostStep step;
        bool pausedAfter;
        bool clockRestarts;
        bool (*worldChanged)();
    };
    using S = HostStep;
    auto none = static_cast<bool (*)()>(nullptr);
    auto storm = [] { return intensity == 3; };
    auto light = [] { return intensity == 1; };
    auto calm = [] { return !wind; };
    auto santa = [] { return santaVisible && santaX == -155.0f; };
    auto ploughs = [] { return ledges[0].actor.wait == 0 && ledges[0].oncomingIn == 0 && !ledges[0].actor.shoveller; };
    auto cleared = [] { return flakes.empty(); };
    const Case cases[] = {
        {pauseCommand, false, S::hideOverlay, true, true, none},
        {pauseCommand, true, S::showOverlay, false, true, none},
        {stormCommand, true, S::showOverlay, false, true, storm},
        {lightCommand, false, S::showOverlay, false, true, light},  // resumes a running program too
        {windCommand, true, S::none, true, false, calm},
        {snowploughsCommand, true, S::showOverlay, false, true, ploughs},
        {santaCommand, true, S::showOverlay, false, true, santa},
        {clearCommand, true, S::none, true, false, cleared},
        {startupCommand, true, S::toggleStartup, true, false, none},
        {updateCommand, false, S::checkForUpdates, false, false, none},
        {quitCommand, false, S::quit, false, false, none},
        {noCommand, true, S::none, true, false, none},
        {42, false, S::none, false, false, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        resetWorld();
        Ledge ledge;
        ledge.right = 200;
        ledge.snow.assign(29, 1.0f);
        ledge.actor.shoveller = true;
        ledges = {ledge};
        flakes.assign(5, Flake{});
        paused = c.pausedBefore;
        previousTime = 100;
        EXPECT_EQ(runCommand(c.command, 5000), c.step);
        EXPECT_EQ(paused, c.pausedAfter);
        EXPECT_EQ(previousTime, c.clockRestarts ? 5000u : 100u);
        if (c.worldChanged)
            EXPECT_TRUE(c.worldChanged());
        else
            EXPECT_TRUE(intensity == 2 && wind && !santaVisible && flakes.size() == 5 && ledges[0].actor.shoveller);
    }
    paused = false;
}

}  // namespace
