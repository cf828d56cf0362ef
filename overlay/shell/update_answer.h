// What the user is told when an update check ends. Portable.
#pragma once

#include <cstdint>

enum class UpdateAnswer {
    silent,    // nothing to show
    prompt,    // a newer build: remember it, then offer the download page
    upToDate,  // "Tarnwell is up to date."
    failed,    // "Could not check for updates."
};

// value: the check's result (0 or less: failed); lastShown: the stored "LastUpdateShown",
// 0 when missing.
UpdateAnswer updateAnswer(std::int32_t value, bool manual, std::uint32_t lastShown);
