#include "update_answer.h"

#include "build_number.h"

UpdateAnswer updateAnswer(std::int32_t value, bool manual, std::uint32_t lastShown)
{
    if (value > buildNumber) {
        // A quiet check tells of each build once; the user who asks is always told.
        if (!manual && lastShown == static_cast<std::uint32_t>(value))
            return UpdateAnswer::silent;
        return UpdateAnswer::prompt;
    }
    if (!manual)
        return UpdateAnswer::silent;
    return value > 0 ? UpdateAnswer::upToDate : UpdateAnswer::failed;
}
