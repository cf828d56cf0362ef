// The IPC's framing: messages that arrive in pieces or several at once, and bytes that
// are not the protocol.
#include <gtest/gtest.h>

#include "sway_ipc.h"

namespace {

TEST(SwayIpc, MessagesInPiecesAndTogether)
{
    std::string stream = swayMessage(swayGetTree, R"({"id":1})") + swayMessage(swayEventBit | 3, "") +
                         swayMessage(swaySubscribe, R"({"success":true})");
    std::string buffer;
    std::vector<SwayMessage> got;
    for (char byte : stream) {  // one byte at a time, the worst a socket can do
        buffer += byte;
        SwayMessage message;
        while (takeSwayMessage(buffer, message) == Take::message)
            got.push_back(message);
    }
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].type, swayGetTree);
    EXPECT_EQ(got[0].payload, R"({"id":1})");
    EXPECT_EQ(got[1].type, swayEventBit | 3);
    EXPECT_EQ(got[1].payload, "");
    EXPECT_EQ(got[2].payload, R"({"success":true})");
    EXPECT_TRUE(buffer.empty());
}

TEST(SwayIpc, NotTheProtocol)
{
    std::string huge = swayMessage(swayGetTree, "");
    huge[6] = huge[7] = huge[8] = huge[9] = '\xff';  // a length of 4 GiB
    for (std::string buffer : {std::string("HTTP/1.1 200 OK\r\n"), std::string("i3-ipX"), std::string("x"), huge}) {
        SwayMessage message;
        EXPECT_EQ(takeSwayMessage(buffer, message), Take::broken) << buffer;
    }
    std::string partial = "i3-i";
    SwayMessage message;
    EXPECT_EQ(takeSwayMessage(partial, message), Take::more);
}

}  // namespace
