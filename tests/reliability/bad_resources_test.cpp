// bad_resources_test.cpp: every resource file damaged every way that matters, read by the real program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "res/packed.h"
#include "res/res_fixture.h"
#include "reliability/game_run.h"

namespace {

using qvtest::le16;
using qvtest::pack;

struct Resource {
    const char* name;
    int needed;   // images the roles take from the set; 0 for the font
    bool font() const { return needed == 0; }
};

constexpr Resource resources[] = {
    {"fnt07x07.dat", 0},  {"sym20x23.dat", 45}, {"sym10x10.dat", 11}, {"sym30x15.dat", 6},
    {"sym30x10.dat", 3},  {"sym16x16.dat", 2},  {"sym50x50.dat", 1},
};

// What the player sees: the game plays, or start-up stops with its documented message.
enum class Outcome { plays, cannot_load, font_error, plays_or_cannot_load };

// The unpacked resource as its records: each one header and its pixels.
std::vector<std::string> records_of(const Resource& res)
{
    const std::string temp = "plain.bin";
    // EXPECT, not ASSERT, because an ASSERT needs a void function. The packed file is read from
    // the game directory, not the working copy, so the records are the undamaged ones.
    EXPECT_EQ(qv::unpack_file((qvtest::game_dir() / res.name).c_str(), temp.c_str()), 0);
    const std::string plain = qvtest::read_file(temp);
    qvrel::fs::remove(temp);
    std::vector<std::string> records;
    // A record is a height and a width, 16 bits each with the low byte first, and then one byte a
    // pixel: 9 by 8 takes 4 + 72 = 76 bytes. Fewer than four bytes left over cannot hold a header
    // and end the loop.
    for (size_t at = 0; at + 4 <= plain.size();) {
        // Without the casts a byte of 0x80 or more would be sign-extended where char is signed,
        // and give a wrong size.
        const unsigned h = static_cast<uint8_t>(plain[at]) | static_cast<uint8_t>(plain[at + 1]) << 8;
        const unsigned w = static_cast<uint8_t>(plain[at + 2]) | static_cast<uint8_t>(plain[at + 3]) << 8;
        records.push_back(plain.substr(at, 4 + h * w));
        at += 4 + h * w;
    }
    return records;
}

// A count beyond the records there are gives them all. A count of 0, as when sym50x50.dat is left
// one image short, gives an empty string.
std::string joined(const std::vector<std::string>& records, size_t count)
{
    std::string s;
    for (size_t i = 0; i < count && i < records.size(); ++i) s += records[i];
    return s;
}

struct Damage {
    const char* name;
    // Damages the copy of the resource in the working directory; the records are the whole file's.
    std::function<void(const Resource&, const std::vector<std::string>&)> apply;
    // A function of the resource, since the same damage can end differently: with the magic alone
    // the font still lets the game play, while an image set is refused.
    std::function<Outcome(const Resource&)> expect;
    bool needs_denied_reading = false;
};

void put(const Resource& res, const std::string& bytes) { qvtest::write_file(res.name, bytes); }
Outcome refused(const Resource&) { return Outcome::cannot_load; }

// Rows that write raw bytes damage the packed file itself. Rows that go through pack() make a
// packed file whose unpacked records are wrong, so the damage shows only after unpacking.
const std::vector<Damage> damages = {
    {"Missing", [](const Resource& r, auto&) { qvrel::fs::remove(r.name); }, refused},
    {"Empty", [](const Resource& r, auto&) { put(r, ""); }, refused},
    {"CutInsideTheMagic", [](const Resource& r, auto&) { put(r, "QV"); }, refused},
    {"WrongMagic",
     [](const Resource& r, auto&) {
         std::string b = qvtest::read_file(r.name);
         b[0] = 'X';
         put(r, b);
     },
     refused},
    {"MagicAlone", [](const Resource& r, auto&) { put(r, "QVX"); },
     [](const Resource& r) { return r.font() ? Outcome::plays : Outcome::cannot_load; }},
    {"CutInsideTheFirstImage",
     [](const Resource& r, const auto& recs) { put(r, pack(recs[0].substr(0, 4 + (recs[0].size() - 4) / 2))); },
     [](const Resource& r) { return r.needed <= 1 ? Outcome::plays : Outcome::cannot_load; }},
    {"OneImageShort",
     [](const Resource& r, const auto& recs) { put(r, pack(joined(recs, r.font() ? 255 : r.needed - 1))); },
     [](const Resource& r) { return r.font() ? Outcome::plays : Outcome::cannot_load; }},
    {"LastNeededImageCutShort",
     [](const Resource& r, const auto& recs) {
         // For sym20x23.dat this is 44 whole images and the 45th cut to 6 bytes, its header and
         // two pixels. The game is expected to play all the same, so a short last image is no
         // reason to refuse.
         const size_t n = r.font() ? recs.size() : static_cast<size_t>(r.needed);
         put(r, pack(joined(recs, n - 1) + recs[n - 1].substr(0, 6)));
     },
     [](const Resource&) { return Outcome::plays; }},
    {"CutInsideAHeader",
     [](const Resource& r, const auto& recs) { put(r, pack(joined(recs, recs.size()) + recs[0].substr(0, 2))); },
     // The font's two bytes repeat the glyph height, so they change nothing.
     [](const Resource&) { return Outcome::plays; }},
    {"ExtraImageAtTheEnd",
     [](const Resource& r, const auto& recs) { put(r, pack(joined(recs, recs.size()) + recs.back())); },
     // A 257th glyph has no place in the table.
     [](const Resource& r) { return r.font() ? Outcome::font_error : Outcome::plays; }},
    {"StrayCountAfterTheRuns",
     [](const Resource& r, auto&) { put(r, qvtest::read_file(r.name) + std::string(1, '\x05')); },
     [](const Resource& r) { return r.font() ? Outcome::font_error : Outcome::plays_or_cannot_load; }},
    {"ZeroSizedFirstImage",
     [](const Resource& r, const auto& recs) { put(r, pack(le16(0) + joined(recs, recs.size()).substr(2))); },
     [](const Resource& r) { return r.font() ? Outcome::font_error : Outcome::cannot_load; }},
    {"OversizedImage",
     [](const Resource& r, const auto& recs) {
         // A sprite past 6400 pixels, or a font glyph of a second size.
         const std::string big = r.font() ? le16(9) + le16(8) + std::string(72, '\1')
                                          : le16(100) + le16(100) + std::string(10000, '\1');
         // Puts the big image between the first and the second. sym50x50.dat needs only one image
         // and yet must be refused for it.
         put(r, pack(recs[0] + big + joined(recs, recs.size()).substr(recs[0].size())));
     },
     [](const Resource& r) { return r.font() ? Outcome::font_error : Outcome::cannot_load; }},
    {"HugeHeaderWords",
     [](const Resource& r, const auto& recs) {
         // Replaces the first record by a header that claims 300 * 300 = 90000 pixels, or 8 * 9000
         // = 72000 for the font, with only 64 bytes behind it before the next record.
         put(r, pack(le16(r.font() ? 8 : 300) + le16(r.font() ? 9000 : 300) + std::string(64, '\1') +
                     joined(recs, recs.size()).substr(recs[0].size())));
     },
     [](const Resource& r) { return r.font() ? Outcome::font_error : Outcome::cannot_load; }},
    {"DirectoryInItsPlace",
     [](const Resource& r, auto&) {
         qvrel::fs::remove(r.name);
         qvrel::fs::create_directory(r.name);
     },
     refused},
    {"DirectoryInPlaceOfItsTemporaryFile",
     [](const Resource& r, auto&) {
         // The resource itself is left whole; its temporary file's name is taken by a directory
         // that is not empty.
         const std::string temp = qv::temporary_name(r.name);
         qvrel::fs::create_directory(temp);
         qvtest::write_file(temp + "/keep", "the player's");
     },
     refused},
    {"NoReadPermission", [](const Resource& r, auto&) { chmod(r.name, 0); }, refused, true},
};

struct Case {
    Resource res;
    const Damage* damage;
};

std::vector<Case> all_cases()
{
    // 7 resources times 17 kinds of damage make 119 cases.
    std::vector<Case> cases;
    for (const auto& r : resources)
        for (const auto& d : damages) cases.push_back({r, &d});
    return cases;
}

class BadResource : public ::testing::TestWithParam<Case> {};

TEST_P(BadResource, GivesTheDocumentedEndAndChangesNoOtherFile)
{
    const Case& c = GetParam();
    qvtest::TempDir dir;
    qvtest::copy_resources();
    qvtest::write_file("quorvane.sav", std::string(3554, '\x7'));   // the player's other files stand by
    qvtest::write_file("quorvane.db", std::string(2, '\0'));
    qvrel::Faults faults;
    if (c.damage->needs_denied_reading) {
        std::string why;
        if (!qvrel::can_deny_reading(why)) GTEST_SKIP() << why;
        faults.as_nobody = true;
    }
    const auto records = records_of(c.res);
    // The damages use recs[0] and recs.back() without a check, so there must be a record.
    ASSERT_GT(records.size(), 0u);
    c.damage->apply(c.res, records);
    const auto before = qvrel::snapshot();

    // The script only waits and ends, so a game that gets past loading stops with status 3.
    const auto run = qvrel::run_game("wait 50\n", faults);

    ASSERT_EQ(run.signal, 0) << "ended by signal " << run.signal << "\n" << run.err;
    const std::string message = std::string(" Cannot load: ") + c.res.name + "\n";
    Outcome want = c.damage->expect(c.res);
    // The exit status settles which of the two is meant: 3 has to pass the checks for playing, and
    // any other status those for a refusal, which accept only 2.
    if (want == Outcome::plays_or_cannot_load) want = run.status == 3 ? Outcome::plays : Outcome::cannot_load;
    switch (want) {
    case Outcome::plays:
        EXPECT_EQ(run.status, 3) << run.err;
        // Compared in full, so an extra message fails the test even if the game plays on.
        EXPECT_EQ(run.err, "Loading .........script ended\n");
        EXPECT_FALSE(run.bell());
        break;
    case Outcome::cannot_load:
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_TRUE(run.bell());
        break;
    case Outcome::font_error:
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(run.err.find("Error in font library.\n") != std::string::npos ||
                    run.err.find("Out of memory loading font!\n") != std::string::npos)
            << run.err;
        EXPECT_FALSE(run.bell());
        break;
    // Not reached, as this value was replaced above; it keeps the switch complete over the enum.
    case Outcome::plays_or_cannot_load: break;
    }
    // Nothing else is touched: the damaged file stays as it was and no temporary file is left.
    std::vector<std::string> allowed;
    // Only a game that got as far as playing may write its current-game file; after a refusal even
    // that must not appear.
    if (want == Outcome::plays) allowed.push_back("quorvane.tmp");
    EXPECT_EQ(qvrel::changed(before, qvrel::snapshot(), allowed), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(AllResources, BadResource, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<Case>& test) {   // "info" is the macro's own
                             std::string n = test.param.res.name;
                             // A test name cannot hold a dot, so the extension goes:
                             // fnt07x07_Missing.
                             return n.substr(0, n.find('.')) + "_" + test.param.damage->name;
                         });

}  // namespace
