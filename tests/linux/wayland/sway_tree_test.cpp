// sway's tree read into window records: trees captured from a headless sway 1.7 (two
// outputs, one at 1600,100 with a bar on top, a bar below the first, tiled, floating,
// another workspace, the scratchpad, a full-screen window), and small made-up trees for
// what sway sends only now and then or never should.
#include <string>

#include <gtest/gtest.h>

#include "answers.h"
#include "sway_tree.h"

namespace {

// A bar has no node id in these trees, so its expected id is composed: bit 62 marks it, the
// output's id sits above bit 0, and bit 0 tells top (0) from bottom (1). bar(3, 1) is 2^62 + 7 and
// bar(7, 0) is 2^62 + 14. `bottom` must be 0 or 1, or it would run into the output's bits.
constexpr WindowId bar(WindowId output, WindowId bottom)
{
    return WindowId{1} << 62 | output << 1 | bottom;
}

struct Expected {
    WindowId id;
    Rect rect;
    bool visible, cloaked, taskbar, hasMonitor;
    std::int32_t monitorTop;
    bool panelAtTop = false;
};

void expectWindows(const SwayView& view, const std::vector<Expected>& expected)
{
    ASSERT_EQ(view.windows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const WindowInfo& w = view.windows[i];
        const Expected& e = expected[i];
        SCOPED_TRACE("window " + std::to_string(i) + ", id " + std::to_string(w.id));
        EXPECT_EQ(w.id, e.id);
        EXPECT_EQ(w.rect.left, e.rect.left);
        EXPECT_EQ(w.rect.top, e.rect.top);
        EXPECT_EQ(w.rect.right, e.rect.right);
        EXPECT_EQ(w.rect.bottom, e.rect.bottom);
        EXPECT_EQ(w.visible, e.visible);
        EXPECT_EQ(w.cloaked, e.cloaked);
        EXPECT_EQ(w.taskbar, e.taskbar);
        EXPECT_EQ(w.hasMonitor, e.hasMonitor);
        EXPECT_EQ(w.monitorTop, e.monitorTop);
        EXPECT_EQ(w.panelAtTop, e.panelAtTop);
        EXPECT_FALSE(w.minimised || w.auxiliary || w.child || w.self || !w.hasRect);
    }
}

TEST(SwayTree, CapturedDesktopFrontToBack)
{
    SwayView view;
    std::string error;
    ASSERT_TRUE(readSwayTree(fixture("sway-two-outputs.json"), 1, view, error)) << error;
    // Bars first, then the floating windows (scratchpad's included, hidden), then the tiled;
    // outer rectangles take the 25-pixel title bar in. The second output's bar is at its top:
    // a panel, its output's windows keeping below it.
    expectWindows(view, {
        {bar(3, 1), {0, 870, 1600, 900}, true, false, true, true, 0},
        {bar(7, 0), {1600, 100, 2624, 124}, true, false, true, true, 124, true},
        {11, {398, 99, 1202, 801}, false, false, false, false, 0},
        {9, {300, 200, 800, 500}, true, false, false, true, 0},
        {5, {0, 0, 800, 870}, true, false, false, true, 0},
        {6, {800, 0, 1600, 435}, true, false, false, true, 0},
        {15, {800, 435, 1600, 870}, true, false, false, true, 0},
        {13, {0, 0, 1600, 870}, false, true, false, true, 0},
        {10, {1600, 124, 2624, 868}, true, false, false, true, 124},
    });
    EXPECT_FALSE(view.activeFullScreen);
}

// Window 15 is an ordinary tile in the other capture, behind the bars and the floating windows.
// Here it has to come first and reach down to 900, over the strip from 870 that the bottom bar
// takes there.
TEST(SwayTree, CapturedFullScreenWindowInFrontAndActive)
{
    SwayView view;
    std::string error;
    ASSERT_TRUE(readSwayTree(fixture("sway-fullscreen.json"), 1, view, error)) << error;
    ASSERT_FALSE(view.windows.empty());
    const WindowInfo& front = view.windows[0];
    EXPECT_EQ(front.id, 15u);
    EXPECT_EQ(front.rect.top, 0);
    EXPECT_EQ(front.rect.bottom, 900);
    EXPECT_EQ(front.rect.right, 1600);
    EXPECT_TRUE(front.visible);
    EXPECT_TRUE(view.activeFullScreen);
    // Windows covered by the full-screen one may stay in the list, but must not count as visible.
    for (const WindowInfo& w : view.windows) {
        if (w.id == 5 || w.id == 6 || w.id == 9) {
            EXPECT_FALSE(w.visible) << "window " << w.id << " behind the full-screen one";
        }
    }
}

// Reads the same capture as the first test with another process id: 26573 must set `self` on
// window 6 and leave it false on the rest.
TEST(SwayTree, OwnSurfacesAreMarked)
{
    SwayView view;
    std::string error;
    ASSERT_TRUE(readSwayTree(fixture("sway-two-outputs.json"), 26573, view, error)) << error;
    for (const WindowInfo& w : view.windows)
        EXPECT_EQ(w.self, w.id == 6) << "window " << w.id;
}

// One output at 0,0 1600x900 whose workspace "1" holds the given tiled and floating nodes.
std::string tree(const std::string& tiled, const std::string& floating = "",
                 const std::string& workspaceRect = R"({"x":0,"y":0,"width":1600,"height":900})",
                 const std::string& outputExtra = "")
{
    // The pieces are pasted in as raw JSON: several nodes need commas between them, and
    // `outputExtra` must end with one. The workspace itself carries fullscreen_mode 1, so a reader
    // that took this for a full-screen window would fail the cases expecting activeFullScreen to
    // be false. The output's id 3 is the one the expected bar ids are built from.
    return R"({"id":1,"type":"root","nodes":[{"id":3,"type":"output","name":"HEADLESS-1",)" + outputExtra +
           R"("current_workspace":"1","rect":{"x":0,"y":0,"width":1600,"height":900},"nodes":[)"
           R"({"id":4,"type":"workspace","name":"1","fullscreen_mode":1,"rect":)" +
           workspaceRect + R"(,"nodes":[)" + tiled + R"(],"floating_nodes":[)" + floating + "]}]}]}";
}

std::string leaf(const std::string& id, const std::string& rect, const std::string& extra = "",
                 const std::string& visible = "true")
{
    // `visible` is pasted unquoted, so a caller can pass a value of any JSON type, and a non-empty
    // `extra` must start with a comma.
    return R"({"id":)" + id + R"(,"type":"con","visible":)" + visible + R"(,"fullscreen_mode":0,"pid":77,"rect":)" +
           rect + R"(,"deco_rect":{"x":0,"y":0,"width":100,"height":20},"nodes":[])" + extra + "}";
}

TEST(SwayTree, MadeUpTrees)
{
    const std::string good = R"({"x":10,"y":40,"width":300,"height":200})";
    struct Case {
        const char* what;
        std::string json;
        std::vector<WindowId> ids;  // front to back
        bool activeFullScreen = false;
    } cases[] = {
        {"a plain window", tree(leaf("5", good)), {5}},
        {"zero width, as after a move between outputs", tree(leaf("5", R"({"x":10,"y":40,"width":0,"height":200})")), {}},
        {"negative height", tree(leaf("5", R"({"x":10,"y":40,"width":30,"height":-2})")), {}},
        {"a rect past the 32-bit screen", tree(leaf("5", R"({"x":2147483000,"y":40,"width":3000,"height":20})")), {}},
        {"an id past 63 bits", tree(leaf("18446744073709551615", good)), {}},
        {"a negative id", tree(leaf("-5", good)), {}},
        {"a rect of strings", tree(leaf("5", R"({"x":"10","y":40,"width":300,"height":200})")), {}},
        {"no rect", tree(R"({"id":5,"type":"con","nodes":[]})"), {}},
        {"children that are no objects", tree(R"(7, "x", null, [])" ","+ leaf("5", good)), {5}},
        {"floating above tiled, top first",
         tree(leaf("5", good), leaf("8", good) + "," + leaf("9", good)), {9, 8, 5}},
        {"a container made full screen takes its windows to the front, focus in it counts",
         tree(leaf("5", good) + R"(,{"id":6,"type":"con","fullscreen_mode":1,"rect":)" + good + R"(,"nodes":[)" +
              leaf("7", good, R"(,"focused":true)") + "]}"),
         {7, 5}, true},
        {"a focused window that is not full screen", tree(leaf("5", good, R"(,"focused":true)")), {5}},
        {"workspace over the whole output: no bar", tree(""), {}},
        {"workspace larger than its output: no bar", tree("", "", R"({"x":0,"y":-10,"width":1600,"height":950})"), {}},
        {"a bar on top and one below", tree("", "", R"({"x":0,"y":30,"width":1600,"height":840})"),
         {bar(3, 0), bar(3, 1)}},
        // Sums of rectangles at the ends of 64 bits must not overflow (the sanitizer build
        // stops on signed overflow): such a node is skipped and the rest read.
        {"x 500, width 2^63-1",
         tree(leaf("5", R"({"x":500,"y":40,"width":9223372036854775807,"height":20})") + "," + leaf("6", good)), {6}},
        {"height 2^63-1 under a title bar",
         tree(leaf("5", R"({"x":10,"y":40,"width":300,"height":9223372036854775807})") + "," + leaf("6", good)), {6}},
        {"y -2^63 under a title bar",
         tree(leaf("5", R"({"x":10,"y":-9223372036854775807,"width":300,"height":20})") + "," + leaf("6", good)), {6}},
        {"a workspace at the end of 64 bits",
         tree(leaf("6", good), "", R"({"x":0,"y":9223372036854775807,"width":1600,"height":900})"), {6}},
        {"a workspace 2^63-1 high", tree(leaf("6", good), "", R"({"x":0,"y":30,"width":1600,"height":9223372036854775807})"),
         {6}},
        {"a workspace at -2^63",
         tree(leaf("6", good), "", R"({"x":0,"y":-9223372036854775807,"width":1600,"height":9223372036854775807})"), {6}},
        {"an output 2^63-1 wide from x 500",
         R"({"nodes":[{"id":3,"type":"output","name":"HEADLESS-1","current_workspace":"1",)"
         R"("rect":{"x":500,"y":0,"width":9223372036854775807,"height":900},"nodes":[)"
         R"({"id":4,"type":"workspace","name":"1","rect":{"x":0,"y":30,"width":1600,"height":840},"nodes":[)" +
             leaf("6", good) + "]}]}]}",
         {}},
        {"an output switched off", tree(leaf("5", good), "", R"({"x":0,"y":30,"width":1600,"height":840})",
                                        R"("active":false,)"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SwayView view;
        std::string error;
        ASSERT_TRUE(readSwayTree(c.json, 1, view, error)) << error;
        EXPECT_EQ(idsOf(view.windows), c.ids);
        EXPECT_EQ(view.activeFullScreen, c.activeFullScreen);
    }
}

// A bar at the top of an output shows its content where snow would lie: a panel carrying
// none, and the output's windows have their monitor's top below it, so that a window filling
// the workspace has its snow across its title bar. A bar below stays a taskbar.
TEST(SwayTree, BarAtTheTopIsAPanelAndWindowsKeepBelowIt)
{
    SwayView view;
    std::string error;
    std::string json = tree(leaf("5", R"({"x":0,"y":50,"width":1600,"height":820})"), "",
                            R"({"x":0,"y":30,"width":1600,"height":840})");
    ASSERT_TRUE(readSwayTree(json, 1, view, error)) << error;
    expectWindows(view, {
        {bar(3, 0), {0, 0, 1600, 30}, true, false, true, true, 30, true},
        {bar(3, 1), {0, 870, 1600, 900}, true, false, true, true, 30},
        {5, {0, 30, 1600, 870}, true, false, false, true, 30},
    });
}

// A chain of containers `depth` deep around one window.
std::string nested(int depth)
{
    std::string chain;
    for (int i = 0; i < depth; ++i)
        chain += R"({"id":)" + std::to_string(100 + i) + R"(,"type":"con","nodes":[)";
    chain += leaf("5", R"({"x":10,"y":40,"width":300,"height":200})");
    for (int i = 0; i < depth; ++i)
        chain += "]}";
    return tree(chain);
}

TEST(SwayTree, NestingPastSwaysDeepestIsRefused)
{
    SwayView view;
    std::string error;
    ASSERT_TRUE(readSwayTree(nested(100), 1, view, error)) << error;
    EXPECT_EQ(idsOf(view.windows), std::vector<WindowId>{5});
    // About 1 MB nested 30,000 deep: the walk used to run out of stack.
    EXPECT_FALSE(readSwayTree(nested(30000), 1, view, error));
    EXPECT_NE(error.find("nests deeper"), std::string::npos) << error;
    // Brackets inside strings (an escaped quote among them) are no nesting.
    std::string name = R"(,"name":"{[ \" )" + std::string(300, '[') + "\"";
    std::string named = tree(leaf("5", R"({"x":10,"y":40,"width":300,"height":200})", name));
    ASSERT_TRUE(readSwayTree(named, 1, view, error)) << error;
    EXPECT_EQ(idsOf(view.windows), std::vector<WindowId>{5});
}

TEST(SwayTree, NotATree)
{
    for (const char* text :
         {"", "{", "[]", "42", R"({"id":1})", "{\"nodes\":[]} trailing", R"({"nodes":null})", R"({"nodes":{}})"}) {
        SwayView view;
        view.activeFullScreen = true;
        std::string error;
        EXPECT_FALSE(readSwayTree(text, 1, view, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST(SwayTree, VisibleOnlyWhenSwaySaysTrue)
{
    // Values that are merely truthy must not pass for true. The window is still listed each time,
    // so the size check separates "hidden" from "dropped".
    for (const char* visible : {"false", R"("yes")", "1", "null"}) {
        SwayView view;
        std::string error;
        std::string json = tree(leaf("5", R"({"x":10,"y":40,"width":300,"height":200})", "", visible));
        ASSERT_TRUE(readSwayTree(json, 1, view, error)) << error;
        ASSERT_EQ(view.windows.size(), 1u);
        EXPECT_FALSE(view.windows[0].visible) << visible;
    }
}

}  // namespace
