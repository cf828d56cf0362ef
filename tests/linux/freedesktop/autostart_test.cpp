/*
 * Tests starting at login from the text level up to real files: where the configuration folder
 * lies, how a path is escaped in a desktop entry, when an entry counts as hidden, how a file is
 * replaced, and the on/off switch built on these. The later tests point the XDG variables at a new
 * temporary folder, so the functions under test find their files through the environment and the
 * user's own configuration stays out of it. What ends up on disk is then checked directly or
 * through shell commands. The settings file is tested beside the entry where both must treat odd
 * files alike.
 */
#include "autostart.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "config_files.h"
#include "settings.h"

namespace {

// Only an absolute first value is used as it stands. Unset, empty and relative ones give way to
// the home folder with /.config added, and without a home either the result is empty.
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
    // A null pointer may not be streamed as text, so the failure message names it instead.
    for (const Case& c : cases)
        EXPECT_EQ(configHome(c.xdgConfigHome, c.home), c.expected)
            << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

// Exec takes two layers of escaping and TryExec only the second. A double quote in the path first
// becomes \" inside the quoted argument, then the string layer doubles the backslash, giving \\".
// One backslash thus ends as four in Exec but two in TryExec. A percent sign is doubled in Exec
// alone, and does not by itself call for quotes.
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
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tarnwell-entry-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string file = std::string(pattern) + "/tarnwell.desktop";
    for (const Case& c : cases) {
        EXPECT_EQ(execValue(c.path), c.exec) << c.path;
        EXPECT_EQ(stringValue(c.path), c.tryExec) << c.path;
        // And the desktop's own checker reads the whole entry as valid.
        ASSERT_TRUE(replaceFile(file, autostartEntry(c.path)));
        // A missing checker fails here too, since the shell then returns a nonzero status.
        EXPECT_EQ(system(("desktop-file-validate '" + file + "'").c_str()), 0) << autostartEntry(c.path);
    }
    ASSERT_EQ(system(("rm -rf '" + std::string(pattern) + "'").c_str()), 0);
}

// Blanks around the equals sign and a carriage return at the end are tolerated. The key must match
// whole, the value must be lower case, and a line in a group other than [Desktop Entry] has no
// effect.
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

// A write that cannot finish keeps the old file and leaves no temporary file beside it. Each
// case runs in a child of its own, which may change its limits and mounts; it exits with
// what it found.
TEST(ReplaceFile, AWriteThatCannotFinishLeavesNoTemporaryFile)
{
    // The child's exit status, and also the index into the table of texts below, so both must keep
    // the same order. noNamespace comes last because it is handled before the table is used and
    // has no text there.
    enum Found { asExpected, written, temporaryLeft, oldFileChanged, noOldFile, noNamespace };
    enum Fault { sizeLimit, fullDisk, folderInTheWay };
    struct Case {
        const char* what;
        Fault fault;
    };
    const Case cases[] = {
        {"a file size limit", sizeLimit},
        {"a full disk", fullDisk},
        {"a folder in the way", folderInTheWay},
    };
    for (const Case& c : cases) {
        char pattern[] = "/tmp/tarnwell-replace-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        std::string folder = pattern;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // Each path through this block ends in _exit, so the child never returns into the test
        // runner or flushes output buffered by the parent.
        if (child == 0) {
            std::string path = folder + "/settings";
            std::string old = "LastUpdateShown=7\n";
            if (c.fault == fullDisk) {
                // A tiny tmpfs, mounted in namespaces of our own: no privileges needed.
                uid_t uid = getuid();
                // Both ids are read before unshare: inside a new user namespace they show as the
                // overflow id until the maps are written.
                gid_t gid = getgid();
                // Root may mount already. Anyone else needs a user namespace as well, which grants
                // that right inside it.
                if (unshare(CLONE_NEWNS | (uid == 0 ? 0 : CLONE_NEWUSER)) != 0)
                    _exit(noNamespace);
                if (uid != 0) {
                    // We stay ourselves inside, so the files are ours.
                    std::ofstream("/proc/self/setgroups") << "deny";
                    std::ofstream("/proc/self/uid_map") << uid << " " << uid << " 1";
                    // Each temporary stream closes at the end of its statement, so "deny" has
                    // reached the kernel by now. Without it an unprivileged process may not write
                    // its group map.
                    std::ofstream("/proc/self/gid_map") << gid << " " << gid << " 1";
                }
                // Mounts are made private first, so the tmpfs does not spread to the parent's
                // namespace. It goes away with the child, and the parent removes an ordinary
                // folder.
                if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                    mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
                    _exit(noNamespace);
            }
            // The target itself becomes a folder with a file in it, which also needs replaceFile
            // to create the missing folder. The old text to compare is then that of the inner
            // file.
            if (c.fault == folderInTheWay) {
                path = folder + "/autostart";
                old = "[Desktop Entry]\n";
                if (!replaceFile(path + "/inside", old))
                    _exit(noOldFile);
            } else if (!replaceFile(path, old)) {
                _exit(noOldFile);
            }
            if (c.fault == sizeLimit) {
                // Past the limit write() fails with EFBIG, once SIGXFSZ does not end us.
                signal(SIGXFSZ, SIG_IGN);
                // Set only after the old file is in place: its 18 bytes would already be over this
                // limit of 16.
                rlimit limit{16, 16};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            // One MiB is more than both the 16 byte limit and the 64k tmpfs can take, so success
            // means the fault did not work.
            if (replaceFile(path, std::string(1 << 20, '#')))
                _exit(written);
            std::string now;
            if (!readFile(c.fault == folderInTheWay ? path + "/inside" : path, now) || now != old)
                _exit(oldFileChanged);
            // The listing includes dot files and must be exactly the target's own name, "settings"
            // or "autostart". A temporary file beside it adds a second name and the comparison
            // fails.
            std::string left = "test \"$(ls -A '" + folder + "')\" = " + path.substr(folder.size() + 1);
            _exit(system(left.c_str()) == 0 ? asExpected : temporaryLeft);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Removed before the child's status is judged, so a failed case leaves no folder behind.
        ASSERT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
        ASSERT_TRUE(WIFEXITED(status)) << c.what << ": status " << status;
        // Some systems and containers forbid these namespaces. That skips this case alone and the
        // others still count.
        if (WEXITSTATUS(status) == noNamespace) {
            std::printf("no mount namespace for %s here\n", c.what);
            continue;
        }
        const char* found[] = {"as expected", "the write succeeded", "a temporary file was left",
                               "the old file changed", "the old file could not be written"};
        EXPECT_EQ(WEXITSTATUS(status), asExpected) << c.what << ": " << found[WEXITSTATUS(status)];
    }
}

// A fresh $XDG_CONFIG_HOME and $XDG_CONFIG_DIRS for each test.
class StartAtLogin : public testing::Test {
protected:
    // Existing values are overwritten, so the tests never reach the real configuration. The first
    // folder in XDG_CONFIG_DIRS is never created, which makes a lookup go on to the second.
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

    // The marker tells a file that cannot be read from one that is empty.
    std::string read(const std::string& path)
    {
        std::string text;
        return readFile(path, text) ? text : "<missing>";
    }
    void systemEntry() { ASSERT_TRUE(replaceFile(root + "/xdg/autostart/tarnwell.desktop", "[Desktop Entry]\n")); }

    std::string root;
    // The user's own entry, as opposed to the system-wide one of the same name that systemEntry()
    // writes under xdg.
    std::string entry;
};

TEST_F(StartAtLogin, WritesTheEntryThenDeletesIt)
{
    EXPECT_FALSE(startsAtLogin());
    ASSERT_TRUE(toggleStartAtLogin("/opt/my apps/tarnwell"));
    EXPECT_TRUE(startsAtLogin());
    // Session settings list it with the icon the package installs under hicolor.
    EXPECT_EQ(read(entry), "[Desktop Entry]\nType=Application\nName=Tarnwell\n"
                           "Comment=Lets snow fall over the desktop and settle on the windows\nIcon=tarnwell\n"
                           "Exec=\"/opt/my apps/tarnwell\"\nTryExec=/opt/my apps/tarnwell\n");
    // The keyword struct is needed because stat is also the name of the function.
    struct stat info{};
    ASSERT_EQ(stat((root + "/config/autostart").c_str(), &info), 0);
    // The mask drops the file type bits. The new folder is for the user alone, while the entry in
    // it may be read by others.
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
    // The entry names another program and still counts as on: the file's presence decides, not its
    // Exec line.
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

// With a system entry in place, deleting the user's file would let that one take effect again.
// Switching off therefore writes a user entry marked hidden, and the next toggle replaces it with
// a visible one.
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
    // The failed toggle must leave the file that blocks it untouched.
    EXPECT_EQ(read(root + "/config/autostart"), "not a folder");
    EXPECT_FALSE(toggleStartAtLogin("relative/tarnwell"));
}

// Files that never end, block or are far too big: read as missing without hanging, said once
// on standard error, and replaced by the next write. A link to a real entry is one.
TEST_F(StartAtLogin, OnlyRegularFilesOfARealSizeAreRead)
{
    // The largest size still read: the cases below try exactly this size and one byte more.
    constexpr off_t limit = 1024 * 1024;
    enum Kind { fifo, link, folder, sized };
    struct Case {
        const char* what;
        Kind kind;
        const char* target;  // of the link
        off_t size;          // of the file, sparse
        bool read;
    };
    const Case cases[] = {
        {"a fifo", fifo, nullptr, 0, false},
        {"a link to /dev/zero", link, "/dev/zero", 0, false},
        {"a link to /dev/null", link, "/dev/null", 0, false},
        {"a folder", folder, nullptr, 0, false},
        {"a file one byte too big", sized, nullptr, limit + 1, false},
        {"a 200 MB file", sized, nullptr, off_t{200} << 20, false},
        {"a file of the largest size", sized, nullptr, limit, true},
        {"a link to a regular file", link, "elsewhere", 0, true},
    };
    std::string settings = root + "/config/tarnwell/settings";
    std::string elsewhere = root + "/elsewhere";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from empty folders, since the one before may have left a folder or a
        // new file at either path. The link's target lies outside config and is written afresh
        // below.
        ASSERT_EQ(system(("rm -rf '" + root + "/config' && mkdir -p '" + root + "/config/autostart' '" + root +
                          "/config/tarnwell'").c_str()),
                  0);
        ASSERT_TRUE(replaceFile(elsewhere, "[Desktop Entry]\n"));
        // The entry and the settings file get the same treatment, as each is read by a function of
        // its own.
        for (const std::string& path : {entry, settings}) {
            switch (c.kind) {
            case fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
            // A target starting with a slash is used as it is. Any other stands for the regular
            // file under root, whose path is known only at run time.
            case link: ASSERT_EQ(symlink(c.target[0] == '/' ? c.target : elsewhere.c_str(), path.c_str()), 0); break;
            case folder: ASSERT_EQ(mkdir(path.c_str(), 0700), 0); break;
            case sized:
                close(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
                // Growing a file this way fills it with zeros without writing them, so even 200 MB
                // takes almost no space or time.
                ASSERT_EQ(truncate(path.c_str(), c.size), 0);
                break;
            }
        }
        // Read twice each: one message for each path that is ignored.
        testing::internal::CaptureStderr();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(startsAtLogin(), c.read);
            // 0 in every case, as even the files that are read hold no such setting.
            EXPECT_EQ(lastUpdateShown(), 0u);
        }
        std::string said = testing::internal::GetCapturedStderr();
        std::size_t messages = 0;
        for (std::size_t at = 0; (at = said.find("tarnwell: ignoring ", at)) != std::string::npos; ++at)
            ++messages;
        // Two when ignored, one for the entry and one for the settings file, although each was
        // read twice.
        EXPECT_EQ(messages, c.read ? 0u : 2u) << said;
        EXPECT_EQ(said.find(entry) != std::string::npos, !c.read) << said;

        // The next write replaces what was ignored (a folder stays in the way), never through a link.
        bool writable = c.kind != folder;
        EXPECT_EQ(toggleStartAtLogin("/usr/bin/tarnwell"), writable);
        // A toggle turns on what was read as off. An ignored fifo becomes a real entry, so this is
        // true; the link to a regular file was on, so it is now off; a folder cannot be replaced
        // and stays off.
        EXPECT_EQ(startsAtLogin(), writable && !c.read);
        EXPECT_EQ(storeLastUpdateShown(4), writable);
        // A folder in the way keeps the number from being stored, so the reader still falls back
        // to 0.
        EXPECT_EQ(lastUpdateShown(), writable ? 4u : 0u);
        // Unchanged even where both paths linked to it: the link was removed or replaced, not the
        // file behind it.
        EXPECT_EQ(read(elsewhere), "[Desktop Entry]\n");
    }
}

}  // namespace
