// Whether the snow shows, the rule every display backend follows: shown unless paused or
// making way (for a full-screen window, say); the frame timer runs only while shown, and a
// spell hidden while the snow ran does not count toward the next frame (a resume starts the
// clock itself).
#pragma once

struct Visibility {
    bool shown = false;
    bool clockStale = true;  // hidden while the snow ran: the next show starts the clock
    void (*show)();          // the backend's overlay appears
    void (*hide)();          // and goes; the canvas and the world stay
};

// Shows or hides the overlay after whatever the rule depends on changed.
void followVisibility(Visibility& visibility, bool makeWay);
