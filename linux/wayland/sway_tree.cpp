// What the tree holds, as measured on sway 1.7:
// - a node's `rect` is absolute, with borders but without its title bar; `deco_rect` (the
//   title bar) is relative to the parent, so the outer top is rect.y - deco_rect.height;
// - `visible` is false on another workspace, in the scratchpad and behind a full-screen
//   window; floating_nodes are listed bottom to top, above the tiled ones;
// - bars are no nodes: a bar shows as the workspace's rect shrinking inside its output's;
// - workspaces carry fullscreen_mode 1 whatever their windows do: only windows count.
#include "sway_tree.h"

#include <limits>

#include "json_fields.h"

namespace {

using nlohmann::json;

// The bars' records take ids sway never gives a node (its ids are small counters), one per
// output and edge.
constexpr WindowId barIdBase = WindowId{1} << 62;
constexpr const char* scratchOutput = "__i3";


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

// A box with area, inside the 32-bit screen space; anything else is skipped (sway reports
// 0x0 for a moment after a window moves between outputs).
bool toRect(const Box& b, Rect& rect)
{
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    if (b.width <= 0 || b.height <= 0 || b.x < low || b.y < low || b.x + b.width > high || b.y + b.height > high)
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
    if (rect.width <= 0 || rect.height <= 0)
        return false;
    if (box(node, "deco_rect", deco) && deco.height > 0 && deco.height < std::numeric_limits<std::int32_t>::max()) {
        rect.y -= deco.height;
        rect.height += deco.height;
    }
    info = WindowInfo{};
    if (!toRect(rect, info.rect))
        return false;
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
void addBars(std::int64_t outputId, const Box& output, const Box& workspace, Lists& lists)
{
    Box strips[2] = {{output.x, output.y, output.width, workspace.y - output.y},
                     {output.x, workspace.y + workspace.height, output.width,
                      output.y + output.height - (workspace.y + workspace.height)}};
    for (int edge = 0; edge < 2; ++edge) {
        WindowInfo bar;
        if (!toRect(strips[edge], bar.rect))
            continue;
        bar.id = barIdBase | static_cast<WindowId>(outputId) << 1 | static_cast<WindowId>(edge);
        bar.taskbar = true;
        bar.monitorTop = static_cast<std::int32_t>(output.y);
        lists.bars.push_back(bar);
    }
}

void readOutput(const json& output, std::int64_t ownPid, SwayView& view, Lists& lists)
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
        view.outputs.push_back(outputRect);
        place.hasMonitor = true;
        place.monitorTop = outputRect.top;
    }
    std::string current = jsonText(output, "current_workspace");
    for (const json& workspace : children(output, "nodes")) {
        if (jsonText(workspace, "type") != "workspace")
            continue;
        place.currentWorkspace = !place.scratchpad && jsonText(workspace, "name") == current;
        Box usable;
        if (place.currentWorkspace && box(workspace, "rect", usable))
            addBars(outputId, area, usable, lists);
        for (const json& node : children(workspace, "nodes"))
            collect(node, place, ownPid, false, lists.tiled, lists);
        const json& floating = children(workspace, "floating_nodes");
        for (auto it = floating.rbegin(); it != floating.rend(); ++it)  // listed bottom to top
            collect(*it, place, ownPid, false, lists.floating, lists);
    }
}

}  // namespace

bool readSwayTree(std::string_view answer, std::int64_t ownPid, SwayView& view, std::string& error)
{
    json root = json::parse(answer.begin(), answer.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object() || !jsonMember(root, "nodes")) {
        error = "sway's window tree did not parse";
        return false;
    }
    view = SwayView{};
    Lists lists;
    for (const json& output : children(root, "nodes"))
        if (jsonText(output, "type") == "output")
            readOutput(output, ownPid, view, lists);
    // Full-screen windows cover the bars; the bars (the top layer) cover the windows.
    for (std::vector<WindowInfo>* list : {&lists.fullScreen, &lists.bars, &lists.floating, &lists.tiled})
        view.windows.insert(view.windows.end(), list->begin(), list->end());
    view.activeFullScreen = lists.activeFullScreen;
    return true;
}
