// The user's configuration folder and how files in it are replaced.
#pragma once

#include <string>

// $XDG_CONFIG_HOME, or $HOME/.config when it is unset, empty or relative; "" without either.
std::string configHome();
std::string configHome(const char* xdgConfigHome, const char* home);

// The file's contents, or false when it is missing or cannot be read. Only a regular file of
// a size a real one has is read, without blocking; anything else counts as missing and is
// reported once on standard error.
bool readFile(const std::string& path, std::string& contents);

// Writes a temporary file beside path and renames it over path, creating the folders as
// needed, so a reader sees the old file or the new one, never half of one.
bool replaceFile(const std::string& path, const std::string& contents);
