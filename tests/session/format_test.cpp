// format_test.cpp: patterns filled as snprintf fills them, for the directives the game's lines use.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdio>
#include <string>

#include "session/format.h"

namespace {

TEST(FormatText, FillsAsSnprintfDoes)
{
    struct Case {
        const char* pattern;
        int a, b;
    };
    // Both values go in whatever the pattern asks for, so the patterns with one directive or none
    // also show that spare values are passed over. INT_MIN and INT_MAX give the longest numbers an
    // int can print.
    const Case cases[] = {
        {"Merging record: %d of %d", 7, 32767}, {"%d", 0, 0}, {"%d", -45, 0}, {"%d%d", INT_MIN, INT_MAX},
        {"100%% done, %d left", 3, 0}, {"no directives", 1, 0}, {"a long line cut at the end: %d %d", 123456, 789},
    };
    for (const Case& c : cases)
        for (std::size_t size : {40, 12, 1}) {
            // The buffers have the largest of the sizes tried. Size 12 cuts the longer lines to 11
            // characters and a terminating zero; size 1 has room for the zero alone.
            std::array<char, 40> ours{}, theirs{};
            qv::format_text(ours.data(), size, c.pattern, {c.a, c.b});
            std::snprintf(theirs.data(), size, c.pattern, c.a, c.b);
            EXPECT_STREQ(ours.data(), theirs.data()) << c.pattern << " in " << size;
        }
}

TEST(FormatText, TextsAndMissingValues)
{
    std::array<char, 64> out{};
    qv::format_text(out.data(), out.size(), "Cannot open: \"%s\"", {"other.db"});
    EXPECT_STREQ(out.data(), "Cannot open: \"other.db\"");
    qv::format_text(out.data(), out.size(), "Undo (Currently %s|Hard (Currently %s|Return", {"ON) ", "OFF)"});
    EXPECT_STREQ(out.data(), "Undo (Currently ON) |Hard (Currently OFF)|Return");
    qv::format_text(out.data(), out.size(), "%d of %d", {5});   // the value the pattern lacks writes nothing
    EXPECT_STREQ(out.data(), "5 of ");
    // A known filler, so that a single byte written in spite of size 0 would show.
    out.fill('x');
    qv::format_text(out.data(), 0, "%d", {5});   // no room: nothing written
    EXPECT_EQ(out[0], 'x');
}

}  // namespace
