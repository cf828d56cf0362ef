// What the rest of the program (the tray, the update check) may ask of the overlay's loop.
// Everything here runs on the loop's one thread.
#pragma once

// An extra thing for the poll loop to watch, such as a bus connection or an eventfd.
struct LoopSource {
    // Called before every poll: sets the descriptor and its poll events (a negative fd
    // watches nothing this time) and returns the longest the loop may sleep for this
    // source in milliseconds, -1 for no limit.
    int (*prepare)(int& fd, short& events);
    // Called after every poll with what the descriptor reported (0 when it reported
    // nothing, for instance because the time ran out).
    void (*dispatch)(short revents);
};
void addLoopSource(LoopSource source);

// Hides the snow and stops the frame tick; the world keeps its state.
void pauseOverlay();
// Shows the snow again: the clock restarts, so the first frame measures only the time since
// now, and the whole canvas is sent again.
void resumeOverlay();
bool overlayPaused();
// Ends the loop; the program cleans up and exits with 0.
void quitOverlay();
