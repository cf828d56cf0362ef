// The world state as the driver prints it.
#pragma once

#include <ostream>

void dumpWorld(std::ostream& out);
