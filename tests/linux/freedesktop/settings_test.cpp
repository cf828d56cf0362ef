/*
 * Checks the LastUpdateShown setting twice: parsed from text, then stored and read back through a
 * real file under a temporary config folder.
 */
#include "settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "config_files.h"

namespace {

TEST(LastUpdateShown, ReadsTheNumberOrZero)
{
    struct Case {
        const char* settings;
        std::uint32_t expected;
    };
    // 4294967295 is the largest 32-bit value and is kept; one more reads as 0, like a sign, a
    // space or a key in the wrong case.
    const Case cases[] = {
        {"LastUpdateShown=8\n", 8},
        {"LastUpdateShown=4294967295", 4294967295u},
        {"Other=1\r\nLastUpdateShown=12\r\n", 12},
        {"LastUpdateShown=4294967296\n", 0},
        {"LastUpdateShown=-1\n", 0},
        {"LastUpdateShown= 8\n", 0},
        {"LastUpdateShown=\n", 0},
        {"lastupdateshown=8\n", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lastUpdateShownIn(c.settings), c.expected) << c.settings;
}

TEST(LastUpdateShown, StoredInTheConfigFolder)
{
    char pattern[] = "/tmp/tarnwell-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string root = pattern;
    // Set before the first read or store, so that both work in the temporary folder and not in the
    // user's own settings.
    setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    EXPECT_EQ(lastUpdateShown(), 0u);
    ASSERT_TRUE(storeLastUpdateShown(9));
    std::string text;
    ASSERT_TRUE(readFile(root + "/tarnwell/settings", text));
    EXPECT_EQ(text, "LastUpdateShown=9\n");
    ASSERT_TRUE(storeLastUpdateShown(10));
    EXPECT_EQ(lastUpdateShown(), 10u);
    ASSERT_EQ(system(("rm -rf '" + root + "'").c_str()), 0);
}

}  // namespace
