/*
 * Follows one check from startUpdateCheck to its answer, which goes to the host's callbacks. Each
 * start that returns true needs a finish, even after a failure, or checkingUpdate stays set and
 * later checks are refused.
 */
#include "update_check.h"

#include "build_number.h"

bool checkingUpdate = false;

namespace {

bool manualUpdate = false;  // the user asked for the running (or next) check

}  // namespace

bool startUpdateCheck(bool manual)
{
    // Noted before the early return, or a manual request made during a quiet check would be lost.
    manualUpdate = manualUpdate || manual;
    if (checkingUpdate)
        return false;
    checkingUpdate = true;
    return true;
}

UpdateAnswer finishUpdateCheck(std::int32_t value, std::uint32_t (*lastShown)())
{
    // Copied before the reset, which keeps this request from making the next quiet check manual.
    bool wasManual = manualUpdate;
    checkingUpdate = false;
    manualUpdate = false;
    // The 0 is never compared, as updateAnswer reads lastShown only for a newer build.
    return updateAnswer(value, wasManual, value > buildNumber ? lastShown() : 0);
}

void answerUpdateCheck(std::int32_t value, const UpdateActions& actions)
{
    UpdateAnswer answer = finishUpdateCheck(value, actions.lastShown);
    switch (answer) {
    case UpdateAnswer::silent:
        break;
    case UpdateAnswer::prompt:
        actions.remember(static_cast<std::uint32_t>(value));
        actions.offer();
        break;
    case UpdateAnswer::upToDate:
    case UpdateAnswer::failed:
        actions.tell(updateAnswerText(answer));
        break;
    }
}
