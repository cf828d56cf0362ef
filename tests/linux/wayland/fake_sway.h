// A stand-in for sway's IPC socket, for the window source's tests and the flood bench: a
// listening socket in a folder of its own, named by SWAYSOCK while it lives, whose
// connections are served one after the other on a thread by the caller's function; and
// the source run against it as the program runs it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sway_ipc.h"
#include "world.h"

struct FakeSway {
    // Serves one connection; returning closes it and takes the next.
    using Serve = std::function<void(FakeSway& fake, int fd)>;

    explicit FakeSway(Serve serve);
    ~FakeSway();

    // The next request on `fd`, waiting at most `ms`; false on none, or once the fake stops.
    bool request(int fd, SwayMessage& message, int ms = 5000);
    // Writes all of `bytes`; false when the client has gone.
    static bool write(int fd, const std::string& bytes);
    // Answers as sway does: subscribe with success, get_tree with `tree`.
    static bool answer(int fd, const SwayMessage& request, const std::string& tree);
    // Answers every request at once while sending `eventsPerSecond` window events, counting
    // the trees asked and the events sent.
    static Serve flood(int eventsPerSecond, const std::string& tree, std::atomic<long>& trees, std::atomic<long>& events);
    // Closes the listening socket and removes its file: sway gone.
    void removeSocket();

    std::string folder, path;
    int listener = -1;
    std::atomic<bool> stopping{false};
    std::atomic<int> connections{0};
    Serve serve;
    std::string pending;  // what the connection sent beyond the requests taken
    std::thread thread;
};

// sway's window source (connected) in the program's loop, with a scan every 350 ms, until
// `done` or for at most `ms`; the ids the last scan saw in `scanned`. True when done.
bool followSway(const std::function<bool()>& done, std::uint64_t ms, std::vector<WindowId>& scanned);
