#include "display.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "clock.h"
#include "layer_shell.h"
#include "loop.h"
#include "xdg-output-unstable-v1-client-protocol.h"

Globals wayland;

namespace {

constexpr std::uint32_t compositorVersion = 4;  // damage_buffer
constexpr std::uint32_t layerShellVersion = 4;  // bound at what is offered up to this
constexpr std::uint32_t outputManagerVersion = 3;
constexpr std::uint32_t outputVersion = 4;  // name; done and scale since 2

bool reading = false;  // prepare_read succeeded; read_events or cancel_read must follow

template <typename T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface, std::uint32_t offered,
        std::uint32_t wanted)
{
    // Binding above the offered version is a protocol error, and a version above the wanted one
    // could send events the listeners do not handle. Offered 3 and wanted 4 binds 3.
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

void global(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    // An older compositor is passed over, so the pointer stays null and missingGlobals reports it.
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= compositorVersion) {
        wayland.compositor = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, compositorVersion);
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        wayland.shm = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        wayland.layerShell =
            bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, layerShellVersion);
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
        wayland.outputManager = bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface, version,
                                                             outputManagerVersion);
        // Globals may be announced in either order. Outputs that came before the manager are
        // handed to it here; later ones get it when they are created.
        for (auto& o : wayland.outputs)
            watchOutput(*o, wayland.outputManager);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 2) {
        auto o = std::make_unique<Output>();
        o->globalName = name;
        o->output = bind<wl_output>(registry, name, &wl_output_interface, version, outputVersion);
        watchOutput(*o, wayland.outputManager);
        wayland.outputs.push_back(std::move(o));
    }
}

// Only outputs come and go on a running desktop; the rebuild drops them.
void globalRemove(void*, wl_registry*, std::uint32_t name)
{
    for (auto& o : wayland.outputs)
        if (o->globalName == name && !o->gone) {
            o->gone = true;
            outputsChanged = true;
        }
}

const wl_registry_listener registryListener{global, globalRemove};

// `where`: the socket, when this program found it (not an inherited one).
void sayNoAnswer(const std::string& where)
{
    std::fprintf(stderr, "tarnwell: the Wayland compositor%s%s did not answer within %d s\n", where.empty() ? "" : " at ",
                 where.c_str(), startDeadline / 1000);
}

// The compositor's socket, connected within the start's deadline (a listener that never
// takes the connection would hold a blocking connect for ever); `where` names it. -1 when
// the environment names none (WAYLAND_SOCKET, an inherited one, is libwayland's to take),
// -2 when it cannot be reached (said on standard error, unless a quit signal came).
int connectSocket(std::string& where)
{
    const char* inherited = std::getenv("WAYLAND_SOCKET");
    if (inherited != nullptr && *inherited != '\0')
        return -1;
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0')
        name = "wayland-0";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (*name == '/')
        where = name;
    else if (runtime != nullptr && *runtime != '\0')
        where = std::string(runtime) + "/" + name;
    else
        return -1;  // libwayland says why
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (where.size() >= sizeof address.sun_path) {
        std::fprintf(stderr, "tarnwell: the Wayland socket's path is too long: %s\n", where.c_str());
        return -2;
    }
    std::memcpy(address.sun_path, where.c_str(), where.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        std::perror("tarnwell");
        return -2;
    }
    std::uint64_t deadline = monotonicMs() + startDeadline;
    int error = 0;
    while (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = errno;
        // A listener whose backlog is full answers EAGAIN until it takes a connection.
        if (error != EAGAIN || monotonicMs() >= deadline || awaitStart(-1, 0, 50) != 0 || quitSignalled())
            break;
        error = 0;
    }
    if (error != 0) {
        close(fd);
        if (quitSignalled())
            return -2;
        if (error == EAGAIN)
            sayNoAnswer(where);
        else
            std::fprintf(stderr, "tarnwell: cannot connect to the Wayland compositor at %s: %s\n", where.c_str(),
                         std::strerror(error));
        return -2;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

void syncDone(void* data, wl_callback* callback, std::uint32_t)
{
    *static_cast<bool*>(data) = true;
    wl_callback_destroy(callback);
}

const wl_callback_listener syncListener{syncDone};

// A roundtrip that gives up at the deadline (ms on the monotonic clock) or on a quit signal.
bool roundtripBy(std::uint64_t deadline)
{
    bool done = false;
    wl_callback* sync = wl_display_sync(wayland.display);
    wl_callback_add_listener(sync, &syncListener, &done);
    auto giveUp = [&] {
        if (!done)
            wl_callback_destroy(sync);
        return false;
    };
    int fd = wl_display_get_fd(wayland.display);
    while (!done) {
        while (wl_display_prepare_read(wayland.display) != 0)
            if (wl_display_dispatch_pending(wayland.display) < 0)
                return giveUp();
        if (done) {
            wl_display_cancel_read(wayland.display);
            break;
        }
        short events = POLLIN;
        if (wl_display_flush(wayland.display) < 0 && errno == EAGAIN)
            events |= POLLOUT;
        std::uint64_t now = monotonicMs();
        short got = now < deadline ? awaitStart(fd, events, static_cast<int>(deadline - now)) : 0;
        if (got > 0 && (got & (POLLIN | POLLERR | POLLHUP)) != 0) {
            if (wl_display_read_events(wayland.display) < 0)
                return giveUp();
        } else {
            wl_display_cancel_read(wayland.display);
        }
        if (got <= 0 || wl_display_dispatch_pending(wayland.display) < 0)
            return giveUp();
    }
    return true;
}

}  // namespace

bool connectWayland()
{
    std::string where;
    int fd = connectSocket(where);
    if (fd == -2)
        return false;
    // An inherited socket (WAYLAND_SOCKET), or none named: libwayland's own way.
    wayland.display = fd >= 0 ? wl_display_connect_to_fd(fd) : wl_display_connect(nullptr);
    if (!wayland.display) {
        std::fprintf(stderr, "tarnwell: cannot connect to the Wayland compositor\n");
        return false;
    }
    wayland.registry = wl_display_get_registry(wayland.display);
    wl_registry_add_listener(wayland.registry, &registryListener, nullptr);
    // The globals, then the outputs' first description (and the xdg-outputs made for them).
    std::uint64_t deadline = monotonicMs() + startDeadline;
    for (int i = 0; i < 2; ++i)
        if (!roundtripBy(deadline)) {
            if (wl_display_get_error(wayland.display) != 0)
                std::fprintf(stderr, "tarnwell: the Wayland compositor failed at start: %s\n",
                             std::strerror(wl_display_get_error(wayland.display)));
            else if (!quitSignalled())
                sayNoAnswer(where);
            disconnectWayland();
            return false;
        }
    return true;
}

// Meaningful only after connectWayland has succeeded. An empty result means the four required
// globals are bound; having no output is not reported.
std::string missingGlobals()
{
    std::string missing;
    auto add = [&missing](bool present, const char* what) {
        if (present)
            return;
        if (!missing.empty())
            missing += ", ";
        missing += what;
    };
    add(wayland.compositor, "wl_compositor version 4");
    add(wayland.shm, "wl_shm");
    add(wayland.layerShell, "the layer shell (zwlr_layer_shell_v1)");
    add(wayland.outputManager, "xdg-output (zxdg_output_manager_v1)");
    return missing;
}

void disconnectWayland()
{
    if (!wayland.display)
        return;
    // A prepared read must be ended before the display goes away, as after a loop that stopped
    // between prepareWayland and dispatchWayland.
    if (reading)
        wl_display_cancel_read(wayland.display);
    reading = false;
    // Objects made from the globals go first, then the globals, then the registry, and the display
    // last because every proxy belongs to it.
    for (auto& o : wayland.outputs)
        forgetOutput(*o);
    wayland.outputs.clear();
    if (wayland.outputManager)
        zxdg_output_manager_v1_destroy(wayland.outputManager);
    // The shell's destroy request came in version 3 (KWin 5.27 offers 3, sway 1.7 4); an older
    // shell takes it for a protocol error, so there only the proxy goes.
    if (wayland.layerShell) {
        if (zwlr_layer_shell_v1_get_version(wayland.layerShell) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION)
            zwlr_layer_shell_v1_destroy(wayland.layerShell);
        else
            wl_proxy_destroy(reinterpret_cast<wl_proxy*>(wayland.layerShell));
    }
    if (wayland.shm)
        wl_shm_destroy(wayland.shm);
    if (wayland.compositor)
        wl_compositor_destroy(wayland.compositor);
    wl_registry_destroy(wayland.registry);
    // Disconnecting does not send what is still buffered, so the destroy requests above need this
    // flush.
    wl_display_flush(wayland.display);
    wl_display_disconnect(wayland.display);
    // Clears the pointers just destroyed, so a second call returns at once and waylandLost reports
    // true.
    wayland = Globals{};
}

int prepareWayland(int& fd, short& events)
{
    // poll ignores a negative descriptor, so a lost connection leaves this entry inactive.
    fd = -1;
    if (waylandLost())
        return -1;
    // Events already read into the queue would wait for the next poll: dispatch them first.
    while (wl_display_prepare_read(wayland.display) != 0)
        if (wl_display_dispatch_pending(wayland.display) < 0)
            return -1;
    // From here a read is announced to libwayland, and dispatchWayland has to follow the poll to
    // finish or cancel it.
    reading = true;
    fd = wl_display_get_fd(wayland.display);
    events = POLLIN;
    // A full socket takes the rest once poll says there is room.
    if (wl_display_flush(wayland.display) < 0 && errno == EAGAIN)
        events |= POLLOUT;
    return -1;
}

void dispatchWayland(short revents)
{
    // Nothing was prepared when the connection was already lost, and reading or cancelling without
    // a prepared read would break libwayland's count of readers.
    if (!reading)
        return;
    reading = false;
    // Errors and hang-ups are read too: the failed read records the error on the display, where
    // waylandLost finds it.
    if (revents & (POLLIN | POLLERR | POLLHUP))
        wl_display_read_events(wayland.display);
    else
        wl_display_cancel_read(wayland.display);
    if (revents & POLLOUT)
        wl_display_flush(wayland.display);
    // Reading only fills the queue; the listeners run here. It is also called after a cancelled
    // read, and returns at once when the queue is empty.
    wl_display_dispatch_pending(wayland.display);
}

bool waylandLost()
{
    // A display error is permanent in libwayland, so once this is true it stays true until a new
    // connection is made.
    return !wayland.display || wl_display_get_error(wayland.display) != 0;
}
