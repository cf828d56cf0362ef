// What a frame changed on screen: the canvas compared with the pixels last presented, inside
// the areas the frame may have touched, merged into few rectangles. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world.h"

// What one request costs the X server and the compositor, in pixels copied: a put per flake
// costs more than the whole canvas at 1080p, so nearby changes are sent together.
inline constexpr std::int64_t requestPrice = 2048;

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

struct ChangeFinder {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t, LargePages<std::uint32_t>> shown;  // what the screen shows now
    std::vector<Rect> cells;           // per 32 x 32 cell: the box of changed pixels, empty if none
    std::vector<std::size_t> dirty;    // cells with a box
};

// A canvas of this size whose screen shows nothing yet (every word 0, as a new window).
void resetChanges(ChangeFinder& finder, std::int32_t width, std::int32_t height);

// Compares `canvas` with what is shown inside the areas, takes the differences as shown, and
// fills `boxes` with rectangles covering every changed pixel, chosen so that their pixels
// plus requestPrice per rectangle cost least; one rectangle over all when that is cheaper.
// Empty when nothing changed.
void findChanges(ChangeFinder& finder, const std::uint32_t* canvas, const Rect* areas, std::size_t count,
                 std::vector<Rect>& boxes);

// The compositor repaints each rectangle of the damaged region once per window under it, and
// the region splits boxes wherever another box starts or ends beside them: boxes that share
// their rows stay whole. Rows are shared in bands of this many.
inline constexpr std::int32_t bandHeight = 8;

// Grows each box to whole bands (the last band ends at `height`) and joins boxes with the
// same rows that touch or whose gap costs no more than a request.
void alignToBands(std::vector<Rect>& boxes, std::int32_t height);

// The screen now shows the whole canvas.
void showWhole(ChangeFinder& finder, const std::uint32_t* canvas);
