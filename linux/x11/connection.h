// The one X connection, its screen, the atoms every part needs, and checked property
// reads: a property of another type, format or length than asked for counts as absent.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

struct Atoms {
    xcb_atom_t wmState;
    xcb_atom_t gtkFrameExtents;
    xcb_atom_t comptonShadow;
    xcb_atom_t appletPopup;  // Plasma's panel popups: this type alone, with no standard one after it
    xcb_atom_t instance;  // _TARNWELL_S<screen>
    xcb_atom_t quit;      // the client message that asks the running overlay to quit
};

// The connection, its screen and atoms.
struct XConnection {
    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
    int screenNumber = 0;
    xcb_ewmh_connection_t ewmh{};  // its _NET_* atoms
    Atoms atoms{};
};
extern XConnection x11;

// Connects to $DISPLAY and interns the atoms; false (with a message on standard error) when
// there is no display.
bool connectDisplay();
void disconnectDisplay();

// Replies are malloc'd by XCB.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The reply to a property request of `type`, or null when the window is gone or the
// property is absent or not `format` bits wide.
Reply<xcb_get_property_reply_t> propertyReply(xcb_get_property_cookie_t cookie, xcb_atom_t type, int format);

xcb_get_property_cookie_t askProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                      std::uint32_t longs = 1024);

// The property's 32-bit values, when there are exactly `count` of them (0: any number).
bool cardinals(xcb_get_property_cookie_t cookie, xcb_atom_t type, std::size_t count, std::vector<std::uint32_t>& values);
