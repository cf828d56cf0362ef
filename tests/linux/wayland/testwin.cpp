// A plain Wayland window for the tests: an xdg toplevel filled with one colour, which prints
// "ready" once it shows, "pointer" once the seat has a pointer, and "button X Y" (surface
// coordinates) for each button pressed on it.
// Usage: wayland-testwin TITLE RRGGBB
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

namespace {

// The globals stay null until global() binds them during the first roundtrip in main.
wl_compositor* compositor = nullptr;
wl_shm* shm = nullptr;
wl_seat* seat = nullptr;
xdg_wm_base* wmBase = nullptr;
wl_surface* surface = nullptr;
wl_buffer* buffer = nullptr;
// Size of the current buffer; zero until the first paint.
std::int32_t width = 0, height = 0;       // shown
// The starting values stand when the compositor leaves the size to the client.
std::int32_t wantWidth = 640, wantHeight = 480;  // from the last toplevel configure
std::uint32_t colour = 0xff808080;
// Kept by enter and motion, because a button event carries no position.
double pointerX = 0, pointerY = 0;
bool saidReady = false;

// Runs once for each global the compositor announces and binds those used here. The version asked
// for must be one the compositor offers, and it limits which requests and events exist:
// wl_surface_damage_buffer needs compositor version 4.
void global(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, wl_seat_interface.name) == 0)
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}

void globalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener{global, globalRemove};

// A client that leaves pings unanswered may be treated as hung by the compositor.
void ping(void*, xdg_wm_base* base, std::uint32_t serial)
{
    xdg_wm_base_pong(base, serial);
}

const xdg_wm_base_listener wmBaseListener{ping};

// Makes a new buffer when the wanted size differs from the shown one, otherwise keeps the old. It
// only attaches and damages; nothing takes effect until surfaceConfigure commits.
void paintWindow()
{
    if (buffer && width == wantWidth && height == wantHeight)
        return;
    width = wantWidth;
    height = wantHeight;
    // Widened before multiplying, so the product is not computed in 32 bits. 640 by 480 gives
    // 1228800 bytes.
    std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    int fd = memfd_create("testwin", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0)
        std::exit(1);
    auto* words = static_cast<std::uint32_t*>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (words == MAP_FAILED)
        std::exit(1);
    for (std::size_t i = 0; i < bytes / 4; ++i)
        words[i] = colour;
    // The pixels live in the memory file, so the mapping can go once they are written.
    munmap(words, bytes);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
    if (buffer)
        wl_buffer_destroy(buffer);
    buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and the descriptor was duplicated for sending, so
    // both can be given up here.
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, width, height);
}

// Ends each configure sequence, after toplevelConfigure has stored the size. The acknowledgement
// must come before the commit that answers it, and the first buffer may be attached only after the
// first configure.
void surfaceConfigure(void*, xdg_surface* xdgSurface, std::uint32_t serial)
{
    xdg_surface_ack_configure(xdgSurface, serial);
    paintWindow();
    wl_surface_commit(surface);
    if (!saidReady) {
        saidReady = true;
        std::printf("ready\n");
    }
}

const xdg_surface_listener surfaceListener{surfaceConfigure};

void toplevelConfigure(void*, xdg_toplevel*, std::int32_t w, std::int32_t h, wl_array*)
{
    // Zero means the client may choose, so the last wanted size stays: a first configure of 0 by 0
    // gives 640 by 480.
    if (w > 0 && h > 0) {
        wantWidth = w;
        wantHeight = h;
    }
}

void toplevelClose(void*, xdg_toplevel*)
{
    std::exit(0);
}

// Bound at version 1: the later events never come.
const xdg_toplevel_listener toplevelListener{toplevelConfigure, toplevelClose, nullptr, nullptr};

// Sets the position too, since a press may follow without any motion.
void enter(void*, wl_pointer*, std::uint32_t, wl_surface*, wl_fixed_t x, wl_fixed_t y)
{
    pointerX = wl_fixed_to_double(x);
    pointerY = wl_fixed_to_double(y);
}

void leave(void*, wl_pointer*, std::uint32_t, wl_surface*) {}

void motion(void*, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y)
{
    pointerX = wl_fixed_to_double(x);
    pointerY = wl_fixed_to_double(y);
}

// Reports presses of any button at the last known position, rounded to whole numbers; releases are
// ignored.
void button(void*, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state)
{
    if (state == WL_POINTER_BUTTON_STATE_PRESSED)
        std::printf("button %.0f %.0f\n", pointerX, pointerY);
}

// These do nothing but must exist: libwayland aborts when an event arrives whose listener entry is
// null.
void axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void frame(void*, wl_pointer*) {}
void axisSource(void*, wl_pointer*, std::uint32_t) {}
void axisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void axisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

// Bound at version 5: axis_value120 never comes.
const wl_pointer_listener pointerListener{enter, leave, motion, button, axis, frame, axisSource, axisStop, axisDiscrete, nullptr};

void capabilities(void*, wl_seat* s, std::uint32_t caps)
{
    // Static, so repeated capability events neither create a second pointer nor print the line
    // again.
    static wl_pointer* pointer = nullptr;
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer) {
        pointer = wl_seat_get_pointer(s);
        wl_pointer_add_listener(pointer, &pointerListener, nullptr);
        std::printf("pointer\n");
    }
}

void seatName(void*, wl_seat*, const char*) {}

const wl_seat_listener seatListener{capabilities, seatName};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: wayland-testwin TITLE RRGGBB\n");
        return 2;
    }
    // The top byte is filled in, so ff0000 becomes 0xffff0000.
    colour = 0xff000000u | static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 16));
    // Line buffering lets a test reading through a pipe see each line as it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return 1;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    // Waits until the announced globals have gone through global(), so the check below can rely on
    // them. A seat is optional; without one no pointer lines appear.
    wl_display_roundtrip(display);
    if (!compositor || !shm || !wmBase)
        return 1;
    xdg_wm_base_add_listener(wmBase, &wmBaseListener, nullptr);
    if (seat)
        wl_seat_add_listener(seat, &seatListener, nullptr);
    surface = wl_compositor_create_surface(compositor);
    xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(wmBase, surface);
    xdg_surface_add_listener(xdgSurface, &surfaceListener, nullptr);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
    xdg_toplevel_add_listener(toplevel, &toplevelListener, nullptr);
    xdg_toplevel_set_title(toplevel, argv[1]);
    xdg_toplevel_set_app_id(toplevel, "tarnwell-testwin");
    // A commit without a buffer asks for the first configure, and painting starts from there.
    wl_surface_commit(surface);
    // Blocks for events until the connection fails; a close request leaves through toplevelClose
    // instead.
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
