// A window for the tests, with the properties a test needs, mapped until the program is
// ended. Usage: x11-testwin NAME X Y W H [OPTION ...]
//   type=NAME        _NET_WM_WINDOW_TYPE_NAME (DOCK, DIALOG, UTILITY, NORMAL, ...), or NAME itself
//                    when it starts with _ (another desktop's own type)
//   transient=ID     WM_TRANSIENT_FOR (decimal or 0x hex)
//   badtype          the window type as a CARDINAL, which the scan must ignore
//   gtk=L,R,T,B      _GTK_FRAME_EXTENTS
//   override         override-redirect (no window manager frame)
//   undecorated      asks the window manager for no frame, as clients that draw their own do
//   colour=RRGGBB    its background
//   raise=MS         raises itself to the top every MS milliseconds
//   flicker=MS       every MS milliseconds maps a new window and destroys the last one
//   desktop=N        _NET_WM_DESKTOP written by the window itself once it is managed
//   frame=A,B,...    _NET_FRAME_EXTENTS likewise, any number of values
//   own=SELECTION    takes the selection once mapped, as a rival would
// The last two wait for the window manager's own _NET_FRAME_EXTENTS (at most 3 s), so that
// they are what stays.
// Prints the window's id in hex on standard output once it is mapped.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <poll.h>

#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const std::string& name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    xcb_atom_t a = reply ? reply->atom : 0;
    std::free(reply);
    return a;
}

std::vector<std::uint32_t> numbers(const char* text)
{
    std::vector<std::uint32_t> values;
    for (char* p = const_cast<char*>(text); *p;) {
        values.push_back(static_cast<std::uint32_t>(std::strtoul(p, &p, 0)));
        if (*p == ',')
            ++p;
        else if (*p)
            break;
    }
    return values;
}

bool hasProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_ANY, 0, 0), nullptr);
    bool has = reply && reply->type != XCB_ATOM_NONE;
    std::free(reply);
    return has;
}

void cardinals(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, const std::vector<std::uint32_t>& values)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_CARDINAL, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: x11-testwin NAME X Y W H [OPTION ...]\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;

    std::uint32_t colour = 0x3060a0;
    bool override = false;
    int raiseEvery = -1, flickerEvery = -1;
    const char* desktop = nullptr;
    const char* frame = nullptr;
    const char* own = nullptr;
    for (int i = 6; i < argc; ++i) {
        if (std::strcmp(argv[i], "override") == 0)
            override = true;
        else if (std::strncmp(argv[i], "raise=", 6) == 0)
            raiseEvery = std::atoi(argv[i] + 6);
        else if (std::strncmp(argv[i], "flicker=", 8) == 0)
            flickerEvery = std::atoi(argv[i] + 8);
        else if (std::strncmp(argv[i], "desktop=", 8) == 0)
            desktop = argv[i] + 8;
        else if (std::strncmp(argv[i], "frame=", 6) == 0)
            frame = argv[i] + 6;
        else if (std::strncmp(argv[i], "own=", 4) == 0)
            own = argv[i] + 4;
        else if (std::strncmp(argv[i], "colour=", 7) == 0)
            colour = static_cast<std::uint32_t>(std::strtoul(argv[i] + 7, nullptr, 16));
    }
    xcb_window_t window = xcb_generate_id(c);
    std::uint32_t values[] = {colour, override ? 1u : 0u, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<std::int16_t>(std::atoi(argv[2])),
                      static_cast<std::int16_t>(std::atoi(argv[3])), static_cast<std::uint16_t>(std::atoi(argv[4])),
                      static_cast<std::uint16_t>(std::atoi(argv[5])), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    std::string name = argv[1];
    xcb_icccm_set_wm_name(c, window, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(name.size()), name.c_str());
    std::string wmClass = name + '\0' + "TestWin" + '\0';
    xcb_icccm_set_wm_class(c, window, static_cast<std::uint32_t>(wmClass.size()), wmClass.c_str());
    // Placed where asked, not where the window manager likes.
    xcb_size_hints_t hints{};
    xcb_icccm_size_hints_set_position(&hints, 1, std::atoi(argv[2]), std::atoi(argv[3]));
    xcb_icccm_size_hints_set_size(&hints, 1, std::atoi(argv[4]), std::atoi(argv[5]));
    xcb_icccm_set_wm_normal_hints(c, window, &hints);

    for (int i = 6; i < argc; ++i) {
        std::string option = argv[i];
        if (option.rfind("type=", 0) == 0) {
            std::string typeName = option.substr(5);
            xcb_atom_t type = atom(c, typeName.rfind('_', 0) == 0 ? typeName : "_NET_WM_WINDOW_TYPE_" + typeName);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                                &type);
        } else if (option == "badtype") {
            xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE_UTILITY");
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_CARDINAL, 32,
                                1, &type);
        } else if (option.rfind("transient=", 0) == 0) {
            auto other = static_cast<xcb_window_t>(std::strtoul(option.c_str() + 10, nullptr, 0));
            xcb_icccm_set_wm_transient_for(c, window, other);
        } else if (option == "undecorated") {
            std::uint32_t motif[5] = {2, 0, 0, 0, 0};  // flags: decorations; decorations: none
            xcb_atom_t motifHints = atom(c, "_MOTIF_WM_HINTS");
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, motifHints, motifHints, 32, 5, motif);
        } else if (option.rfind("gtk=", 0) == 0) {
            cardinals(c, window, atom(c, "_GTK_FRAME_EXTENTS"), numbers(argv[i] + 4));
        }
    }
    xcb_map_window(c, window);
    xcb_flush(c);
    if (desktop || frame) {
        // The window manager writes both while it takes the window on; a value written
        // before it has would be overwritten.
        xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
        xcb_atom_t onDesktop = atom(c, "_NET_WM_DESKTOP");
        for (int waited = 0; waited < 10000 && !(hasProperty(c, window, extents) && hasProperty(c, window, onDesktop));
             waited += 20)
            poll(nullptr, 0, 20);
        if (desktop)
            cardinals(c, window, onDesktop, numbers(desktop));
        if (frame)
            cardinals(c, window, extents, numbers(frame));
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    if (own) {
        xcb_set_selection_owner(c, window, atom(c, own), XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    std::printf("0x%x\n", window);
    std::fflush(stdout);
    pollfd server{xcb_get_file_descriptor(c), POLLIN, 0};
    xcb_window_t flickering = XCB_NONE;
    while (!xcb_connection_has_error(c)) {
        if (poll(&server, 1, flickerEvery >= 0 ? flickerEvery : raiseEvery) == 0) {
            if (flickerEvery >= 0) {
                // Windows that come and go while others scan the desktop.
                if (flickering != XCB_NONE)
                    xcb_destroy_window(c, flickering);
                flickering = xcb_generate_id(c);
                xcb_create_window(c, XCB_COPY_FROM_PARENT, flickering, screen->root, 50, 50, 120, 80, 0,
                                  XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &colour);
                xcb_map_window(c, flickering);
            } else {
                std::uint32_t top = XCB_STACK_MODE_ABOVE;
                xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &top);
            }
            xcb_flush(c);
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            // A click is written down, so a test can tell that it came through the snow.
            if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS) {
                std::printf("click\n");
                std::fflush(stdout);
            }
            std::free(event);
        }
    }
    return 0;
}
