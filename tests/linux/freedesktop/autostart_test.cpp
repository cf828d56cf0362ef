#include "autostart.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "config_files.h"

namespace {

TEST(ConfigHome, FallsBackToHomeUnlessAbsolute)
{
    struct Case {
        const char* xdgConfigHome;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/config", "/home/a", "/x/config"},
        {nullptr, "/home/a", "/home/a/.config"},
        {"", "/home/a", "/home/a/.config"},
        {"relative/config", "/home/a", "/home/a/.config"},
        {nullptr, nullptr, ""},
        {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(configHome(c.xdgConfigHome, c.home), c.expected)
            << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

TEST(ExecValue, QuotesReservedCharactersAndEscapes)
{
    struct Case {
        const char* path;
        const char* exec;
        const char* tryExec;
    };
    const Case cases[] = {
        {"/usr/bin/tarnwell", "/usr/bin/tarnwell", "/usr/bin/tarnwell"},
        {"/opt/my apps/tarnwell", "\"/opt/my apps/tarnwell\"", "/opt/my apps/tarnwell"},
        {"/opt/100%/tarnwell", "/opt/100%%/tarnwell", "/opt/100%/tarnwell"},
        {"/opt/a\"b", "\"/opt/a\\\\\"b\"", "/opt/a\"b"},
        {"/opt/$HOME/`x`", "\"/opt/\\\\$HOME/\\\\`x\\\\`\"", "/opt/$HOME/`x`"},
        {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\"", "/opt/back\\\\slash"},
        {"/opt/it's", "\"/opt/it's\"", "/opt/it's"},
        {"/opt/a;b&c|d", "\"/opt/a;b&c|d\"", "/opt/a;b&c|d"},
        {"/opt/line\nbreak", "\"/opt/line\\nbreak\"", "/opt/line\\nbreak"},
        {"/opt/tab\there", "\"/opt/tab\\there\"", "/opt/tab\\there"},
        {"/opt/50% off", "\"/opt/50%% off\"", "/opt/50% off"},
        {"/opt/ünï", "/opt/ünï", "/opt/ünï"},
    };
    char pattern[] = "/tmp/tarnwell-entry-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string file = std::string(pattern) + "/tarnwell.desktop";
    for (const Case& c : cases) {
        EXPECT_EQ(execValue(c.path), c.exec) << c.path;
        EXPECT_EQ(stringValue(c.path), c.tryExec) << c.path;
        // And the desktop's own checker reads the whole entry as valid.
        ASSERT_TRUE(replaceFile(file, autostartEntry(c.path)));
        EXPECT_EQ(system(("desktop-file-validate '" + file + "'").c_str()), 0) << autostartEntry(c.path);
    }
    ASSERT_EQ(system(("rm -rf '" + std::string(pattern) + "'").c_str()), 0);
}

TEST(EntryHidden, OnlyHiddenTrueInTheMainGroup)
{
    struct Case {
        const char* entry;
        bool hidden;
    };
    const Case cases[] = {
        {"[Desktop Entry]\nHidden=true\n", true},
        {"[Desktop Entry]\nName=Tarnwell\nHidden = true\r\n", true},
        {"[Desktop Entry]\nHidden=false\n", false},
        {"[Desktop Entry]\nHidden=True\n", false},
        {"[Desktop Entry]\nHiddenX=true\n", false},
        {"[Desktop Entry]\n#Hidden=true\n", false},
        {"[Desktop Action quit]\nHidden=true\n", false},
        {"[Desktop Entry]\nName=Tarnwell\n[Other]\nHidden=true\n", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entryHidden(c.entry), c.hidden) << c.entry;
}

// A fresh $XDG_CONFIG_HOME and $XDG_CONFIG_DIRS for each test.
class StartAtLogin : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tarnwell-autostart-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (root + "/none:" + root + "/xdg").c_str(), 1);
        entry = root + "/config/autostart/tarnwell.desktop";
    }
    void TearDown() override { ASSERT_EQ(system(("rm -rf '" + root + "'").c_str()), 0); }

    std::string read(const std::string& path)
    {
        std::string text;
        return readFile(path, text) ? text : "<missing>";
    }
    void systemEntry() { ASSERT_TRUE(replaceFile(root + "/xdg/autostart/tarnwell.desktop", "[Desktop Entry]\n")); }

    std::string root;
    std::string entry;
};

TEST_F(StartAtLogin, WritesTheEntryThenDeletesIt)
{
    EXPECT_FALSE(startsAtLogin());
    ASSERT_TRUE(toggleStartAtLogin("/opt/my apps/tarnwell"));
    EXPECT_TRUE(startsAtLogin());
    EXPECT_EQ(read(entry), "[Desktop Entry]\nType=Application\nName=Tarnwell\nExec=\"/opt/my apps/tarnwell\"\n"
                           "TryExec=/opt/my apps/tarnwell\n");
    struct stat info{};
    ASSERT_EQ(stat((root + "/config/autostart").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(entry.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    ASSERT_TRUE(toggleStartAtLogin("/opt/my apps/tarnwell"));
    EXPECT_FALSE(startsAtLogin());
    EXPECT_EQ(read(entry), "<missing>");
    // Nothing is left of the temporary files either.
    EXPECT_EQ(system(("test -z \"$(ls -A '" + root + "/config/autostart')\"").c_str()), 0);
}

// The check follows the file as it is, also when it was changed outside.
TEST_F(StartAtLogin, FollowsTheFileChangedOutside)
{
    ASSERT_TRUE(replaceFile(entry, "[Desktop Entry]\nExec=/elsewhere/tarnwell\n"));
    EXPECT_TRUE(startsAtLogin());
    ASSERT_TRUE(replaceFile(entry, "[Desktop Entry]\nExec=/elsewhere/tarnwell\nHidden=true\n"));
    EXPECT_FALSE(startsAtLogin());
    // Hidden counts as off, so choosing the item writes a full entry over it.
    ASSERT_TRUE(toggleStartAtLogin("/usr/bin/tarnwell"));
    EXPECT_TRUE(startsAtLogin());
    EXPECT_NE(read(entry).find("Exec=/usr/bin/tarnwell\n"), std::string::npos);
    ASSERT_EQ(unlink(entry.c_str()), 0);
    EXPECT_FALSE(startsAtLogin());
}

TEST_F(StartAtLogin, HidesASystemEntryInsteadOfDeleting)
{
    systemEntry();
    EXPECT_FALSE(startsAtLogin());  // only the user's own entry counts
    ASSERT_TRUE(toggleStartAtLogin("/usr/bin/tarnwell"));
    EXPECT_TRUE(startsAtLogin());
    ASSERT_TRUE(toggleStartAtLogin("/usr/bin/tarnwell"));
    EXPECT_FALSE(startsAtLogin());
    EXPECT_TRUE(entryHidden(read(entry)));
    ASSERT_TRUE(toggleStartAtLogin("/usr/bin/tarnwell"));
    EXPECT_TRUE(startsAtLogin());
    EXPECT_FALSE(entryHidden(read(entry)));
}

TEST_F(StartAtLogin, FailsWhereTheFolderCannotBeWritten)
{
    // A file where the autostart folder should be: neither root nor anyone can write there.
    ASSERT_TRUE(replaceFile(root + "/config/autostart", "not a folder"));
    EXPECT_FALSE(toggleStartAtLogin("/usr/bin/tarnwell"));
    EXPECT_FALSE(startsAtLogin());
    EXPECT_EQ(read(root + "/config/autostart"), "not a folder");
    EXPECT_FALSE(toggleStartAtLogin("relative/tarnwell"));
}

}  // namespace
