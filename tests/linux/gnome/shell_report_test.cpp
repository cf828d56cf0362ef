// The extension's reports read into window records: a table of made-up windows for each
// rule, the chrome, and which window decides full screen.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell_report.h"

namespace {

// Different from each other and from the 1000 of a plain window, so a window counts as the
// program's own only where a case sets its pid.
constexpr std::int64_t ownPid = 4242, shellPid = 77;

// Two monitors side by side; the first has the top bar, its work area starts below it.
ShellReport desktop(std::vector<ShellWindow> windows, std::vector<ShellChrome> chrome = {})
{
    ShellReport report;
    report.stageWidth = 3200;
    report.stageHeight = 900;
    // Matches the workspace of plain(), so a window is on the active workspace unless a case moves
    // it.
    report.activeWorkspace = 1;
    // Each monitor is its frame, then its work area. The tops of the two work areas differ, 32 and
    // 0, which lets the tests tell from monitorTop which monitor was used.
    report.monitors = {{0, 0, 1600, 900, 0, 32, 1600, 868}, {1600, 0, 1600, 900, 1600, 0, 1600, 900}};
    report.chrome = std::move(chrome);
    report.windows = std::move(windows);
    return report;
}

// A plain window on the active workspace and the first monitor.
ShellWindow plain(std::uint64_t id = 5)
{
    // In order: id, x, y, width, height, minimised, workspace, full screen, type, monitor, pid.
    // The frame is 400 by 300 at (100, 200), so its right and bottom edges are both 500.
    return ShellWindow{id, 100, 200, 400, 300, false, 1, false, 0, 0, 1000};
}

// Changes one thing in a fresh plain window, so a case differs from the accepted window only in
// what its lambda sets. The id stays 5 unless the lambda changes it.
template <typename Change>
ShellWindow with(Change change)
{
    ShellWindow w = plain();
    change(w);
    return w;
}

TEST(ShellReport, WindowRules)
{
    // The defaults are what a plain window gives, and a row spells out its flags only up to the
    // last one that differs. They go by position, so a new field belongs at the end: the row for
    // the second monitor needs five times false and a true for hasMonitor before it can give its
    // monitorTop of 0.
    struct Case {
        const char* what;
        ShellWindow window;
        bool minimised = false, cloaked = false, taskbar = false, auxiliary = false, self = false, hasMonitor = true;
        std::int32_t monitorTop = 32;
    } cases[] = {
        {"a plain window, its monitor's top that of the work area", plain()},
        {"minimised", with([](ShellWindow& w) { w.minimised = true; }), true},
        {"on another workspace", with([](ShellWindow& w) { w.workspace = 0; }), false, true},
        {"on every workspace", with([](ShellWindow& w) { w.workspace = -1; })},
        {"a dock", with([](ShellWindow& w) { w.type = 2; }), false, false, true},
        {"a dialog of its own", with([](ShellWindow& w) { w.type = 3; })},
        {"a modal dialog", with([](ShellWindow& w) { w.type = 4; }), false, false, false, true},
        {"the desktop", with([](ShellWindow& w) { w.type = 1; }), false, false, false, true},
        {"a menu", with([](ShellWindow& w) { w.type = 6; }), false, false, false, true},
        {"a utility window", with([](ShellWindow& w) { w.type = 7; }), false, false, false, true},
        {"a dropdown menu", with([](ShellWindow& w) { w.type = 9; }), false, false, false, true},
        {"a popup menu", with([](ShellWindow& w) { w.type = 10; }), false, false, false, true},
        {"a tooltip", with([](ShellWindow& w) { w.type = 11; }), false, false, false, true},
        {"a notification", with([](ShellWindow& w) { w.type = 12; }), false, false, false, true},
        {"an override-redirect window", with([](ShellWindow& w) { w.type = 15; }), false, false, false, true},
        {"a type mutter does not have yet", with([](ShellWindow& w) { w.type = 99; }), false, false, false, true},
        {"this program's", with([](ShellWindow& w) { w.pid = ownPid; }), false, false, false, false, true},
        {"the shell's own", with([](ShellWindow& w) { w.pid = shellPid; }), false, false, false, false, true},
        {"no process known", with([](ShellWindow& w) { w.pid = 0; })},
        {"on the second monitor", with([](ShellWindow& w) { w.monitor = 1; }), false, false, false, false, false, true, 0},
        {"a monitor not listed", with([](ShellWindow& w) { w.monitor = 2; }), false, false, false, false, false, false, 0},
        {"no monitor", with([](ShellWindow& w) { w.monitor = -1; }), false, false, false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        ShellView view;
        // Each window is reported alone and without chrome, so its record is the first one, and no
        // other window can affect the result.
        readShellReport(desktop({c.window}), ownPid, shellPid, view);
        ASSERT_EQ(view.windows.size(), 1u) << c.what;
        const WindowInfo& w = view.windows[0];
        EXPECT_EQ(w.id, 5u) << c.what;
        EXPECT_EQ(w.rect.left, 100) << c.what;
        EXPECT_EQ(w.rect.top, 200) << c.what;
        // Reports carry a size, records carry edges: 100 + 400 = 500 across, and 200 + 300 = 500
        // down.
        EXPECT_EQ(w.rect.right, 500) << c.what;
        EXPECT_EQ(w.rect.bottom, 500) << c.what << ": the frame, title bar included";
        EXPECT_EQ(w.minimised, c.minimised) << c.what;
        EXPECT_EQ(w.cloaked, c.cloaked) << c.what;
        EXPECT_EQ(w.taskbar, c.taskbar) << c.what;
        EXPECT_EQ(w.auxiliary, c.auxiliary) << c.what;
        EXPECT_EQ(w.self, c.self) << c.what;
        EXPECT_EQ(w.hasMonitor, c.hasMonitor) << c.what;
        // The top of the work area, not of the monitor: 32 on the first monitor, 0 on the second.
        // A window whose monitor number is not in the list, 2 or -1 here, gets 0 and hasMonitor
        // false.
        EXPECT_EQ(w.monitorTop, c.monitorTop) << c.what;
        // Holds for the dock row too, whose frame starts at 200, well below the top of its
        // monitor.
        EXPECT_FALSE(w.panelAtTop) << c.what;
    }
}

TEST(ShellReport, FramesThatMakeNoSenseAreSkipped)
{
    // All but the last must be dropped without stopping the reading. In the third, 0x7fffff00
    // leaves 255 up to the largest 32-bit value, so adding the width of 400 would overflow the
    // right edge. Only plain(9) is left, and as it comes last it also shows that reading went on.
    std::vector<ShellWindow> windows = {
        with([](ShellWindow& w) { w.width = w.height = 0; }),  // a new window, told before its frame
        with([](ShellWindow& w) { w.height = -5; }),
        with([](ShellWindow& w) { w.x = 0x7fffff00; }),        // past the 32-bit screen space
        with([](ShellWindow& w) { w.id = 0; }),
        with([](ShellWindow& w) { w.id = shellChromeId(0); }),  // would be taken for the chrome
        plain(9),
    };
    ShellView view;
    readShellReport(desktop(windows), ownPid, shellPid, view);
    ASSERT_EQ(view.windows.size(), 1u);
    EXPECT_EQ(view.windows[0].id, 9u);
}

TEST(ShellReport, ChromeInFrontOfTheWindows)
{
    ShellView view;
    // Five pieces of chrome, in order: the top bar, a dock at the bottom of the second monitor,
    // one down its left side, one beyond the stage's width of 3200, and one of no width.
    readShellReport(desktop({plain(), plain(6)}, {{"top-bar", 0, 0, 1600, 32}, {"dock", 1700, 820, 800, 80},
                                                   {"dock", 1600, 0, 60, 900}, {"dock", 5000, 0, 60, 60},
                                                   {"dock", 10, 10, 0, 40}}),
                    ownPid, shellPid, view);
    // Four pieces of chrome and two windows: the piece of no width is dropped, while the one off
    // every monitor is kept.
    ASSERT_EQ(view.windows.size(), 6u);
    const WindowInfo& bar = view.windows[0];
    EXPECT_EQ(bar.id, shellChromeId(0));
    EXPECT_TRUE(bar.taskbar);
    EXPECT_TRUE(bar.panelAtTop) << "flush with its monitor's top: hides, carries no snow";
    EXPECT_EQ(bar.rect.bottom, 32);
    const WindowInfo& dock = view.windows[1];
    EXPECT_TRUE(dock.taskbar);
    // This dock starts at 820 on a monitor whose top is 0.
    EXPECT_FALSE(dock.panelAtTop);
    EXPECT_EQ(dock.monitorTop, 0) << "the second monitor's work area";
    EXPECT_TRUE(view.windows[2].panelAtTop) << "a dock down the side, flush with the top";
    EXPECT_FALSE(view.windows[3].hasMonitor) << "off every monitor";
    // Its y is 0, but without a monitor there is no top edge for it to be flush with.
    EXPECT_FALSE(view.windows[3].panelAtTop);
    EXPECT_EQ(view.windows[4].id, 5u) << "the windows follow, in their order";
    EXPECT_EQ(view.windows[5].id, 6u);
    ASSERT_EQ(view.monitors.size(), 2u);
    EXPECT_EQ(view.monitors[1].left, 1600);
}

// Windows are listed front to back. Those that can't count as the front window are passed over,
// and the first one left decides alone, whatever lies behind it.
TEST(ShellReport, TheFrontWindowDecidesFullScreen)
{
    auto full = [](std::uint64_t id) { ShellWindow w = plain(id); w.fullScreen = true; return w; };
    auto typed = [](std::uint64_t id, std::uint32_t type) { ShellWindow w = plain(id); w.type = type; return w; };
    // This one and the two after it take a window and return a changed copy, so they can wrap the
    // makers above: minimised(full(1)) is a full-screen window that has been minimised.
    auto minimised = [](ShellWindow w) { w.minimised = true; return w; };
    auto away = [](ShellWindow w) { w.workspace = 0; return w; };
    auto ours = [](ShellWindow w) { w.pid = ownPid; return w; };
    struct Case {
        const char* what;
        std::vector<ShellWindow> windows;
        bool fullScreen;
    } cases[] = {
        {"no window", {}, false},
        {"a full-screen window in front", {full(1), plain(2)}, true},
        {"a full-screen window behind another", {plain(2), full(1)}, false},
        {"a tooltip in front of it", {typed(3, 11), full(1)}, true},
        {"a menu in front of it", {typed(3, 6), full(1)}, true},
        {"a minimised window in front of it", {minimised(plain(2)), full(1)}, true},
        {"a window of another workspace in front of it", {away(plain(2)), full(1)}, true},
        {"this program's own in front of it", {ours(plain(2)), full(1)}, true},
        {"minimised itself", {minimised(full(1)), plain(2)}, false},
        {"on another workspace", {away(full(1)), plain(2)}, false},
        {"with an empty frame", {with([](ShellWindow& w) { w.fullScreen = true; w.width = 0; }), plain(2)}, false},
    };
    // In the row with {typed(3, 11), full(1)} the tooltip is passed over and window 1 decides,
    // giving true. With {minimised(full(1)), plain(2)} the full-screen window is itself passed
    // over, so window 2 decides and the answer is false.
    for (const Case& c : cases) {
        ShellView view;
        readShellReport(desktop(c.windows), ownPid, shellPid, view);
        EXPECT_EQ(view.activeFullScreen, c.fullScreen) << c.what;
    }
}

}  // namespace
