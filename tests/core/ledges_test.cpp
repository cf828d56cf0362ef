// The window scan: which windows give ledges, what hides what, and what happens to the
// ledges of windows that moved or closed.
#include <algorithm>
#include <limits>

#include "paint.h"
#include "world_fixture.h"

namespace {

struct Span {
    std::int32_t left;
    std::int32_t right;
};

std::vector<Span> spansOf(WindowId id)
{
    std::vector<Span> spans;
    for (const Ledge& ledge : ledges)
        if (ledge.window == id)
            spans.push_back({ledge.left, ledge.right});
    return spans;
}

using ScanTest = WorldTest;

TEST_F(ScanTest, FrontWindowSplitsTheEdgeBehindIt)
{
    window(1, 300, 50, 500, 400);   // in front, covers the middle of 2's top edge
    window(2, 100, 100, 800, 600);
    scan();
    std::vector<Span> back = spansOf(2);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].left, 100);
    EXPECT_EQ(back[0].right, 300);
    EXPECT_EQ(back[1].left, 500);
    EXPECT_EQ(back[1].right, 800);
    ASSERT_EQ(spansOf(1).size(), 1u);
    // Front to back: the front window's ledge comes first, segments left to right.
    EXPECT_EQ(ledges[0].window, 1u);
}

TEST_F(ScanTest, PiecesShorterThan28AreDropped)
{
    window(1, 128, 50, 473, 400);
    window(2, 100, 100, 500, 600);  // pieces [100,128) of 28 and [473,500) of 27
    scan();
    std::vector<Span> back = spansOf(2);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].left, 100);
    EXPECT_EQ(back[0].right, 128);
}

TEST_F(ScanTest, WhatHidesAnEdgeAndWhatDoesNot)
{
    struct Case {
        const char* what;
        void (*front)(WindowInfo&);
        std::int32_t frontTop;
        std::int32_t frontBottom;
        std::int32_t frontWidth;
        bool hides;
    };
    const Case cases[] = {
        {"ordinary window", [](WindowInfo&) {}, 50, 400, 400, true},
        {"starts below the edge", [](WindowInfo&) {}, 101, 400, 400, false},
        {"ends exactly at the edge", [](WindowInfo&) {}, 50, 100, 400, false},
        {"starts exactly at the edge", [](WindowInfo&) {}, 100, 400, 400, true},
        {"41 pixels wide", [](WindowInfo&) {}, 50, 400, 41, false},
        {"22 pixels tall", [](WindowInfo&) {}, 90, 112, 400, false},
        {"top above the screen", [](WindowInfo&) {}, -1, 400, 400, false},
        {"tool window", [](WindowInfo& w) { w.auxiliary = true; }, 50, 400, 400, false},
        {"child window", [](WindowInfo& w) { w.child = true; }, 50, 400, 400, false},
        {"cloaked", [](WindowInfo& w) { w.cloaked = true; }, 50, 400, 400, false},
        {"minimised", [](WindowInfo& w) { w.minimised = true; }, 50, 400, 400, false},
        {"hidden", [](WindowInfo& w) { w.visible = false; }, 50, 400, 400, false},
        {"the overlay", [](WindowInfo& w) { w.self = true; }, 50, 400, 400, false},
        {"no rectangle", [](WindowInfo& w) { w.hasRect = false; }, 50, 400, 400, false},
        {"tool-window taskbar",
         [](WindowInfo& w) {
             w.taskbar = true;
             w.auxiliary = true;
             w.child = true;
         },
         50, 400, 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetWorld();
        scriptedDesktop.clear();
        c.front(window(1, 200, c.frontTop, 200 + c.frontWidth, c.frontBottom));
        window(2, 100, 100, 800, 600);
        scan();
        std::vector<Span> back = spansOf(2);
        ASSERT_FALSE(back.empty());
        bool whole = back.size() == 1 && back[0].left == 100 && back[0].right == 800;
        EXPECT_EQ(!whole, c.hides);
    }
}

TEST_F(ScanTest, WhichWindowsGiveLedges)
{
    struct Case {
        const char* what;
        Rect rect;
        bool gives;
    };
    const Case cases[] = {
        {"42 wide", {100, 100, 142, 200}, true},
        {"41 wide", {100, 100, 141, 200}, false},
        {"23 tall", {100, 100, 400, 123}, true},
        {"22 tall", {100, 100, 400, 122}, false},
        {"top at 0", {100, 0, 400, 200}, true},
        {"top above the canvas", {100, -1, 400, 200}, false},
        {"top on the last row", {100, 899, 400, 1000}, true},
        {"top at the canvas bottom", {100, 900, 400, 1000}, false},
        {"left of the canvas", {-400, 100, 0, 200}, false},
        {"right of the canvas", {1600, 100, 2000, 200}, false},
        {"28 pixels visible on the right", {1572, 100, 1900, 200}, true},
        {"27 pixels visible on the right", {1573, 100, 1900, 200}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetWorld();
        scriptedDesktop.clear();
        window(1, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
        scan();
        EXPECT_EQ(ledges.size(), c.gives ? 1u : 0u);
    }
}

TEST_F(ScanTest, GeometryOfANewLedge)
{
    screen(1600, 900, -1920, -200);
    window(7, -2000, -150, 0, 500).monitorTop = -200;  // wider than the canvas on the left
    window(8, -1000, 600, -500, 690).hasMonitor = false;
    window(9, -800, -200, -300, 100, true).monitorTop = -200;  // maximised on the top monitor
    scan();
    ASSERT_EQ(ledges.size(), 3u);
    const Ledge& wide = ledges[0];
    EXPECT_EQ(wide.rect.left, -80);
    EXPECT_EQ(wide.rect.top, 50);
    EXPECT_EQ(wide.rect.right, 1920);
    EXPECT_EQ(wide.rect.bottom, 700);
    EXPECT_EQ(wide.left, 0);
    EXPECT_EQ(wide.right, 1600);
    EXPECT_EQ(wide.surface, 50);
    EXPECT_EQ(wide.snow.size(), (1600u + 6) / 7);
    EXPECT_EQ(wide.actor.x, 0.0f);
    EXPECT_GE(wide.actor.wait, 6.0f);
    EXPECT_LT(wide.actor.wait, 12.0f);
    EXPECT_EQ(wide.actor.direction, 1);
    EXPECT_EQ(wide.oncomingPlough.direction, -1);
    EXPECT_EQ(wide.oncomingIn, 25.0f);
    EXPECT_TRUE(wide.actor.shoveller);    // position 0
    EXPECT_EQ(ledges[1].surface, 800);  // no monitor: the lowest line is 29, above the top
    EXPECT_FALSE(ledges[1].actor.shoveller);  // position 1
    EXPECT_EQ(ledges[2].surface, 29);   // maximised: across the title bar
    EXPECT_TRUE(ledges[2].taskbar);
    EXPECT_FALSE(ledges[2].actor.shoveller);  // position 2, but a taskbar
}

// A panel flush with its monitor's top carries no snow, yet hides what lies behind it; the
// monitor top a host gives for the other windows is that of the area under the panel, so a
// maximised window's snow lies across its title bar. A panel lower down keeps the usual rule.
TEST_F(ScanTest, PanelAtTheTopCarriesNoSnowButHides)
{
    screen(1600, 900, -1920, -200);
    window(1, -1920, -200, -320, -167, true).panelAtTop = true;  // a 33-pixel top panel
    scriptedDesktop.back().monitorTop = -200;
    window(4, -1200, 300, -600, 333, true);  // a panel lower down
    scriptedDesktop.back().monitorTop = -167;
    window(3, -1920, -167, -320, 700);  // maximised under the panel
    scriptedDesktop.back().monitorTop = -167;
    window(2, -1700, -180, -1000, 300);  // its top edge under the panel: hidden
    scriptedDesktop.back().monitorTop = -167;
    scan();
    ASSERT_EQ(ledges.size(), 2u);
    EXPECT_EQ(ledges[0].window, 4u);
    EXPECT_EQ(ledges[0].surface, 500);
    EXPECT_EQ(ledges[1].window, 3u);
    EXPECT_EQ(ledges[1].surface, 33 + 29);  // across the title bar, under the panel

    std::fill(ledges[1].snow.begin(), ledges[1].snow.end(), deepestSnow);
    ledges[0].actor.wait = 100;
    ledges[1].actor.wait = 100;
    flakes.clear();
    santaVisible = false;
    paint(0);
    for (std::int32_t y = 0; y < 33; ++y)
        for (std::int32_t x = 0; x < 1600; ++x)
            ASSERT_EQ(pixels[static_cast<std::size_t>(y) * 1600 + static_cast<std::size_t>(x)], 0u)
                << "snow inside the panel at " << x << "," << y;
}

TEST_F(ScanTest, ColumnsOfShortLedges)
{
    window(1, 100, 100, 128, 200);  // too narrow a window: no ledge at all
    window(2, 100, 300, 142, 400);
    scan();
    ASSERT_EQ(ledges.size(), 1u);
    EXPECT_EQ(ledges[0].snow.size(), 6u);  // 42 pixels: six columns of 7

    resetWorld();
    scriptedDesktop.clear();
    window(3, 100, 50, 114, 400);      // 14 wide: filtered, hides nothing
    window(4, 150, 50, 1600, 400);     // hides [150, ...) of the one behind
    window(5, 121, 100, 1200, 500);    // visible [121, 150): 29 pixels
    scan();
    ASSERT_EQ(spansOf(5).size(), 1u);
    EXPECT_EQ(ledges.back().snow.size(), 5u);  // the last column covers 1 pixel
}

TEST_F(ScanTest, KeptLedgesKeepEverything)
{
    window(1, 100, 100, 800, 600);
    window(2, 900, 100, 1300, 600);
    scan();
    ledges[0].snow[3] = 7;
    ledges[0].actor.x = 333;
    ledges[1].snow[0] = 4;
    bool kind = ledges[1].actor.shoveller;

    scriptedDesktop[0].rect.bottom = 700;  // resized at the bottom only: kept
    scriptedDesktop.erase(scriptedDesktop.begin() + 1);
    window(3, 0, 400, 60, 500);          // a new window in front of nothing
    window(2, 900, 100, 1300, 600);      // same place, now third in the list
    scan();
    ASSERT_EQ(ledges.size(), 3u);
    EXPECT_EQ(ledges[0].snow[3], 7.0f);
    EXPECT_EQ(ledges[0].actor.x, 333.0f);
    EXPECT_EQ(ledges[0].rect.bottom, 700);
    EXPECT_EQ(ledges[2].window, 2u);
    EXPECT_EQ(ledges[2].snow[0], 4.0f);
    EXPECT_EQ(ledges[2].actor.shoveller, kind);  // a kept ledge keeps its actor's kind
    EXPECT_TRUE(flakes.empty());
}

TEST_F(ScanTest, MovedWindowSpillsItsSnow)
{
    window(1, 100, 100, 800, 600);
    scan();
    for (std::size_t i = 0; i < 10; ++i)
        ledges[0].snow[i] = i % 2 ? 1.5f : 2.0f;  // 1.5 gives nothing
    scriptedDesktop[0].rect = {110, 100, 810, 600};
    scan();
    ASSERT_EQ(ledges.size(), 1u);
    EXPECT_EQ(ledges[0].left, 110);
    EXPECT_EQ(ledges[0].snow[0], 0.0f);
    ASSERT_EQ(flakes.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(flakes[k].x, 100.0f + 14.0f * static_cast<float>(k));
        EXPECT_EQ(flakes[k].y, 101.0f);
        EXPECT_EQ(flakes[k].size, 2.4f);
        EXPECT_GE(flakes[k].vx, -22.0f);
        EXPECT_LT(flakes[k].vx, 22.0f);
        EXPECT_GE(flakes[k].vy, 55.0f);
        EXPECT_LT(flakes[k].vy, 105.0f);
    }
}

TEST_F(ScanTest, VanishedSnowStopsAtTheFlakeCap)
{
    window(1, 100, 100, 800, 600);
    scan();
    for (std::size_t i = 0; i < 10; ++i)
        ledges[0].snow[i] = 9;
    flakes.assign(849, Flake{0, 0, 0, 0, 1});
    scriptedDesktop.clear();
    scan();
    EXPECT_EQ(flakes.size(), 850u);
    EXPECT_TRUE(ledges.empty());
}

TEST_F(ScanTest, AbsurdRectanglesDoNotOverflow)
{
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    screen(1600, 900, -2000, 1000);
    window(1, lo, 1000, hi, hi).monitorTop = hi;
    window(2, lo, lo, hi, hi);
    window(3, hi - 10, 1100, hi, 1200);
    scan();
    ASSERT_EQ(ledges.size(), 1u);
    EXPECT_EQ(ledges[0].left, 0);
    EXPECT_EQ(ledges[0].right, 1600);
    EXPECT_EQ(ledges[0].rect.left, lo + 2000);
    EXPECT_EQ(ledges[0].rect.right, hi);
    EXPECT_EQ(ledges[0].surface, 1 << 30);  // the monitor's top is absurdly low: capped
    // Stepping and drawing there stay sound, with a plough throwing its load off the end.
    ledges[0].actor.wait = 0;
    ledges[0].actor.shoveller = false;
    ledges[0].actor.x = 1599;
    ledges[0].actor.load = 50;
    advance(0.05f);
    EXPECT_EQ(std::count_if(flakes.begin(), flakes.end(), [](const Flake& f) { return f.y >= 0x1p30f; }), 25);
    paint(0);
}

}  // namespace
