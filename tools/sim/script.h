// Runs a scene script: one command a line, as the driver's contract gives them.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// Reads and runs the script line by line; returns the exit code (0, or 2 after writing one
// message about the first bad line to `errors`; nothing after that line runs).
int runScript(std::istream& script, std::ostream& out, std::ostream& errors);

// A line's fields: the runs of characters between blanks and tabs.
std::vector<std::string> splitFields(const std::string& line);
