// What the user is told when an update check ends. Portable.
#pragma once

#include <cstdint>

enum class UpdateAnswer {
    silent,    // nothing to show
    prompt,    // a newer build: remember it, then offer the download page
    upToDate,
    failed,
};

// value: the check's result (0 or less: failed); lastShown: the stored "LastUpdateShown",
// 0 when missing.
UpdateAnswer updateAnswer(std::int32_t value, bool manual, std::uint32_t lastShown);

// What the user reads for the answer, UTF-8, the same on every platform; empty for silent.
const char* updateAnswerText(UpdateAnswer answer);
