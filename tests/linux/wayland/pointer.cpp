// A virtual pointer for the tests, over the layout box LEFT,TOP,WIDTH,HEIGHT (the compositor
// maps absolute motion onto the whole layout). It prints "ready" once the device exists, so
// that windows can take their wl_pointer first; then each "click X Y" line on standard input
// moves there and presses and releases the left button ("clicked X Y" when sent).
// Usage: wayland-pointer LEFT TOP WIDTH HEIGHT
#include <linux/input-event-codes.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

zwlr_virtual_pointer_manager_v1* manager = nullptr;
wl_seat* seat = nullptr;

void global(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}

void globalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener{global, globalRemove};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: wayland-pointer LEFT TOP WIDTH HEIGHT < commands\n");
        return 2;
    }
    long box[4];
    for (int i = 0; i < 4; ++i)
        box[i] = std::strtol(argv[i + 1], nullptr, 10);
    if (box[2] <= 0 || box[3] <= 0)
        return 2;
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return 1;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (!manager) {
        std::fprintf(stderr, "wayland-pointer: no virtual pointer manager\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    wl_display_roundtrip(display);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("ready\n");
    std::uint32_t time = 1;
    char line[100];
    while (std::fgets(line, sizeof line, stdin)) {
        long x, y;
        if (std::sscanf(line, "click %ld %ld", &x, &y) != 2 || x < box[0] || y < box[1] || x >= box[0] + box[2] ||
            y >= box[1] + box[3]) {
            std::fprintf(stderr, "wayland-pointer: not a click inside the layout: %s", line);
            continue;
        }
        zwlr_virtual_pointer_v1_motion_absolute(pointer, time++, static_cast<std::uint32_t>(x - box[0]),
                                                static_cast<std::uint32_t>(y - box[1]),
                                                static_cast<std::uint32_t>(box[2]), static_cast<std::uint32_t>(box[3]));
        zwlr_virtual_pointer_v1_frame(pointer);
        zwlr_virtual_pointer_v1_button(pointer, time++, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        zwlr_virtual_pointer_v1_frame(pointer);
        zwlr_virtual_pointer_v1_button(pointer, time++, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
        wl_display_roundtrip(display);
        std::printf("clicked %ld %ld\n", x, y);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
