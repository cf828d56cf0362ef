// sway's window source against a fake IPC socket: answers that never come, never complete or
// come as something else, sway's socket gone, hostile trees and a flood of events. Driven
// as the program's loop drives it, with a scan every 350 ms.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "answers.h"
#include "clock.h"
#include "fake_sway.h"
#include "sway_tree.h"
#include "sway_windows.h"

namespace {

const std::string treeA = fixture("sway-two-outputs.json");
const std::string treeB = fixture("sway-fullscreen.json");

std::vector<WindowId> idsIn(const std::string& tree)
{
    SwayView view;
    std::string error;
    readSwayTree(tree, 1, view, error);
    return idsOf(view.windows);
}

// What the source said on standard error while it ran, line by line.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<WindowId> scanned;  // the last scan's

bool follow(const std::function<bool()>& done, std::uint64_t ms)
{
    return followSway(done, ms, scanned);
}

bool followedNoMore()
{
    int fd = 0;
    short events = 0;
    swayPrepare(fd, events);
    return fd < 0;
}

// The client goes before the fake (declared after it), so the fake's writes end.
struct Connected {
    ~Connected() { disconnectSway(); }
};

// The first connection: the first tree answered, the second get_tree as `misbehave` does,
// then silence. Later ones answer tree B.
FakeSway::Serve firstThen(const std::function<void(FakeSway&, int, const SwayMessage&)>& misbehave)
{
    return [misbehave](FakeSway& fake, int fd) {
        SwayMessage request;
        int trees = 0;
        while (fake.request(fd, request, 20000)) {
            if (fake.connections > 1) {
                FakeSway::answer(fd, request, treeB);
            } else if (request.type != swayGetTree || ++trees == 1) {
                FakeSway::answer(fd, request, treeA);
            } else if (trees == 2) {
                misbehave(fake, fd, request);
            }
        }
    };
}

TEST(SwayWindows, AnAnswerThatFailsEndsInOneLineAndANewConnection)
{
    struct Case {
        const char* what;
        std::function<void(FakeSway&, int, const SwayMessage&)> misbehave;
        std::string line;
    } cases[] = {
        {"never comes", [](FakeSway&, int, const SwayMessage&) {}, "sway's IPC did not answer get_tree within 2 s"},
        {"never completes",
         [](FakeSway&, int fd, const SwayMessage&) {
             std::string whole = swayMessage(swayGetTree, treeB);
             FakeSway::write(fd, whole.substr(0, whole.size() / 2));
         },
         "sway's IPC broke off a message and did not answer get_tree within 2 s"},
        {"comes as another type",
         [](FakeSway&, int fd, const SwayMessage&) { FakeSway::write(fd, swayMessage(3, "[]")); },
         "sway's IPC answered get_tree with a message of type 3"},
        {"is not the protocol", [](FakeSway&, int fd, const SwayMessage&) { FakeSway::write(fd, "HTTP/1.1 200 OK\r\n"); },
         "sway's IPC socket sent something else than its protocol"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSway fake(firstThen(c.misbehave));
        Connected client;
        std::string error;
        bool emptied = false;
        testing::internal::CaptureStderr();
        bool connected = connectSway(error);
        bool followed = connected && follow(
                                         [&] {
                                             emptied = emptied || scanned.empty();
                                             return scanned == idsIn(treeB);
                                         },
                                         15000);
        std::vector<std::string> said = linesOf(testing::internal::GetCapturedStderr());
        ASSERT_TRUE(connected) << error;
        EXPECT_TRUE(followed) << "no tree on a new connection";
        // The last good tree stays meanwhile.
        EXPECT_FALSE(emptied);
        EXPECT_EQ(said, std::vector<std::string>{"tarnwell: " + c.line + "; connected to sway's IPC again"});
        EXPECT_EQ(fake.connections, 2);
    }
}

// Answers tree A, then closes at the second get_tree.
void closeAtTheSecondTree(FakeSway& fake, int fd, bool removeSocket)
{
    SwayMessage request;
    int trees = 0;
    while (fake.request(fd, request, 20000)) {
        trees += request.type == swayGetTree;
        if (trees == 2 && removeSocket)
            fake.removeSocket();
        if (trees == 2)
            return;
        FakeSway::answer(fd, request, treeA);
    }
}

TEST(SwayWindows, StopsFollowingOnceSwaysSocketIsGoneOrGivesNoTree)
{
    struct Case {
        const char* what;
        FakeSway::Serve serve;
        bool compositorGone;
        std::vector<std::string> lines;
        int connections;
    } cases[] = {
        {"the socket gone", [](FakeSway& fake, int fd) { closeAtTheSecondTree(fake, fd, true); }, false,
         {"tarnwell: lost sway's IPC socket; no windows from sway from now on"}, 1},
        {"a new connection that gives no tree",
         [](FakeSway& fake, int fd) {
             if (fake.connections == 1)
                 return closeAtTheSecondTree(fake, fd, false);
             SwayMessage request;
             while (fake.request(fd, request, 20000))
                 if (request.type != swayGetTree)
                     FakeSway::answer(fd, request, treeA);
         },
         false,
         {"tarnwell: lost sway's IPC socket; connected to sway's IPC again",
          "tarnwell: sway's IPC did not answer get_tree within 2 s; no windows from sway from now on"},
         2},
        // The program's Wayland connection is lost too: that is the one line, said there.
        {"sway gone with its compositor", [](FakeSway& fake, int fd) { closeAtTheSecondTree(fake, fd, false); }, true, {},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSway fake(c.serve);
        Connected client;
        static bool gone;
        gone = c.compositorGone;
        swayCompositorGone = [] { return gone; };
        std::string error;
        testing::internal::CaptureStderr();
        bool connected = connectSway(error);
        bool stopped = connected && follow(followedNoMore, 15000);
        // Nothing more is said, and nothing tried, however long it runs.
        follow([] { return false; }, 700);
        std::vector<std::string> said = linesOf(testing::internal::GetCapturedStderr());
        swayCompositorGone = nullptr;
        ASSERT_TRUE(connected) << error;
        EXPECT_TRUE(stopped);
        EXPECT_EQ(said, c.lines);
        EXPECT_TRUE(scanned.empty());
        EXPECT_EQ(fake.connections, c.connections);
    }
}

TEST(SwayWindows, HostileTreesAreSkippedWithOneLineAndTheLastGoodKept)
{
    // 30,000 deep, then a list of outputs that is none.
    const std::string deep = R"({"nodes":[)" + std::string(30000, '[') + std::string(30000, ']') + "]}";
    const std::string hostile[] = {deep, R"({"nodes":null})"};
    std::atomic<int> answered{0};
    FakeSway fake([&](FakeSway& f, int fd) {
        SwayMessage request;
        while (f.request(fd, request, 20000)) {
            int tree = request.type == swayGetTree ? answered++ : -1;
            FakeSway::answer(fd, request, tree <= 0 ? treeA : hostile[(tree - 1) % 2]);
        }
    });
    Connected client;
    std::string error;
    testing::internal::CaptureStderr();
    bool connected = connectSway(error);
    bool served = connected && follow([&] { return answered >= 5; }, 15000);
    std::vector<std::string> said = linesOf(testing::internal::GetCapturedStderr());
    ASSERT_TRUE(connected) << error;
    EXPECT_TRUE(served);
    EXPECT_EQ(said, std::vector<std::string>{"tarnwell: sway's window tree nests deeper than 256 levels"});
    EXPECT_EQ(scanned, idsIn(treeA));
    EXPECT_EQ(fake.connections, 1);
}

// 10,000 events a second: a tree on its way at a time, and at most one more after it for
// whatever came meanwhile, no sooner than 100 ms after the last (the gap the source keeps).
TEST(SwayWindows, AFloodOfEventsAsksTreesAtTheirPace)
{
    std::atomic<long> trees{0}, events{0};
    FakeSway fake(FakeSway::flood(10000, treeA, trees, events));
    Connected client;
    std::string error;
    std::uint64_t start = monotonicMs();
    ASSERT_TRUE(connectSway(error)) << error;
    follow([] { return false; }, 1500);
    std::uint64_t elapsed = monotonicMs() - start;
    EXPECT_GE(events, 300) << "no flood";
    EXPECT_GE(trees, 3) << "the trees did not follow the events";
    EXPECT_LE(trees, 2 + static_cast<long>(elapsed / 100)) << events << " events in " << elapsed << " ms";
    EXPECT_EQ(scanned, idsIn(treeA));
}

}  // namespace
