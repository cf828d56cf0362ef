// Why the extension's bus name is missing, asked of the shell's own extensions interface
// (org.gnome.Shell.Extensions), and the one step that mends it where the program may take it.
#pragma once

#include <string>

#include <systemd/sd-bus.h>

// The extension's UUID, as the package installs it.
extern const char* const extensionUuid;

// Whether the extension's name may come: true when the shell has it enabled, or when it was
// installed but disabled and the shell, asked, enabled it (said on standard error). Otherwise
// false, with the one line that tells the user what to do.
bool mendMissingExtension(sd_bus* bus, std::string& advice);
