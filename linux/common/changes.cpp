#include "changes.h"

#include <algorithm>
#include <new>

#include <sys/mman.h>

namespace {

constexpr std::int32_t cell = 32;

bool empty(const Rect& r)
{
    return r.left >= r.right;
}

std::int64_t area(const Rect& r)
{
    return std::int64_t{r.right - r.left} * (r.bottom - r.top);
}

Rect unite(const Rect& a, const Rect& b)
{
    if (empty(a))
        return b;
    if (empty(b))
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

void include(ChangeFinder& f, std::int32_t cx, std::int32_t y, std::int32_t x0, std::int32_t x1)
{
    std::size_t index = static_cast<std::size_t>(y / cell) * static_cast<std::size_t>((f.width + cell - 1) / cell) +
                        static_cast<std::size_t>(cx);
    Rect& box = f.cells[index];
    if (empty(box))
        f.dirty.push_back(index);
    box = unite(box, Rect{x0, y, x1, y + 1});
}

// Compares one row from x0 to x1 cell by cell, noting and taking over what differs. Most
// spans are a flake's few words, so a plain loop beats a call to memcmp.
void compareRow(ChangeFinder& f, const std::uint32_t* canvas, std::int32_t y, std::int32_t x0, std::int32_t x1)
{
    std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width);
    const std::uint32_t* now = canvas + row;
    std::uint32_t* was = f.shown.data() + row;
    for (std::int32_t start = x0; start < x1;) {
        std::int32_t end = std::min(x1, (start / cell + 1) * cell);
        std::int32_t first = start;
        while (first < end && now[first] == was[first])
            ++first;
        if (first < end) {
            std::int32_t last = end - 1;
            while (now[last] == was[last])
                --last;
            include(f, start / cell, y, first, last + 1);
            std::copy(now + first, now + last + 1, was + first);
        }
        start = end;
    }
}

// Cells [cx0, cx1) x [cy0, cy1): their boxes, either as the children chose them or merged
// into one when that costs less. Returns the cost of what it appended.
std::int64_t merge(const ChangeFinder& f, std::int32_t cx0, std::int32_t cy0, std::int32_t cx1, std::int32_t cy1,
                   std::vector<Rect>& boxes, Rect& bounds)
{
    std::int32_t columns = (f.width + cell - 1) / cell;
    if (cx1 - cx0 == 1 && cy1 - cy0 == 1) {
        bounds = f.cells[static_cast<std::size_t>(cy0) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(cx0)];
        if (empty(bounds))
            return 0;
        boxes.push_back(bounds);
        return requestPrice + area(bounds);
    }
    std::size_t start = boxes.size();
    Rect a{}, b{};
    std::int64_t split;
    if (cx1 - cx0 >= cy1 - cy0) {
        std::int32_t mid = (cx0 + cx1) / 2;
        split = merge(f, cx0, cy0, mid, cy1, boxes, a) + merge(f, mid, cy0, cx1, cy1, boxes, b);
    } else {
        std::int32_t mid = (cy0 + cy1) / 2;
        split = merge(f, cx0, cy0, cx1, mid, boxes, a) + merge(f, cx0, mid, cx1, cy1, boxes, b);
    }
    bounds = unite(a, b);
    if (boxes.size() - start <= 1)
        return split;
    std::int64_t joined = requestPrice + area(bounds);
    if (joined > split)
        return split;
    boxes.resize(start);
    boxes.push_back(bounds);
    return joined;
}

constexpr std::size_t largePage = std::size_t{2} << 20;

std::size_t roundedUp(std::size_t bytes)
{
    return (bytes + largePage - 1) / largePage * largePage;
}

// The tree joins boxes only within its own squares: a flake across a cell border stays two
// boxes, and boxes side by side in a band stay apart. One sweep from the top joins a box
// with a box above it or beside it whenever one request for both costs less.
void joinNeighbours(std::vector<Rect>& boxes)
{
    if (boxes.size() < 2)
        return;
    std::sort(boxes.begin(), boxes.end(),
              [](const Rect& a, const Rect& b) { return a.top < b.top || (a.top == b.top && a.left < b.left); });
    std::size_t kept = 0;
    std::size_t firstNear = 0;  // boxes before this one end too far up to be joined again
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        Rect box = boxes[i];
        while (firstNear < kept && boxes[firstNear].bottom < box.top - cell)
            ++firstNear;
        bool joined = false;
        for (std::size_t k = kept; k-- > firstNear;) {
            Rect both = unite(boxes[k], box);
            if (area(both) <= area(boxes[k]) + area(box) + requestPrice) {
                boxes[k] = both;
                joined = true;
                break;
            }
        }
        if (!joined)
            boxes[kept++] = box;
    }
    boxes.resize(kept);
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
    f.width = width;
    f.height = height;
    f.shown.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    f.cells.assign(static_cast<std::size_t>((width + cell - 1) / cell) * static_cast<std::size_t>((height + cell - 1) / cell),
                   Rect{});
    f.dirty.clear();
}

void findChanges(ChangeFinder& f, const std::uint32_t* canvas, const Rect* areas, std::size_t count,
                 std::vector<Rect>& boxes)
{
    boxes.clear();
    for (std::size_t i = 0; i < count; ++i) {
        std::int32_t x0 = std::max(areas[i].left, 0), x1 = std::min(areas[i].right, f.width);
        std::int32_t y0 = std::max(areas[i].top, 0), y1 = std::min(areas[i].bottom, f.height);
        for (std::int32_t y = y0; y < y1 && x0 < x1; ++y)
            compareRow(f, canvas, y, x0, x1);
    }
    if (f.dirty.empty())
        return;
    Rect bounds{};
    merge(f, 0, 0, (f.width + cell - 1) / cell, (f.height + cell - 1) / cell, boxes, bounds);
    joinNeighbours(boxes);
    for (std::size_t index : f.dirty)
        f.cells[index] = Rect{};
    f.dirty.clear();
}

void alignToBands(std::vector<Rect>& boxes, std::int32_t height)
{
    for (Rect& b : boxes) {
        b.top = b.top / bandHeight * bandHeight;
        b.bottom = std::min(height, (b.bottom + bandHeight - 1) / bandHeight * bandHeight);
    }
    std::sort(boxes.begin(), boxes.end(), [](const Rect& a, const Rect& b) {
        return a.top < b.top || (a.top == b.top && (a.bottom < b.bottom || (a.bottom == b.bottom && a.left < b.left)));
    });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Rect box = boxes[i];
        Rect* last = kept > 0 ? &boxes[kept - 1] : nullptr;
        if (last && last->top == box.top && last->bottom == box.bottom &&
            std::int64_t{box.left - last->right} * (box.bottom - box.top) <= requestPrice)
            last->right = std::max(last->right, box.right);
        else
            boxes[kept++] = box;
    }
    boxes.resize(kept);
}

void showWhole(ChangeFinder& f, const std::uint32_t* canvas)
{
    std::copy(canvas, canvas + f.shown.size(), f.shown.begin());
}
