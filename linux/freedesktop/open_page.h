// Opens a web page in the user's browser.
#pragma once

#include <string>

// Runs xdg-open with the address as its one argument, without a shell; the child is reaped
// when it ends. False when it could not be started.
bool openPage(const std::string& address);
