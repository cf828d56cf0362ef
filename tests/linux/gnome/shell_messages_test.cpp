// The extension's reports read off the bus: a layout and windows of the interface's types,
// and answers of other types refused with a reason, whatever part of them is wrong.
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "shell_messages.h"

namespace {

// Bus, message and far end of the socket pair belong together and are released together. The
// signal is never sent: it only gives the test a body to append to, so each case needs a Message
// of its own.
struct Message {
    sd_bus* bus = nullptr;
    sd_bus_message* m = nullptr;
    int peer = -1;
    Message()
    {
        // Messages are made on an open bus: one on a socket pair, whose other end never answers.
        int pair[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        peer = pair[1];
        EXPECT_GE(sd_bus_new(&bus), 0);
        // One descriptor serves as both input and output. The bus closes pair[0] itself, so only
        // pair[1] is kept in peer for the destructor.
        EXPECT_GE(sd_bus_set_fd(bus, pair[0], pair[0]), 0);
        EXPECT_GE(sd_bus_start(bus), 0);
        EXPECT_GE(sd_bus_message_new_signal(bus, &m, "/org/tarnwell/Shell", "org.tarnwell.Shell1", "Changed"), 0);
    }
    ~Message()
    {
        // The message holds a reference to its bus, so it is released first, then the bus with its
        // end of the pair, then the other end.
        sd_bus_message_unref(m);
        sd_bus_close_unref(bus);
        close(peer);
    }
    // Seals it and reads it from the start, as a received one.
    bool read(ShellReport& report, std::string& error)
    {
        // A message can't be read until it is sealed, and can't be appended to afterwards, so read
        // is for one call, after the last append. The 1 is a made-up serial number; rewinding with
        // 1 goes back to the start of the whole body, not just of the current container.
        EXPECT_GE(sd_bus_message_seal(m, 1, 0), 0);
        EXPECT_GE(sd_bus_message_rewind(m, 1), 0);
        return readShellMessage(m, report, error);
    }
};

// The ASSERT macros return from this helper only. A failure here marks the test as failed, but the
// caller carries on with a half-built message.
void appendLayout(sd_bus_message* m)
{
    ASSERT_GE(sd_bus_message_open_container(m, 'r', "iiia(iiiiiiii)a(siiii)"), 0);
    ASSERT_GE(sd_bus_message_append(m, "iii", 3200, 900, 1), 0);
    // The 2 is the array's element count, followed by eight numbers for each monitor: the frame,
    // then the work area. The first work area starts at 32 and is 868 high, so it ends at the
    // frame's 900.
    ASSERT_GE(sd_bus_message_append(m, "a(iiiiiiii)", 2, 0, 0, 1600, 900, 0, 32, 1600, 868, 1600, 0, 1600, 900, 1600, 0,
                                    1600, 900),
              0);
    ASSERT_GE(sd_bus_message_append(m, "a(siiii)", 1, "top-bar", 0, 0, 1600, 32), 0);
    ASSERT_GE(sd_bus_message_close_container(m), 0);
}

TEST(ShellMessages, ALayoutAndWindows)
{
    Message message;
    appendLayout(message.m);
    // The values of a window are id, x, y, width, height, minimised, workspace, full screen, type,
    // monitor and pid. The id must be passed as a 64-bit value, as the call takes its arguments
    // untyped and reads 64 bits for a t.
    ASSERT_GE(sd_bus_message_append(message.m, "a(tiiiibibuii)", 2, UINT64_C(7), 10, 20, 300, 200, 1, -1, 0, 0u, 0, 99,
                                    UINT64_C(8), 1700, 20, 300, 200, 0, 0, 1, 3u, 1, 0),
              0);
    ShellReport report;
    std::string error;
    ASSERT_TRUE(message.read(report, error)) << error;
    EXPECT_EQ(report.stageWidth, 3200);
    EXPECT_EQ(report.stageHeight, 900);
    EXPECT_EQ(report.activeWorkspace, 1);
    ASSERT_EQ(report.monitors.size(), 2u);
    EXPECT_EQ(report.monitors[0].workY, 32);
    EXPECT_EQ(report.monitors[1].x, 1600);
    ASSERT_EQ(report.chrome.size(), 1u);
    EXPECT_EQ(report.chrome[0].kind, "top-bar");
    EXPECT_EQ(report.chrome[0].height, 32);
    ASSERT_EQ(report.windows.size(), 2u);
    EXPECT_EQ(report.windows[0].id, 7u);
    EXPECT_TRUE(report.windows[0].minimised);
    EXPECT_EQ(report.windows[0].workspace, -1);
    EXPECT_FALSE(report.windows[0].fullScreen);
    EXPECT_EQ(report.windows[0].pid, 99);
    EXPECT_TRUE(report.windows[1].fullScreen);
    EXPECT_EQ(report.windows[1].type, 3u);
    EXPECT_EQ(report.windows[1].monitor, 1);
}

TEST(ShellMessages, OtherTypesRefused)
{
    // Each row stops the reader at a different place, and the error must name the part where it
    // stopped. The lambdas capture nothing, which lets them convert to the plain function pointer.
    struct Case {
        const char* what;
        void (*append)(sd_bus_message*);
        const char* part;  // named by the error
    } cases[] = {
        {"nothing", [](sd_bus_message*) {}, "layout"},
        {"a string", [](sd_bus_message* m) { sd_bus_message_append(m, "s", "windows"); }, "layout"},
        {"a layout without its lists",
         [](sd_bus_message* m) { sd_bus_message_append(m, "(iii)", 1, 2, 3); }, "layout"},
        {"the layout alone", [](sd_bus_message* m) { appendLayout(m); }, "window list"},
        {"windows of another shape",
         [](sd_bus_message* m) {
             appendLayout(m);
             // The layout before it is good, so the refusal has to come from the windows, whose
             // elements end after the frame.
             sd_bus_message_append(m, "a(tiiii)", 1, UINT64_C(7), 1, 2, 3, 4);
         },
         "window list"},
    };
    for (const Case& c : cases) {
        Message message;
        c.append(message.m);
        ShellReport report;
        std::string error;
        EXPECT_FALSE(message.read(report, error)) << c.what;
        EXPECT_NE(error.find(c.part), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
