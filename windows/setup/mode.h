// What the setup program was asked to do, read from the text after the program name.
#pragma once

#include <string>

enum class Mode { install, uninstall, remove };

// "--uninstall" exactly starts the removal, "--remove <pid>" is its second stage run from
// a temporary copy; anything else installs.
Mode chooseMode(const std::wstring& commandLine);

// The first stage's process id after "--remove "; 0 when it is unreadable.
unsigned long firstStageId(const std::wstring& commandLine);
