// Background threads of the program.
#pragma once

#include <functional>
#include <thread>

// Starts a thread with every signal blocked, so that the signals the poll loop reads from
// its signalfd never end up on it. The thread is not joinable when none could be started.
std::thread startThread(std::function<void()> work);
