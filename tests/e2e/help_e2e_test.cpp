// help_e2e_test.cpp: the real program's help pages, read back in its own font: their texts, the whole licence, the ways in and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "res/font.h"
#include "support/screen_text.h"
#include "support/test_support.h"
#include "version.h"   // generated from the project version

namespace {

// Each test runs the game with its resources copied in and reads the screens it dumped. The font
// is loaded in the test as well, because the texts are recovered from the pixels of a dump and not
// from anything the game prints.
struct HelpRun : ::testing::Test {
    qvtest::TempDir dir;

    void SetUp() override
    {
        qvtest::copy_resources();
        // A fatal failure in SetUp keeps the test body from running, so no page is read without
        // the full 256 glyphs.
        ASSERT_EQ(qv::load_font("fnt07x07.dat", 15, 1), 256);
    }

    // Returns a dump as exactly 64000 bytes, one for each pixel of a 320 by 200 screen. A missing
    // or short file fails the non-fatal size check and is then padded with zeros, so code that
    // indexes by row and column stays inside the string and the remaining checks still run.
    static std::string shot(const std::string& name)
    {
        std::string s = qvtest::read_file(name);
        EXPECT_EQ(s.size(), 64000u) << name;
        s.resize(64000, '\0');
        return s;
    }
};

// Splits at whitespace, so line breaks, indents and blank lines leave no trace. Two texts that
// differ only in where their lines break give equal lists.
std::vector<std::string> words_of(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Drops leading blanks only. For an empty or all-blank string the search returns npos, which min
// turns into the size, so substr gives an empty string instead of throwing.
std::string trimmed(const std::string& s) { return s.substr(std::min(s.size(), s.find_first_not_of(' '))); }

TEST_F(HelpRun, EachPageShowsItsTextsAtTheirRows)
{
    // With -h the help comes before the board: the first x leads to the keyboard page, the second
    // to the board. F1 and L then reach the licence from play, and two more x go through its
    // second page and back. The script ends without leaving the game, hence status 3.
    auto r = qvtest::run_game("clock 1000\nwait 50\ndump help.bin\nkey x\nwait 50\ndump keys.bin\nkey x\n"
                              "wait 50\ndump board.bin\nkey F1\nwait 50\nkey L\nwait 50\ndump licence1.bin\n"
                              "key x\nwait 50\ndump licence2.bin\nkey x\nwait 50\ndump back.bin\n",
                              "-h");
    EXPECT_EQ(r.status, 3) << r.err;

    struct Text {
        const char* page;
        int col, row;
        std::string text;
    };
    const Text texts[] = {
        {"help.bin", 0, 2, " Use the mouse or the cursor keys and"},
        {"help.bin", 0, 3, " <ENTER> to mark  two matching tiles."},
        {"help.bin", 0, 4, " Flowers match flowers, seasons match"},
        {"help.bin", 0, 5, " seasons, all other tiles match them-"},
        {"help.bin", 0, 6, " selves."},
        {"help.bin", 12, 10, "Flowers"},
        {"help.bin", 31, 10, "Seasons"},
        {"help.bin", 6, 13, "New board"},
        {"help.bin", 6, 15, "Save game"},
        {"help.bin", 6, 17, "Restore game"},
        {"help.bin", 6, 19, "Exit"},
        {"help.bin", 25, 13, "This screen"},
        {"help.bin", 25, 15, "Undo last move"},
        {"help.bin", 20, 19, "SHOW LICENSE"},
        {"help.bin", 20, 21, "Press mouse button"},
        {"help.bin", 20, 22, "for more help."},
        {"keys.bin", 0, 2, " Keyboard Controls:"},
        {"keys.bin", 0, 5, "   \x18   Use the arrow keys to"},
        {"keys.bin", 0, 6, "  \x1b \x1a  move the cursor onto"},
        {"keys.bin", 0, 7, "   \x19   the desired tile."},
        {"keys.bin", 0, 10, "  <ENTER>  mark/unmark a tile."},
        {"keys.bin", 0, 12, "  <S> <R>  save/restore game."},
        {"keys.bin", 0, 14, "  <N>      create new random board."},
        {"keys.bin", 0, 16, "  <u>      undo last move (game must"},
        {"keys.bin", 0, 18, "           run with the -u option)."},
        {"keys.bin", 0, 20, "  <M>      enter game database."},
        {"keys.bin", 0, 22, "  <ESC>    quit game."},
        {"licence1.bin", 0, 3, "L I C E N S E"},
        {"licence1.bin", 0, 22, "  -- Press mouse button for page 2 --"},
    };
    for (const Text& t : texts) {
        // The length of the expected text sets how many characters are read, so anything further
        // along the row does not count. The table gives the column first, the call takes the row
        // first.
        EXPECT_EQ(qvtest::text_at(shot(t.page), t.row, t.col, static_cast<int>(t.text.size())), t.text)
            << t.page << " row " << t.row;
    }

    // The title and the rule under it, on every page.
    const std::string rule(40, '\xcd');
    for (const char* page : {"help.bin", "keys.bin", "licence1.bin", "licence2.bin"}) {
        const std::string s = shot(page);
        EXPECT_EQ(trimmed(qvtest::text_at(s, 0)), std::string("Quorvane ") + qv::VERSION) << page;
        EXPECT_EQ(qvtest::text_at(s, 1), rule) << page;
    }

    // From start-up the pages lead to the board; from the board, back to it as it was.
    const std::string board = shot("board.bin");
    // These two checks give the last one its weight: board.bin must neither carry the rule of a
    // help page nor be filled with colour 1 alone, or two equally wrong dumps would pass as a
    // return to the board.
    EXPECT_NE(qvtest::text_at(board, 1), rule);
    EXPECT_NE(board.find_first_not_of('\x01'), std::string::npos);
    EXPECT_TRUE(shot("back.bin") == board);
}

TEST_F(HelpRun, TheLicencePagesHoldTheWholeLicenceBrokenAtWords)
{
    auto r = qvtest::run_game("wait 50\nkey F1\nwait 50\nkey L\nwait 50\ndump licence1.bin\nkey x\nwait 50\n"
                              "dump licence2.bin\nkey x\nwait 50\n");
    EXPECT_EQ(r.status, 3) << r.err;
    const std::string page1 = shot("licence1.bin"), page2 = shot("licence2.bin");

    // Between the heading and the footer on page 1, under the title on page 2.
    std::string shown;
    // The newline after each row keeps its last word apart from the first word of the next row,
    // and gives the breaking check below its line ends.
    for (int row = 4; row <= 21; ++row) shown += qvtest::text_at(page1, row) + "\n";
    for (int row = 2; row <= 24; ++row) shown += qvtest::text_at(page2, row) + "\n";
    for (int row : {2, 23, 24}) EXPECT_EQ(qvtest::text_at(page1, row), "") << "page 1 row " << row;
    EXPECT_EQ(shown.find(qvtest::NO_GLYPH), std::string::npos) << shown;

    const std::string licence = qvtest::read_file(std::string(QV_SOURCE_DIR) + "/LICENSE");
    ASSERT_FALSE(licence.empty());
    EXPECT_EQ(words_of(shown), words_of(licence)) << shown;
    EXPECT_NE(shown.find("Copyright (c) 2026 The Quorvane"), std::string::npos);

    // Greedy breaking: no line could have taken the first word of the line after it in the same paragraph.
    std::istringstream lines(shown);
    std::string line, previous;
    while (std::getline(lines, line)) {
        if (!previous.empty() && !line.empty()) {
            // A line of 35 characters followed by a word of 5 passes, since 35 + 1 + 5 = 41; a
            // word of 4 would have fitted in the 40 columns and fails. An empty line on either
            // side skips the check, which is how paragraphs are told apart. Row 21 of page 1 is
            // followed directly by row 2 of page 2, so the page break is checked too.
            EXPECT_GT(previous.size() + 1 + line.substr(0, line.find(' ')).size(), 40u) << previous << " | " << line;
        }
        previous = line;
    }
}

TEST_F(HelpRun, FromThePlayScreenNothingBehindThePagesAnswers)
{
    // One way into the help from play, and the input that goes on to the keyboard page, dumps it
    // and returns to the board.
    struct Case {
        const char* opening;
        const char* ending;
    };
    // The first click turns the help page and the second leaves the keyboard page. The cases with
    // "mouse none" do the same with keys.
    const char* clicks = "click left 200 100\nwait 50\ndump keys.bin\nclick left 200 100";
    const Case cases[] = {
        {"key F1", clicks},
        {"key ?\nwait 50\nkey y", clicks},
        {"move 600 8\nwait 50\nclick left 600 8\nwait 50\nclick left 600 8", clicks},
        {"mouse none\nkey F1", "key x\nwait 50\ndump keys.bin\nkey x"},
        {"mouse none\nkey ?\nwait 50\nkey Enter", "key x\nwait 50\ndump keys.bin\nkey x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opening);
        // The pointer is moved to the upper right and the lower left corner while the help is up,
        // and each dump must equal the untouched page.
        auto r = qvtest::run_game(std::string("clock 1000\nwait 50\ndump before.bin\n") + c.opening +
                                  "\nwait 50\ndump help.bin\nmove 630 5\nwait 50\ndump hover.bin\nmove 10 190\n"
                                  "wait 50\ndump corner.bin\n" +
                                  c.ending + "\nwait 50\ndump back.bin\n");
        EXPECT_EQ(r.status, 3) << r.err;
        const std::string help = shot("help.bin");
        EXPECT_EQ(qvtest::text_at(help, 2), " Use the mouse or the cursor keys and");
        EXPECT_TRUE(shot("hover.bin") == help) << "a panel came up over the help page";
        EXPECT_TRUE(shot("corner.bin") == help) << "a button came up over the help page";
        EXPECT_EQ(qvtest::text_at(shot("keys.bin"), 2), " Keyboard Controls:");
        EXPECT_TRUE(shot("back.bin") == shot("before.bin")) << "the board came back changed";
    }
}

}  // namespace
