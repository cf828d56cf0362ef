/*
 * Chooses what a finished check tells the user, from the published number, this build's own and
 * who asked, and supplies the words.
 */
#include "update_answer.h"

#include "build_number.h"

UpdateAnswer updateAnswer(std::int32_t value, bool manual, std::uint32_t lastShown)
{
    // With build 40 running and 42 published, a quiet check prompts while lastShown is 41 and is
    // silent once it is 42.
    if (value > buildNumber) {
        // A quiet check tells of each build once; the user who asks is always told.
        if (!manual && lastShown == static_cast<std::uint32_t>(value))
            return UpdateAnswer::silent;
        return UpdateAnswer::prompt;
    }
    if (!manual)
        return UpdateAnswer::silent;
    // parseBuildNumber gives 0 for a body it cannot read, so only a positive number counts as an
    // answer.
    return value > 0 ? UpdateAnswer::upToDate : UpdateAnswer::failed;
}

const char* updateAnswerText(UpdateAnswer answer)
{
    switch (answer) {
    case UpdateAnswer::silent:
        break;
    case UpdateAnswer::prompt:
        return "A Tarnwell update is available. Open the download page?";
    case UpdateAnswer::upToDate:
        return "Tarnwell is up to date.";
    case UpdateAnswer::failed:
        return "Could not check for updates.";
    }
    return "";
}
