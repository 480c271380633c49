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

struct SetFile {
    const char* name;
    int images;
};
// The order is that of loading, and the tests work out the number of dots from the index. Each
// name has its dot at index 8, which the patterns below rely on.
constexpr SetFile SETS[] = {{"sym20x23.dat", 45}, {"sym10x10.dat", 11}, {"sym30x15.dat", 6},
                            {"sym30x10.dat", 3},  {"sym16x16.dat", 2},  {"sym50x50.dat", 1}};

// Small stand-ins for the real art: the counts matter here, not the sizes. Image i has pixel value i.
void write_set(const char* name, int images)
{
    std::string raw;
    for (int i = 0; i < images; ++i) raw += filled_record(2, 3, static_cast<char>(i));
    write_packed(name, raw);
}

void write_all_resources()
{
    std::string font;
    // Even glyphs are filled with 0 and odd ones with 1, so after loading glyph 0 is all paper and
    // glyph 1 all ink.
    for (int i = 0; i < 256; ++i) font += filled_record(8, 8, static_cast<char>(i & 1));
    write_packed("fnt07x07.dat", font);
    for (const SetFile& s : SETS) write_set(s.name, s.images);
}

// The death-test child sends standard output to a file, so the bell can be checked afterwards.
void load_with_stdout_to_file()
{
    // Only standard output is redirected. Standard error must stay as it is, because EXPECT_EXIT
    // matches its pattern against it.
    std::freopen("out.txt", "w", stdout);
    qv::load_assets();
}

TEST(LoadAssets, MissingFontFailsBeforeAnyDot)
{
    TempDir dir;
    write_all_resources();
    fs::remove("fnt07x07.dat");
    EXPECT_EXIT(load_with_stdout_to_file(), ::testing::ExitedWithCode(2),
                "^Loading \\.\\.\\. Cannot load: fnt07x07\\.dat\n$");
    // The bell is the whole of standard output; the message itself went to standard error.
    EXPECT_EQ(read_file("out.txt"), "\a");
    EXPECT_TRUE(no_temporary_files());
}

TEST(LoadAssets, FontWithWrongMagicFailsLikeAMissingOne)
{
    TempDir dir;
    write_all_resources();
    // The file exists but lacks the magic of a packed file, and it must give the same message,
    // status and bell as a missing font.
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
        // A set's dot is shown before the set is loaded, so the failing set has its own dot too:
        // three fixed dots and one for i = 0, up to nine in all for i = 5. The dot in the name is
        // escaped, since it would otherwise match any character.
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
        // One image short is enough to be refused: 44 instead of 45 in the first set, and an empty
        // set for the last, which needs just one.
        write_set(SETS[i].name, SETS[i].images - 1);
        const std::string expected = "^Loading \\.\\.\\." + std::string(static_cast<size_t>(i + 1), '.') +
                                     " Cannot load: " + std::string(SETS[i].name).replace(8, 1, "\\.") + "\n$";
        EXPECT_EXIT(load_with_stdout_to_file(), ::testing::ExitedWithCode(2), expected) << SETS[i].name;
        EXPECT_EQ(read_file("out.txt"), "\a") << SETS[i].name;
    }
}

TEST(LoadAssets, FontFormatErrorEndsWithStatus1WithoutBell)
{
    TempDir dir;
    write_all_resources();
    // Both records hold 8 bytes or fewer of valid pixels, but their heights differ, and a font
    // must have glyphs of a single size.
    write_packed("fnt07x07.dat", filled_record(8, 8, 1) + filled_record(7, 8, 1));
    EXPECT_EXIT(load_with_stdout_to_file(), ::testing::ExitedWithCode(1), "^Loading \\.\\.\\.Error in font library\\.\n$");
    // This end first tries to reset the graphics mode, which was never set, and the notice of that
    // replaces the bell.
    EXPECT_EQ(read_file("out.txt"), "mcga mode not initialized, cannot reset mode!\r\n");
    EXPECT_TRUE(no_temporary_files());
}

// Without any backend the picture cannot open, as on an adapter without mode 13h.
TEST(LoadAssets, NoGraphicsModeAfterAllFilesLoaded)
{
    TempDir dir;
    write_all_resources();
    qvtest::reset_platform();   // no backend and no picture, whatever a test before in this process left
    // All nine dots come before the message, so the picture is opened only after the last set has
    // loaded.
    EXPECT_EXIT(load_with_stdout_to_file(), ::testing::ExitedWithCode(2),
                "^Loading \\.\\.\\.\\.\\.\\.\\.\\.\\.No MCGA Adapter detected\\.\n$");
    EXPECT_EQ(read_file("out.txt"), "");
}

// Reports success without opening anything, so that loading can run to its end without a display.
bool picture_opens() { return true; }

// Checks every role after a successful load; reports on stderr for the death-test matcher.
void load_and_check_roles()
{
    platform::detail::Backend b{};
    b.open_picture = picture_opens;
    platform::detail::use_backend(b);
    qv::load_assets();
    // write_set filled image i with the value i, so the first pixel tells which image of its set a
    // role points to. A role left null gives -1, which matches no image, instead of a crash.
    auto image = [](const qv::Sprite* s) { return s ? s->pixels[0] : -1; };
    bool ok = qv::sprite_set_size(qv::tile_sprites) == 45 && qv::sprite_set_size(qv::digit_sprites) == 11;
    // The seasons must be images 22 to 25, the flowers 35 to 38 and the command buttons 0 to 3.
    for (int i = 0; i < 4; ++i)
        ok = ok && image(qv::season_sprites[i]) == 22 + i && image(qv::flower_sprites[i]) == 35 + i &&
             image(qv::command_button_sprites[i]) == i;
    for (int i = 0; i < 3; ++i) ok = ok && image(qv::refusal_sprites[i]) == i;
    ok = ok && image(qv::cursor_sprite) == 10 && image(qv::undo_button_sprite) == 4 &&
         image(qv::help_button_sprite) == 5 && image(qv::menu_button_sprite) == 0 &&
         image(qv::options_button_sprite) == 1 && image(qv::win_sprite) == 0;
    // Ink is 15 and paper is 1. A height for glyph 255 shows that the font was loaded to its last
    // glyph.
    ok = ok && qv::glyph_table[255].height == 8 && qv::glyph_table[1].pixels[0] == 15 && qv::glyph_table[0].pixels[0] == 1;
    // The screen is 320 x 200 = 64000 pixels, and each must hold colour 1, the blue of the cleared
    // screen.
    for (int k = 0; k < 64000; ++k) ok = ok && qv::frame_buffer[k] == 1;
    ok = ok && no_temporary_files();
    // The verdict follows the dots on standard error, so a single pattern checks both the progress
    // output and the roles.
    std::fputs(ok ? "roles ok" : "roles wrong", stderr);
    std::exit(0);
}

TEST(LoadAssets, AllFilesPresentGiveSixDotsTheRolesAndABlueScreen)
{
    TempDir dir;
    write_all_resources();
    EXPECT_EXIT(load_and_check_roles(), ::testing::ExitedWithCode(0), "^Loading \\.\\.\\.\\.\\.\\.\\.\\.\\.roles ok$");
    EXPECT_TRUE(no_temporary_files());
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
    // The display variables are removed so that no window can open, and QUORVANE_SCRIPT so that no
    // script from the surroundings takes part. The timeout turns a hang into a failed status
    // check.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER -u QUORVANE_SCRIPT timeout 30 " +
                            quoted(game_dir() / "quorvane") + " >run.out 2>run.err </dev/null";
    int ws = std::system(cmd.c_str());
    // WEXITSTATUS has a meaning only for a process that exited normally, so this must hold before
    // the status is read.
    ASSERT_TRUE(WIFEXITED(ws));
    EXPECT_EQ(WEXITSTATUS(ws), 2);
    EXPECT_EQ(read_file("run.err"), "Loading .........No MCGA Adapter detected.\n");
    EXPECT_EQ(read_file("run.out"), "");
    EXPECT_TRUE(no_temporary_files());
}

}  // namespace
