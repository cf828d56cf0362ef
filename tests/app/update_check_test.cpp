#include "update_check.h"

#include "build_number.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One check at a time: a manual request while one runs makes the running one's answer a
// manual one, and the stored build is read only for a newer build.
TEST(UpdateCheck, OneAtATime)
{
    static int reads;
    reads = 0;
    auto stored = [] {
        ++reads;
        return static_cast<std::uint32_t>(buildNumber + 1);
    };
    EXPECT_TRUE(startUpdateCheck(false));
    EXPECT_FALSE(startUpdateCheck(true));
    EXPECT_EQ(finishUpdateCheck(buildNumber, stored), UpdateAnswer::upToDate);
    EXPECT_EQ(reads, 0);

    EXPECT_TRUE(startUpdateCheck(false));
    EXPECT_FALSE(startUpdateCheck(false));
    EXPECT_EQ(finishUpdateCheck(buildNumber + 1, stored), UpdateAnswer::silent);  // told of it before
    EXPECT_EQ(reads, 1);

    EXPECT_TRUE(startUpdateCheck(true));
    EXPECT_EQ(finishUpdateCheck(buildNumber + 1, stored), UpdateAnswer::prompt);
    EXPECT_TRUE(startUpdateCheck(false));
    EXPECT_EQ(finishUpdateCheck(0, stored), UpdateAnswer::silent);
    EXPECT_FALSE(checkingUpdate);
}

// What the platform was asked to do, in order.
std::string actions;
std::uint32_t storedBuild;

const UpdateActions recorded = {
    [] {
        actions += "read;";
        return storedBuild;
    },
    [](std::uint32_t build) { actions += "remember " + std::to_string(build) + ";"; },
    [] { actions += "offer;"; },
    [](const char* text) { actions += std::string("tell ") + text + ";"; },
};

// A newer build is stored before the user is asked, and only then.
TEST(UpdateCheck, AnswerRemembersTheBuildThenAsks)
{
    const std::string newer = std::to_string(buildNumber + 1);
    struct Case {
        std::int32_t value;
        bool manual;
        std::uint32_t stored;
        std::string actions;
    };
    const Case cases[] = {
        {buildNumber + 1, false, 0, "read;remember " + newer + ";offer;"},
        {buildNumber + 1, false, static_cast<std::uint32_t>(buildNumber + 1), "read;"},
        {buildNumber + 1, true, static_cast<std::uint32_t>(buildNumber + 1), "read;remember " + newer + ";offer;"},
        {buildNumber, true, 0, "tell Tarnwell is up to date.;"},
        {buildNumber, false, 0, ""},
        {0, true, 0, "tell Could not check for updates.;"},
        {0, false, 0, ""},
    };
    for (const Case& c : cases) {
        actions.clear();
        storedBuild = c.stored;
        ASSERT_TRUE(startUpdateCheck(c.manual));
        answerUpdateCheck(c.value, recorded);
        EXPECT_EQ(actions, c.actions) << c.value << " manual " << c.manual << " stored " << c.stored;
        EXPECT_FALSE(checkingUpdate);
    }
}

}  // namespace
