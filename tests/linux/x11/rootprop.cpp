// Writes a property of the root window as any client on the display may, for the tests of
// hostile input. Usage: x11-rootprop PROPERTY TYPE [VALUE ...]
//   TYPE     the property's type by name (WINDOW, CARDINAL, ATOM, ...); 32-bit values
//   VALUE    a number (decimal or 0x hex), COUNT@FIRST for COUNT numbers from FIRST up, or
//            COUNT*NUMBER for COUNT copies of NUMBER
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t a = reply ? reply->atom : 0;
    std::free(reply);
    return a;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: x11-rootprop PROPERTY TYPE [VALUE ...]\n");
        return 2;
    }
    std::vector<std::uint32_t> values;
    for (int i = 3; i < argc; ++i) {
        char* end = nullptr;
        unsigned long number = std::strtoul(argv[i], &end, 0);
        if (*end == '@' || *end == '*') {
            auto first = static_cast<std::uint32_t>(std::strtoul(end + 1, nullptr, 0));
            for (unsigned long k = 0; k < number; ++k)
                values.push_back(*end == '@' ? first + static_cast<std::uint32_t>(k) : first);
        } else {
            values.push_back(static_cast<std::uint32_t>(number));
        }
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_atom_t property = atom(c, argv[1]), type = atom(c, argv[2]);
    // Large lists go out in pieces under the request length limit.
    constexpr std::size_t piece = 16384;
    std::size_t done = 0;
    do {
        std::size_t count = std::min(piece, values.size() - done);
        xcb_change_property(c, done == 0 ? XCB_PROP_MODE_REPLACE : XCB_PROP_MODE_APPEND, screen->root, property, type,
                            32, static_cast<std::uint32_t>(count), values.data() + done);
        done += count;
    } while (done < values.size());
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    bool ok = !xcb_connection_has_error(c);
    xcb_disconnect(c);
    return ok ? 0 : 1;
}
