/*
 * Keeps the latest window tree from sway, read over its nonblocking IPC socket, and answers the
 * window queries from that copy. connectSway subscribes to events and waits for a first tree;
 * after that the poll loop drives swayPrepare and swayDispatch. Every event or listing asks for a
 * new tree through askTree, which keeps at most one request under way. The state is shared by all
 * functions here and has no lock, so they belong on one thread.
 */
#include "sway_windows.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clock.h"
#include "sway_ipc.h"
#include "sway_tree.h"

namespace {

constexpr int firstTreeWaitMs = 2000;

int socketFd = -1;
std::string outgoing, incoming;
bool treeAsked = false;  // a get_tree is on its way: ask no second one
bool treeAgain = false;  // something changed after it was asked
bool treeFailed = false; // the last answer did not parse (said once)
SwayView view;
std::uint64_t treesRead = 0;

// Drops the view as well, so windows of a lost sway do not linger; a second call returns at once
// and prints nothing.
void hangUp(const char* why)
{
    if (socketFd < 0)
        return;
    std::fprintf(stderr, "tarnwell: %s; no windows from sway from now on\n", why);
    close(socketFd);
    socketFd = -1;
    view = SwayView{};
    outgoing.clear();
    incoming.clear();
}

void flushOutgoing()
{
    // Sends until all is out or the socket is full; the rest stays in outgoing, which makes
    // swayPrepare ask for POLLOUT. hangUp ends the loop through socketFd.
    while (socketFd >= 0 && !outgoing.empty()) {
        ssize_t sent = send(socketFd, outgoing.data(), outgoing.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno != EAGAIN && errno != EINTR)
                hangUp("lost sway's IPC socket");
            if (errno != EINTR)
                return;
            continue;
        }
        outgoing.erase(0, static_cast<std::size_t>(sent));
    }
}

void askTree()
{
    if (socketFd < 0)
        return;
    // However many changes come while an answer is due, they lead to one further request: five
    // events in that time set the same flag five times.
    if (treeAsked) {
        treeAgain = true;
        return;
    }
    treeAsked = true;
    outgoing += swayMessage(swayGetTree, "");
    flushOutgoing();
}

void takeTree(const std::string& payload)
{
    treeAsked = false;
    SwayView next;
    std::string error;
    if (readSwayTree(payload, getpid(), next, error)) {
        // The view is replaced whole and only after a good parse, so readers never see half a
        // tree.
        view = std::move(next);
        treeFailed = false;
        ++treesRead;
    } else if (!treeFailed) {
        // The last good tree stays: a bad answer loses nothing.
        std::fprintf(stderr, "tarnwell: %s\n", error.c_str());
        treeFailed = true;
    }
    // The flag is cleared before asking, since askTree may only set it again while treeAsked is
    // true.
    if (treeAgain) {
        treeAgain = false;
        askTree();
    }
}

void readIncoming()
{
    char chunk[65536];
    for (;;) {
        ssize_t got = recv(socketFd, chunk, sizeof chunk, 0);
        if (got > 0) {
            incoming.append(chunk, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // Zero bytes means sway closed its end; EAGAIN just means everything waiting has been
        // read.
        if (got == 0 || errno != EAGAIN)
            hangUp("lost sway's IPC socket");
        break;
    }
    SwayMessage message;
    Take took = Take::more;
    // One read can bring several messages. askTree inside the loop may hang up, so socketFd is
    // tested before each one.
    while (socketFd >= 0 && (took = takeSwayMessage(incoming, message)) == Take::message) {
        if (message.type & swayEventBit)
            askTree();  // a hint only: the rects inside events can be stale
        else if (message.type == swayGetTree)
            takeTree(message.payload);
    }
    if (socketFd >= 0 && took == Take::broken)
        hangUp("sway's IPC socket sent something else than its protocol");
}

}  // namespace

bool connectSway(std::string& error)
{
    const char* path = std::getenv("SWAYSOCK");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The strict length limit leaves room for the terminating zero that strcpy writes.
    if (path == nullptr || *path == '\0' || std::strlen(path) >= sizeof address.sun_path) {
        error = "SWAYSOCK does not name sway's IPC socket";
        return false;
    }
    std::strcpy(address.sun_path, path);
    socketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0 || connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = std::string("cannot connect to sway's IPC socket ") + path + ": " + std::strerror(errno);
        if (socketFd >= 0)
            close(socketFd);
        socketFd = -1;
        return false;
    }
    // The socket is the loop's from now on: nothing waits on it.
    if (int flags = fcntl(socketFd, F_GETFL); flags < 0 || fcntl(socketFd, F_SETFL, flags | O_NONBLOCK) < 0) {
        error = "cannot make sway's IPC socket nonblocking";
        disconnectSway();
        return false;
    }
    // Queued ahead of the tree request, so the subscription goes out first and askTree's flush
    // sends both.
    outgoing = swayMessage(swaySubscribe, R"(["window","workspace"])");
    askTree();

    std::uint64_t deadline = monotonicMs() + firstTreeWaitMs;
    // Runs the same prepare and dispatch pair as the loop, but with a deadline. Only a tree that
    // parsed raises treesRead; the subscription's reply does not end the wait.
    while (socketFd >= 0 && treesRead == 0) {
        std::uint64_t now = monotonicMs();
        if (now >= deadline)
            break;
        auto left = static_cast<int>(deadline - now);
        pollfd p{};
        swayPrepare(p.fd, p.events);
        if (poll(&p, 1, left) > 0)
            swayDispatch(p.revents);
    }
    if (treesRead == 0) {
        error = socketFd >= 0 ? "sway did not answer with its window tree" : "sway's IPC socket closed";
        disconnectSway();
        return false;
    }
    return true;
}

void disconnectSway()
{
    if (socketFd >= 0)
        close(socketFd);
    socketFd = -1;
    outgoing.clear();
    incoming.clear();
    // Everything goes back to its starting state: a treeAsked left true would keep a later
    // connectSway from asking for its first tree.
    treeAsked = treeAgain = treeFailed = false;
    view = SwayView{};
    treesRead = 0;
}

int swayPrepare(int& fd, short& events)
{
    fd = socketFd;
    // POLLOUT is asked for only with bytes waiting; a writable socket would otherwise wake the
    // loop constantly. After a hang-up fd is -1, which poll ignores, and -1 as the result sets no
    // timeout.
    events = static_cast<short>(POLLIN | (outgoing.empty() ? 0 : POLLOUT));
    return -1;
}

void swayDispatch(short revents)
{
    if (socketFd < 0 || revents == 0)
        return;
    if (revents & POLLOUT)
        flushOutgoing();
    // Flushing may have hung up, so the socket is tested again. Hang-ups and errors go to
    // readIncoming too, where recv reports them.
    if (socketFd >= 0 && (revents & (POLLIN | POLLHUP | POLLERR)))
        readIncoming();
}

void listSwayWindows(std::vector<WindowInfo>& windows)
{
    windows.insert(windows.end(), view.windows.begin(), view.windows.end());
    // Appends the tree at hand without waiting and asks for a newer one, so the caller sees the
    // state as of the last answer.
    askTree();
}

bool swayFullScreenActive()
{
    return view.activeFullScreen;
}

const std::vector<Rect>& swayOutputs()
{
    return view.outputs;
}
