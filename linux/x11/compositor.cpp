/*
 * Detects a compositing manager by the owner of one X selection, first with a direct question,
 * then through XFixes events. The overlay window receives those events, so it must exist before
 * watching starts.
 */
#include "compositor.h"

#include <xcb/xfixes.h>

#include "connection.h"
#include "overlay_window.h"

namespace {

std::uint8_t fixesEvent = 0;

xcb_atom_t selection()
{
    return x11.ewmh._NET_WM_CM_Sn[x11.screenNumber];
}

}  // namespace

bool watchCompositor()
{
    fixesEvent = xcb_get_extension_data(x11.connection, &xcb_xfixes_id)->first_event;
    // Subscribed before the owner is asked for, so a change between the two still arrives as an
    // event.
    xcb_xfixes_select_selection_input(x11.connection, overlayWindow, selection(),
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(x11.connection, xcb_get_selection_owner(x11.connection, selection()), nullptr));
    return owner && owner->owner != XCB_NONE;
}

bool compositorEvent(const xcb_generic_event_t* event, bool& running)
{
    if ((event->response_type & 0x7f) != fixesEvent + XCB_XFIXES_SELECTION_NOTIFY)
        return false;
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != selection())
        return false;
    // A destroyed owner window or a closed client leaves the selection unowned, so both subtypes
    // mean that none runs.
    running = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify->owner != XCB_NONE;
    return true;
}
