// KWin's reports read into window records: one sent by the script from KWin 5.27 (two
// waybar layer surfaces, a dock layer surface, a Qt window with Breeze's title bar), and
// made-up windows for each rule.
#include <string>

#include <gtest/gtest.h>

#include "answers.h"
#include "kwin_report.h"

namespace {

// Reads a captured report with the dock's pid passed as our own, then checks the records by
// position, so both the order of the list and the flags of each window are pinned.
TEST(KWinReport, CapturedReportFrontToBack)
{
    KWinView view;
    std::string error;
    ASSERT_TRUE(readKWinReport(fixture("kwin-dock-and-bars.json"), 17020, view, error)) << error;
    // A fatal check, because the lines below index the list up to 3 and would read past its end if
    // a window were dropped.
    ASSERT_EQ(view.windows.size(), 4u);
    // By stacking order, top first: the two bars, the dock, the Qt window.
    const WindowInfo& topBar = view.windows[0];
    // The record holds a number computed from KWin's id string, so the expected value goes through
    // the same function instead of being written out.
    EXPECT_EQ(topBar.id, kwinWindowId("{8377cef3-6909-4e94-8175-5af8a0838d04}"));
    EXPECT_TRUE(topBar.auxiliary) << "a layer surface skips the taskbar";
    EXPECT_FALSE(topBar.taskbar) << "waybar's namespace is no dock";
    EXPECT_EQ(view.windows[1].rect.left, 1600);
    const WindowInfo& dock = view.windows[2];
    EXPECT_TRUE(dock.taskbar);
    EXPECT_TRUE(dock.self) << "the dock's pid is ours here";
    EXPECT_EQ(dock.rect.top, 830);
    EXPECT_EQ(dock.rect.right, 1000);
    const WindowInfo& window = view.windows[3];
    // None of the five flags may be set. A failure here does not tell which one was, so print them
    // separately when looking into it.
    EXPECT_FALSE(window.auxiliary || window.taskbar || window.minimised || window.cloaked || window.self);
    EXPECT_EQ(window.rect.left, 550);
    EXPECT_EQ(window.rect.top, 266);
    // Right and bottom are the near edge plus the size, one past the last pixel: 266 + 337 gives
    // 603.
    EXPECT_EQ(window.rect.bottom, 266 + 337) << "the frame with its title bar";
    EXPECT_TRUE(window.hasMonitor);
    EXPECT_EQ(window.monitorTop, 0);
    EXPECT_FALSE(view.activeFullScreen);
}

// A window on desktop 1; `extra` adds keys or, repeated, replaces them (the parser keeps
// the last of a repeated key).
std::string window(const std::string& id, const std::string& extra = "")
{
    // The base rectangle is left 10, top 20, right 310, bottom 220. Its desktop matches the
    // current one in report(), and pid 50 differs from the pids the tests below pass, so no flag
    // is set unless `extra` sets it. `extra` must start with a comma, and `id` is pasted in
    // unescaped.
    return R"({"id":")" + id + R"(","pid":50,"x":10,"y":20,"width":300,"height":200,"monitorTop":0,)"
           R"("desktops":["1"],"stackingOrder":0)" + extra + "}";
}

// Wraps raw JSON list elements, joined by commas by the caller, so that a test can also pass
// elements that are no windows. An empty `active` matches none of the windows used here.
std::string report(const std::string& windows, const std::string& active = "")
{
    return R"({"windows":[)" + windows + R"(],"active":")" + active + R"(","currentDesktop":"1"})";
}

// Each case changes the base window by a key or two and lists the flags expected. A window is
// cloaked when its desktops are listed, none is the current "1", and it is not on all desktops:
// ["2"] and [2] cloak it, while ["2","1"] and an empty list do not. A dialog becomes auxiliary
// only when it is also transient, and transient alone is not enough.
TEST(KWinReport, Rules)
{
    struct Case {
        const char* what;
        std::string json;
        // The cases fill these by position, so a new field belongs at the end, or the existing
        // rows shift their meaning. The defaults describe the plain window.
        bool minimised = false, cloaked = false, taskbar = false, tool = false, self = false, hasMonitor = true;
    } cases[] = {
        {"a plain window", report(window("a"))},
        {"minimised", report(window("a", R"(,"minimized":true)")), true},
        {"on another desktop", report(window("a", R"(,"desktops":["2"])")), false, true},
        {"on the other desktop and this one", report(window("a", R"(,"desktops":["2","1"])"))},
        {"on all desktops", report(window("a", R"(,"desktops":["2"],"onAllDesktops":true)"))},
        {"on no desktop named", report(window("a", R"(,"desktops":[])"))},
        {"desktops of the wrong type", report(window("a", R"(,"desktops":[2])")), false, true},
        {"a dock", report(window("a", R"(,"dock":true)")), false, false, true},
        {"skips the taskbar", report(window("a", R"(,"skipTaskbar":true)")), false, false, false, true},
        {"a transient dialog", report(window("a", R"(,"dialog":true,"transient":true)")), false, false, false, true},
        {"a dialog of its own", report(window("a", R"(,"dialog":true)"))},
        {"a utility window", report(window("a", R"(,"utility":true)")), false, false, false, true},
        {"the desktop window", report(window("a", R"(,"desktopWindow":true)")), false, false, false, true},
        {"a popup menu", report(window("a", R"(,"popupMenu":true)")), false, false, false, true},
        {"a notification", report(window("a", R"(,"notification":true)")), false, false, false, true},
        {"an on-screen display", report(window("a", R"(,"onScreenDisplay":true)")), false, false, false, true},
        {"a combo list (a Wayland popup, no type)", report(window("a", R"(,"popupWindow":true,"transient":true)")),
         false, false, false, true},
        {"a panel's applet popup", report(window("a", R"(,"appletPopup":true)")), false, false, false, true},
        {"a transient window of no type", report(window("a", R"(,"transient":true)"))},
        {"a type flag that is no boolean", report(window("a", R"(,"utility":"true")"))},
        {"our own surface", report(window("a", R"(,"pid":4242)")), false, false, false, false, true},
        {"no monitor answered", report(window("a", R"(,"monitorTop":null)")), false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KWinView view;
        std::string error;
        // 4242 stands for our own pid, which only the case that overrides the base pid of 50
        // carries.
        ASSERT_TRUE(readKWinReport(c.json, 4242, view, error)) << error;
        ASSERT_EQ(view.windows.size(), 1u);
        const WindowInfo& w = view.windows[0];
        EXPECT_EQ(w.minimised, c.minimised);
        EXPECT_EQ(w.cloaked, c.cloaked);
        EXPECT_EQ(w.taskbar, c.taskbar);
        // The field called `tool` here is the record's `auxiliary` flag.
        EXPECT_EQ(w.auxiliary, c.tool);
        EXPECT_EQ(w.self, c.self);
        EXPECT_EQ(w.hasMonitor, c.hasMonitor);
        // This holds for the minimised and cloaked cases too: such windows stay in the list as
        // visible with a rectangle, and their own flags tell that they are not on show.
        EXPECT_TRUE(w.visible && w.hasRect && !w.child);
    }
}

// A dock flush with its output's top is a panel there: it hides what lies behind it and
// carries no snow. The monitor top every window gets is that of the usable area below such
// panels, as KWin answers it.
TEST(KWinReport, PanelsAtTheTop)
{
    // A panel needs three things at once: the dock flag, a numeric screenTop, and y equal to it.
    // The second output shows that the comparison is with the output's top and not with 0, as 100
    // equals 100 there; y 1 against 0 already fails.
    struct Case {
        const char* what;
        std::string extra;
        bool panelAtTop;
        // Taken from the report whether or not the window is a panel. Cases that leave the key out
        // expect 0, which comes from window().
        std::int32_t monitorTop;
    } cases[] = {
        {"a dock at its output's top", R"(,"dock":true,"y":0,"screenTop":0,"monitorTop":40)", true, 40},
        {"a dock at the second output's top", R"(,"dock":true,"y":100,"screenTop":100,"monitorTop":130)", true, 130},
        {"a dock at the bottom", R"(,"dock":true,"y":860,"screenTop":0,"monitorTop":40)", false, 40},
        {"a dock a pixel down", R"(,"dock":true,"y":1,"screenTop":0)", false, 0},
        {"a window at the top", R"(,"y":0,"screenTop":0,"monitorTop":40)", false, 40},
        {"a dock whose output is not told", R"(,"dock":true,"y":0)", false, 0},
        {"an output top that is no number", R"(,"dock":true,"y":0,"screenTop":"0")", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KWinView view;
        std::string error;
        ASSERT_TRUE(readKWinReport(report(window("a", c.extra)), 1, view, error)) << error;
        ASSERT_EQ(view.windows.size(), 1u);
        EXPECT_EQ(view.windows[0].panelAtTop, c.panelAtTop);
        EXPECT_EQ(view.windows[0].monitorTop, c.monitorTop);
    }
}

// Covers the order of the list and which entries are left out. The highest stacking index comes
// first, so indices 1, 3, 2 for a, b, c give b, c, a, and a window without an index sorts below
// one with index 0.
TEST(KWinReport, GeometryAndOrder)
{
    struct Case {
        const char* what;
        std::string json;
        // Front to back; an empty list means the window was skipped. At x 2147483500 the left edge
        // still fits in 32 bits, but adding the width of 300 gives 2147483800, past the limit of
        // 2147483647.
        std::vector<WindowId> ids;
    } cases[] = {
        {"top of the stack first",
         report(window("a", R"(,"stackingOrder":1)") + "," + window("b", R"(,"stackingOrder":3)") + "," +
                window("c", R"(,"stackingOrder":2)")),
         {kwinWindowId("b"), kwinWindowId("c"), kwinWindowId("a")}},
        {"a shared index keeps the list's order",
         report(window("a") + "," + window("b")), {kwinWindowId("a"), kwinWindowId("b")}},
        {"no index: at the bottom", report(window("a", R"(,"stackingOrder":null)") + "," + window("b")),
         {kwinWindowId("b"), kwinWindowId("a")}},
        {"no width", report(window("a", R"(,"width":0)")), {}},
        {"negative height", report(window("a", R"(,"height":-5)")), {}},
        {"past the 32-bit screen", report(window("a", R"(,"x":2147483500)")), {}},
        {"a huge number", report(window("a", R"(,"y":1e300)")), {}},
        {"geometry of strings", report(window("a", R"(,"x":"10")")), {}},
        {"no id", report(window("")), {}},
        {"an id that is no string", report(R"({"id":7,"x":1,"y":1,"width":5,"height":5})"), {}},
        {"windows that are no objects", report(R"(1,"x",null,[])" "," + window("a")), {kwinWindowId("a")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KWinView view;
        std::string error;
        // An unusable window is dropped without failing the report, so the read must succeed even
        // where no window is left.
        ASSERT_TRUE(readKWinReport(c.json, 1, view, error)) << error;
        EXPECT_EQ(idsOf(view.windows), c.ids);
    }
}

TEST(KWinReport, FractionalGeometryRounds)
{
    KWinView view;
    std::string error;
    ASSERT_TRUE(readKWinReport(report(window("a", R"(,"x":10.6,"y":19.4,"width":300.2,"height":199.5)")), 1, view,
                               error));
    ASSERT_EQ(view.windows.size(), 1u);
    EXPECT_EQ(view.windows[0].rect.left, 11);
    EXPECT_EQ(view.windows[0].rect.top, 19);
    EXPECT_EQ(view.windows[0].rect.right, 11 + 300);
    EXPECT_EQ(view.windows[0].rect.bottom, 19 + 200);
}

// The flag needs one window to be both the active one and full screen. A full-screen window beside
// an active ordinary one does not count, nor does one while `active` is empty.
TEST(KWinReport, ActiveFullScreen)
{
    struct Case {
        const char* what;
        std::string json;
        bool fullScreen;
    } cases[] = {
        {"the active window is full screen", report(window("a", R"(,"fullScreen":true)") + "," + window("b"), "a"), true},
        {"another window is", report(window("a", R"(,"fullScreen":true)") + "," + window("b"), "b"), false},
        {"none is active", report(window("a", R"(,"fullScreen":true)")), false},
        {"the active one is not", report(window("a"), "a"), false},
    };
    for (const Case& c : cases) {
        KWinView view;
        std::string error;
        ASSERT_TRUE(readKWinReport(c.json, 1, view, error)) << error;
        EXPECT_EQ(view.activeFullScreen, c.fullScreen) << c.what;
    }
}

TEST(KWinReport, NotAReport)
{
    // Broken JSON, a root that is no object, and `windows` missing or not a list each fail the
    // whole read and must leave a message, unlike a single bad window, which is only skipped.
    for (const char* text : {"", "[", "[]", R"({"windows":{}})", R"({"active":"a"})", "null"}) {
        KWinView view;
        std::string error;
        EXPECT_FALSE(readKWinReport(text, 1, view, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST(KWinReport, IdsAreStableAndInRange)
{
    // Equal strings must give equal numbers, or a window would look like a new one at the next
    // report. The second pair differs in its last digit only.
    EXPECT_EQ(kwinWindowId("{2ef714d1-ac7a-4012-974a-216aec15c148}"), kwinWindowId("{2ef714d1-ac7a-4012-974a-216aec15c148}"));
    EXPECT_NE(kwinWindowId("{2ef714d1-ac7a-4012-974a-216aec15c148}"), kwinWindowId("{2ef714d1-ac7a-4012-974a-216aec15c149}"));
    for (const char* id : {"", "a", "{8377cef3-6909-4e94-8175-5af8a0838d04}"}) {
        // Even the empty string must not give 0.
        EXPECT_NE(kwinWindowId(id), 0u);
        // The top bit of the 64 stays clear.
        EXPECT_LT(kwinWindowId(id), WindowId{1} << 63);
    }
}

}  // namespace
