// play_test.cpp: marking and pairs on the play screen, refusal pictures and the undo list's bounds when pairs are taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/board.h"
#include "model/rules.h"
#include "platform/platform.h"
#include "session/play.h"
#include "session/play_fixture.h"
#include "view/board_render.h"

namespace {

using namespace playtest;
using qv::NO_TILE;
using qv::TilePos;

// A free tile alone on its row; no input is asked for while marking.
struct Selection : PlayTest {
    // Top left pixel of the tile's 20 by 23 picture; the checks below add offsets up to 19 across
    // and 22 down.
    static qv::ScreenPos corner(int col, int row, int layer) { return qv::tile_screen_pos(col, row, layer); }
};

TEST_F(Selection, MarkingShowsPreviewAndHighlightThenTheSameTileUnmarks)
{
    place(3, 2, 0, 7);
    // A neighbour on the right only: tile 3 stays free through its open left side and can be
    // marked.
    place(4, 2, 0, 9);
    qv::redraw_board();
    qv::select_tile(3, 2, 0);
    EXPECT_EQ(qv::selected_code, 7);
    EXPECT_EQ(qv::selected_pos, (TilePos{3, 2, 0}));
    EXPECT_EQ(colours_in(260, 125, 279, 147), only(tile_colour(7)));
    // The frame lies one pixel outside the picture, which spans 260 to 279 and 125 to 147. Its top
    // row and right column are sampled here.
    EXPECT_EQ(colours_in(259, 124, 280, 124), only(52));
    EXPECT_EQ(colours_in(280, 124, 280, 148), only(52));
    auto p = corner(3, 2, 0);
    // The highlight runs along the top row and the right column, while the middle of the picture
    // keeps the tile's colour, 107.
    EXPECT_EQ(colours_in(p.x, p.y, p.x + 19, p.y), only(39));
    EXPECT_EQ(colours_in(p.x + 19, p.y, p.x + 19, p.y + 22), only(39));
    EXPECT_EQ(pixel(p.x + 10, p.y + 10), tile_colour(7));

    // A second choice of the marked tile takes the mark back instead of pairing the tile with
    // itself, so the board and the count must stay as they were.
    qv::select_tile(3, 2, 0);
    EXPECT_EQ(qv::selected_code, NO_TILE);
    EXPECT_EQ(colours_in(259, 124, 280, 148), only(1)) << "preview erased by the redraw";
    EXPECT_EQ(pixel(p.x, p.y), tile_colour(7)) << "highlight erased by the redraw";
    EXPECT_EQ(qv::board.at(3, 2, 0), 7);
    EXPECT_EQ(qv::tiles_left, 144);
}

TEST_F(Selection, MatchingPairLeavesTheBoardAndIsRecorded)
{
    // Codes 22 and 24 differ but both belong to the four season pictures, 22 to 25, which match
    // one another.
    place(3, 2, 0, 22);
    place(8, 5, 1, 24);
    qv::select_tile(3, 2, 0);
    qv::select_tile(8, 5, 1);
    EXPECT_EQ(qv::board.at(3, 2, 0), NO_TILE);
    EXPECT_EQ(qv::board.at(8, 5, 1), NO_TILE);
    // The count starts at the fixture's 144 whatever lies on the board, so one pair gives 142
    // although only two tiles were placed.
    EXPECT_EQ(qv::tiles_left, 142);
    EXPECT_EQ(qv::selected_code, NO_TILE);
    ASSERT_EQ(qv::undo_count, 1);
    const qv::UndoRecord& r = qv::undo_list[0];
    // The tile chosen second comes first in the record: 24 at column 8, row 5, layer 1, then 22 at
    // column 3, row 2, layer 0.
    EXPECT_EQ((std::vector<int>{r.second_code, r.second_col, r.second_row, r.second_layer, r.first_code, r.first_col,
                                r.first_row, r.first_layer}),
              (std::vector<int>{24, 8, 5, 1, 22, 3, 2, 0}));
    // Read back from the screen, where the digits stand one below the other and digit d has colour
    // 200 + d.
    EXPECT_EQ(counter_digits(), "142");
}

TEST_F(Selection, SecondTileThatDoesNotMatchIsRefusedAndBothStay)
{
    // Started before the choices because the second one does not return until the refusal gets its
    // key. The dump is taken while the picture is still up.
    script("wait 5\ndump during.bin\nkey Space\nwait 1000\n");
    place(3, 2, 0, 5);
    place(8, 5, 0, 6);
    qv::select_tile(3, 2, 0);
    qv::select_tile(8, 5, 0);
    auto during = qvtest::read_file("during.bin");
    ASSERT_EQ(during.size(), 64000u);
    EXPECT_EQ(static_cast<uint8_t>(during[45 * 320 + 280]), refusal_colour(0));
    EXPECT_EQ(qv::board.at(3, 2, 0), 5);
    EXPECT_EQ(qv::board.at(8, 5, 0), 6);
    EXPECT_EQ(qv::tiles_left, 144);
    EXPECT_EQ(qv::undo_count, 0);
    // A failed match also drops the first tile's mark, so the next choice starts a new pair.
    EXPECT_EQ(qv::selected_code, NO_TILE);
    EXPECT_EQ(colours_in(259, 124, 280, 148), only(1));
}

TEST_F(Selection, BlockedFirstChoiceLeavesItsPreviewBehind)
{
    script("wait 5\ndump during.bin\nkey Space\nwait 1000\n");
    // Tiles on both sides block the one in the middle.
    place(2, 2, 0, 1);
    place(3, 2, 0, 7);
    place(4, 2, 0, 1);
    qv::select_tile(3, 2, 0);
    auto during = qvtest::read_file("during.bin");
    ASSERT_EQ(during.size(), 64000u);
    EXPECT_EQ(static_cast<uint8_t>(during[45 * 320 + 280]), refusal_colour(1));
    EXPECT_EQ(qv::selected_code, NO_TILE);
    // The preview is drawn even though the tile is then refused, and no redraw follows on this
    // path, so picture and frame remain while nothing is marked.
    EXPECT_EQ(colours_in(260, 125, 279, 147), only(tile_colour(7)));
    EXPECT_EQ(colours_in(259, 124, 259, 148), only(52));
    // One column and one row more than the picture, which ends at 298 and 49, so a leftover edge
    // would show.
    EXPECT_EQ(colours_in(269, 40, 299, 50), only(1)) << "refusal picture erased";
    auto p = corner(3, 2, 0);
    EXPECT_NE(pixel(p.x + 19, p.y + 5), 39) << "a blocked tile gets no highlight";
}

TEST_F(Selection, BlockedSecondChoiceDropsTheMarkBeforeAnyMatch)
{
    script("key Space\nwait 1000\n");
    place(0, 3, 0, 9);   // free side tile, marked first
    place(1, 3, 0, 9);   // same kind, but blocked by the side tile
    qv::select_tile(0, 3, 0);
    qv::select_tile(1, 3, 0);
    EXPECT_EQ(qv::selected_code, NO_TILE);
    // Both tiles have code 9, so a match tested before the blocked side would have taken them off
    // the board.
    EXPECT_EQ(qv::board.at(1, 3, 0), 9);
    EXPECT_EQ(qv::tiles_left, 144);
    EXPECT_EQ(colours_in(259, 124, 280, 148), only(1)) << "the redraw took the preview away";
}

TEST_F(Selection, CursorReachesTheTopmostTileAndRefusesAnEmptyPlaceKeepingTheMark)
{
    // Layers 0 to 3 hold code 4 and only layer 4 holds code 8, so a choice that stopped lower down
    // would show in the code as well.
    for (int layer = 0; layer < 4; ++layer) place(6, 3, layer, 4);
    place(6, 3, 4, 8);
    qv::cursor_col = 6, qv::cursor_row = 3;
    qv::select_at_cursor();
    EXPECT_EQ(qv::selected_pos, (TilePos{6, 3, 4}));

    // Only the second choice needs input: column 2, row 6 is empty, and its refusal waits for the
    // Space.
    script("wait 5\ndump during.bin\nkey Space\nwait 1000\n");
    qv::cursor_col = 2, qv::cursor_row = 6;
    qv::select_at_cursor();
    EXPECT_EQ(static_cast<uint8_t>(qvtest::read_file("during.bin")[45 * 320 + 280]), refusal_colour(2));
    EXPECT_EQ(qv::selected_code, 8) << "an empty place leaves the mark in force";
    EXPECT_EQ(qv::selected_pos, (TilePos{6, 3, 4}));
}

TEST_F(Selection, UndoAfterTheWinPutsTheLastPairBack)
{
    script("key Space\nkey Space\nwait 1000\n");   // in case the win asks for a key
    qv::allow_undo = 1;
    // One pair short of the end, so taking it brings the count to 0 and triggers the win.
    qv::tiles_left = 2;
    place(0, 3, 0, 30);
    place(14, 3, 0, 30);
    qv::select_tile(0, 3, 0);
    qv::select_tile(14, 3, 0);
    EXPECT_EQ(qv::tiles_left, 0);
    // The 50 by 50 win picture is centred on the 320 by 200 screen: (320 - 50) / 2 = 135 and (200
    // - 50) / 2 = 75.
    EXPECT_EQ(colours_in(135, 75, 184, 124), only(WIN));
    EXPECT_EQ(counter_digits(), "000");

    ASSERT_EQ(qv::undo_move(), 0);
    EXPECT_EQ(qv::tiles_left, 2);
    EXPECT_EQ(qv::undo_count, 0);
    EXPECT_EQ(qv::board.at(0, 3, 0), 30);
    EXPECT_EQ(qv::board.at(14, 3, 0), 30);
    // The screen is cleared before the repaint because the middle is expected to be bare
    // background, with only the two side tiles put back.
    qv::clear_screen(1);
    qv::redraw_board();
    qv::show_tiles_left();
    EXPECT_EQ(counter_digits(), "002");
    EXPECT_EQ(colours_in(135, 75, 184, 124), only(1));
}

TEST_F(Selection, RemovedUndoneAndRemovedAgainOverwritesTheSameRecord)
{
    qv::allow_undo = 1;
    // With three records counted, the next pair goes to index 3. Slots 3 and 4 are filled with
    // ones so that any write to them can be seen.
    qv::undo_count = 3;
    const qv::UndoRecord old{1, 1, 1, 1, 1, 1, 1, 1};
    qv::undo_list[3] = old;
    qv::undo_list[4] = old;
    place(2, 1, 0, 35);
    place(9, 6, 0, 37);
    qv::select_tile(2, 1, 0);
    qv::select_tile(9, 6, 0);
    ASSERT_EQ(qv::undo_count, 4);
    ASSERT_EQ(qv::undo_move(), 0);
    EXPECT_EQ(qv::undo_count, 3);
    EXPECT_EQ(qv::undo_list[3].second_code, 37) << "undo leaves the record as it was";
    // The same pair is chosen in the opposite order, so the rewritten record has 35 as its second
    // code where the first removal stored 37.
    qv::select_tile(9, 6, 0);
    qv::select_tile(2, 1, 0);
    EXPECT_EQ(qv::undo_count, 4);
    EXPECT_EQ(qv::undo_list[3].second_code, 35);
    EXPECT_EQ(qv::undo_list[3].second_col, 2);
    EXPECT_EQ(qv::undo_list[3].first_code, 37);
    EXPECT_EQ(qv::undo_list[3].first_col, 9);
    EXPECT_EQ(qv::undo_list[4].second_code, 1) << "records beyond the count keep their contents";
}

struct UndoListBounds : PlayTest {};

TEST_F(UndoListBounds, PairTakenWithAFullOrNegativeCountStaysInsideTheList)
{
    place(2, 1, 0, 12);
    place(9, 6, 0, 12);
    place(2, 5, 0, 13);
    place(9, 2, 0, 13);
    // Each record carries its own index as second_code, which makes a shift visible. The list
    // holds 72 records, one for each pair of 144 tiles.
    for (int k = 0; k < 72; ++k) qv::undo_list[k] = {static_cast<int16_t>(k), 0, 0, 0, 0, 0, 0, 0};
    qv::undo_count = 72;
    qv::select_tile(2, 1, 0);
    qv::select_tile(9, 6, 0);
    // With the list full, the records move down by one: slot 0 now holds the old record 1, slot 71
    // the new pair, and the count stays at 72.
    EXPECT_EQ(qv::undo_count, 72);
    EXPECT_EQ(qv::undo_list[71].second_code, 12) << "the newest pair is last";
    EXPECT_EQ(qv::undo_list[0].second_code, 1) << "the oldest made room";

    // A negative count is treated as an empty list, so the pair lands in slot 0 and the count
    // becomes 1 rather than -2.
    qv::undo_count = -3;
    qv::select_tile(2, 5, 0);
    qv::select_tile(9, 2, 0);
    EXPECT_EQ(qv::undo_count, 1);
    EXPECT_EQ(qv::undo_list[0].second_code, 13);
}

struct Refusal : PlayTest {};

TEST_F(Refusal, ShowsThePictureOfItsKindUntilAKeyOrClickThenErasesIt)
{
    struct Case {
        // entry is the index of the picture expected for that kind; the two are listed apart
        // because the kind is not assumed to equal the index.
        int kind, entry;
        const char* input;
    };
    const Case cases[] = {
        {qv::REFUSE_NOT_FREE, 1, "key Space"},
        {qv::REFUSE_NO_MATCH, 0, "key Up"},
        {qv::REFUSE_NO_TILE, 2, "click right 100 100"},
    };
    for (const Case& c : cases) {
        // Gives each case a plain background, so a picture left over from the previous one cannot
        // satisfy the checks.
        qv::clear_screen(1);
        script(std::string("wait 5\ndump during.bin\n") + c.input + "\nwait 1000\n");
        qv::show_refusal(c.kind);
        auto during = qvtest::read_file("during.bin");
        ASSERT_EQ(during.size(), 64000u);
        // These two probes are the top left and bottom right pixels of the 30 by 10 picture, which
        // fixes both its place and its size.
        EXPECT_EQ(static_cast<uint8_t>(during[40 * 320 + 269]), refusal_colour(c.entry)) << c.input;
        EXPECT_EQ(static_cast<uint8_t>(during[49 * 320 + 298]), refusal_colour(c.entry)) << c.input;
        EXPECT_EQ(colours_in(269, 40, 299, 50), only(1)) << c.input;
        EXPECT_FALSE(platform::console_key_waiting()) << c.input << ": the key was swallowed whole";
        // The case that ends with a click must also see the button released, or the same press
        // could count again as a new click.
        EXPECT_EQ(qv::mouse_buttons(), 0) << c.input;
    }
}

}  // namespace
