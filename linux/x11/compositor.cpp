/*
 * Tracks whether the screen's compositor selection has an owner, by one query and then by XFixes
 * events on the overlay window, which must exist before watching starts.
 */
#include "compositor.h"

#include <xcb/xfixes.h>

#include "connection.h"
#include "overlay_window.h"

namespace {

std::uint8_t fixesEvent = 0;

xcb_atom_t selection()
{
    return ewmh._NET_WM_CM_Sn[screenNumber];
}

}  // namespace

bool watchCompositor()
{
    fixesEvent = xcb_get_extension_data(connection, &xcb_xfixes_id)->first_event;
    // Events are selected before the owner is asked for, so a change between the two requests
    // still arrives as an event.
    xcb_xfixes_select_selection_input(connection, overlayWindow, selection(),
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection()), nullptr));
    return owner && owner->owner != XCB_NONE;
}

bool compositorEvent(const xcb_generic_event_t* event, bool& running)
{
    if ((event->response_type & 0x7f) != fixesEvent + XCB_XFIXES_SELECTION_NOTIFY)
        return false;
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != selection())
        return false;
    // Destroying the owner window or closing its client counts as no compositor, whatever owner
    // the event names.
    running = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify->owner != XCB_NONE;
    return true;
}
