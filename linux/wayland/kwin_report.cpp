// A report: {"windows":[...], "active": id, "currentDesktop": id},
// each window with KWin's own properties (kwin_windows.js), the top of its output
// (`screenTop`) and of the output's usable area below the panels at its top (`monitorTop`). KWin lists windows in no
// particular order; `stackingOrder` is the index from the bottom, and two windows have been
// seen sharing one for a moment.
#include "kwin_report.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "json_fields.h"

namespace {

using nlohmann::json;

// The window types that carry no snow and hide none: KWin's names for the same types as
// the X11 scan's, and its popups (menus and combo lists of Wayland clients, which KWin gives
// no type, and Plasma's applet popups).
constexpr const char* toolTypes[] = {
    "desktopWindow", "utility", "toolbar", "menu", "splash", "dropdownMenu", "popupMenu", "tooltip",
    "notification", "criticalNotification", "onScreenDisplay", "comboBox", "dndIcon", "popupWindow", "appletPopup",
};

// A finite number, rounded to a whole pixel (KWin's geometry is fractional on scaled outputs).
bool number(const json& object, const char* key, double& value)
{
    const json* m = jsonMember(object, key);
    if (m == nullptr || !m->is_number())
        return false;
    value = std::round(m->get<double>());
    return std::isfinite(value);
}

// A rectangle with area inside the 32-bit screen space.
bool rectangle(const json& object, Rect& rect)
{
    double x, y, w, h;
    if (!number(object, "x", x) || !number(object, "y", y) || !number(object, "width", w) ||
        !number(object, "height", h) || w <= 0 || h <= 0)
        return false;
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    if (x < low || y < low || x + w > high || y + h > high)
        return false;
    rect = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(x + w),
            static_cast<std::int32_t>(y + h)};
    return true;
}

bool onDesktop(const json& window, const std::string& current)
{
    if (jsonFlag(window, "onAllDesktops"))
        return true;
    const json* desktops = jsonMember(window, "desktops");
    if (desktops == nullptr || !desktops->is_array() || desktops->empty())
        return true;  // none named: the current one, as on X11
    return std::any_of(desktops->begin(), desktops->end(),
                       [&](const json& d) { return d.is_string() && d.get<std::string>() == current; });
}

struct Stacked {
    double order;
    WindowInfo info;
};

}  // namespace

WindowId kwinWindowId(std::string_view internalId)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (unsigned char c : internalId) {
        hash ^= c;
        hash *= 0x100000001b3u;
    }
    hash &= ~(std::uint64_t{1} << 63);
    return hash != 0 ? hash : 1;
}

bool readKWinReport(std::string_view answer, std::int64_t ownPid, KWinView& view, std::string& error)
{
    json report = json::parse(answer.begin(), answer.end(), nullptr, false);
    const json* windows = jsonMember(report, "windows");
    if (report.is_discarded() || windows == nullptr || !windows->is_array()) {
        error = "KWin's window report did not parse";
        return false;
    }
    view = KWinView{};
    std::string current = jsonText(report, "currentDesktop");
    std::string active = jsonText(report, "active");
    std::vector<Stacked> stacked;
    for (const json& window : *windows) {
        std::string id = jsonText(window, "id");
        Stacked s{0, WindowInfo{}};
        WindowInfo& info = s.info;
        if (id.empty() || !rectangle(window, info.rect))
            continue;
        info.id = kwinWindowId(id);
        double pid = 0, top = 0;
        info.self = number(window, "pid", pid) && pid == static_cast<double>(ownPid);
        info.minimised = jsonFlag(window, "minimized");
        info.cloaked = !onDesktop(window, current);
        info.taskbar = jsonFlag(window, "dock");
        info.auxiliary = jsonFlag(window, "skipTaskbar") || (jsonFlag(window, "dialog") && jsonFlag(window, "transient")) ||
                                std::any_of(std::begin(toolTypes), std::end(toolTypes),
                                            [&](const char* type) { return jsonFlag(window, type); });
        info.hasMonitor = number(window, "monitorTop", top) && top >= std::numeric_limits<std::int32_t>::min() &&
                          top <= std::numeric_limits<std::int32_t>::max();
        info.monitorTop = info.hasMonitor ? static_cast<std::int32_t>(top) : 0;
        double screenTop = 0;
        info.panelAtTop = info.taskbar && number(window, "screenTop", screenTop) && info.rect.top == screenTop;
        if (!number(window, "stackingOrder", s.order))
            s.order = -1;  // unknown: at the bottom
        if (!active.empty() && id == active && jsonFlag(window, "fullScreen"))
            view.activeFullScreen = true;
        stacked.push_back(std::move(s));
    }
    std::stable_sort(stacked.begin(), stacked.end(),
                     [](const Stacked& a, const Stacked& b) { return a.order > b.order; });
    for (Stacked& s : stacked)
        view.windows.push_back(std::move(s.info));
    return true;
}
