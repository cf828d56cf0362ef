// Runs a scene script: one command a line, as the driver's contract gives them.
#pragma once

#include <istream>
#include <ostream>

// Reads and runs the script line by line; returns the exit code (0, or 2 after writing one
// message about the first bad line to `errors`; nothing after that line runs).
int runScript(std::istream& script, std::ostream& out, std::ostream& errors);
