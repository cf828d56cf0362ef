// The driver's scripts: parsing with clear errors, the dump format, and determinism.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "script.h"

namespace {

// What one script run gave back, with the dump output and the error messages kept apart.
struct Outcome {
    int code;
    std::string out;
    std::string errors;
};

// Runs a script from memory with fresh streams. The simulation's state is not reset here, so tests
// that call this more than once depend on runScript for a clean start.
Outcome run(const std::string& script)
{
    std::istringstream in(script);
    std::ostringstream out, errors;
    int code = runScript(in, out, errors);
    return {code, out.str(), errors.str()};
}

// Messages are compared whole, so a change to their wording, limits or line numbers must be made
// here too.
TEST(Script, BadLinesStopTheScriptWithTheirLineNumber)
{
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"seed 1\n\n# fine\nstep 0\n", "tarnwell-sim: line 4: step: dt must be a number in (0, 1]\n"},
        {"step 1.5\n", "tarnwell-sim: line 1: step: dt must be a number in (0, 1]\n"},
        {"step 1e-3\n", "tarnwell-sim: line 1: step: dt must be a number in (0, 1]\n"},
        {"step 0.1 0\n", "tarnwell-sim: line 1: step: N must be a whole number from 1 to 10000000\n"},
        {"step 0.1 10000001\n", "tarnwell-sim: line 1: step: N must be a whole number from 1 to 10000000\n"},
        {"step\n", "tarnwell-sim: line 1: step: expected DT [N]\n"},
        {"snow 3\n", "tarnwell-sim: line 1: unknown command \"snow\"\n"},
        {"seed 4294967296\n", "tarnwell-sim: line 1: seed: N must be a whole number from 0 to 4294967295\n"},
        {"seed -1\n", "tarnwell-sim: line 1: seed: N must be a whole number from 0 to 4294967295\n"},
        {"seed 1 2\n", "tarnwell-sim: line 1: seed: expected N\n"},
        {"screen 16385 10\n", "tarnwell-sim: line 1: screen: W must be a whole number of at most 16384\n"},
        {"screen 100 100 5\n", "tarnwell-sim: line 1: screen: expected W H [X Y]: give both X and Y or neither\n"},
        {"screen 10 10 2147483648 0\n",
         "tarnwell-sim: line 1: screen: X must be a whole number from -2147483648 to 2147483647\n"},
        {"window 0 A 1 2 3 4\n", "tarnwell-sim: line 1: window: ID must be a whole number from 1 to 9223372036854775807\n"},
        {"window 9223372036854775808 A 1 2 3 4\n",
         "tarnwell-sim: line 1: window: ID must be a whole number from 1 to 9223372036854775807\n"},
        {"window 1 A 1 2 3\n", "tarnwell-sim: line 1: window: expected ID CLASS LEFT TOP RIGHT BOTTOM [FLAG ...]\n"},
        {"window 1 A 1 x 3 4\n", "tarnwell-sim: line 1: window: TOP must be a whole number from -2147483648 to 2147483647\n"},
        {"window 1 A 1 2 3 4 big\n", "tarnwell-sim: line 1: window: unknown flag \"big\"\n"},
        {"window 1 A 1 2 3 4 monitor=\n",
         "tarnwell-sim: line 1: window: monitor=Y: Y must be a whole number from -2147483648 to 2147483647\n"},
        {"level 4\n", "tarnwell-sim: line 1: level: expected 1, 2 or 3\n"},
        {"wind yes\n", "tarnwell-sim: line 1: wind: expected on or off\n"},
        {"dump now\n", "tarnwell-sim: line 1: dump: expected no fields\n"},
        {"paint 0\n", "tarnwell-sim: line 1: paint: there is no canvas (screen W H with W and H above 0 makes one)\n"},
        {"screen 10 10\npaint -1\n",
         "tarnwell-sim: line 2: paint: NOW must be a whole number from 0 to 18446744073709551615\n"},
        {"screen 10 10\npaint 18446744073709551616\n",
         "tarnwell-sim: line 2: paint: NOW must be a whole number from 0 to 18446744073709551615\n"},
        {"backdrop maybe\n", "tarnwell-sim: line 1: backdrop: expected on or off\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Outcome r = run(c.script);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.errors, c.message);
    }
}

// Lines before the bad one have already run and their output stays; level 0 stops the script
// before the second dump.
TEST(Script, NothingAfterABadLineRuns)
{
    Outcome r = run("screen 10 10\ndump\nlevel 0\ndump\n");
    EXPECT_EQ(r.code, 2);
    // The first and the last "world" are at the same position, so the second dump was not printed.
    EXPECT_EQ(r.out.find("world"), r.out.rfind("world"));  // one dump only
}

TEST(Script, BlanksTabsCommentsAndLineEnds)
{
    // Covers leading blanks, tabs between fields, a carriage return before the newline and runs of
    // spaces. The dump comes before any step, so it also pins the starting values, such as 32
    // seconds to the next Santa, intensity 2 and wind on.
    Outcome r = run("  # a comment\n\t\n seed\t7 \r\nscreen   20 10\t5  -3\ndump\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(r.out,
              "world animationTime=0 scanIn=0 settleIn=0 spawnCredit=0 nextSanta=32 santaVisible=0 santaX=0 "
              "intensity=2 wind=1 width=20 height=10 originX=5 originY=-3 flakes=0 ledges=0\n");
}

// One step on a hand-made desktop, every field checked against the rules by hand.
TEST(Script, DumpOfOneStep)
{
    // The window has the largest id a script may give, which must come through to the dump
    // unchanged. The half-second step also takes nextSanta from its starting 32 to 31.5.
    Outcome r = run("seed 1\nscreen 300 200\nwindow 9223372036854775807 Edit 10 100 80 170\nwind off\nlevel 1\n"
                "step 0.5\ndump\n");
    ASSERT_EQ(r.code, 0) << r.errors;
    // The dump is read in its own order: the world line, then the flakes, then the ledge.
    std::istringstream lines(r.out);
    std::string world, line;
    std::getline(lines, world);
    // Spawning: 0.65 x 30 flakes/s x 0.5 s = 9.75, so nine flakes and 0.75 left over; all of
    // them start at y -5 and move 0.5 s at their own vy.
    EXPECT_NE(world.find("animationTime=0.5 scanIn=0.349999994 settleIn=0.5 spawnCredit=0.75 nextSanta=31.5 "
                         "santaVisible=0 santaX=0 intensity=1 wind=0 width=300 height=200 originX=0 originY=0 "
                         "flakes=9 ledges=1"),
              std::string::npos)
        << world;
    int flakeLines = 0;
    // The line that ends this loop has already been read and stays in line; it is the ledge line
    // the checks below use.
    while (std::getline(lines, line) && line.rfind("flake ", 0) == 0)
        ++flakeLines;
    EXPECT_EQ(flakeLines, 9);
    // rfind from position 0 tests for a prefix. The prefix stops after "actorWait=", so the value
    // that follows is not checked.
    EXPECT_EQ(line.rfind("ledge window=9223372036854775807 rect=10,100,80,170 left=10 right=80 surface=100 "
                         "taskbar=0 actorX=10 actorWait=",
                         0),
              0u)
        << line;
    EXPECT_NE(line.find(" actorLoad=0 actorDirection=1 shoveller=1 snowmanX=0 snowmanAge=0 snowmanCooldown=-0.5 "
                        "oncoming=0 oncomingIn=24.5 oncomingX=0 oncomingLoad=0 oncomingDirection=-1 crashTime=0 "
                        "crashX=0 crashed=0 snow="),
              std::string::npos)
        << line;
    // 70 pixels: ten columns, two picks of 0.44 each.
    std::string snow = line.substr(line.find("snow=") + 5);
    // Nine commas separate ten column values.
    EXPECT_EQ(std::count(snow.begin(), snow.end(), ','), 9);
}

// The scripts' class rule: exactly the two taskbar classes are taskbars, which carry snow
// even as tool or child windows.
TEST(Script, TaskbarsByClass)
{
    struct Case {
        const char* className;
        bool taskbar;
    };
    // The last two names are one letter short and in lower case: the match must be whole and
    // case-sensitive.
    const Case cases[] = {
        {"Shell_TrayWnd", true}, {"Shell_SecondaryTrayWnd", true}, {"Shell_TrayWn", false}, {"shell_traywnd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        // Window 1 is a strip along the bottom 40 pixels with the class under test. Window 2 is an
        // ordinary window that can carry snow whatever that class is.
        Outcome r = run(std::string("screen 640 480\nwindow 1 ") + c.className + " 0 440 640 480 tool child\n" +
                        "window 2 App 0 100 640 300\nstep 0.01\ndump\n");
        ASSERT_EQ(r.code, 0) << r.errors;
        EXPECT_EQ(r.out.find("ledge window=1 ") != std::string::npos, c.taskbar);
        // When window 1 is no taskbar, the ledge on window 2 shows that the step did build ledges,
        // so the one missing for window 1 is due to its class and flags.
        EXPECT_NE(r.out.find(c.taskbar ? " taskbar=1 " : "ledge window=2 "), std::string::npos);
    }
}

// A panel flush with its monitor's top carries no snow and hides what lies behind it.
TEST(Script, PanelFlag)
{
    for (bool panel : {false, true}) {
        SCOPED_TRACE(panel ? "panel" : "no flag");
        Outcome r = run(std::string("screen 640 480\nwindow 1 Shell_TrayWnd 0 0 640 40 monitor=0") +
                        (panel ? " panel" : "") + "\nwindow 2 App 100 20 400 300 monitor=40\nstep 0.01\ndump\n");
        ASSERT_EQ(r.code, 0) << r.errors;
        EXPECT_EQ(r.out.find("ledge window=1 ") != std::string::npos, !panel);
    }
}

TEST(Script, SameSeedSameOutput)
{
    // Long enough to draw on much of the simulation: 900 and 300 steps of 0.033 s and 100 of 0.05
    // s put the first dump at about 44.6 s, after ploughs and Santa have been sent. The second
    // dump follows one more second with the snow cleared and the wind off.
    const char* scene = "seed 99\nscreen 640 480\nwindow 1 A 50 100 400 300\nwindow 2 Shell_TrayWnd 0 440 640 480\n"
                        "step 0.033 900\nsend-ploughs\nstep 0.033 300\nsend-santa\nstep 0.05 100\ndump\n"
                        "clear-snow\nwind off\nstep 0.02 50\ndump\n";
    Outcome first = run(scene);
    // Runs in the same process, so anything the first run left behind that affects the simulation
    // would show up as a difference.
    Outcome second = run(scene);
    ASSERT_EQ(first.code, 0) << first.errors;
    EXPECT_EQ(first.out, second.out);
    // Two empty or nearly empty outputs would also be equal, so the size shows that there was a
    // real scene to compare.
    EXPECT_GT(first.out.size(), 1000u);
}

}  // namespace
