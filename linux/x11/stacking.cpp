/*
 * Keeps the overlay above ordinary windows yet beneath menus, tooltips and windows that cover a
 * whole monitor. watchStacking() selects the root's events and records what is already there;
 * stackingEvent() then updates those records and sets raiseWanted, so that raiseIfWanted() can
 * answer a batch of events with a single restack. raiseOverlay() picks the place from the records
 * through lowestAbove(). The same events keep activeFullScreen current. The overlay window must
 * exist before watchStacking(), because its id is what keeps it out of the records.
 */
#include "stacking.h"

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

#include <xcb/screensaver.h>

#include "connection.h"
#include "monitors.h"
#include "overlay_window.h"

bool activeFullScreen = false;

namespace {

constexpr std::uint64_t climbWindow = 1000;  // ms
// The third climb inside climbWindow ends the contest. Climbs at 0, 400 and 900 ms leave the
// window on top; at 0, 400 and 1000 ms the first has expired, two remain, and the overlay is
// raised again.
constexpr std::size_t climbsAllowed = 3;

struct Unmanaged {
    Rect rect;
    bool mapped = false;
};

std::map<xcb_window_t, Unmanaged> overrides;  // the root's override-redirect children
std::vector<xcb_window_t> transientUi;        // mapped root children showing menus, tooltips and the like
// Times of each window's recent climbs, oldest first.
std::map<xcb_window_t, std::deque<std::uint64_t>> climbs;
// Windows that won the contest: their climbs no longer ask for a raise, until forget() drops them.
// A raise wanted for another reason still goes over them.
std::vector<xcb_window_t> leftOnTop;
std::vector<Monitor> monitors;

bool raiseWanted = false;
bool saverOn = false;
// 0 while the server lacks the extension; extension events are numbered from 64, so 0 cannot be a
// real base.
std::uint8_t saverEvent = 0;
xcb_window_t activeWindow = XCB_NONE;

bool coversMonitor(const Rect& r)
{
    // The whole screen is tested as well, so a full cover is recognised even with an empty monitor
    // list.
    Rect whole{0, 0, x11.screen->width_in_pixels, x11.screen->height_in_pixels};
    auto covers = [&r](const Rect& m) {
        return r.left <= m.left && r.top <= m.top && r.right >= m.right && r.bottom >= m.bottom;
    };
    return covers(whole) || std::any_of(monitors.begin(), monitors.end(), [&](const Monitor& m) { return covers(m.rect); });
}

// Transient UI shows above the snow: popup and dropdown menus, tooltips, notifications,
// combo lists and drag icons. The first window type the list names decides.
bool transientType(const std::vector<std::uint32_t>& types)
{
    const xcb_atom_t transient[] = {
        x11.ewmh._NET_WM_WINDOW_TYPE_DROPDOWN_MENU, x11.ewmh._NET_WM_WINDOW_TYPE_POPUP_MENU,
        x11.ewmh._NET_WM_WINDOW_TYPE_TOOLTIP,       x11.ewmh._NET_WM_WINDOW_TYPE_NOTIFICATION,
        x11.ewmh._NET_WM_WINDOW_TYPE_COMBO,         x11.ewmh._NET_WM_WINDOW_TYPE_DND,
    };
    // Plain MENU counts as ordinary here, unlike DROPDOWN_MENU and POPUP_MENU above.
    const xcb_atom_t others[] = {
        x11.ewmh._NET_WM_WINDOW_TYPE_NORMAL,  x11.ewmh._NET_WM_WINDOW_TYPE_DIALOG,
        x11.ewmh._NET_WM_WINDOW_TYPE_DOCK,    x11.ewmh._NET_WM_WINDOW_TYPE_DESKTOP,
        x11.ewmh._NET_WM_WINDOW_TYPE_UTILITY, x11.ewmh._NET_WM_WINDOW_TYPE_TOOLBAR,
        x11.ewmh._NET_WM_WINDOW_TYPE_MENU,    x11.ewmh._NET_WM_WINDOW_TYPE_SPLASH,
    };
    // A type in neither list is skipped: an unknown atom followed by TOOLTIP still gives true,
    // while NORMAL followed by TOOLTIP gives false.
    for (std::uint32_t type : types) {
        if (std::find(std::begin(transient), std::end(transient), type) != std::end(transient))
            return true;
        if (std::find(std::begin(others), std::end(others), type) != std::end(others))
            return false;
    }
    return false;
}

// A root child's own type, or for a window manager's frame the type of the client in it.
bool showsTransientUi(xcb_window_t window)
{
    // Both requests go out before either reply is awaited, which costs one round trip instead of
    // two.
    xcb_get_property_cookie_t own = askProperty(window, x11.ewmh._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM);
    xcb_query_tree_cookie_t treeCookie = xcb_query_tree(x11.connection, window);
    std::vector<std::uint32_t> types;
    bool typed = cardinals(own, XCB_ATOM_ATOM, 0, types);
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x11.connection, treeCookie, nullptr));
    // A type on the window itself settles it; the children are asked only when it has none.
    if (typed || !tree)
        return typed && transientType(types);
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    std::vector<xcb_get_property_cookie_t> cookies;
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        cookies.push_back(askProperty(children[i], x11.ewmh._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM));
    bool shows = false;
    // cardinals() comes first in the condition so that every cookie's reply is collected, even
    // after the first typed child has decided.
    for (xcb_get_property_cookie_t cookie : cookies)
        if (cardinals(cookie, XCB_ATOM_ATOM, 0, types) && !typed) {
            typed = true;
            shows = transientType(types);
        }
    return shows;
}

// The lowest of the windows the overlay stays under: mapped override-redirect windows over
// a whole monitor (screen lockers, most likely) and transient UI. Only asks the server for
// the stacking order when there are several.
xcb_window_t lowestAbove()
{
    // transientUi needs no mapped test: the unmap event takes a window out of it.
    std::vector<xcb_window_t> covering = transientUi;
    for (const auto& [window, w] : overrides)
        if (w.mapped && coversMonitor(w.rect))
            covering.push_back(window);
    if (covering.size() < 2)
        return covering.empty() ? XCB_NONE : covering[0];
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(x11.connection, xcb_query_tree(x11.connection, x11.screen->root), nullptr));
    if (!tree)
        return covering[0];
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const xcb_window_t* end = children + xcb_query_tree_children_length(tree.get());
    // The server lists children from bottom to top, so the first match is the lowest. With
    // children app, menu, locker and both menu and locker in covering, the result is menu.
    const xcb_window_t* lowest = std::find_first_of(children, end, covering.begin(), covering.end());
    return lowest != end ? *lowest : covering[0];
}

// Only root children seen created, reparented to the root or in the first tree are kept:
// the compositor's overlay window is reported mapped over the screen but is no root child,
// and the overlay itself is never its own locker.
void note(xcb_window_t window, bool override, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
          bool known)
{
    if (!override) {
        overrides.erase(window);
        return;
    }
    // known is false for configure events, which may only update a window already kept.
    if (window == overlayWindow || (!known && !overrides.count(window)))
        return;
    // Only the rectangle is written, so the mapped flag of a window already kept survives a move
    // or resize.
    overrides[window].rect = {x, y, x + w, y + h};
}

// A window got above the overlay.
void climbed(xcb_window_t window, std::uint64_t now)
{
    // Restacking the overlay produces an event for the overlay itself; without this test each
    // raise could ask for the next.
    if (window == overlayWindow || std::find(leftOnTop.begin(), leftOnTop.end(), window) != leftOnTop.end())
        return;
    auto it = overrides.find(window);
    // The overlay belongs beneath these windows, so their rise is no reason to raise it. Callers
    // run note() first, since this reads the rectangle it stores.
    if ((it != overrides.end() && coversMonitor(it->second.rect)) ||
        std::find(transientUi.begin(), transientUi.end(), window) != transientUi.end())
        return;
    std::deque<std::uint64_t>& times = climbs[window];
    times.push_back(now);
    // now must not run backwards: the unsigned difference would wrap to a huge value and discard
    // the history.
    while (!times.empty() && now - times.front() >= climbWindow)
        times.pop_front();
    if (times.size() >= climbsAllowed) {
        leftOnTop.push_back(window);
        climbs.erase(window);
        return;
    }
    raiseWanted = true;
}

// Transient UI that goes away lets the overlay climb back over what was opened meanwhile.
void dropTransientUi(xcb_window_t window)
{
    auto end = std::remove(transientUi.begin(), transientUi.end(), window);
    // A raise that is already wanted stays wanted, even when the window was not in the list.
    raiseWanted = raiseWanted || end != transientUi.end();
    transientUi.erase(end, transientUi.end());
}

// Clears every record of a window that was destroyed or left the root. The server may hand its id
// to a later window, which must not inherit an old verdict.
void forget(xcb_window_t window)
{
    dropTransientUi(window);
    overrides.erase(window);
    climbs.erase(window);
    leftOnTop.erase(std::remove(leftOnTop.begin(), leftOnTop.end(), window), leftOnTop.end());
}

// Follows _NET_ACTIVE_WINDOW, moves the property watch from the old active window to the new one,
// and works out activeFullScreen from the new one's state.
void readActiveWindow()
{
    std::vector<std::uint32_t> active, state;
    xcb_window_t now = cardinals(askProperty(x11.screen->root, x11.ewmh._NET_ACTIVE_WINDOW, XCB_ATOM_WINDOW, 1),
                                 XCB_ATOM_WINDOW, 1, active)
                           ? active[0]
                           : XCB_NONE;
    if (now != activeWindow) {
        // Anyone may name the root or the overlay here: their masks are the program's own.
        auto watchable = [](xcb_window_t w) { return w != XCB_NONE && w != x11.screen->root && w != overlayWindow; };
        // An event mask replaces this client's previous one on that window, so on the root it
        // would wipe out the selection made in watchStacking().
        std::uint32_t none = XCB_EVENT_MASK_NO_EVENT, property = XCB_EVENT_MASK_PROPERTY_CHANGE;
        if (watchable(activeWindow))
            xcb_change_window_attributes(x11.connection, activeWindow, XCB_CW_EVENT_MASK, &none);
        // Selected before the state is read below, so a change after that read still arrives as an
        // event.
        if (watchable(now))
            xcb_change_window_attributes(x11.connection, now, XCB_CW_EVENT_MASK, &property);
        activeWindow = now;
    }
    activeFullScreen =
        activeWindow != XCB_NONE &&
        cardinals(askProperty(activeWindow, x11.ewmh._NET_WM_STATE, XCB_ATOM_ATOM), XCB_ATOM_ATOM, 0, state) &&
        std::find(state.begin(), state.end(), x11.ewmh._NET_WM_STATE_FULLSCREEN) != state.end();
}

}  // namespace

// Call once the overlay window exists and before events are handled; it fills the records that
// stackingEvent() only updates.
void watchStacking()
{
    std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Selected before the tree is read: a window created in between shows up in the tree, in an
    // event or in both, but is not missed.
    xcb_change_window_attributes(x11.connection, x11.screen->root, XCB_CW_EVENT_MASK, &mask);
    monitors = monitorsReply(askMonitors());

    // The override-redirect windows already there: a locker may be up before we start.
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(x11.connection, xcb_query_tree(x11.connection, x11.screen->root), nullptr));
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        int count = xcb_query_tree_children_length(tree.get());
        std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_get_geometry_cookie_t>> cookies;
        // All requests are sent before the first reply is awaited, so the wait does not grow by a
        // round trip per window.
        for (int i = 0; i < count; ++i)
            cookies.emplace_back(xcb_get_window_attributes(x11.connection, children[i]),
                                 xcb_get_geometry(x11.connection, children[i]));
        for (int i = 0; i < count; ++i) {
            Reply<xcb_get_window_attributes_reply_t> a(
                xcb_get_window_attributes_reply(x11.connection, cookies[i].first, nullptr));
            Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(x11.connection, cookies[i].second, nullptr));
            // A window destroyed since the tree was read yields null replies and is passed over.
            if (a && g && a->override_redirect && children[i] != overlayWindow)
                overrides[children[i]] = {{g->x, g->y, g->x + g->width, g->y + g->height},
                                          a->map_state != XCB_MAP_STATE_UNMAPPED};
            // Transient UI is recognised by type alone, whether or not the window is
            // override-redirect.
            if (a && a->map_state != XCB_MAP_STATE_UNMAPPED && children[i] != overlayWindow &&
                showsTransientUi(children[i]))
                transientUi.push_back(children[i]);
        }
    }

    const xcb_query_extension_reply_t* saver = xcb_get_extension_data(x11.connection, &xcb_screensaver_id);
    if (saver && saver->present) {
        saverEvent = saver->first_event;
        xcb_screensaver_select_input(x11.connection, x11.screen->root, XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
        Reply<xcb_screensaver_query_info_reply_t> info(xcb_screensaver_query_info_reply(
            x11.connection, xcb_screensaver_query_info(x11.connection, x11.screen->root), nullptr));
        // Notify events report changes only, so a saver already running has to be asked for.
        saverOn = info && info->state == XCB_SCREENSAVER_STATE_ON;
    }
    readActiveWindow();
}

// Returns true when the event belongs to stacking, even if nothing had to be done, and false to
// leave it to others. Restacking itself waits for raiseIfWanted().
bool stackingEvent(const xcb_generic_event_t* event, std::uint64_t now)
{
    // The top bit marks events sent by another client; without it they are treated like the
    // server's own.
    std::uint8_t type = event->response_type & 0x7f;
    if (saverEvent && type == saverEvent + XCB_SCREENSAVER_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_screensaver_notify_event_t*>(event);
        saverOn = notify->state == XCB_SCREENSAVER_STATE_ON;
        if (!saverOn)
            raiseWanted = true;
        return true;
    }
    switch (type) {
    case XCB_CREATE_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_create_notify_event_t*>(event);
        if (e->parent != x11.screen->root)
            return true;
        note(e->window, e->override_redirect, e->x, e->y, e->width, e->height, true);
        // A new window starts on top of its siblings, so its creation already counts as a climb.
        climbed(e->window, now);
        return true;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        if (e->parent != x11.screen->root) {
            forget(e->window);
            return true;
        }
        // The event carries no size, so the rectangle is empty and covers no monitor until a
        // configure event fills it in. A window that was mapped is mapped again by the server
        // after the move, and that event sets the flag.
        note(e->window, e->override_redirect, e->x, e->y, 0, 0, true);
        climbed(e->window, now);
        return true;
    }
    case XCB_CIRCULATE_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_circulate_notify_event_t*>(event);
        if (e->place == XCB_PLACE_ON_TOP)
            climbed(e->window, now);
        return true;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (e->event != x11.screen->root)
            return true;
        if (e->window == x11.screen->root)
            return true;
        note(e->window, e->override_redirect, e->x, e->y, e->width, e->height, false);
        // Despite its name, above_sibling is the sibling directly beneath the window, so this
        // matches a window sitting immediately over the overlay.
        if (e->above_sibling == overlayWindow && e->window != overlayWindow)
            climbed(e->window, now);
        return true;
    }
    case XCB_MAP_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        auto it = overrides.find(e->window);
        if (it != overrides.end())
            it->second.mapped = true;
        // Types are set before a window maps; the overlay goes below it if it was above.
        if (e->event == x11.screen->root && e->window != overlayWindow && showsTransientUi(e->window)) {
            // Removing it first keeps the window in the list once, even if watchStacking() had
            // already found it.
            dropTransientUi(e->window);
            transientUi.push_back(e->window);
            // Here the wanted raise may move the overlay down: raiseOverlay() places it under the
            // lowest such window.
            raiseWanted = true;
        }
        return true;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
        // Needed apart from the lookup below, as a managed window's menu frame is not in
        // overrides.
        dropTransientUi(e->window);
        auto it = overrides.find(e->window);
        if (it != overrides.end()) {
            it->second.mapped = false;
            raiseWanted = true;  // a locker went away: back on top
        }
        return true;
    }
    case XCB_DESTROY_NOTIFY:
        forget(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
        return true;
    case XCB_GRAVITY_NOTIFY:
        return true;
    case XCB_PROPERTY_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        // The first case is a change of active window, the second the active window entering or
        // leaving full screen; both re-read everything.
        if ((e->window == x11.screen->root && e->atom == x11.ewmh._NET_ACTIVE_WINDOW) ||
            (e->window == activeWindow && e->atom == x11.ewmh._NET_WM_STATE)) {
            readActiveWindow();
            return true;
        }
        // A mask cannot select single properties, so the others on these two windows arrive too
        // and are swallowed here.
        return e->window == x11.screen->root || e->window == activeWindow;
    }
    }
    return false;
}

void raiseIfWanted()
{
    if (raiseWanted)
        raiseOverlay();
}

// Puts the overlay in its place: directly under the lowest window that must stay above it, or on
// top when there is none.
void raiseOverlay()
{
    // Cleared even when the saver stops the raise; nothing is lost, because the saver's end sets
    // it again.
    raiseWanted = false;
    if (saverOn)
        return;
    xcb_window_t below = lowestAbove();
    if (below != XCB_NONE) {
        // The sibling makes the move relative: app, menu, locker becomes app, overlay, menu,
        // locker. Without it, BELOW would send the overlay to the bottom. The values must follow
        // the order of the mask bits, sibling before stack mode.
        std::uint32_t values[] = {below, XCB_STACK_MODE_BELOW};
        xcb_configure_window(x11.connection, overlayWindow, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                             values);
        return;
    }
    std::uint32_t top = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(x11.connection, overlayWindow, XCB_CONFIG_WINDOW_STACK_MODE, &top);
}

// coversMonitor() judges by this stored list, so it has to be refreshed after a layout change. No
// raise is requested here.
void refreshStackingMonitors()
{
    monitors = monitorsReply(askMonitors());
}
