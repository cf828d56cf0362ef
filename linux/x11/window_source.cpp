// Requests go out for every window first and the replies are collected after, so a scan
// costs a round trip or two, not one per window.
#include "window_source.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "connection.h"
#include "monitors.h"
#include "overlay_window.h"

namespace {

constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

enum class Kind { normal, dialog, dock, tool };

// The first type in the list that the scan knows decides; the list is in order of preference.
Kind kindOf(const std::vector<std::uint32_t>& types)
{
    const xcb_atom_t tools[] = {
        x11.ewmh._NET_WM_WINDOW_TYPE_DESKTOP,      x11.ewmh._NET_WM_WINDOW_TYPE_UTILITY,
        x11.ewmh._NET_WM_WINDOW_TYPE_TOOLBAR,      x11.ewmh._NET_WM_WINDOW_TYPE_MENU,
        x11.ewmh._NET_WM_WINDOW_TYPE_SPLASH,       x11.ewmh._NET_WM_WINDOW_TYPE_DROPDOWN_MENU,
        x11.ewmh._NET_WM_WINDOW_TYPE_POPUP_MENU,   x11.ewmh._NET_WM_WINDOW_TYPE_TOOLTIP,
        x11.ewmh._NET_WM_WINDOW_TYPE_NOTIFICATION, x11.ewmh._NET_WM_WINDOW_TYPE_COMBO,
        x11.ewmh._NET_WM_WINDOW_TYPE_DND,          x11.atoms.appletPopup,
    };
    for (std::uint32_t type : types) {
        if (type == x11.ewmh._NET_WM_WINDOW_TYPE_NORMAL)
            return Kind::normal;
        if (type == x11.ewmh._NET_WM_WINDOW_TYPE_DIALOG)
            return Kind::dialog;
        if (type == x11.ewmh._NET_WM_WINDOW_TYPE_DOCK)
            return Kind::dock;
        if (std::find(std::begin(tools), std::end(tools), type) != std::end(tools))
            return Kind::tool;
    }
    return Kind::normal;
}

bool has(const std::vector<std::uint32_t>& list, xcb_atom_t atom)
{
    return std::find(list.begin(), list.end(), atom) != list.end();
}

struct Requests {
    xcb_window_t window;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t position;
    xcb_get_property_cookie_t frameExtents, gtkExtents, desktop, state, type, transientFor, strutPartial, strut;
};

Requests ask(xcb_window_t window)
{
    Requests r;
    r.window = window;
    r.attributes = xcb_get_window_attributes(x11.connection, window);
    r.geometry = xcb_get_geometry(x11.connection, window);
    r.position = xcb_translate_coordinates(x11.connection, window, x11.screen->root, 0, 0);
    r.frameExtents = askProperty(window, x11.ewmh._NET_FRAME_EXTENTS, XCB_ATOM_CARDINAL, 4);
    r.gtkExtents = askProperty(window, x11.atoms.gtkFrameExtents, XCB_ATOM_CARDINAL, 4);
    r.desktop = askProperty(window, x11.ewmh._NET_WM_DESKTOP, XCB_ATOM_CARDINAL, 1);
    r.state = askProperty(window, x11.ewmh._NET_WM_STATE, XCB_ATOM_ATOM);
    r.type = askProperty(window, x11.ewmh._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM);
    r.transientFor = askProperty(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
    r.strutPartial = askProperty(window, x11.ewmh._NET_WM_STRUT_PARTIAL, XCB_ATOM_CARDINAL, 12);
    r.strut = askProperty(window, x11.ewmh._NET_WM_STRUT, XCB_ATOM_CARDINAL, 4);
    return r;
}

void discard(const Requests& r)
{
    for (unsigned int sequence : {r.attributes.sequence, r.geometry.sequence, r.position.sequence,
                                  r.frameExtents.sequence, r.gtkExtents.sequence, r.desktop.sequence,
                                  r.state.sequence, r.type.sequence, r.transientFor.sequence, r.strutPartial.sequence,
                                  r.strut.sequence})
        xcb_discard_reply(x11.connection, sequence);
}

// Collects one window's replies, and what a shown window reserves at the screen's top into
// struts; false when it vanished before it was described.
bool describe(const Requests& r, bool haveDesktop, std::uint32_t currentDesktop, const std::vector<Monitor>& monitors,
              WindowInfo& info, std::vector<TopStrut>& struts)
{
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(x11.connection, r.attributes, nullptr));
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(x11.connection, r.geometry, nullptr));
    Reply<xcb_translate_coordinates_reply_t> position(
        xcb_translate_coordinates_reply(x11.connection, r.position, nullptr));
    std::vector<std::uint32_t> frame, gtk, desktop, state, types, transient, strut;
    bool hasFrame = cardinals(r.frameExtents, XCB_ATOM_CARDINAL, 4, frame);
    bool hasGtk = cardinals(r.gtkExtents, XCB_ATOM_CARDINAL, 4, gtk);
    bool hasDesktop = cardinals(r.desktop, XCB_ATOM_CARDINAL, 1, desktop);
    cardinals(r.state, XCB_ATOM_ATOM, 0, state);
    cardinals(r.type, XCB_ATOM_ATOM, 0, types);
    bool isTransient = cardinals(r.transientFor, XCB_ATOM_WINDOW, 1, transient) && transient[0] != XCB_NONE &&
                       transient[0] != r.window;
    // The partial form, when a window has it, is the one that counts.
    TopStrut reserved{0, 0, 0};
    if (cardinals(r.strutPartial, XCB_ATOM_CARDINAL, 12, strut))
        reserved = {strut[2], strut[8], strut[9]};
    else if (cardinals(r.strut, XCB_ATOM_CARDINAL, 4, strut))
        reserved = {strut[2], 0, std::int64_t{x11.screen->width_in_pixels} - 1};
    if (!attributes || !geometry || !position)
        return false;

    info = WindowInfo{};
    info.id = r.window;
    info.self = r.window == overlayWindow;
    bool shaded = has(state, x11.ewmh._NET_WM_STATE_SHADED);
    info.visible = attributes->map_state == XCB_MAP_STATE_VIEWABLE || shaded;
    info.minimised = has(state, x11.ewmh._NET_WM_STATE_HIDDEN);
    info.cloaked = haveDesktop && hasDesktop && desktop[0] != allDesktops && desktop[0] != currentDesktop;
    info.child = false;

    Kind kind = types.empty() ? (isTransient ? Kind::dialog : Kind::normal) : kindOf(types);
    info.taskbar = kind == Kind::dock;
    info.auxiliary =
        kind == Kind::tool || (kind == Kind::dialog && isTransient) || has(state, x11.ewmh._NET_WM_STATE_SKIP_TASKBAR);

    // The client's area in root coordinates, grown by the frame the window manager draws
    // or shrunk by the shadow a client draws around itself.
    std::int64_t left = position->dst_x, top = position->dst_y;
    std::int64_t right = left + geometry->width, bottom = top + geometry->height;
    if (hasFrame) {
        left -= frame[0];
        right += frame[1];
        top -= frame[2];
        bottom += frame[3];
    }
    if (hasGtk) {
        left += gtk[0];
        right -= gtk[1];
        top += gtk[2];
        bottom -= gtk[3];
    }
    if (shaded)
        bottom = hasFrame ? top + frame[2] : top;
    info.hasRect = fitRect(left, top, right, bottom, info.rect);

    const Monitor* monitor = monitorOf(monitors, info.rect);
    info.hasMonitor = monitor != nullptr;
    info.monitorTop = monitor ? monitor->rect.top : 0;  // its usable top once every strut is known
    info.panelAtTop = kind == Kind::dock && monitor && info.hasRect && info.rect.top == monitor->rect.top;
    if (info.visible && !info.minimised && !info.cloaked && reserved.bottom > 0 && reserved.first <= reserved.last)
        struts.push_back(reserved);
    return true;
}

// Without a window manager that names itself: the root's viewable children that are not
// override-redirect, each standing for the client inside it that carries WM_STATE.
std::vector<xcb_window_t> clientsFromTree(const xcb_query_tree_reply_t* tree)
{
    std::vector<xcb_window_t> clients;
    if (!tree)
        return clients;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    int count = xcb_query_tree_children_length(tree);

    struct Top {
        xcb_window_t window;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t state;
        xcb_query_tree_cookie_t tree;
    };
    std::vector<Top> tops;
    for (int i = count - 1; i >= 0; --i)  // bottom to top in the answer; the scan wants front first
        tops.push_back({children[i], xcb_get_window_attributes(x11.connection, children[i]),
                        askProperty(children[i], x11.atoms.wmState, x11.atoms.wmState, 2),
                        xcb_query_tree(x11.connection, children[i])});

    struct Inner {
        std::size_t top;
        xcb_window_t window;
        xcb_get_property_cookie_t state;
    };
    std::vector<Inner> inner;
    std::vector<xcb_window_t> found(tops.size(), XCB_NONE);
    for (std::size_t i = 0; i < tops.size(); ++i) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(x11.connection, tops[i].attributes, nullptr));
        Reply<xcb_get_property_reply_t> state = propertyReply(tops[i].state, x11.atoms.wmState, 32);
        Reply<xcb_query_tree_reply_t> subtree(xcb_query_tree_reply(x11.connection, tops[i].tree, nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || attributes->override_redirect)
            continue;
        if (state) {
            found[i] = tops[i].window;
            continue;
        }
        if (!subtree)
            continue;
        const xcb_window_t* kids = xcb_query_tree_children(subtree.get());
        int kidCount = xcb_query_tree_children_length(subtree.get());
        for (int k = kidCount - 1; k >= 0; --k)
            inner.push_back({i, kids[k], askProperty(kids[k], x11.atoms.wmState, x11.atoms.wmState, 2)});
    }
    for (const Inner& in : inner)
        if (propertyReply(in.state, x11.atoms.wmState, 32) && found[in.top] == XCB_NONE)
            found[in.top] = in.window;
    for (xcb_window_t window : found)
        if (window != XCB_NONE)
            clients.push_back(window);
    return clients;
}

}  // namespace

void listWindows(std::vector<WindowInfo>& windows)
{
    xcb_window_t root = x11.screen->root;
    xcb_get_property_cookie_t check = askProperty(root, x11.ewmh._NET_SUPPORTING_WM_CHECK, XCB_ATOM_WINDOW, 1);
    xcb_get_property_cookie_t stacking = askProperty(root, x11.ewmh._NET_CLIENT_LIST_STACKING, XCB_ATOM_WINDOW, 65536);
    xcb_get_property_cookie_t desktop = askProperty(root, x11.ewmh._NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL, 1);
    xcb_randr_get_monitors_cookie_t monitorCookie = askMonitors();
    xcb_query_tree_cookie_t treeCookie = xcb_query_tree(x11.connection, root);

    std::vector<std::uint32_t> checkWindow, list, current;
    bool haveCheck = cardinals(check, XCB_ATOM_WINDOW, 1, checkWindow);
    bool haveList = cardinals(stacking, XCB_ATOM_WINDOW, 0, list);
    bool haveDesktop = cardinals(desktop, XCB_ATOM_CARDINAL, 1, current);
    std::vector<Monitor> monitors = monitorsReply(monitorCookie);
    std::uint32_t currentDesktop = haveDesktop ? current[0] : 0;
    // Every client lives in a child of the root of its own (its frame, or itself): a list
    // that names more windows than that, or one twice, is not all true, and anyone may
    // write it. The topmost of its distinct windows are asked about, no more.
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x11.connection, treeCookie, nullptr));
    std::size_t topLevels = tree ? static_cast<std::size_t>(xcb_query_tree_children_length(tree.get())) : 0;

    // The window manager's own check window is asked together with the clients it lists;
    // should it not name itself, those answers are thrown away.
    xcb_get_property_cookie_t selfCheck{};
    if (haveCheck)
        selfCheck = askProperty(checkWindow[0], x11.ewmh._NET_SUPPORTING_WM_CHECK, XCB_ATOM_WINDOW, 1);
    std::vector<Requests> requests;
    std::unordered_set<xcb_window_t> listed;
    if (haveCheck && haveList)
        for (auto it = list.rbegin(); it != list.rend() && listed.size() < topLevels; ++it)  // listed bottom to top
            if (listed.insert(*it).second)
                requests.push_back(ask(*it));
    std::vector<std::uint32_t> named;
    bool trusted = haveCheck && cardinals(selfCheck, XCB_ATOM_WINDOW, 1, named) && named[0] == checkWindow[0];
    if (!trusted) {
        for (const Requests& r : requests)
            discard(r);
        requests.clear();
        for (xcb_window_t client : clientsFromTree(tree.get()))
            requests.push_back(ask(client));
    }

    WindowInfo info;
    std::vector<TopStrut> struts;
    std::size_t first = windows.size();
    for (const Requests& r : requests)
        if (describe(r, haveDesktop && trusted, currentDesktop, monitors, info, struts))
            windows.push_back(std::move(info));
    // A maximised window's top lies under the panels at its monitor's top: its snow goes
    // across its title bar there, never into a panel.
    reserveTops(monitors, struts);
    for (std::size_t i = first; i < windows.size(); ++i)
        if (const Monitor* monitor = monitorOf(monitors, windows[i].rect))
            windows[i].monitorTop = monitor->usableTop;
}
