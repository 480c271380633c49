// mkres_test.cpp: the art tool, from text to packed records and back, and its error reports.
#include <gtest/gtest.h>

#include <vector>

#include "res/packed.h"
#include "res/res_fixture.h"
#include "res/sprites.h"

using namespace qvtest;

namespace {

// Runs the art tool as a separate process and checks what it leaves behind: the exit status, the
// text on stderr and out.dat. A test hands its art to mkres(), then either unpacks out.dat and
// compares the sprites pixel by pixel, or expects an error report and no output. The file names
// are relative, so a TempDir has to be set up before mkres() runs and must live until the last
// file is read.
fs::path mkres_path() { return game_dir().parent_path() / "tools" / "mkres"; }

struct ToolRun {
    int status;
    std::string err;
};

ToolRun mkres(const std::string& art, const std::string& options = "")
{
    write_file("art.txt", art);
    const std::string cmd = quoted(mkres_path()) + " out.dat art.txt " + options + " 2>err.txt";
    // The shell started by std::system does the redirection into err.txt. What comes back is a
    // wait status, so it is decoded below; a run that did not exit normally becomes -1 and cannot
    // pass for success.
    int ws = std::system(cmd.c_str());
    return {WIFEXITED(ws) ? WEXITSTATUS(ws) : -1, read_file("err.txt")};
}

std::vector<uint8_t> pixels_of(const qv::Sprite* s)
{
    return {s->pixels, s->pixels + static_cast<size_t>(s->height) * s->width};
}

std::string flat_sprite(int w, int h, char c)
{
    std::string s = "sprite " + std::to_string(w) + " " + std::to_string(h) + " flat\n";
    for (int r = 0; r < h; ++r) s += std::string(static_cast<size_t>(w), c) + "\n";
    return s;
}

TEST(Mkres, RoundTripGivesThePixelsBack)
{
    TempDir dir;
    const std::string art =
        "; comments, blank lines and indented directives are fine\n"
        "legend # 15\n"
        "   legend . 0\n"
        "\n"
        "sprite 3 2 first one\n"
        "#.#   \n"
        ".#.\n"
        "  ; a later legend recolours only the sprites after it\n"
        "legend # 200\n"
        "legend x 255\n"
        "sprite 2 3\n"
        "#x\n"
        "x.\n"
        "..\n" +
        flat_sprite(80, 80, 'x');
    ToolRun run = mkres(art, "--count 3");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(read_file("out.dat").substr(0, 3), "QVX");
    ASSERT_EQ(qv::unpack_file("out.dat", "out.bin"), 0);
    qv::SpriteSet set = qv::read_sprite_file("out.bin");
    ASSERT_EQ(qv::sprite_set_size(set), 3);
    EXPECT_EQ(set[0]->width, 3);
    EXPECT_EQ(set[0]->height, 2);
    EXPECT_EQ(pixels_of(set[0]), (std::vector<uint8_t>{15, 0, 15, 0, 15, 0}));
    EXPECT_EQ(set[1]->width, 2);
    EXPECT_EQ(set[1]->height, 3);
    EXPECT_EQ(pixels_of(set[1]), (std::vector<uint8_t>{200, 255, 255, 0, 0, 0}));
    // 80 x 80 is 6400 pixels of one value, and a packed run holds at most 255, so this sprite
    // needs at least 26 runs (25 x 255 + 25). It shows that splitting long runs loses nothing.
    EXPECT_EQ(pixels_of(set[2]), std::vector<uint8_t>(6400, 255));
    qv::free_sprite_set(set);
}

TEST(Mkres, SizeOptionAcceptsMatchingSprites)
{
    TempDir dir;
    ToolRun run = mkres("legend a 1\n" + flat_sprite(4, 2, 'a') + flat_sprite(4, 2, 'a'), "--count 2 --size 4x2");
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST(Mkres, BadArtFailsWithFileAndLine)
{
    const std::string ab = "legend a 1\nlegend b 2\n";
    struct Case {
        std::string art, options, where, message;
    } cases[] = {
        {ab + "sprite 2 2\nab\nac\n", "", "art.txt:5:", "no legend"},
        {ab + "sprite 2 2\nab\nabb\n", "", "art.txt:5:", "expected 2"},
        {ab + "sprite 2 2\nab\n", "", "art.txt:4:", "ends inside"},
        {ab + "sprite 2 2\nab\n\nab\n", "", "art.txt:5:", "expected 2"},
        {ab + "sprite 2 2\nab\n;b\n", "", "art.txt:5:", "no legend"},
        {"legend ; 3\n", "", "art.txt:1:", "legend character"},
        {"legend ab 3\n", "", "art.txt:1:", "legend character"},
        {"legend a 256\n", "", "art.txt:1:", "0..255"},
        {ab + "sprite 0 2\n", "", "art.txt:3:", "1..320"},
        {ab + "sprite 321 1\n", "", "art.txt:3:", "1..320"},
        {ab + "sprite 81 80\n", "", "art.txt:3:", "6400"},
        {ab + "sprite 2\n", "", "art.txt:3:", "sprite W H"},
        {ab + "picture 2 2\n", "", "art.txt:3:", "unknown"},
        {ab + flat_sprite(2, 1, 'a'), "--count 2", "art.txt:4:", "expected 2"},
        {ab + flat_sprite(2, 1, 'a') + flat_sprite(3, 1, 'b'), "--size 2x1", "art.txt:5:", "expected 2x1"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ToolRun run = mkres(c.art, c.options);
        EXPECT_NE(run.status, 0) << c.art;
        // rfind with position 0 can match only at the start, so this demands that the report
        // begins with the file and line.
        EXPECT_EQ(run.err.rfind(c.where, 0), 0u) << c.art << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.art << run.err;
        EXPECT_FALSE(fs::exists("out.dat")) << c.art;
    }
}

}  // namespace
