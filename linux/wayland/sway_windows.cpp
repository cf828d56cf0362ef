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

int socketFd = -1;
std::uint64_t connection = 0;  // counts the connections: a message may end the one it came on
std::string outgoing, incoming;
std::deque<Question> unanswered;  // oldest first: sway answers in order
bool treeWanted = false;          // something may have changed since the last tree was asked
std::uint64_t treeAskedAt = 0;
bool treeFailed = false;  // the last answer read as no tree (said once)
bool starting = false;    // connectSway waits for the first tree: a failure is its error
std::string startError;
SwayView view;
std::uint64_t treesRead = 0;  // on this connection

std::string requestName(std::uint32_t type)
{
    return type == swayGetTree ? "get_tree" : type == swaySubscribe ? "subscribe" : "request " + std::to_string(type);
}

void ask(std::uint32_t type, std::string_view payload)
{
    outgoing += swayMessage(type, payload);
    unanswered.push_back({type, monotonicMs()});
}

bool treeOnItsWay()
{
    return std::any_of(unanswered.begin(), unanswered.end(), [](const Question& q) { return q.type == swayGetTree; });
}

// One tree on its way at a time, and at most one more asked after it for whatever came
// meanwhile, not sooner than treeGapMs after the last.
void askTreeWhenDue()
{
    if (socketFd < 0 || !treeWanted || treeOnItsWay() || monotonicMs() < treeAskedAt + treeGapMs)
        return;
    treeWanted = false;
    treeAskedAt = monotonicMs();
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
    socketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socketFd < 0 || connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = std::string("cannot connect to sway's IPC socket ") + path + ": " + std::strerror(errno);
        if (socketFd >= 0)
            close(socketFd);
        socketFd = -1;
        return false;
    }
    ++connection;
    treesRead = 0;
    ask(swaySubscribe, R"(["window","workspace"])");
    treeWanted = true;
    askTreeWhenDue();
    return true;
}

void closeSocket()
{
    if (socketFd >= 0)
        close(socketFd);
    socketFd = -1;
    outgoing.clear();
    incoming.clear();
    unanswered.clear();
}

// The connection failed as `what` says: it is dropped, and one that gave trees is made
// again (one that gave none would fail again).
void fail(const std::string& what)
{
    closeSocket();
    if (starting) {
        startError = what;
        return;
    }
    // sway's IPC goes when sway goes: then the compositor's loss is the news.
    if (swayCompositorGone != nullptr && swayCompositorGone()) {
        view = SwayView{};
        return;
    }
    std::string error;
    if (treesRead > 0 && openSocket(error)) {
        std::fprintf(stderr, "tarnwell: %s; connected to sway's IPC again\n", what.c_str());
        return;
    }
    std::fprintf(stderr, "tarnwell: %s; no windows from sway from now on\n", what.c_str());
    view = SwayView{};
}

void flushOutgoing()
{
    while (!outgoing.empty()) {
        ssize_t sent = send(socketFd, outgoing.data(), outgoing.size(), MSG_NOSIGNAL);
        if (sent >= 0) {
            outgoing.erase(0, static_cast<std::size_t>(sent));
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
        view = std::move(next);
        treeFailed = false;
        ++treesRead;
    } else if (starting) {
        fail(error);
    } else if (!treeFailed) {
        // The last good tree stays: a bad answer loses nothing.
        std::fprintf(stderr, "tarnwell: %s\n", error.c_str());
        treeFailed = true;
    }
}

void take(const SwayMessage& message)
{
    if (message.type & swayEventBit) {
        treeWanted = true;  // a hint only: the rects inside events can be stale
        return;
    }
    if (unanswered.empty()) {
        fail("sway's IPC sent an answer (type " + std::to_string(message.type) + ") to nothing asked");
        return;
    }
    std::uint32_t asked = unanswered.front().type;
    if (message.type != asked) {
        fail("sway's IPC answered " + requestName(asked) + " with a message of type " + std::to_string(message.type));
        return;
    }
    unanswered.pop_front();
    if (message.type == swayGetTree)
        takeTree(message.payload);
}

void readIncoming()
{
    char chunk[65536];
    bool lost = false;
    for (int i = 0; i < chunksPerTurn; ++i) {
        ssize_t got = recv(socketFd, chunk, sizeof chunk, 0);
        if (got > 0) {
            incoming.append(chunk, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        lost = got == 0 || errno != EAGAIN;
        break;
    }
    std::uint64_t on = connection;
    SwayMessage message;
    Take took = Take::more;
    while (socketFd >= 0 && connection == on && (took = takeSwayMessage(incoming, message)) == Take::message)
        take(message);
    if (socketFd < 0 || connection != on)
        return;
    if (took == Take::broken)
        fail("sway's IPC socket sent something else than its protocol");
    else if (lost)
        fail("lost sway's IPC socket");
}

void checkAnswerWait()
{
    if (socketFd < 0 || unanswered.empty() || monotonicMs() < unanswered.front().askedAt + answerWaitMs)
        return;
    std::string waited = requestName(unanswered.front().type) + " within " + std::to_string(answerWaitMs / 1000) + " s";
    fail(incoming.empty() ? "sway's IPC did not answer " + waited
                          : "sway's IPC broke off a message and did not answer " + waited);
}

}  // namespace

bool connectSway(std::string& error)
{
    if (!openSocket(error))
        return false;
    starting = true;
    startError.clear();
    while (socketFd >= 0 && treesRead == 0) {
        pollfd p{};
        int timeout = swayPrepare(p.fd, p.events);
        int ready = poll(&p, 1, timeout);
        if (ready < 0 && errno != EINTR) {
            startError = std::string("cannot wait for sway's IPC: ") + std::strerror(errno);
            break;
        }
        swayDispatch(ready > 0 ? p.revents : 0);
    }
    starting = false;
    if (treesRead == 0) {
        error = startError;
        disconnectSway();
        return false;
    }
    return true;
}

void disconnectSway()
{
    closeSocket();
    treeWanted = treeFailed = starting = false;
    treeAskedAt = 0;
    view = SwayView{};
    treesRead = 0;
}

int swayPrepare(int& fd, short& events)
{
    fd = socketFd;
    events = static_cast<short>(POLLIN | (outgoing.empty() ? 0 : POLLOUT));
    // Woken for the answer's deadline, and for a tree wanted once its gap has passed.
    std::uint64_t until = UINT64_MAX;
    if (socketFd >= 0 && !unanswered.empty())
        until = unanswered.front().askedAt + answerWaitMs;
    if (socketFd >= 0 && treeWanted && !treeOnItsWay())
        until = std::min(until, treeAskedAt + treeGapMs);
    if (until == UINT64_MAX)
        return -1;
    std::uint64_t now = monotonicMs();
    return until <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(until - now, INT_MAX));
}

void swayDispatch(short revents)
{
    if (socketFd >= 0 && (revents & (POLLIN | POLLHUP | POLLERR)))
        readIncoming();
    checkAnswerWait();
    askTreeWhenDue();
    if (socketFd >= 0)
        flushOutgoing();
}

void listSwayWindows(std::vector<WindowInfo>& windows)
{
    windows.insert(windows.end(), view.windows.begin(), view.windows.end());
    treeWanted = true;
    askTreeWhenDue();
}

bool swayFullScreenActive()
{
    return view.activeFullScreen;
}
