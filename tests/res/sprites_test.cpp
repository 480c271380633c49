// sprites_test.cpp: the sprite-set file reader and the sprite utilities.
#include <gtest/gtest.h>

#include <vector>

#include "res/res_fixture.h"
#include "res/sprites.h"

using namespace qvtest;
using namespace std::string_literals;

namespace {

// Builds sprite files from raw records, reads them back and compares sizes and pixels, which are
// copied into a vector so that a failure prints both sides. A record is a 16-bit height, a 16-bit
// width and the pixel bytes. An empty set is a real pointer whose first entry is null, whereas a
// null set means the file was refused. The sets and sprites handed back belong to the test, which
// frees them. The second half runs the overlay and scroll functions through one table of small
// inputs.
std::vector<uint8_t> pixels_of(const qv::Sprite* s)
{
    return {s->pixels, s->pixels + static_cast<size_t>(s->height) * s->width};
}

// Reads raw record bytes as an unpacked sprite file.
qv::SpriteSet read_raw(const std::string& raw)
{
    // The file goes into the working directory and replaces the one from the call before, so the
    // caller needs a live TempDir.
    write_file("set.bin", raw);
    return qv::read_sprite_file("set.bin");
}

TEST(SpriteFile, EmptyFileIsAnEmptySet)
{
    TempDir dir;
    qv::SpriteSet set = read_raw("");
    // No records is not a failure, so the set must exist.
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set[0], nullptr);
    EXPECT_EQ(qv::sprite_set_size(set), 0);
    qv::free_sprite_set(set);
}

TEST(SpriteFile, FirstHeaderWordIsTheHeight)
{
    TempDir dir;
    std::string pix;
    // The values repeat after 251, which shares no factor with the width of 20, so a picture
    // shifted by whole rows would not compare equal. Pixel 251, for example, is 0 again.
    for (int i = 0; i < 23 * 20; ++i) pix += static_cast<char>(i % 251);
    qv::SpriteSet set = read_raw(record(23, 20, pix));
    ASSERT_EQ(qv::sprite_set_size(set), 1);
    EXPECT_EQ(set[0]->height, 23);
    EXPECT_EQ(set[0]->width, 20);
    EXPECT_EQ(pixels_of(set[0]), std::vector<uint8_t>(pix.begin(), pix.end()));
    qv::free_sprite_set(set);
}

TEST(SpriteFile, RecordsInFileOrderWithTheirOwnSizes)
{
    TempDir dir;
    // The last record has 80 x 80 = 6400 pixels and loads, while 81 x 80 = 6480 is refused further
    // down, so the limit lies between them.
    qv::SpriteSet set = read_raw(record(1, 3, "\x01\x02\x03") + record(2, 1, "\x04\x05") + filled_record(80, 80, 9));
    ASSERT_EQ(qv::sprite_set_size(set), 3);
    EXPECT_EQ(pixels_of(set[0]), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(set[1]->height, 2);
    EXPECT_EQ(pixels_of(set[1]), (std::vector<uint8_t>{4, 5}));
    EXPECT_EQ(pixels_of(set[2]), std::vector<uint8_t>(6400, 9));
    qv::free_sprite_set(set);
}

TEST(SpriteFile, TruncatedRecordIsStillAnImageWithZeroFill)
{
    TempDir dir;
    // The second header promises four pixels but one byte follows; the other three must read as 0,
    // not as whatever the memory held.
    qv::SpriteSet set = read_raw(record(1, 2, "\x07\x08") + record(2, 2, "\x05"));
    ASSERT_EQ(qv::sprite_set_size(set), 2);
    EXPECT_EQ(pixels_of(set[1]), (std::vector<uint8_t>{5, 0, 0, 0}));
    qv::free_sprite_set(set);

    // A complete header is enough to count as an image even when no pixel byte follows it.
    set = read_raw(record(1, 2, "\x07\x08") + record(3, 3, ""));
    ASSERT_EQ(qv::sprite_set_size(set), 2);
    EXPECT_EQ(set[1]->height, 3);
    EXPECT_EQ(pixels_of(set[1]), std::vector<uint8_t>(9, 0));
    qv::free_sprite_set(set);
}

TEST(SpriteFile, TrailingFragmentAddsNothing)
{
    TempDir dir;
    // One, two and three bytes are each less than the four of a header, so they make no image and
    // do not spoil the set. The s suffix keeps the NUL bytes in the strings.
    for (const std::string& tail : {"\x01"s, "\x01\x00"s, "\x01\x00\x01"s}) {
        qv::SpriteSet set = read_raw(record(1, 1, "\x03") + tail);
        ASSERT_NE(set, nullptr) << tail.size();
        EXPECT_EQ(qv::sprite_set_size(set), 1) << tail.size();
        qv::free_sprite_set(set);
    }
}

TEST(SpriteFile, RecordsThatCannotBeLoadedFailTheWholeSet)
{
    TempDir dir;
    const std::string good = record(1, 1, "\x03");
    // The wrapping cases need the full product to be tested, not its low 16 bits. 256 x 256 =
    // 65,536 wraps to 0. 640 x 110 = 70,400 wraps to 4864, which is below the accepted 6400 and is
    // exactly the number of bytes supplied. 65,535 x 65,535 wraps to 1. A good record stands
    // before or after some of the bad ones to show that it is not kept.
    struct Case {
        const char* what;
        std::string raw;
    } cases[] = {
        {"height 0", good + record(0, 5, "")},
        {"width 0", record(5, 0, "") + good},
        {"6480 pixels", filled_record(81, 80, 1)},
        {"16-bit product wraps to 0", record(256, 256, "")},
        {"16-bit product wraps small", record(640, 110, std::string(4864, 1))},
        {"largest header", record(65535, 65535, "")},
    };
    for (const Case& c : cases) EXPECT_EQ(read_raw(c.raw), nullptr) << c.what;
    EXPECT_EQ(qv::read_sprite_file("absent.bin"), nullptr);
}

TEST(SpriteFile, LoadUnpacksThePackedSet)
{
    TempDir dir;
    write_packed("sym.dat", filled_record(10, 10, 4) + filled_record(10, 10, 5));
    qv::SpriteSet set = qv::load_sprite_set("sym.dat");
    ASSERT_EQ(qv::sprite_set_size(set), 2);
    EXPECT_EQ(pixels_of(set[1]), std::vector<uint8_t>(100, 5));
    qv::free_sprite_set(set);
    EXPECT_TRUE(no_temporary_files());
}

// In memory: no temporary file, any path, and the same refusals as the start-up loader's.
TEST(SpriteFile, UnpackReadsThePackedSetInMemory)
{
    TempDir dir;
    // The dot in the folder name matters because temporary_name cuts at the first dot, which here
    // would fall inside the folder part of the path.
    fs::create_directory("a.dir");
    write_packed("a.dir/sym.dat", filled_record(10, 10, 4) + filled_record(10, 10, 5));
    write_file("plain.dat", filled_record(10, 10, 4));
    write_packed("empty_record.dat", filled_record(10, 10, 4) + record(0, 8, ""));
    // Packing nothing writes just the magic, so this is a packed file without records and gives an
    // empty set, not null.
    write_packed("empty.dat", "");
    qv::SpriteSet set = qv::unpack_sprite_set("a.dir/sym.dat");
    ASSERT_EQ(qv::sprite_set_size(set), 2);
    EXPECT_EQ(pixels_of(set[1]), std::vector<uint8_t>(100, 5));
    qv::free_sprite_set(set);
    EXPECT_EQ(std::distance(fs::directory_iterator("a.dir"), fs::directory_iterator{}), 1);   // nothing beside it
    EXPECT_EQ(qv::unpack_sprite_set("absent.dat"), nullptr);
    EXPECT_EQ(qv::unpack_sprite_set("plain.dat"), nullptr);   // not packed
    // The good first record does not save the set: the record of height 0 after it refuses the
    // whole file.
    EXPECT_EQ(qv::unpack_sprite_set("empty_record.dat"), nullptr);
    qv::SpriteSet none = qv::unpack_sprite_set("empty.dat");
    EXPECT_EQ(qv::sprite_set_size(none), 0);
    qv::free_sprite_set(none);
    EXPECT_TRUE(no_temporary_files());
}

// ---- utilities -----------------------------------------------------------------

struct Owned {
    // The sprite is a view of the vector below it. A copied or moved Owned would keep the pointer
    // of its source instead of one to its own vector, so these objects are used in place.
    qv::Sprite sprite;
    std::vector<uint8_t> pixels;
    Owned(uint16_t h, uint16_t w, std::vector<uint8_t> p) : sprite{h, w, 0, nullptr}, pixels(std::move(p))
    {
        // The pointer is set in the body because members are built in declaration order, and the
        // vector does not exist yet when sprite is initialised.
        sprite.pixels = pixels.data();
    }
};

// Two rows of three: A = 1 2 3 / 4 5 6, B = 7 8 9 / 10 11 12.
const Owned A(2, 3, {1, 2, 3, 4, 5, 6});
const Owned B(2, 3, {7, 8, 9, 10, 11, 12});
// It has the same height as A and B and differs in width alone, so a comparison of heights would
// not be enough to refuse it.
const Owned Wide(2, 4, {1, 2, 3, 4, 5, 6, 7, 8});

struct UtilityCase {
    const char* what;
    qv::Sprite* (*op)(const qv::Sprite*, const qv::Sprite*, int);
    const qv::Sprite* first;
    const qv::Sprite* second;
    // The colour for an overlay, or the number of columns for a scroll.
    int arg;
    std::vector<uint8_t> expected;   // empty: null result
};

TEST(SpriteUtilities, Table)
{
    // An overlay puts the second sprite's pixel wherever the first holds the given colour: colour
    // 2 is at index 1, so 8 appears there. 0x105 counts as 5 and lets 11 through. Scrolling left
    // sets the rows side by side, 1 2 3 7 8 9, and takes three columns from the shift on: shift 1
    // gives 2 3 7. Scrolling right brings the second in from the left: 9 1 2. Shifts run from 0 to
    // the width, 3 here; 4 and negatives give null.
    const UtilityCase cases[] = {
        {"overlay, colour 2 shows the second", qv::overlay_sprites, &A.sprite, &B.sprite, 2, {1, 8, 3, 4, 5, 6}},
        {"overlay, absent colour copies", qv::overlay_sprites, &A.sprite, &B.sprite, 99, {1, 2, 3, 4, 5, 6}},
        {"overlay, only low byte", qv::overlay_sprites, &A.sprite, &B.sprite, 0x105, {1, 2, 3, 4, 11, 6}},
        {"overlay, sizes differ", qv::overlay_sprites, &A.sprite, &Wide.sprite, 1, {}},
        {"left 0 copies the first", qv::scroll_sprite_left, &A.sprite, &B.sprite, 0, {1, 2, 3, 4, 5, 6}},
        {"left 1", qv::scroll_sprite_left, &A.sprite, &B.sprite, 1, {2, 3, 7, 5, 6, 10}},
        {"left 2", qv::scroll_sprite_left, &A.sprite, &B.sprite, 2, {3, 7, 8, 6, 10, 11}},
        {"left w copies the second", qv::scroll_sprite_left, &A.sprite, &B.sprite, 3, {7, 8, 9, 10, 11, 12}},
        {"left past the width", qv::scroll_sprite_left, &A.sprite, &B.sprite, 4, {}},
        {"left negative", qv::scroll_sprite_left, &A.sprite, &B.sprite, -1, {}},
        {"left, sizes differ", qv::scroll_sprite_left, &Wide.sprite, &A.sprite, 1, {}},
        {"right 0 copies the first", qv::scroll_sprite_right, &A.sprite, &B.sprite, 0, {1, 2, 3, 4, 5, 6}},
        {"right 1", qv::scroll_sprite_right, &A.sprite, &B.sprite, 1, {9, 1, 2, 12, 4, 5}},
        {"right 2", qv::scroll_sprite_right, &A.sprite, &B.sprite, 2, {8, 9, 1, 11, 12, 4}},
        {"right w copies the second", qv::scroll_sprite_right, &A.sprite, &B.sprite, 3, {7, 8, 9, 10, 11, 12}},
        {"right past the width", qv::scroll_sprite_right, &A.sprite, &B.sprite, 4, {}},
        {"right negative", qv::scroll_sprite_right, &A.sprite, &B.sprite, -3, {}},
        {"right, sizes differ", qv::scroll_sprite_right, &A.sprite, &Wide.sprite, 0, {}},
    };
    for (const UtilityCase& c : cases) {
        qv::Sprite* s = c.op(c.first, c.second, c.arg);
        if (c.expected.empty()) {
            EXPECT_EQ(s, nullptr) << c.what;
            continue;
        }
        // The fatal form leaves the test before the lines below read through a null pointer.
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_EQ(s->height, c.first->height) << c.what;
        EXPECT_EQ(s->width, c.first->width) << c.what;
        // Even a shift of 0 must return pixels of its own; otherwise freeing the result would
        // release memory that belongs to the input's vector.
        EXPECT_NE(s->pixels, c.first->pixels) << c.what;
        EXPECT_EQ(pixels_of(s), c.expected) << c.what;
        qv::free_sprite(s);
    }
    // The inputs are shared by the whole table, so an operation that wrote to them would also
    // upset the cases after it.
    EXPECT_EQ(A.pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(B.pixels, (std::vector<uint8_t>{7, 8, 9, 10, 11, 12}));
}

TEST(SpriteUtilities, FreeingNullIsHarmless)
{
    qv::free_sprite(nullptr);
    qv::free_sprite_set(nullptr);
    // A null set counts as size 0, so callers can compare sizes without testing the pointer first.
    EXPECT_EQ(qv::sprite_set_size(nullptr), 0);
}

}  // namespace
