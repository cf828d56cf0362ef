// The notification-area icon and its menu.
#pragma once

#include <windows.h>

void addTrayIcon(HINSTANCE instance);  // at start-up, once `overlay` exists
void restoreTrayIcon();                // on "TaskbarCreated": again, if the icon was ever set up
void removeTrayIcon();                 // at WM_DESTROY
void trayNotify(LPARAM message);       // trayMessage: opens the menu on a button release
