#include "sway_windows.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "clock.h"
#include "sway_ipc.h"
#include "sway_tree.h"

bool (*swayCompositorGone)() = nullptr;

namespace {

// sway answers in milliseconds: an answer not whole after this long is not coming.
constexpr std::uint64_t answerWaitMs = 2000;
// A tree at most this often, whatever the events: under a flood of them sway would spend
// its time writing trees, and the scans read one every 350 ms.
constexpr std::uint64_t treeGapMs = 100;
// What one loop turn reads at most, so that a flood cannot hold the loop.
constexpr int chunksPerTurn = 16;

struct Question {
    std::uint32_t type;
    std::uint64_t askedAt;
};

// One connection to sway's IPC: what closing it drops.
struct SwaySocket {
    int fd = -1;
    std::string outgoing, incoming;
    std::deque<Question> unanswered;  // oldest first: sway answers in order
};

// The link to sway: the connection and what the source knows of sway through it.
struct SwayLink {
    SwaySocket socket;
    std::uint64_t connection = 0;  // counts the connections: a message may end the one it came on
    bool treeWanted = false;       // something may have changed since the last tree was asked
    std::uint64_t treeAskedAt = 0;
    bool treeFailed = false;  // the last answer read as no tree (said once)
    bool starting = false;    // connectSway waits for the first tree: a failure is its error
    std::string startError;
    SwayView view;
    std::uint64_t treesRead = 0;  // on this connection
};
SwayLink sway;

std::string requestName(std::uint32_t type)
{
    return type == swayGetTree ? "get_tree" : type == swaySubscribe ? "subscribe" : "request " + std::to_string(type);
}

void ask(std::uint32_t type, std::string_view payload)
{
    sway.socket.outgoing += swayMessage(type, payload);
    sway.socket.unanswered.push_back({type, monotonicMs()});
}

bool treeOnItsWay()
{
    const std::deque<Question>& asked = sway.socket.unanswered;
    return std::any_of(asked.begin(), asked.end(), [](const Question& q) { return q.type == swayGetTree; });
}

// One tree on its way at a time, and at most one more asked after it for whatever came
// meanwhile, not sooner than treeGapMs after the last.
void askTreeWhenDue()
{
    if (sway.socket.fd < 0 || !sway.treeWanted || treeOnItsWay() || monotonicMs() < sway.treeAskedAt + treeGapMs)
        return;
    sway.treeWanted = false;
    sway.treeAskedAt = monotonicMs();
    ask(swayGetTree, "");
}

bool openSocket(std::string& error)
{
    const char* path = std::getenv("SWAYSOCK");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path == nullptr || *path == '\0' || std::strlen(path) >= sizeof address.sun_path) {
        error = "SWAYSOCK does not name sway's IPC socket";
        return false;
    }
    std::strcpy(address.sun_path, path);
    // Nonblocking from the start: nothing waits on it, not even the connect (a listener that
    // accepts no more refuses at once).
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = std::string("cannot connect to sway's IPC socket ") + path + ": " + std::strerror(errno);
        if (fd >= 0)
            close(fd);
        return false;
    }
    sway.socket.fd = fd;
    ++sway.connection;
    sway.treesRead = 0;
    ask(swaySubscribe, R"(["window","workspace"])");
    sway.treeWanted = true;
    askTreeWhenDue();
    return true;
}

void closeSocket()
{
    if (sway.socket.fd >= 0)
        close(sway.socket.fd);
    sway.socket = SwaySocket{};
}

// The connection failed as `what` says: it is dropped, and one that gave trees is made
// again (one that gave none would fail again).
void fail(const std::string& what)
{
    closeSocket();
    if (sway.starting) {
        sway.startError = what;
        return;
    }
    // sway's IPC goes when sway goes: then the compositor's loss is the news.
    if (swayCompositorGone != nullptr && swayCompositorGone()) {
        sway.view = SwayView{};
        return;
    }
    std::string error;
    if (sway.treesRead > 0 && openSocket(error)) {
        std::fprintf(stderr, "tarnwell: %s; connected to sway's IPC again\n", what.c_str());
        return;
    }
    std::fprintf(stderr, "tarnwell: %s; no windows from sway from now on\n", what.c_str());
    sway.view = SwayView{};
}

void flushOutgoing()
{
    while (!sway.socket.outgoing.empty()) {
        ssize_t sent = send(sway.socket.fd, sway.socket.outgoing.data(), sway.socket.outgoing.size(), MSG_NOSIGNAL);
        if (sent >= 0) {
            sway.socket.outgoing.erase(0, static_cast<std::size_t>(sent));
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            fail("lost sway's IPC socket");
        return;
    }
}

void takeTree(const std::string& payload)
{
    SwayView next;
    std::string error;
    if (readSwayTree(payload, getpid(), next, error)) {
        sway.view = std::move(next);
        sway.treeFailed = false;
        ++sway.treesRead;
    } else if (sway.starting) {
        fail(error);
    } else if (!sway.treeFailed) {
        // The last good tree stays: a bad answer loses nothing.
        std::fprintf(stderr, "tarnwell: %s\n", error.c_str());
        sway.treeFailed = true;
    }
}

void take(const SwayMessage& message)
{
    if (message.type & swayEventBit) {
        sway.treeWanted = true;  // a hint only: the rects inside events can be stale
        return;
    }
    if (sway.socket.unanswered.empty()) {
        fail("sway's IPC sent an answer (type " + std::to_string(message.type) + ") to nothing asked");
        return;
    }
    std::uint32_t asked = sway.socket.unanswered.front().type;
    if (message.type != asked) {
        fail("sway's IPC answered " + requestName(asked) + " with a message of type " + std::to_string(message.type));
        return;
    }
    sway.socket.unanswered.pop_front();
    if (message.type == swayGetTree)
        takeTree(message.payload);
}

void readIncoming()
{
    char chunk[65536];
    bool lost = false;
    for (int i = 0; i < chunksPerTurn; ++i) {
        ssize_t got = recv(sway.socket.fd, chunk, sizeof chunk, 0);
        if (got > 0) {
            sway.socket.incoming.append(chunk, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        lost = got == 0 || errno != EAGAIN;
        break;
    }
    std::uint64_t on = sway.connection;
    SwayMessage message;
    Take took = Take::more;
    while (sway.socket.fd >= 0 && sway.connection == on &&
           (took = takeSwayMessage(sway.socket.incoming, message)) == Take::message)
        take(message);
    if (sway.socket.fd < 0 || sway.connection != on)
        return;
    if (took == Take::broken)
        fail("sway's IPC socket sent something else than its protocol");
    else if (lost)
        fail("lost sway's IPC socket");
}

void checkAnswerWait()
{
    const SwaySocket& ipc = sway.socket;
    if (ipc.fd < 0 || ipc.unanswered.empty() || monotonicMs() < ipc.unanswered.front().askedAt + answerWaitMs)
        return;
    std::string waited =
        requestName(ipc.unanswered.front().type) + " within " + std::to_string(answerWaitMs / 1000) + " s";
    fail(ipc.incoming.empty() ? "sway's IPC did not answer " + waited
                              : "sway's IPC broke off a message and did not answer " + waited);
}

}  // namespace

bool connectSway(std::string& error)
{
    if (!openSocket(error))
        return false;
    sway.starting = true;
    sway.startError.clear();
    while (sway.socket.fd >= 0 && sway.treesRead == 0) {
        pollfd p{};
        int timeout = swayPrepare(p.fd, p.events);
        int ready = poll(&p, 1, timeout);
        if (ready < 0 && errno != EINTR) {
            sway.startError = std::string("cannot wait for sway's IPC: ") + std::strerror(errno);
            break;
        }
        swayDispatch(ready > 0 ? p.revents : 0);
    }
    sway.starting = false;
    if (sway.treesRead == 0) {
        error = sway.startError;
        disconnectSway();
        return false;
    }
    return true;
}

void disconnectSway()
{
    closeSocket();
    sway = SwayLink{};
}

int swayPrepare(int& fd, short& events)
{
    fd = sway.socket.fd;
    events = static_cast<short>(POLLIN | (sway.socket.outgoing.empty() ? 0 : POLLOUT));
    // Woken for the answer's deadline, and for a tree wanted once its gap has passed.
    std::uint64_t until = UINT64_MAX;
    if (sway.socket.fd >= 0 && !sway.socket.unanswered.empty())
        until = sway.socket.unanswered.front().askedAt + answerWaitMs;
    if (sway.socket.fd >= 0 && sway.treeWanted && !treeOnItsWay())
        until = std::min(until, sway.treeAskedAt + treeGapMs);
    if (until == UINT64_MAX)
        return -1;
    std::uint64_t now = monotonicMs();
    return until <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(until - now, INT_MAX));
}

void swayDispatch(short revents)
{
    if (sway.socket.fd >= 0 && (revents & (POLLIN | POLLHUP | POLLERR)))
        readIncoming();
    checkAnswerWait();
    askTreeWhenDue();
    if (sway.socket.fd >= 0)
        flushOutgoing();
}

void listSwayWindows(std::vector<WindowInfo>& windows)
{
    windows.insert(windows.end(), sway.view.windows.begin(), sway.view.windows.end());
    sway.treeWanted = true;
    askTreeWhenDue();
}

bool swayFullScreenActive()
{
    return sway.view.activeFullScreen;
}
