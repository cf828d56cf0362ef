// The program's one poll loop: the display backend's connection, the frame timer, the quit
// signals (SIGTERM, SIGINT, SIGHUP) and the sources that join it (the session bus, the update
// check). Everything here runs on the loop's one thread.
#pragma once

// A thing for the loop to watch, such as a bus connection or an eventfd.
struct LoopSource {
    // Called before every poll: sets the descriptor and its poll events (a negative fd
    // watches nothing this time) and returns the longest the loop may sleep for this
    // source in milliseconds, -1 for no limit.
    int (*prepare)(int& fd, short& events);
    // Called after every poll with what the descriptor reported (0 when it reported
    // nothing, for instance because the time ran out).
    void (*dispatch)(short revents);
};

// What a display backend gives the loop.
struct DisplayBackend {
    // The connection to the display server, prepared before the sources and dispatched
    // before the timer: prepare takes in and acts on what has arrived and flushes. A quit
    // asked for there (or by any prepare) ends the loop before it sleeps. Every prepare
    // is followed by a dispatch, with 0 when the loop ends without polling.
    LoopSource connection;
    // One tick of the frame timer, while the backend has it running (setFrameTimer).
    void (*frame)();
    // The snow was paused or resumed (the app's pause state already says which): show or
    // hide it.
    void (*pauseChanged)();
};

// Blocks the quit signals and makes the descriptor the loop reads them from: the program's
// first step, so that a signal while it starts waits for the loop and ends the program as
// one later does (and every thread inherits the mask). False, with a message, when the
// descriptor cannot be made. startLoop does it if it is not done yet.
bool takeQuitSignals();
// A quit signal waits to be read.
bool quitSignalled();

// How long a start waits for a server that does not answer.
inline constexpr int startDeadline = 10000;  // ms
// A wait of the start, before the loop runs: up to `ms` for `events` on fd, or until a quit
// signal comes (left for the loop). The events that came; 0 when the time ran out or a quit
// signal came (quitSignalled says which); -1 when poll fails.
short awaitStart(int fd, short events, int ms);

// Takes the quit signals, makes the frame timer (stopped) and forgets any earlier loop's
// sources; false, with a message, when a descriptor cannot be made.
bool startLoop(const DisplayBackend& backend);
void addLoopSource(LoopSource source);
// Runs until a quit (a quit signal, quitLoop); false, with a message, when poll fails.
bool runLoop();
// Ends the loop once the handler that asked returns, whether frames run or not.
void quitLoop();

// Starts or stops the frame timer, one tick every framePeriod.
void setFrameTimer(bool on);
// Tells the display backend that the pause state changed.
void overlayPauseChanged();
