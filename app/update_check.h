// The update check's bookkeeping on the UI thread: at most one check runs at a time, and a
// manual request while one runs makes its answer a manual one.
#pragma once

#include <cstdint>

#include "update_answer.h"

// How often the quiet check runs after the one at start, in milliseconds: once a day.
inline constexpr std::uint32_t updatePeriod = 24 * 60 * 60 * 1000;

extern bool checkingUpdate;

// Asks for a check (manual: the user chose "Check for Updates..."). True when the host is to
// start one now; false when one is running already, which will answer.
bool startUpdateCheck(bool manual);

// The running check ended with `value`, the published build number (0 or less: it failed).
// Returns what the user is told; `lastShown` reads the stored "LastUpdateShown" (0 when
// missing) and is called only for a build newer than this one. A prompt is for `value`.
UpdateAnswer finishUpdateCheck(std::int32_t value, std::uint32_t (*lastShown)());

// What a platform does with the answer.
struct UpdateActions {
    std::uint32_t (*lastShown)();           // reads the stored "LastUpdateShown", 0 when missing
    void (*remember)(std::uint32_t build);  // stores it
    void (*offer)();                        // asks whether to open the download page
    void (*tell)(const char* text);         // up to date, or the check failed
};

// Finishes the running check and answers it. A newer build is remembered before the user is
// asked, so it counts as announced whatever the answer (or if none comes).
void answerUpdateCheck(std::int32_t value, const UpdateActions& actions);
