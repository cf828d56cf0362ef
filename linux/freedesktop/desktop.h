// The desktop around the overlay: the tray item, notifications and the update check, on the
// overlay's poll loop.
#pragma once

// Joins the session bus and the update check to the loop, adds the tray item and starts
// the quiet check. Without a session bus the program runs without tray and notifications
// (answers go to standard error).
void startTrayAndUpdates();
// Withdraws the tray item (flushes what is queued and leaves the bus), then ends a running
// update check.
void stopTrayAndUpdates();
