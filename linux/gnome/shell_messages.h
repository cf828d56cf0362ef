// The extension's answers on the bus read into a ShellReport.
#pragma once

#include <cstdint>
#include <string>

#include <systemd/sd-bus.h>

#include "shell_report.h"

// Reads a layout and the windows, (iiia(iiiiiiii)a(siiii)) a(tiiiibibuii), from the message's
// current place. False, with the reason, when they are not there or not of those types.
bool readShellMessage(sd_bus_message* message, ShellReport& report, std::string& error);

// The unique name and process id of the owner of the extension's name; false when it has
// no owner.
bool shellOwner(sd_bus* bus, std::string& owner, std::int64_t& pid);

// The extension's well-known name, object and interface.
inline constexpr const char* shellName = "org.tarnwell.Shell";
inline constexpr const char* shellPath = "/org/tarnwell/Shell";
inline constexpr const char* shellInterface = "org.tarnwell.Shell1";
