/*
 * Runs a table of command lines through chooseMode and, for the rows that expect removal, through
 * firstStageId as well, so the table spells out which text selects which mode and which number is
 * read from it.
 */
#include "mode.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const wchar_t* commandLine;
    Mode mode;
    // Compared only in rows whose mode is remove; in the others the 0 is a filler.
    unsigned long firstStage;
};

// The command line is matched exactly: only the two forms the program writes itself
// uninstall, and everything else installs.
const Case cases[] = {
    {L"", Mode::install, 0},
    {L"--uninstall", Mode::uninstall, 0},
    {L"--uninstall ", Mode::install, 0},
    {L"--uninstall now", Mode::install, 0},
    {L"--Uninstall", Mode::install, 0},
    {L" --uninstall", Mode::install, 0},
    {L"/uninstall", Mode::install, 0},
    {L"--remove 4242", Mode::remove, 4242},
    {L"--remove 0042", Mode::remove, 42},
    {L"--remove 17 and more", Mode::remove, 17},
    {L"--remove ", Mode::remove, 0},
    {L"--remove x12", Mode::remove, 0},
    {L"--remove", Mode::install, 0},
    {L"--remove12", Mode::install, 0},
    {L"--REMOVE 12", Mode::install, 0},
    {L"--uninstall--remove 12", Mode::install, 0},
};

TEST(SetupMode, CommandLineChoosesTheMode)
{
    for (const Case& c : cases) {
        // The brackets show leading and trailing blanks, which are all that sets some rows apart.
        SCOPED_TRACE(testing::Message() << "command line [" << std::wstring(c.commandLine) << "]");
        EXPECT_EQ(chooseMode(c.commandLine), c.mode);
        if (c.mode == Mode::remove) {
            EXPECT_EQ(firstStageId(c.commandLine), c.firstStage);
        }
    }
}

}  // namespace
