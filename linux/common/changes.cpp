#include "changes.h"

#include <algorithm>
#include <new>

#include <sys/mman.h>

namespace {

// Most areas are a flake's few rows, each on a line of the shown copy that no other work
// brings into the cache: those of the areas a few places ahead are fetched meanwhile.
constexpr std::size_t lookAhead = 16;

std::int32_t rowsOf(const ChangeFinder& f, std::int32_t band)
{
    return std::min(bandHeight, f.height - band * bandHeight);
}

// Two spans of a band go as one rectangle when the columns between them cost no more than a
// rectangle of their own.
bool worthJoining(const ChangeFinder& f, std::int32_t band, const Span& a, const Span& b)
{
    std::int64_t gap = std::max(b.x0 - a.x1, a.x0 - b.x1);
    return gap * rowsOf(f, band) <= f.price;
}

// A shape's rows come one after the other, so a run usually joins the band's last span.
void note(ChangeFinder& f, std::int32_t band, Span run)
{
    std::vector<Span>& spans = f.bands[static_cast<std::size_t>(band)];
    if (spans.empty()) {
        f.touched.push_back(band);
    } else if (worthJoining(f, band, spans.back(), run)) {
        spans.back() = {std::min(spans.back().x0, run.x0), std::max(spans.back().x1, run.x1)};
        return;
    }
    spans.push_back(run);
}

// Compares one row from x0 to x1 in pieces of 32 words, taking over what differs and noting
// each piece's changed words in its band: the gap within a piece never costs a rectangle, and
// one mask per piece leaves one branch where a word-by-word search mispredicts at every run.
void compareRow(ChangeFinder& f, const std::uint32_t* canvas, std::int32_t y, std::int32_t x0, std::int32_t x1)
{
    static_assert(32 * bandHeight <= requestPrice);
    std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width);
    const std::uint32_t* now = canvas + row;
    std::uint32_t* was = f.shown.data() + row;
    for (std::int32_t start = x0; start < x1; start += 32) {
        std::int32_t n = std::min(32, x1 - start);
        std::uint32_t differ = 0;
        for (std::int32_t k = 0; k < n; ++k)
            differ |= std::uint32_t{now[start + k] != was[start + k]} << k;
        if (differ == 0)
            continue;
        std::int32_t first = start + __builtin_ctz(differ), last = start + 31 - __builtin_clz(differ);
        std::copy(now + first, now + last + 1, was + first);
        note(f, y / bandHeight, {first, last + 1});
    }
}

// Each touched band's spans in order, joined where that is cheaper, as boxes of the band's
// rows, top to bottom; the bands are left empty.
void takeBands(ChangeFinder& f, std::vector<Rect>& boxes)
{
    std::sort(f.touched.begin(), f.touched.end());
    for (std::int32_t band : f.touched) {
        std::vector<Span>& spans = f.bands[static_cast<std::size_t>(band)];
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
        Span box = spans[0];
        std::int32_t top = band * bandHeight, bottom = top + rowsOf(f, band);
        for (std::size_t i = 1; i < spans.size(); ++i) {
            if (worthJoining(f, band, box, spans[i])) {
                box.x1 = std::max(box.x1, spans[i].x1);
            } else {
                boxes.push_back({box.x0, top, box.x1, bottom});
                box = spans[i];
            }
        }
        boxes.push_back({box.x0, top, box.x1, bottom});
        spans.clear();
    }
    f.touched.clear();
}

Rect clippedTo(const ChangeFinder& f, const Rect& r)
{
    return Rect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, f.width), std::min(r.bottom, f.height)};
}

// The bands' boxes, or one rectangle over all when that costs less.
void takeBoxes(ChangeFinder& f, std::vector<Rect>& boxes)
{
    takeBands(f, boxes);
    std::int64_t cost = 0;
    for (const Rect& box : boxes)
        cost += f.price + area(box);
    Rect whole{0, 0, f.width, f.height};
    if (!boxes.empty() && f.price + area(whole) <= cost)
        boxes.assign(1, whole);
}

constexpr std::size_t largePage = std::size_t{2} << 20;

std::size_t roundedUp(std::size_t bytes)
{
    return (bytes + largePage - 1) / largePage * largePage;
}

}  // namespace

template <typename T>
T* LargePages<T>::allocate(std::size_t n)
{
    void* p = mmap(nullptr, roundedUp(n * sizeof(T)), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    madvise(p, roundedUp(n * sizeof(T)), MADV_HUGEPAGE);  // a hint; small pages work too
    return static_cast<T*>(p);
}

template <typename T>
void LargePages<T>::deallocate(T* p, std::size_t n)
{
    munmap(p, roundedUp(n * sizeof(T)));
}

template struct LargePages<std::uint32_t>;

void resetChanges(ChangeFinder& f, std::int32_t width, std::int32_t height)
{
    resetJoins(f, width, height);
    f.shown.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

void resetJoins(ChangeFinder& f, std::int32_t width, std::int32_t height)
{
    f.width = width;
    f.height = height;
    f.shown = {};
    f.bands.assign(static_cast<std::size_t>((height + bandHeight - 1) / bandHeight), {});
    f.touched.clear();
}

void findChanges(ChangeFinder& f, const std::uint32_t* canvas, const Rect* areas, std::size_t count,
                 std::vector<Rect>& boxes)
{
    boxes.clear();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + lookAhead < count) {
            Rect ahead = clippedTo(f, areas[i + lookAhead]);
            for (std::int32_t y = ahead.top; y < ahead.bottom && ahead.left < ahead.right; ++y)
                __builtin_prefetch(f.shown.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width) +
                                   static_cast<std::size_t>(ahead.left));
        }
        Rect r = clippedTo(f, areas[i]);
        for (std::int32_t y = r.top; y < r.bottom && r.left < r.right; ++y)
            compareRow(f, canvas, y, r.left, r.right);
    }
    takeBoxes(f, boxes);
}

void joinAreas(ChangeFinder& f, const Rect* areas, std::size_t count, std::vector<Rect>& boxes)
{
    boxes.clear();
    for (std::size_t i = 0; i < count; ++i) {
        Rect r = clippedTo(f, areas[i]);
        if (r.left >= r.right || r.top >= r.bottom)
            continue;
        for (std::int32_t band = r.top / bandHeight; band <= (r.bottom - 1) / bandHeight; ++band)
            note(f, band, {r.left, r.right});
    }
    takeBoxes(f, boxes);
}

void showWhole(ChangeFinder& f, const std::uint32_t* canvas)
{
    std::copy(canvas, canvas + f.shown.size(), f.shown.begin());
}

void frameAreas(ChangeFinder& finder, PresentedCopy& copy, const std::uint32_t* canvas, std::int32_t width,
                std::int32_t height, const Rect* areas, std::size_t count, bool search, bool everyPixel,
                std::vector<Rect>& boxes)
{
    if (everyPixel || copy.sendAll || (search && copy.stale)) {
        boxes.assign(1, Rect{0, 0, width, height});
        if (!everyPixel)
            showWhole(finder, canvas);
        copy.sendAll = copy.stale = false;
    } else if (search) {
        findChanges(finder, canvas, areas, count, boxes);
    } else {
        joinAreas(finder, areas, count, boxes);
        copy.stale = true;
    }
}
