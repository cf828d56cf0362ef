// The update check: a short-lived thread asks the web site for the newest build number;
// its result wakes the poll loop, which decides what the user sees.
#pragma once

#include <cstdint>
#include <string>

// The eventfd the result arrives on and the 24-hour timer of the quiet check; false when
// either cannot be made.
bool startUpdates();
int updateResultFd();
int updateTimerFd();

void checkUpdate(bool manual);  // starts a check unless one is running
void updateArrived();           // the result fd is readable
void updateTimerFired();        // the timer fd is readable
// At the end: cuts a running check short (within about a second) and waits for its thread.
void stopUpdates();

// The published build number from the server at address, 0 on any failure. Certificates
// and host names are always checked against the system's CA store.
std::int32_t fetchBuildNumber(const std::string& address);
