// The update check: a short-lived thread asks the web site for the newest build number.
#pragma once

#include <windows.h>

void checkUpdate(bool manual);      // starts a check unless one is running
void updateArrived(LPARAM result);  // updateMessage: decides whether to tell the user
