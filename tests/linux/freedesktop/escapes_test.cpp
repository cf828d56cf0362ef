/*
 * Checks how menuLabel and escapeMarkup rewrite text: the first doubles underscores, the second
 * turns five markup characters, the ampersand, angle brackets and both quotes, into entities. A
 * table of inputs and expected results drives each test. Other bytes, UTF-8 sequences included,
 * must come through unchanged.
 */
#include "escapes.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    const char* written;
};

TEST(MenuLabel, DoublesEveryUnderscore)
{
    const Case cases[] = {
        {"Check for Updates...", "Check for Updates..."},
        {"Snow_plough", "Snow__plough"},
        {"_", "__"},
        {"__", "____"},
        {"_Quit_", "__Quit__"},
        {"a_b_c", "a__b__c"},
        {"Schnee_r\xc3\xa4umen", "Schnee__r\xc3\xa4umen"},  // UTF-8 passes through
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menuLabel(c.text), c.written) << c.text;
}

TEST(EscapeMarkup, WritesTheMarkupCharactersAsEntities)
{
    // An ampersand that belongs to an entity just written must not be escaped again.
    const Case cases[] = {
        {"Tarnwell is up to date.", "Tarnwell is up to date."},
        {"A & B", "A &amp; B"},
        {"<b>bold</b>", "&lt;b&gt;bold&lt;/b&gt;"},
        {"https://site/downloads?a=1&b=<2>", "https://site/downloads?a=1&amp;b=&lt;2&gt;"},
        {"&amp;", "&amp;amp;"},  // text that looks escaped is still text
        {"\"it's\"", "&quot;it&apos;s&quot;"},
        {"\xe2\x9d\x84 & snow", "\xe2\x9d\x84 &amp; snow"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(escapeMarkup(c.text), c.written) << c.text;
}

}  // namespace
