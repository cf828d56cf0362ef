// What a frame changed on screen: the canvas compared with the pixels last presented, inside
// the areas the frame may have touched, merged into few rectangles. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rect.h"

// What one rectangle of the damaged region costs the X server and the compositor, in pixels
// copied (measured on Xvfb + picom: about 4 us a rectangle against 2 ns a pixel). The region
// cuts a box wherever another box beside it starts or ends, so every box found lies in one
// band of rows and counts once; a put per flake costs more than the whole canvas at 1080p, so
// nearby changes in a band are sent together.
inline constexpr std::int64_t requestPrice = 2048;
inline constexpr std::int32_t bandHeight = 8;

// What one area costs GNOME Shell beside its pixels, in pixels: the extension's calls for it,
// from JavaScript into the texture and the redraw (measured on gnome-shell 43 at 3840x2160:
// some 8 us an area against 0.7 ns a pixel uploaded).
inline constexpr std::int64_t shellAreaPrice = 12000;

// Memory in large pages where the system gives them: the search visits a few words on each of
// many rows, and with small pages nearly every row costs a page-table walk.
template <typename T>
struct LargePages {
    using value_type = T;
    LargePages() = default;
    template <typename U>
    LargePages(const LargePages<U>&) {}
    T* allocate(std::size_t n);
    void deallocate(T* p, std::size_t n);
    bool operator==(const LargePages&) const { return true; }
    bool operator!=(const LargePages&) const { return false; }
};

// Where one band of rows changed, from x0 to x1 (exclusive).
struct Span {
    std::int32_t x0, x1;
};

struct ChangeFinder {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int64_t price = requestPrice;  // a rectangle's cost on this screen in pixels; at least requestPrice
    std::vector<std::uint32_t, LargePages<std::uint32_t>> shown;  // what the screen shows now
    std::vector<std::vector<Span>> bands;  // per band of rows: the changed spans found so far
    std::vector<std::int32_t> touched;     // bands with a span
};

// A canvas of this size whose screen shows nothing yet (every word 0, as a new window).
void resetChanges(ChangeFinder& finder, std::int32_t width, std::int32_t height);

// A canvas of this size whose areas are only ever joined (joinAreas): no copy of the screen.
void resetJoins(ChangeFinder& finder, std::int32_t width, std::int32_t height);

// Compares `canvas` with what is shown inside the areas, takes the differences as shown, and
// fills `boxes` with rectangles covering every changed pixel: each one band tall, those in a
// band joined where the gap costs less than a rectangle, so that their pixels plus the
// finder's price per rectangle cost least; one rectangle over all when that is cheaper. Empty
// when nothing changed.
void findChanges(ChangeFinder& finder, const std::uint32_t* canvas, const Rect* areas, std::size_t count,
                 std::vector<Rect>& boxes);

// The areas as they stand, joined as findChanges joins what it finds, without comparing: for
// frames where everything drawn moves (no settled snow, nothing redrawn in place), so that a
// search would find it all. The shown copy is left as it was: findChanges may follow only
// after a showWhole.
void joinAreas(ChangeFinder& finder, const Rect* areas, std::size_t count, std::vector<Rect>& boxes);

// The screen now shows the whole canvas.
void showWhole(ChangeFinder& finder, const std::uint32_t* canvas);

// Beside the finder, what the screen's copy needs: whether the next frame goes whole (a new
// canvas, or one the host rewrote), and whether frames went out without the search, which
// leaves the copy behind.
struct PresentedCopy {
    bool sendAll = true;
    bool stale = false;
};

// The rectangles a frame presents: the whole width x height canvas when it must go whole (with
// `everyPixel`, the measurement switch, always, and no copy kept), or when the search resumes
// after frames that went without it; else what findChanges finds or, with `search` false (no
// ledge: all that a frame draws moves, and a search would only find all of it again), the
// areas joined as they stand.
void frameAreas(ChangeFinder& finder, PresentedCopy& copy, const std::uint32_t* canvas, std::int32_t width,
                std::int32_t height, const Rect* areas, std::size_t count, bool search, bool everyPixel,
                std::vector<Rect>& boxes);
