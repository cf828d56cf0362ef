// The window scan: the desktop's visible top edges, cut where windows in front cover them,
// become the ledges. Ledges that stay where they were keep their snow and actors; the snow
// of the others falls as flakes.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "hosting.h"
#include "world.h"

namespace {

using std::int64_t;

struct Segment {
    std::int32_t start;
    std::int32_t end;  // exclusive
};

// Screen rectangles may sit anywhere in the 32-bit range, so canvas coordinates are worked
// out in 64 bits and stored saturated.
std::int32_t saturate(int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                         std::numeric_limits<std::int32_t>::max()));
}

// A snow line this far down is never seen. Capping it keeps the pixels that sprites reach
// around the line inside 32 bits, and the flakes thrown from it exactly convertible back.
constexpr int64_t lowestSurface = int64_t{1} << 30;

// The window filter: a window that fails any test neither gives a ledge nor hides one.
bool makeCandidate(const WindowInfo& window, Ledge& candidate)
{
    if (window.self || !window.visible || window.minimised)
        return false;
    if (!window.taskbar && (window.auxiliary || window.child))
        return false;
    if (window.cloaked || !window.hasRect)
        return false;

    int64_t left = int64_t{window.rect.left} - originX;
    int64_t top = int64_t{window.rect.top} - originY;
    int64_t right = int64_t{window.rect.right} - originX;
    int64_t bottom = int64_t{window.rect.bottom} - originY;
    if (right - left < 42 || top < 0 || bottom - top < 23 || top >= height || left >= width || right <= 0)
        return false;

    // A maximised window's top edge lies under the screen's top; its snow goes on the title bar.
    int64_t lowest = window.hasMonitor ? int64_t{window.monitorTop} - originY + 29 : 29;

    candidate = Ledge{};
    candidate.window = window.id;
    candidate.rect = {saturate(left), saturate(top), saturate(right), saturate(bottom)};
    candidate.left = saturate(std::max<int64_t>(left, 0));
    candidate.right = saturate(std::min<int64_t>(right, width));
    candidate.surface = saturate(std::min(std::max(top, lowest), lowestSurface));
    candidate.taskbar = window.taskbar;
    return true;
}

// Removes [cutLeft, cutRight) from every segment; the pieces keep their places in the list.
void cut(std::vector<Segment>& segments, std::vector<Segment>& scratch, std::int32_t cutLeft,
         std::int32_t cutRight)
{
    scratch.clear();
    for (Segment s : segments) {
        if (cutRight <= s.start || cutLeft >= s.end) {
            scratch.push_back(s);
            continue;
        }
        if (cutLeft > s.start)
            scratch.push_back({s.start, cutLeft});
        if (cutRight < s.end)
            scratch.push_back({cutRight, s.end});
    }
    segments.swap(scratch);
}

void spillVanished(const Ledge& ledge)
{
    for (std::size_t i = 0; i < ledge.snow.size(); ++i) {
        if (flakes.size() >= spawnCap)
            return;
        if (ledge.snow[i] > 1.5f) {
            Flake flake;
            flake.x = static_cast<float>(ledge.left + columnWidth * static_cast<std::int32_t>(i));
            flake.y = static_cast<float>(ledge.surface + 1);
            flake.vx = uniform(-22, 22);
            flake.vy = uniform(55, 105);
            flake.size = 2.4f;
            flakes.push_back(flake);
        }
    }
}

}  // namespace

void scanWindows()
{
    // Kept between scans so a steady desktop allocates nothing.
    static std::vector<WindowInfo> windows;
    static std::vector<Ledge> candidates;
    static std::vector<char> bare;  // per candidate: hides what lies behind it, carries no snow
    static std::vector<Segment> segments;
    static std::vector<Segment> scratch;
    static std::vector<Ledge> fresh;
    static std::vector<char> taken;

    windows.clear();
    if (windowSource)
        windowSource(windows);

    candidates.clear();
    bare.clear();
    Ledge candidate;
    for (const WindowInfo& window : windows)
        if (makeCandidate(window, candidate)) {
            candidates.push_back(std::move(candidate));
            bare.push_back(window.panelAtTop);
        }

    fresh.clear();
    taken.assign(ledges.size(), 0);
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const Ledge& C = candidates[c];
        if (bare[c])
            continue;
        segments.assign(1, Segment{C.left, C.right});
        for (std::size_t d = 0; d < c && !segments.empty(); ++d) {
            const Rect& D = candidates[d].rect;
            if (D.top <= C.rect.top && C.rect.top < D.bottom)
                cut(segments, scratch, D.left, D.right);
        }
        for (const Segment& s : segments) {
            if (int64_t{s.end} - s.start < 28)
                continue;
            std::size_t old = 0;
            while (old < ledges.size() &&
                   (taken[old] || ledges[old].window != C.window || ledges[old].left != s.start ||
                    ledges[old].right != s.end || ledges[old].rect.top != C.rect.top ||
                    ledges[old].surface != C.surface))
                ++old;
            if (old < ledges.size()) {
                taken[old] = 1;
                fresh.push_back(std::move(ledges[old]));
                fresh.back().rect = C.rect;
                continue;
            }
            Ledge ledge;
            ledge.window = C.window;
            ledge.rect = C.rect;
            ledge.left = s.start;
            ledge.right = s.end;
            ledge.surface = C.surface;
            ledge.taskbar = C.taskbar;
            ledge.snow.assign(static_cast<std::size_t>(columnsFor(s.end - s.start)), 0.0f);
            ledge.actor.x = static_cast<float>(s.start);
            ledge.actor.wait = uniform(6, 12);
            ledge.actor.shoveller = !C.taskbar && fresh.size() % 2 == 0;
            fresh.push_back(std::move(ledge));
        }
    }

    for (std::size_t old = 0; old < ledges.size(); ++old)
        if (!taken[old])
            spillVanished(ledges[old]);

    ledges.swap(fresh);
    fresh.clear();
}
