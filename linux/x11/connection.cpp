/*
 * Opens the X connection and fills the shared x11 with its screen and atoms, which the rest of the
 * X11 code reads directly. Property reads are split into a request and a reply, so a caller can
 * send several requests before waiting for the first answer. Replies belong to the Reply pointer
 * that holds them and are freed with it.
 */
#include "connection.h"

#include <cstdio>
#include <cstring>
#include <string>

XConnection x11;

namespace {

xcb_intern_atom_cookie_t askAtom(const std::string& name)
{
    // The 0 lets the server create a name it does not know yet, so a missing atom means a failed
    // request.
    return xcb_intern_atom(x11.connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
}

xcb_atom_t atomReply(xcb_intern_atom_cookie_t cookie)
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(x11.connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

bool connectDisplay()
{
    // XCB hands back a connection object even on failure, so the error is asked for separately and
    // the failed object still goes to xcb_disconnect.
    x11.connection = xcb_connect(nullptr, &x11.screenNumber);
    int error = xcb_connection_has_error(x11.connection);
    xcb_screen_iterator_t it{};
    if (!error) {
        it = xcb_setup_roots_iterator(xcb_get_setup(x11.connection));
        // Screen 1 of two takes one step; a number past the last screen runs rem down to 0, which
        // is refused below.
        for (int i = 0; i < x11.screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
    }
    // Older XCBs connect to a screen number past the last screen; newer ones refuse it.
    if (error == XCB_CONN_CLOSED_INVALID_SCREEN || (!error && (x11.screenNumber < 0 || !it.rem)))
        std::fprintf(stderr, "tarnwell: the X display has no screen %d\n", x11.screenNumber);
    else if (error)
        std::fprintf(stderr, "tarnwell: cannot open the X display\n");
    if (error || x11.screenNumber < 0 || !it.rem) {
        xcb_disconnect(x11.connection);
        x11.connection = nullptr;
        return false;
    }
    x11.screen = it.data;

    // All atoms in one round trip.
    xcb_intern_atom_cookie_t* ewmhCookies = xcb_ewmh_init_atoms(x11.connection, &x11.ewmh);
    std::string number = std::to_string(x11.screenNumber);
    xcb_intern_atom_cookie_t wmState = askAtom("WM_STATE");
    xcb_intern_atom_cookie_t gtk = askAtom("_GTK_FRAME_EXTENTS");
    xcb_intern_atom_cookie_t shadow = askAtom("_COMPTON_SHADOW");
    xcb_intern_atom_cookie_t appletPopup = askAtom("_KDE_NET_WM_WINDOW_TYPE_APPLET_POPUP");
    xcb_intern_atom_cookie_t instance = askAtom("_TARNWELL_S" + number);
    xcb_intern_atom_cookie_t quit = askAtom("_TARNWELL_QUIT");
    // Waiting starts only here, after the last request is queued; a wait after each name would
    // cost a round trip apiece.
    bool ewmhReady = xcb_ewmh_init_atoms_replies(&x11.ewmh, ewmhCookies, nullptr) != 0;
    x11.atoms.wmState = atomReply(wmState);
    x11.atoms.gtkFrameExtents = atomReply(gtk);
    x11.atoms.comptonShadow = atomReply(shadow);
    x11.atoms.appletPopup = atomReply(appletPopup);
    x11.atoms.instance = atomReply(instance);
    x11.atoms.quit = atomReply(quit);
    if (!x11.screen || !ewmhReady || xcb_connection_has_error(x11.connection)) {
        std::fprintf(stderr, "tarnwell: the X server did not answer\n");
        disconnectDisplay();
        return false;
    }
    return true;
}

void disconnectDisplay()
{
    if (!x11.connection)
        return;
    if (x11.ewmh.connection)
        xcb_ewmh_connection_wipe(&x11.ewmh);
    xcb_disconnect(x11.connection);
    // Back to the null state, so a second call returns at once.
    x11 = XConnection{};
}

xcb_get_property_cookie_t askProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint32_t longs)
{
    // Lengths count 32-bit units whatever the format: the default 1024 reads at most 4096 bytes,
    // from the property's start.
    return xcb_get_property(x11.connection, 0, window, property, type, 0, longs);
}

Reply<xcb_get_property_reply_t> propertyReply(xcb_get_property_cookie_t cookie, xcb_atom_t type, int format)
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(x11.connection, cookie, nullptr));
    // An absent property answers with type None and format 0, so this test refuses it along with a
    // mismatch.
    if (!reply || reply->type != type || reply->format != format)
        return nullptr;
    return reply;
}

bool cardinals(xcb_get_property_cookie_t cookie, xcb_atom_t type, std::size_t count, std::vector<std::uint32_t>& values)
{
    values.clear();
    Reply<xcb_get_property_reply_t> reply = propertyReply(cookie, type, 32);
    if (!reply)
        return false;
    auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
    // Bytes left over mean the request's length cut the value short, and a partial list is
    // refused. With count 0, a present but empty property succeeds with no values.
    if ((count != 0 && length != count) || reply->bytes_after != 0)
        return false;
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    values.assign(data, data + length);
    return true;
}
