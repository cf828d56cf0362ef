#include "update_answer.h"

#include "build_number.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateAnswer, Table)
{
    struct Case {
        std::int32_t value;
        bool manual;
        std::uint32_t lastShown;
        UpdateAnswer answer;
    };
    using A = UpdateAnswer;
    const Case cases[] = {
        {8, false, 0, A::prompt},
        {8, false, 8, A::silent},   // already told of this build
        {8, true, 8, A::prompt},    // asked: told again
        {9, false, 8, A::prompt},   // a higher build
        {8, false, 9, A::prompt},   // only the same build is kept quiet
        {7, false, 0, A::silent},
        {7, true, 0, A::upToDate},
        {1, true, 0, A::upToDate},
        {0, true, 0, A::failed},
        {-3, true, 0, A::failed},   // a published negative number is no answer
        {0, false, 0, A::silent},
        {-3, false, 0, A::silent},
        {7, true, 7, A::upToDate},
        {2147483647, false, 0x7fffffff, A::silent},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, updateAnswer(c.value, c.manual, c.lastShown))
            << c.value << " manual " << c.manual << " last " << c.lastShown;
}

}  // namespace
