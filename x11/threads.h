// Background threads of the program.
#pragma once

#include <functional>

// Starts a detached thread with every signal blocked, so that the signals the poll loop
// reads from its signalfd never end up on it. False when no thread could be started.
bool startThread(std::function<void()> work);
