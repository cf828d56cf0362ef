/*
 * Uses ownership of one X selection as the lock that admits a single overlay, and a client message
 * to the owning window as the way to stop it; the overlay window must exist before the claim.
 */
#include "single_instance.h"

#include "connection.h"
#include "overlay_window.h"

namespace {

xcb_window_t currentOwner()
{
    Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        x11.connection, xcb_get_selection_owner(x11.connection, x11.atoms.instance), nullptr));
    return owner ? owner->owner : XCB_NONE;
}

}  // namespace

bool claimInstance()
{
    // With the server grabbed nobody can take the selection between the look and the claim.
    xcb_grab_server(x11.connection);
    bool free = currentOwner() == XCB_NONE;
    if (free)
        xcb_set_selection_owner(x11.connection, overlayWindow, x11.atoms.instance, XCB_CURRENT_TIME);
    xcb_ungrab_server(x11.connection);
    // When the selection was already taken, the return below sends nothing more, so this flush is
    // what gets the ungrab to the server.
    xcb_flush(x11.connection);
    return free && currentOwner() == overlayWindow;
}

bool askRunningToQuit()
{
    xcb_window_t owner = currentOwner();
    if (owner == XCB_NONE)
        return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = owner;
    message.type = x11.atoms.quit;
    // An empty event mask delivers the message to the client that created the window. An owner
    // that vanished meanwhile gives an error, hence false.
    Reply<xcb_generic_error_t> error(
        xcb_request_check(x11.connection, xcb_send_event_checked(x11.connection, 0, owner, XCB_EVENT_MASK_NO_EVENT,
                                                                 reinterpret_cast<const char*>(&message))));
    return !error;
}

bool isQuitRequest(const xcb_client_message_event_t& message)
{
    return message.window == overlayWindow && message.type == x11.atoms.quit;
}

bool isInstanceLost(const xcb_selection_clear_event_t& clear)
{
    // The event's owner is the window that lost the selection, not the new holder.
    return clear.selection == x11.atoms.instance && clear.owner == overlayWindow;
}
