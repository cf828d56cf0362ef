// A pointer for the tests, over the layout box LEFT,TOP,WIDTH,HEIGHT: wlroots' virtual pointer
// (the compositor maps absolute motion onto the whole layout), or KWin's fake input (absolute
// motion in layout coordinates). It prints "ready" once the device exists, so that windows
// can take their wl_pointer first; then each "click X Y" line on standard input moves there
// and presses and releases the left button ("clicked X Y" when sent), each "move X Y" line
// only moves there ("moved X Y").
// Usage: wayland-pointer LEFT TOP WIDTH HEIGHT
#include <linux/input-event-codes.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <wayland-client.h>

#include "fake-input-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

constexpr std::uint32_t fakeInputVersion = 3;  // pointer_motion_absolute

zwlr_virtual_pointer_manager_v1* manager = nullptr;
org_kde_kwin_fake_input* fakeInput = nullptr;
wl_seat* seat = nullptr;

void global(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= fakeInputVersion)
        fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, fakeInputVersion));
    else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}

void globalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener{global, globalRemove};

// One pointer device, whichever the compositor offers.
struct Pointer {
    zwlr_virtual_pointer_v1* virtualPointer = nullptr;
};

// Event times in milliseconds of the monotonic clock, as real devices give: toolkits time
// their menus by them (GTK ignores a release within half a second of the press that opened one).
std::uint32_t eventTime()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

void move(Pointer& p, const long box[4], long x, long y)
{
    if (p.virtualPointer) {
        zwlr_virtual_pointer_v1_motion_absolute(p.virtualPointer, eventTime(), static_cast<std::uint32_t>(x - box[0]),
                                                static_cast<std::uint32_t>(y - box[1]),
                                                static_cast<std::uint32_t>(box[2]), static_cast<std::uint32_t>(box[3]));
        zwlr_virtual_pointer_v1_frame(p.virtualPointer);
        return;
    }
    // KWin's fake pointer moves in the layout's own coordinates.
    org_kde_kwin_fake_input_pointer_motion_absolute(fakeInput, wl_fixed_from_int(static_cast<int>(x)),
                                                    wl_fixed_from_int(static_cast<int>(y)));
}

void click(Pointer& p, const long box[4], long x, long y)
{
    move(p, box, x, y);
    if (p.virtualPointer) {
        zwlr_virtual_pointer_v1_button(p.virtualPointer, eventTime(), BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        zwlr_virtual_pointer_v1_frame(p.virtualPointer);
        zwlr_virtual_pointer_v1_button(p.virtualPointer, eventTime(), BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(p.virtualPointer);
        return;
    }
    org_kde_kwin_fake_input_button(fakeInput, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    org_kde_kwin_fake_input_button(fakeInput, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
}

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
    Pointer pointer;
    if (manager) {
        pointer.virtualPointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    } else if (fakeInput) {
        // KWin takes fake events only from a client that said who it is.
        org_kde_kwin_fake_input_authenticate(fakeInput, "wayland-pointer", "the overlay's click-through test");
    } else {
        std::fprintf(stderr, "wayland-pointer: neither a virtual pointer manager nor fake input\n");
        return 1;
    }
    wl_display_roundtrip(display);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("ready\n");
    char line[100];
    while (std::fgets(line, sizeof line, stdin)) {
        long x, y;
        char what[6];
        bool clicks = std::sscanf(line, "%5s %ld %ld", what, &x, &y) == 3 && std::strcmp(what, "click") == 0;
        bool moves = !clicks && std::sscanf(line, "%5s %ld %ld", what, &x, &y) == 3 && std::strcmp(what, "move") == 0;
        if ((!clicks && !moves) || x < box[0] || y < box[1] || x >= box[0] + box[2] || y >= box[1] + box[3]) {
            std::fprintf(stderr, "wayland-pointer: not a click or move inside the layout: %s", line);
            continue;
        }
        if (clicks)
            click(pointer, box, x, y);
        else
            move(pointer, box, x, y);
        wl_display_roundtrip(display);
        std::printf("%s %ld %ld\n", clicks ? "clicked" : "moved", x, y);
    }
    if (pointer.virtualPointer)
        zwlr_virtual_pointer_v1_destroy(pointer.virtualPointer);
    if (fakeInput)
        org_kde_kwin_fake_input_destroy(fakeInput);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
