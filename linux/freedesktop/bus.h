// The session bus connection, driven by the program's poll loop: nothing here blocks.
#pragma once

#include <systemd/sd-bus.h>

extern sd_bus* sessionBus;  // null without a session bus: the program runs without tray and notifications

bool openBus();  // true at once when already open
void closeBus();  // flushes what is queued (the tray item's withdrawal) and hangs up

// For the poll loop: the socket, the events to wait for and how long at most (-1: no limit).
int busFd();
short busEvents();
int busTimeout();
// Dispatches what has arrived, for a few milliseconds at most (busTimeout is 0 while more
// waits); a lost connection closes the bus.
void processBus();
