// One Tarnwell per session where there are no X selections: the running one owns the bus
// name org.tarnwell.Tarnwell on the session bus, and `tarnwell --quit` calls its Quit. The
// bus daemon gives a name one owner, and only clients of the same session bus reach it.
#pragma once

#include <systemd/sd-bus.h>

// Waits, within the start's deadline (loop.h), for the bus to take the connection
// (authentication and Hello), which a bus that never answers would make the first call wait
// for sd-bus's 90 s; false when it does not, said on standard error unless a quit signal came.
bool busAnswers(sd_bus* bus);

enum class SessionInstance {
    claimed,  // this one owns the name and serves Quit (which ends the loop)
    running,  // another Tarnwell owns it
    refused,  // the bus said no (said on standard error)
};
SessionInstance claimSessionInstance(sd_bus* bus);
// Asks the owner of the name to quit; false when none runs.
bool askSessionInstanceToQuit(sd_bus* bus);
// tarnwell --quit where the bus holds the instance: the exit code, with a line when none runs.
int quitSessionInstance();
