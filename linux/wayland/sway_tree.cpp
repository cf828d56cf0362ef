// What the tree holds, as measured on sway 1.7:
// - a node's `rect` is absolute, with borders but without its title bar; `deco_rect` (the
//   title bar) is relative to the parent, so the outer top is rect.y - deco_rect.height;
// - `visible` is false on another workspace, in the scratchpad and behind a full-screen
//   window; floating_nodes are listed bottom to top, above the tiled ones;
// - bars are no nodes: a bar shows as the workspace's rect shrinking inside its output's;
// - workspaces carry fullscreen_mode 1 whatever their windows do: only windows count.
#include "sway_tree.h"

#include <algorithm>
#include <limits>

#include "json_fields.h"

namespace {

using nlohmann::json;

// The bars' records take ids sway never gives a node (its ids are small counters), one per
// output and edge.
constexpr WindowId barIdBase = WindowId{1} << 62;
constexpr const char* scratchOutput = "__i3";
// Levels of the text's nesting: a container takes two (its object and its list of nodes), and
// sway's trees go a few dozen deep at most.
constexpr int deepestTree = 256;


bool integer(const json& object, const char* key, std::int64_t& value)
{
    const json* m = jsonMember(object, key);
    if (m == nullptr || !m->is_number_integer())
        return false;
    if (m->is_number_unsigned() && m->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return false;
    value = m->get<std::int64_t>();
    return true;
}



const json& children(const json& object, const char* key)
{
    static const json none = json::array();
    const json* m = jsonMember(object, key);
    return m != nullptr && m->is_array() ? *m : none;
}

// A rectangle in 64 bits, so that sums of absurd answers cannot overflow.
struct Box {
    std::int64_t x = 0, y = 0, width = 0, height = 0;
};

bool box(const json& node, const char* key, Box& b)
{
    const json* m = jsonMember(node, key);
    return m != nullptr && integer(*m, "x", b.x) && integer(*m, "y", b.y) && integer(*m, "width", b.width) &&
           integer(*m, "height", b.height);
}

constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();

// A span with length inside the 32-bit screen space, checked without a sum that could overflow.
bool spans(std::int64_t start, std::int64_t length)
{
    return start >= lowest && start <= highest && length > 0 && length <= highest - start;
}

// A box with area, inside the 32-bit screen space; anything else is skipped (sway reports
// 0x0 for a moment after a window moves between outputs).
bool toRect(const Box& b, Rect& rect)
{
    if (!spans(b.x, b.width) || !spans(b.y, b.height))
        return false;
    rect = {static_cast<std::int32_t>(b.x), static_cast<std::int32_t>(b.y), static_cast<std::int32_t>(b.x + b.width),
            static_cast<std::int32_t>(b.y + b.height)};
    return true;
}

struct Place {
    bool currentWorkspace = false;
    bool scratchpad = false;
    bool hasMonitor = false;
    std::int32_t monitorTop = 0;
};

struct Lists {
    std::vector<WindowInfo> fullScreen, bars, floating, tiled;
    bool activeFullScreen = false;
};

// A window's record from its leaf node; false when the node cannot be one.
bool leafRecord(const json& node, const Place& place, std::int64_t ownPid, WindowInfo& info)
{
    std::int64_t id = 0, pid = 0;
    Box rect, deco;
    if (!integer(node, "id", id) || id <= 0 || !box(node, "rect", rect))
        return false;
    info = WindowInfo{};
    if (!toRect(rect, info.rect))
        return false;
    // The title bar above the rect; one that would reach past the screen space is left out.
    if (box(node, "deco_rect", deco) && deco.height > 0 && deco.height <= info.rect.top - lowest)
        info.rect.top = static_cast<std::int32_t>(info.rect.top - deco.height);
    info.id = static_cast<WindowId>(id);
    info.visible = jsonFlag(node, "visible");
    info.cloaked = !place.currentWorkspace && !place.scratchpad;
    info.self = integer(node, "pid", pid) && pid == ownPid;
    info.hasMonitor = place.hasMonitor;
    info.monitorTop = place.monitorTop;
    return true;
}

// The windows under a node, in the tree's order; a container made full screen takes its
// windows along.
void collect(const json& node, const Place& place, std::int64_t ownPid, bool fullScreen,
             std::vector<WindowInfo>& normal, Lists& lists)
{
    std::int64_t mode = 0;
    fullScreen = fullScreen || (integer(node, "fullscreen_mode", mode) && mode != 0);
    const json& kids = children(node, "nodes");
    if (!kids.empty()) {
        for (const json& kid : kids)
            collect(kid, place, ownPid, fullScreen, normal, lists);
        return;
    }
    WindowInfo info;
    if (!leafRecord(node, place, ownPid, info))
        return;
    if (fullScreen && jsonFlag(node, "focused"))
        lists.activeFullScreen = true;
    (fullScreen ? lists.fullScreen : normal).push_back(info);
}

// The strips of the output that its current workspace leaves out: a bar's, above or below.
// A bar at the top shows its content where snow would lie: it carries none, and the snow
// of the windows below it keeps under it (monitorTop). Returns the top of what is left.
std::int32_t addBars(std::int64_t outputId, const Rect& output, const Box& workspace, Lists& lists)
{
    Rect usable;
    if (!toRect(workspace, usable))
        return output.top;
    // Clipped to the output, in 64 bits from 32-bit ends: no sum here can overflow.
    std::int64_t upper = std::clamp<std::int64_t>(usable.top, output.top, output.bottom);
    std::int64_t lower = std::clamp<std::int64_t>(usable.bottom, upper, output.bottom);
    std::int64_t width = std::int64_t{output.right} - output.left;
    Box strips[2] = {{output.left, output.top, width, upper - output.top},
                     {output.left, lower, width, output.bottom - lower}};
    for (int edge = 0; edge < 2; ++edge) {
        WindowInfo bar;
        if (!toRect(strips[edge], bar.rect))
            continue;
        bar.id = barIdBase | static_cast<WindowId>(outputId) << 1 | static_cast<WindowId>(edge);
        bar.taskbar = true;
        bar.panelAtTop = edge == 0;
        bar.monitorTop = static_cast<std::int32_t>(upper);
        lists.bars.push_back(bar);
    }
    return static_cast<std::int32_t>(upper);
}

void readOutput(const json& output, std::int64_t ownPid, Lists& lists)
{
    Box area;
    std::int64_t outputId = 0;
    if (!box(output, "rect", area) || !integer(output, "id", outputId) || outputId <= 0 ||
        outputId >= std::int64_t(barIdBase >> 1))
        return;
    Place place;
    place.scratchpad = jsonText(output, "name") == scratchOutput;
    Rect outputRect;
    if (!place.scratchpad) {
        if (const json* active = jsonMember(output, "active"); active != nullptr && active->is_boolean() && !*active)
            return;
        if (!toRect(area, outputRect))
            return;
        place.hasMonitor = true;
        place.monitorTop = outputRect.top;
    }
    std::string current = jsonText(output, "current_workspace");
    auto isCurrent = [&](const json& workspace) {
        return !place.scratchpad && jsonText(workspace, "type") == "workspace" && jsonText(workspace, "name") == current;
    };
    // The current workspace's bars first: every window on the output keeps its snow below them.
    const json& workspaces = children(output, "nodes");
    for (const json& workspace : workspaces) {
        Box usable;
        if (isCurrent(workspace) && box(workspace, "rect", usable)) {
            place.monitorTop = addBars(outputId, outputRect, usable, lists);
            break;
        }
    }
    for (const json& workspace : workspaces) {
        if (jsonText(workspace, "type") != "workspace")
            continue;
        place.currentWorkspace = isCurrent(workspace);
        for (const json& node : children(workspace, "nodes"))
            collect(node, place, ownPid, false, lists.tiled, lists);
        const json& floating = children(workspace, "floating_nodes");
        for (auto it = floating.rbegin(); it != floating.rend(); ++it)  // listed bottom to top
            collect(*it, place, ownPid, false, lists.floating, lists);
    }
}

// Whether the text's arrays and objects nest at most `limit` deep (strings skipped).
bool nestsWithin(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

}  // namespace

bool readSwayTree(std::string_view answer, std::int64_t ownPid, SwayView& view, std::string& error)
{
    // The parser holds a stack entry for every level it is inside and the walk above recurses:
    // a tree nested past anything sway makes is refused before either.
    if (!nestsWithin(answer, deepestTree)) {
        error = "sway's window tree nests deeper than " + std::to_string(deepestTree) + " levels";
        return false;
    }
    json root = json::parse(answer.begin(), answer.end(), nullptr, false);
    const json* outputs = root.is_discarded() ? nullptr : jsonMember(root, "nodes");
    if (outputs == nullptr || !outputs->is_array()) {
        error = root.is_discarded() ? "sway's window tree did not parse" : "sway's window tree lists no outputs";
        return false;
    }
    view = SwayView{};
    Lists lists;
    for (const json& output : *outputs)
        if (jsonText(output, "type") == "output")
            readOutput(output, ownPid, lists);
    // Full-screen windows cover the bars; the bars (the top layer) cover the windows.
    for (std::vector<WindowInfo>* list : {&lists.fullScreen, &lists.bars, &lists.floating, &lists.tiled})
        view.windows.insert(view.windows.end(), list->begin(), list->end());
    view.activeFullScreen = lists.activeFullScreen;
    return true;
}
