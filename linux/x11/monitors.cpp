/*
 * Asks RandR for the monitors, finds the usable top of each and matches rectangles to them. Until
 * watchScreenChanges succeeds, askMonitors sends nothing and monitorsReply gives an empty list.
 * reserveTops edits the list in place, and monitorOf returns a pointer into it, good only while
 * the vector lives unchanged.
 */
#include "monitors.h"

#include <algorithm>
#include <limits>

#include "connection.h"

std::uint8_t randrEvent = 0;

namespace {

bool randrReady = false;

std::int64_t overlap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1)
{
    // 0..100 and 80..200 share 20. Intervals apart would give a negative length; without the
    // clamp, two of them would multiply into a positive area. The 64-bit operands keep the
    // subtraction from overflowing.
    return std::max<std::int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

// Distance from one interval to another along one axis; 0 when they meet.
std::int64_t gap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1)
{
    if (a1 <= b0)
        return b0 - a1;
    if (b1 <= a0)
        return a0 - b1;
    return 0;
}

}  // namespace

bool watchScreenChanges()
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(x11.connection, &xcb_randr_id);
    if (!extension || !extension->present)
        return false;
    Reply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(x11.connection, xcb_randr_query_version(x11.connection, 1, 5), nullptr));
    // 1.4 is refused, 1.5 and any 2.x pass: the monitor requests came with 1.5.
    if (!version || (version->major_version == 1 && version->minor_version < 5))
        return false;
    randrEvent = extension->first_event;
    randrReady = true;
    xcb_randr_select_input(
        x11.connection, x11.screen->root,
        XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
    return true;
}

xcb_randr_get_monitors_cookie_t askMonitors()
{
    // A placeholder cookie for a request never sent; monitorsReply tests the same flag and does
    // not wait on it.
    if (!randrReady)
        return {0};
    return xcb_randr_get_monitors(x11.connection, x11.screen->root, 1);
}

std::vector<Monitor> monitorsReply(xcb_randr_get_monitors_cookie_t cookie)
{
    std::vector<Monitor> monitors;
    if (!randrReady)
        return monitors;
    Reply<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(x11.connection, cookie, nullptr));
    if (!reply)
        return monitors;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t& m = *it.data;
        if (m.width == 0 || m.height == 0)
            continue;
        // Right and bottom are exclusive: a monitor 1920 wide at x 1920 spans 1920..3840. The
        // usable top starts at the monitor's own edge until reserveTops lowers it.
        monitors.push_back({{m.x, m.y, m.x + m.width, m.y + m.height}, m.y});
    }
    return monitors;
}

void reserveTops(std::vector<Monitor>& monitors, const std::vector<TopStrut>& struts)
{
    // The deepest fitting reservation wins, in whatever order they come: bottoms 30 and 50 on a
    // monitor at top 0 give 50. For a monitor that starts at 1080, neither counts.
    for (Monitor& m : monitors)
        for (const TopStrut& s : struts)
            // A reservation that ends above the monitor is another monitor's, and one that
            // swallows the whole monitor is no panel's.
            if (s.first < m.rect.right && s.last >= m.rect.left && s.bottom > m.usableTop && s.bottom < m.rect.bottom)
                m.usableTop = static_cast<std::int32_t>(s.bottom);
}

const Monitor* monitorOf(const std::vector<Monitor>& monitors, const Rect& rect)
{
    const Monitor* best = nullptr;
    std::int64_t bestArea = 0;
    for (const Monitor& m : monitors) {
        std::int64_t area = overlap(rect.left, rect.right, m.rect.left, m.rect.right) *
                            overlap(rect.top, rect.bottom, m.rect.top, m.rect.bottom);
        // Strictly greater, so the earlier monitor wins a tie, and a rectangle that touches none,
        // or has no area, leaves best null for the distance search.
        if (area > bestArea) {
            best = &m;
            bestArea = area;
        }
    }
    if (best)
        return best;
    // Gaps reach 2^32 for a window at the far end of the coordinate space, and the sum of
    // their squares then overflows every integer type: measured in double instead.
    double nearest = std::numeric_limits<double>::infinity();
    for (const Monitor& m : monitors) {
        auto dx = static_cast<double>(gap(rect.left, rect.right, m.rect.left, m.rect.right));
        auto dy = static_cast<double>(gap(rect.top, rect.bottom, m.rect.top, m.rect.bottom));
        // The squared distance orders the monitors just as the root would: gaps of 30 and 40 give
        // 2500.
        double d = dx * dx + dy * dy;
        if (d < nearest) {
            best = &m;
            nearest = d;
        }
    }
    return best;
}
