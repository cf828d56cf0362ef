/*
 * Matches the command line against two fixed forms and reads the process id that follows the
 * second.
 */
#include "mode.h"

#include <cwchar>

namespace {

const std::wstring uninstallArgument = L"--uninstall";
const std::wstring removePrefix = L"--remove ";

}  // namespace

Mode chooseMode(const std::wstring& commandLine)
{
    if (commandLine == uninstallArgument)
        return Mode::uninstall;
    if (commandLine.compare(0, removePrefix.size(), removePrefix) == 0)
        return Mode::remove;
    return Mode::install;
}

unsigned long firstStageId(const std::wstring& commandLine)
{
    // In a text shorter than the prefix, the pointer below would lie past its end.
    if (commandLine.size() < removePrefix.size())
        return 0;
    return std::wcstoul(commandLine.c_str() + removePrefix.size(), nullptr, 10);
}
