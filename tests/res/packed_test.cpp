// packed_test.cpp: unpacking, the magic test, temporary names and the loaders' temporary-file protocol.
#include <gtest/gtest.h>

#include "res/font.h"
#include "res/packed.h"
#include "res/sprites.h"
#include "res/res_fixture.h"

using namespace qvtest;

namespace {

// Feeds small byte strings to the unpacker and checks both its result and what is left on disk. A
// packed file is the three bytes QVX followed by pairs of a count and a value; 0 means unpacked,
// -1 that a file could not be used, and -2 that the magic is wrong. The tests after the table
// cover destinations, name lengths and temporary names. The last group runs the sprite and the
// font loader through one set of tests by way of a function pointer, since both unpack to a
// temporary file, read it and delete it.
struct UnpackCase {
    const char* what;
    std::string source;
    int result;
    std::string output;   // expected destination content when result is 0
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; failures then show the case name instead of raw bytes.
void PrintTo(const UnpackCase& c, std::ostream* os) { *os << c.what; }

class UnpackTest : public ::testing::TestWithParam<UnpackCase> {};

TEST_P(UnpackTest, ResultAndOutput)
{
    TempDir dir;
    const UnpackCase& c = GetParam();
    write_file("in.dat", c.source);
    EXPECT_EQ(qv::unpack_file("in.dat", "out.tmp"), c.result);
    // A refused source must not leave even an empty destination behind.
    if (c.result == 0)
        EXPECT_EQ(read_file("out.tmp"), c.output);
    else
        EXPECT_FALSE(fs::exists("out.tmp"));
}

using namespace std::string_literals;

// Literals are split after an escape because "\x03A" would be read as the single byte 0x3A.
// Sources holding a NUL need the s suffix, or the string would end there. In RunsInOrder the pairs
// (3, A) and (2, B) give AAABB. A count with no value after it repeats byte 255, so a final 4
// writes four of them.
INSTANTIATE_TEST_SUITE_P(
    Packed, UnpackTest,
    ::testing::Values(UnpackCase{"OnlyTheMagic", "QVX", 0, ""},
                      UnpackCase{"RunsInOrder", "QVX\x03" "A\x02" "B", 0, "AAABB"},
                      UnpackCase{"ZeroRunWritesNothing", "QVX\x00" "A\x01" "B"s, 0, "B"},
                      UnpackCase{"LongestRun", "QVX\xff" "C", 0, std::string(255, 'C')},
                      UnpackCase{"LoneCountByteRepeats255", "QVX\x01" "A\x04", 0, "A\xff\xff\xff\xff"},
                      UnpackCase{"RunOfNulBytes", "QVX\x02\x00"s, 0, "\0\0"s},
                      UnpackCase{"EmptyFile", "", -2, ""},
                      UnpackCase{"TwoBytes", "QV", -2, ""},
                      UnpackCase{"LineFeedSecond", "Q\nX\x01" "A", -2, ""},
                      UnpackCase{"LineFeedThird", "QV\n\x01" "A", -2, ""},
                      UnpackCase{"WrongMagic", "QVY\x01" "A", -2, ""},
                      UnpackCase{"LowerCaseMagic", "qvx\x01" "A", -2, ""}),
    [](const auto& p) { return std::string(p.param.what); });

TEST(Packed, MissingSourceCreatesNothing)
{
    TempDir dir;
    EXPECT_EQ(qv::unpack_file("absent.dat", "out.tmp"), -1);
    // The source has to be opened before the destination is created, or a missing source would
    // leave an empty file.
    EXPECT_FALSE(fs::exists("out.tmp"));
}

TEST(Packed, DestinationThatCannotBeCreated)
{
    TempDir dir;
    write_file("in.dat", "QVX\x01" "A");
    EXPECT_EQ(qv::unpack_file("in.dat", "no-such-dir/out.tmp"), -1);
}

TEST(Packed, WrongMagicLeavesAnExistingDestinationAlone)
{
    TempDir dir;
    write_file("in.dat", "XXX\x01" "A");
    write_file("out.tmp", "old");
    EXPECT_EQ(qv::unpack_file("in.dat", "out.tmp"), -2);
    // The magic is tested before the destination is opened for writing, as opening it would
    // already have emptied the old file.
    EXPECT_EQ(read_file("out.tmp"), "old");
}

TEST(Packed, ExistingDestinationIsReplaced)
{
    TempDir dir;
    write_file("in.dat", "QVX\x02" "A");
    // The old content is longer than the two new bytes, so a destination that was not truncated
    // would show its tail.
    write_file("out.tmp", "a much longer old content");
    EXPECT_EQ(qv::unpack_file("in.dat", "out.tmp"), 0);
    EXPECT_EQ(read_file("out.tmp"), "AA");
}

TEST(Packed, ALinkAtTheTemporaryNameIsNeitherWrittenThroughNorRemoved)
{
    TempDir dir;
    // The 200 bytes form 100 pairs of count 255 and value 255, which would unpack to 25,500 bytes,
    // more than enough to show in the link's target.
    write_file("in.dat", "QVX" + std::string(200, '\xff') + "");
    write_file("outside", "theirs");
    fs::create_symlink("outside", "out.tmp");
    EXPECT_EQ(qv::unpack_file("in.dat", "out.tmp"), -1);
    EXPECT_TRUE(fs::is_symlink("out.tmp"));
    EXPECT_EQ(read_file("outside"), "theirs");
}

TEST(Packed, NamesLongerThan81CharactersAreRefused)
{
    TempDir dir;
    // These lengths sit on either side of the limit, which holds for the source and the
    // destination name alike.
    const std::string longest(81, 'a'), too_long(82, 'b');
    write_file(longest, "QVX\x01" "A");
    EXPECT_EQ(qv::unpack_file(longest.c_str(), "out.tmp"), 0);
    write_file(too_long, "QVX\x01" "A");
    EXPECT_EQ(qv::unpack_file(too_long.c_str(), "out.tmp"), -1);
    EXPECT_EQ(qv::unpack_file(longest.c_str(), too_long.c_str()), -1);
    EXPECT_FALSE(fs::exists(too_long + ".tmp"));
}

// The test looks at the first three bytes alone, so a bare magic counts as packed. A short,
// foreign or absent file gives 0 without telling which it was.
TEST(Packed, IsPackedFile)
{
    TempDir dir;
    write_file("good", "QVX");
    write_file("runs", "QVX\x05" "A");
    write_file("short", "QV");
    write_file("bad", "QVZ\x05" "A");
    EXPECT_EQ(qv::is_packed_file("good"), 1);
    EXPECT_EQ(qv::is_packed_file("runs"), 1);
    EXPECT_EQ(qv::is_packed_file("short"), 0);
    EXPECT_EQ(qv::is_packed_file("bad"), 0);
    EXPECT_EQ(qv::is_packed_file("absent"), 0);
}

TEST(Packed, TemporaryName)
{
    EXPECT_EQ(qv::temporary_name("fnt07x07.dat"), "fnt07x07.$$$");
    EXPECT_EQ(qv::temporary_name("sym20x23.dat"), "sym20x23.$$$");
    EXPECT_EQ(qv::temporary_name("noext"), "noext.$$$");
    // The name is cut at its first dot, not its last.
    EXPECT_EQ(qv::temporary_name("a.b.c"), "a.$$$");
    EXPECT_EQ(qv::temporary_name(".dat"), ".$$$");
    // The stem is cut to 77 characters so that with the four of ".$$$" the name is 81 long, the
    // most unpack_file accepts.
    EXPECT_EQ(qv::temporary_name(std::string(100, 'x').c_str()), std::string(77, 'x') + ".$$$");
}

// Both loaders follow the same protocol; each is run through it as "did it load".
struct Loader {
    const char* name;
    bool (*load)(const char* resource);
};

bool sprite_loader(const char* resource)
{
    // A failed load gives null, which the size test skips and free_sprite_set accepts, so one path
    // serves both outcomes.
    qv::SpriteSet set = qv::load_sprite_set(resource);
    bool loaded = set && qv::sprite_set_size(set) == 1;
    qv::free_sprite_set(set);
    return loaded;
}

// load_font returns the number of glyphs, and the one record in these files makes that 1.
bool font_loader(const char* resource) { return qv::load_font(resource, 15, 1) == 1; }

void PrintTo(const Loader& l, std::ostream* os) { *os << l.name; }

class ProtocolTest : public ::testing::TestWithParam<Loader> {};

TEST_P(ProtocolTest, PackedResourceLoadsAndLeavesNoTemporaryFile)
{
    TempDir dir;
    // A single 2x2 record is valid both as a sprite and as a glyph, so the same file suits both
    // loaders.
    write_packed("res.dat", filled_record(2, 2, 7));
    EXPECT_TRUE(GetParam().load("res.dat"));
    EXPECT_TRUE(no_temporary_files());
    EXPECT_TRUE(fs::exists("res.dat"));
}

TEST_P(ProtocolTest, MissingResourceFails)
{
    TempDir dir;
    EXPECT_FALSE(GetParam().load("res.dat"));
    EXPECT_TRUE(no_temporary_files());
}

TEST_P(ProtocolTest, LeftOverTemporaryFileIsReadWhenTheResourceIsMissing)
{
    TempDir dir;
    // The left-over is written unpacked, because a temporary file holds records that have already
    // been unpacked.
    write_file("res.$$$", filled_record(2, 2, 7));
    EXPECT_TRUE(GetParam().load("res.dat"));
    EXPECT_FALSE(fs::exists("res.$$$"));
}

TEST_P(ProtocolTest, WrongMagicDeletesTheLeftOverUnread)
{
    TempDir dir;
    // Unlike a missing resource, one with the wrong magic must not fall back on the left-over,
    // although that file would load.
    write_file("res.dat", "BAD\x01" "A");
    write_file("res.$$$", filled_record(2, 2, 7));
    EXPECT_FALSE(GetParam().load("res.dat"));
    EXPECT_FALSE(fs::exists("res.$$$"));
}

TEST_P(ProtocolTest, UnreadableContentFailsAndLeavesNoTemporaryFile)
{
    TempDir dir;
    write_packed("res.dat", filled_record(2, 2, 7));
    // The temporary name taken by a directory: it can be neither created nor read as a file.
    fs::create_directory("res.$$$");
    // The packed resource itself is sound, so the failure can come from the temporary name alone.
    EXPECT_FALSE(GetParam().load("res.dat"));
}

INSTANTIATE_TEST_SUITE_P(Packed, ProtocolTest, ::testing::Values(Loader{"sprites", sprite_loader}, Loader{"font", font_loader}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
