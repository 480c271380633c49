// assets_test.cpp: start-up loading of every resource, its progress output and its fatal ends.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/backend.h"
#include "platform/platform_reset.h"
#include "res/assets.h"
#include "res/font.h"
#include "res/res_fixture.h"

using namespace qvtest;

namespace {

// Runs the start-up loader in death-test children, each in a directory of small packed files with
// one thing spoiled, and checks three outlets together: exit status, progress text on standard
// error, and the bell or message sent to standard output. The child redirects standard output to
// out.txt, which the parent reads after the child has ended. The table of sets must stay in load
// order, because the expected number of dots is worked out from a set's position in it. Later
// tests call load_asset_set within the test process and look at the sprite pointers and the glyph
// table it fills.
struct SetFile {
    const char* name;
    int images;
};
// The counts are the smallest the loader accepts: a file one image short is refused. Each name is
// eight characters and then ".dat", and the failure tests rely on that when they escape the dot at
// index 8.
constexpr SetFile SETS[] = {{"sym20x23.dat", 45}, {"sym10x10.dat", 11}, {"sym30x15.dat", 6},
                            {"sym30x10.dat", 3},  {"sym16x16.dat", 2},  {"sym50x50.dat", 1}};

// Small stand-ins for the real art: the counts matter here, not the sizes. Image i has pixel value i.
void write_set(const fs::path& name, int images)
{
    std::string raw;
    // The fill value marks the image's position in its set, so a check of one pixel tells which
    // image a pointer was given. The largest index is 44, which fits a char.
    for (int i = 0; i < images; ++i) raw += filled_record(2, 3, static_cast<char>(i));
    write_packed(name, raw);
}

void write_all_resources(const fs::path& dir = ".")
{
    std::string font;
    // Even codes are filled with 0 and odd codes with 1, so after recolouring glyph 0 is all paper
    // and glyph 1 all ink.
    for (int i = 0; i < 256; ++i) font += filled_record(8, 8, static_cast<char>(i & 1));
    write_packed(dir / "fnt07x07.dat", font);
    for (const SetFile& s : SETS) write_set(dir / s.name, s.images);
}

// The death-test child sends standard output to a file, so the bell can be checked afterwards.
void load_with_stdout_to_file()
{
    // Standard error is left alone because EXPECT_EXIT matches its pattern against it. Opening for
    // writing creates the file at once, so a run that prints nothing still leaves an empty out.txt
    // to compare.
    std::freopen("out.txt", "w", stdout);
    // The returned status becomes the one ExitedWithCode compares, and std::exit flushes stdio, so
    // buffered output reaches out.txt.
    std::exit(qv::load_assets());   // as the entry ends the run
}

TEST(LoadAssets, MissingFontFailsBeforeAnyDot)
{
    TempDir dir;
    write_all_resources();
    fs::remove("fnt07x07.dat");
    // The three dots belong to the "Loading ..." text itself. A set would have added a fourth
    // before the space, so this pattern also shows that the font is tried before the sets.
    EXPECT_EXIT(load_with_stdout_to_file(), ::testing::ExitedWithCode(2),
                "^Loading \\.\\.\\. Cannot load: fnt07x07\\.dat\n$");
    EXPECT_EQ(read_file("out.txt"), "\a");
    EXPECT_TRUE(no_temporary_files());
}

TEST(LoadAssets, FontWithWrongMagicFailsLikeAMissingOne)
{
    TempDir dir;
    write_all_resources();
    write_file("fnt07x07.dat", "XYZ");
    EXPECT_EXIT(load_with_stdout_to_file(), ::testing::ExitedWithCode(2), " Cannot load: fnt07x07\\.dat\n$");
    EXPECT_EQ(read_file("out.txt"), "\a");
}

TEST(LoadAssets, EachMissingSetShowsItsDotsThenItsName)
{
    for (int i = 0; i < 6; ++i) {
        TempDir dir;
        write_all_resources();
        fs::remove(SETS[i].name);
        // The dot of a set is printed before its load is attempted, so set i fails after i + 1
        // dots. For i = 0 the line is "Loading ...." followed by " Cannot load: sym20x23.dat".
        const std::string expected = "^Loading \\.\\.\\." + std::string(static_cast<size_t>(i + 1), '.') +
                                     " Cannot load: " + std::string(SETS[i].name).replace(8, 1, "\\.") + "\n$";
        EXPECT_EXIT(load_with_stdout_to_file(), ::testing::ExitedWithCode(2), expected) << SETS[i].name;
        EXPECT_EQ(read_file("out.txt"), "\a") << SETS[i].name;
        EXPECT_TRUE(no_temporary_files()) << SETS[i].name;
    }
}

TEST(LoadAssets, SetWithTooFewImagesIsRefused)
{
    for (int i = 0; i < 6; ++i) {
        TempDir dir;
        write_all_resources();
        // For sym50x50.dat this writes no images at all: the file is just the magic, which unpacks
        // to a valid but empty set and is still refused for its count.
        write_set(SETS[i].name, SETS[i].images - 1);
        const std::string expected = "^Loading \\.\\.\\." + std::string(static_cast<size_t>(i + 1), '.') +
                                     " Cannot load: " + std::string(SETS[i].name).replace(8, 1, "\\.") + "\n$";
        EXPECT_EXIT(load_with_stdout_to_file(), ::testing::ExitedWithCode(2), expected) << SETS[i].name;
        EXPECT_EQ(read_file("out.txt"), "\a") << SETS[i].name;
    }
}

TEST(LoadAssets, FontFormatAndMemoryErrorsEndWithStatus1WithoutBell)
{
    struct Case {
        std::string font;
        const char* line;
    };
    // The first font changes glyph size from 8x8 to 7x8, which is a format error. The second has a
    // glyph of height 0, which is reported as lack of memory.
    const Case cases[] = {{filled_record(8, 8, 1) + filled_record(7, 8, 1), "Error in font library\\.\n"},
                          {record(0, 8, ""), "Out of memory loading font!\n"}};
    for (const Case& c : cases) {
        TempDir dir;
        write_all_resources();
        write_packed("fnt07x07.dat", c.font);
        // The error text follows the three dots directly, without a space or a file name, unlike
        // the "Cannot load" line.
        EXPECT_EXIT(load_with_stdout_to_file(), ::testing::ExitedWithCode(1), std::string("^Loading \\.\\.\\.") + c.line + "$");
        EXPECT_EQ(read_file("out.txt"), "mcga mode not initialized, cannot reset mode!\r\n");
        EXPECT_TRUE(no_temporary_files());
    }
}

// Without any backend the picture cannot open, as on an adapter without mode 13h.
TEST(LoadAssets, NoGraphicsModeAfterAllFilesLoaded)
{
    TempDir dir;
    write_all_resources();
    qvtest::reset_platform();   // no backend and no picture, whatever a test before in this process left
    // Nine dots are the three of "Loading ..." and one for each of the six sets, so the picture is
    // opened after the last set has been read.
    EXPECT_EXIT(load_with_stdout_to_file(), ::testing::ExitedWithCode(2),
                "^Loading \\.\\.\\.\\.\\.\\.\\.\\.\\.No MCGA Adapter detected\\.\n$");
    EXPECT_EQ(read_file("out.txt"), "");
}

bool picture_opens() { return true; }

// Checks every role after a successful load; reports on stderr for the death-test matcher.
void load_and_check_roles()
{
    // Value-initialising the backend leaves its other members null or zero; opening the picture is
    // the one operation supplied here.
    platform::detail::Backend b{};
    b.open_picture = picture_opens;
    platform::detail::use_backend(b);
    qv::load_assets();
    // A null pointer gives -1, which matches no expected index, so an unfilled role makes the
    // check fail instead of crashing the child.
    auto image = [](const qv::Sprite* s) { return s ? s->pixels[0] : -1; };
    bool ok = qv::sprite_set_size(qv::tile_sprites) == 45 && qv::sprite_set_size(qv::digit_sprites) == 11;
    // The expected numbers are positions within a set: seasons are images 22 to 25, flowers 35 to
    // 38 and the command buttons 0 to 3.
    for (int i = 0; i < 4; ++i)
        ok = ok && image(qv::season_sprites[i]) == 22 + i && image(qv::flower_sprites[i]) == 35 + i &&
             image(qv::command_button_sprites[i]) == i;
    for (int i = 0; i < 3; ++i) ok = ok && image(qv::refusal_sprites[i]) == i;
    ok = ok && image(qv::cursor_sprite) == 10 && image(qv::undo_button_sprite) == 4 &&
         image(qv::help_button_sprite) == 5 && image(qv::menu_button_sprite) == 0 &&
         image(qv::options_button_sprite) == 1 && image(qv::win_sprite) == 0;
    // Ink is 15 and paper 1, so glyph 1, filled with 1, now holds 15, and glyph 0 holds 1. Height
    // 8 at code 255 shows that the table was filled to its end.
    ok = ok && qv::glyph_table[255].height == 8 && qv::glyph_table[1].pixels[0] == 15 && qv::glyph_table[0].pixels[0] == 1;
    for (int k = 0; k < 64000; ++k) ok = ok && qv::frame_buffer[k] == 1;
    ok = ok && no_temporary_files();
    // The status is 0 whichever way the checks went, so the verdict travels in this text, which
    // lands right behind the progress dots.
    std::fputs(ok ? "roles ok" : "roles wrong", stderr);
    std::exit(0);
}

TEST(LoadAssets, AllFilesPresentGiveSixDotsTheRolesAndABlueScreen)
{
    TempDir dir;
    write_all_resources();
    // The roles are filled in the child process and cannot be seen from here, which is why the
    // child does the checking.
    EXPECT_EXIT(load_and_check_roles(), ::testing::ExitedWithCode(0), "^Loading \\.\\.\\.\\.\\.\\.\\.\\.\\.roles ok$");
    EXPECT_TRUE(no_temporary_files());
}

// The companion's way: any folder, read-only too, nothing written anywhere, the roles filled.
TEST(LoadAssetSet, ReadsAReadOnlyFolderQuietlyIntoTheRoles)
{
    TempDir dir;
    fs::create_directory("art.v1");
    write_all_resources("art.v1");
    // Without write permission on the folder, an ordinary user's attempt to create a file beside
    // the art would fail and show up as a failed load.
    fs::permissions("art.v1", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const qv::AssetLoad load = qv::load_asset_set(fs::absolute("art.v1").string());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Entries cannot be deleted from a folder without write permission, so it is given back before
    // the directory is cleaned up.
    fs::permissions("art.v1", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(load.failure, qv::AssetFailure::none);
    EXPECT_EQ(qv::sprite_set_size(qv::tile_sprites), 45);
    EXPECT_NE(qv::win_sprite, nullptr);
    EXPECT_EQ(qv::season_sprites[1]->pixels[0], 23);
    EXPECT_EQ(qv::options_button_sprite->pixels[0], 1);
    EXPECT_EQ(qv::glyph_table[1].pixels[0], 15);
    // Seven entries are the font and the six sets; the working directory below holds just the art
    // folder.
    EXPECT_EQ(std::distance(fs::directory_iterator("art.v1"), fs::directory_iterator{}), 7);
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator{}), 1);
}

// A failure names its file and leaves the pictures the game had.
TEST(LoadAssetSet, AFailureNamesItsFileAndKeepsTheRoles)
{
    TempDir dir;
    write_all_resources();
    ASSERT_EQ(qv::load_asset_set(".").failure, qv::AssetFailure::none);
    const qv::SpriteSet tiles = qv::tile_sprites;
    write_set("sym30x10.dat", 2);   // one refusal short
    const qv::AssetLoad short_set = qv::load_asset_set(".");
    EXPECT_EQ(short_set.failure, qv::AssetFailure::cannot_load);
    EXPECT_STREQ(short_set.file, "sym30x10.dat");
    // Comparing the pointer shows that the old set is still installed, not replaced by an equal
    // copy.
    EXPECT_EQ(qv::tile_sprites, tiles);
    // The refusal set is still one image short, so getting the font's name here shows that the
    // font is checked first.
    fs::remove("fnt07x07.dat");
    const qv::AssetLoad no_font = qv::load_asset_set(".");
    EXPECT_EQ(no_font.failure, qv::AssetFailure::cannot_load);
    EXPECT_STREQ(no_font.file, "fnt07x07.dat");
}

TEST(LoadAssets, BeepWritesTheBellCharacter)
{
    TempDir dir;
    EXPECT_EXIT(
        {
            std::freopen("out.txt", "w", stdout);
            qv::beep();
            std::_Exit(0);   // no exit-time flush: the bell must already be out
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file("out.txt"), "\a");
}

// The real program with the windowed backend and no display to open.
TEST(LoadAssets, RealProgramWithoutDisplayReportsNoAdapter)
{
    TempDir dir;
    copy_resources();
    if (!fs::exists("fnt07x07.dat")) GTEST_SKIP() << "the art is not built yet";
    // Removing the display variables leaves the program no display to find. The timeout turns a
    // hang into status 124, which fails the check for 2.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER -u QUORVANE_SCRIPT timeout 30 " +
                            quoted(game_dir() / "quorvane") + " >run.out 2>run.err </dev/null";
    // std::system returns a wait status, so WIFEXITED has to hold before WEXITSTATUS means
    // anything.
    int ws = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(ws));
    EXPECT_EQ(WEXITSTATUS(ws), 2);
    EXPECT_EQ(read_file("run.err"), "Loading .........No MCGA Adapter detected.\n");
    EXPECT_EQ(read_file("run.out"), "");
    EXPECT_TRUE(no_temporary_files());
}

}  // namespace
