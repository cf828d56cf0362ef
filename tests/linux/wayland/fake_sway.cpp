/*
 * Listens on a Unix socket in a fresh temporary folder and plays sway's side of the IPC for a
 * client that finds it through SWAYSOCK. A thread accepts one connection at a time and hands it to
 * the caller's function, which takes requests out of a shared buffer of unread bytes and writes
 * the replies. The stopping flag and the shut-down listener together end that thread. On the
 * client's side, a loop polls and scans the real window source until a condition holds or time
 * runs out.
 */
#include "fake_sway.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "clock.h"
#include "sway_windows.h"

FakeSway::FakeSway(Serve serveConnection) : serve(std::move(serveConnection))
{
    char name[] = "/tmp/tarnwell-fake-sway.XXXXXX";
    if (mkdtemp(name) == nullptr)
        std::abort();
    folder = name;
    path = folder + "/ipc.sock";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 || bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 4) != 0)
        std::abort();
    // The socket is already listening, so a client that connects before the thread's first accept
    // waits in the backlog. Setting the variable before the thread starts also keeps the
    // environment from changing beside it.
    setenv("SWAYSOCK", path.c_str(), 1);
    thread = std::thread([this] {
        for (;;) {
            int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;  // shut down
            ++connections;
            // Bytes left over from the last connection would otherwise be read as the start of
            // this one's first request.
            pending.clear();
            serve(*this, fd);
            close(fd);
        }
    });
}

FakeSway::~FakeSway()
{
    // The flag goes first, so that a serve function waiting in request gives up, and the shutdown
    // then ends the accept. The listener is closed only after the join, as the thread may still be
    // using it. A serve function that never returns would block here.
    stopping = true;
    removeSocket();
    thread.join();
    close(listener);
    rmdir(folder.c_str());
    unsetenv("SWAYSOCK");
}

void FakeSway::removeSocket()
{
    // A listener shut down wakes its accept and refuses connections.
    shutdown(listener, SHUT_RDWR);
    unlink(path.c_str());
}

bool FakeSway::request(int fd, SwayMessage& message, int ms)
{
    std::uint64_t end = monotonicMs() + static_cast<std::uint64_t>(ms);
    while (!stopping) {
        // Buffered bytes are tried before the socket, since one read can bring several requests.
        // Anything but a whole message or a call for more bytes ends the request with false.
        Take took = takeSwayMessage(pending, message);
        if (took != Take::more)
            return took == Take::message;
        std::uint64_t now = monotonicMs();
        pollfd p{fd, POLLIN, 0};
        // Waits in slices of at most 20 ms so that stopping is noticed soon. With ms at 0 it still
        // takes what has already arrived.
        if (poll(&p, 1, now >= end ? 0 : static_cast<int>(std::min<std::uint64_t>(end - now, 20))) > 0) {
            char chunk[4096];
            ssize_t got = read(fd, chunk, sizeof chunk);
            if (got == 0 || (got < 0 && errno != EINTR))
                return false;
            if (got > 0)
                pending.append(chunk, static_cast<std::size_t>(got));
        } else if (now >= end) {
            return false;
        }
    }
    return false;
}

bool FakeSway::write(int fd, const std::string& bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        // A send may take only part of the bytes, so the loop goes on from done. MSG_NOSIGNAL
        // turns a vanished client into an error instead of a SIGPIPE that would end the test.
        ssize_t sent = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0)
            return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

bool FakeSway::answer(int fd, const SwayMessage& request, const std::string& tree)
{
    return write(fd, swayMessage(request.type, request.type == swayGetTree ? tree : R"({"success":true})"));
}

FakeSway::Serve FakeSway::flood(int eventsPerSecond, const std::string& tree, std::atomic<long>& trees,
                                std::atomic<long>& events)
{
    // The tree is copied, but both counters are held by reference and must outlive the fake's
    // thread.
    return [eventsPerSecond, tree, &trees, &events](FakeSway& fake, int fd) {
        // A window event as sway sends one when the focus moves.
        const std::string event = swayMessage(swayEventBit | 3, R"({"change":"focus","container":{"id":5}})");
        std::uint64_t start = monotonicMs();
        while (!fake.stopping) {
            SwayMessage message;
            while (fake.request(fd, message, 0)) {
                if (!answer(fd, message, tree))
                    return;
                trees += message.type == swayGetTree;
            }
            // Ahead of the clock by at most one event.
            long due = static_cast<long>((monotonicMs() - start) * static_cast<std::uint64_t>(eventsPerSecond) / 1000);
            // At 1000 events a second, 250 are due after 250 ms. One event at most goes out each
            // round, so requests are answered in between even when the flood is behind.
            if (events < due) {
                if (!write(fd, event))
                    return;
                ++events;
            } else {
                timespec pause{0, 50000};
                nanosleep(&pause, nullptr);
            }
        }
    };
}

bool followSway(const std::function<bool()>& done, std::uint64_t ms, std::vector<WindowId>& scanned)
{
    std::uint64_t end = monotonicMs() + ms, nextScan = 0;
    for (;;) {
        std::uint64_t now = monotonicMs();
        if (now >= nextScan) {
            std::vector<WindowInfo> windows;
            listSwayWindows(windows);
            scanned.clear();
            for (const WindowInfo& w : windows)
                scanned.push_back(w.id);
            nextScan = now + 350;
        }
        // Asked after the scan and before the time limit, so a condition met by the last scan
        // still counts.
        if (done())
            return true;
        if (now >= end)
            return false;
        pollfd p{};
        int limit = swayPrepare(p.fd, p.events);
        // Can't be negative: now is before end, and nextScan is later than now after the step
        // above. With 200 ms to the next scan and a limit of 50 from the source, the wait is 50; a
        // negative limit sets no bound.
        auto wait = static_cast<int>(std::min(end, nextScan) - now);
        if (limit >= 0)
            wait = std::min(wait, limit);
        // Without a descriptor the poll is only a sleep. The dispatch below runs after a timeout
        // too, with no events.
        int ready = poll(&p, p.fd >= 0 ? 1 : 0, wait);
        swayDispatch(ready > 0 ? p.revents : 0);
    }
}
