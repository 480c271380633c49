// board_test.cpp: the standard layout, the built-in deck, stack heights and the board record.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "model/board.h"

namespace {

using qv::TilePos;

// Checks the fixed tables of the board model and the conversion between a board and its byte
// record. The layout tests turn positions into keys that compare by layer, then row, then column,
// which serves both to test the order and to look positions up. The deck test counts codes, the
// stack tests fill the global board, and the record test reads single bytes at offsets it works
// out itself.
auto order_key(const TilePos& p) { return std::make_tuple(p.layer, p.row, p.col); }

TEST(BoardLayout, HoldsDistinctPositionsInLayerRowColumnOrder)
{
    std::set<std::tuple<int, int, int>> seen;
    for (int i = 0; i < qv::TILE_COUNT; ++i) {
        const TilePos& p = qv::layout_table[i];
        ASSERT_TRUE(p.col >= 0 && p.col < qv::COLS && p.row >= 0 && p.row < qv::ROWS && p.layer >= 0 &&
                    p.layer < qv::LAYERS)
            << "entry " << i;
        seen.insert(order_key(p));
        // A strict "less than" also rules out two equal neighbours.
        if (i > 0) {
            EXPECT_LT(order_key(qv::layout_table[i - 1]), order_key(p)) << "entry " << i;
        }
    }
    EXPECT_EQ(seen.size(), 144u);

    std::map<int, int> per_layer;
    for (const TilePos& p : qv::layout_table) ++per_layer[p.layer];
    // The layers add up to 87 + 36 + 16 + 4 + 1 = 144.
    EXPECT_EQ(per_layer, (std::map<int, int>{{0, 87}, {1, 36}, {2, 16}, {3, 4}, {4, 1}}));
}

TEST(BoardLayout, RowBoundariesFallOnTheirEntries)
{
    struct Case {
        int entry;
        TilePos pos;
    };
    // With the strict order tested above, the ends of a row fix all that lies between: entries 0
    // and 11 are columns 1 and 12 of row 0, so the ten entries between them can only be columns 2
    // to 11. Each layer starts where the one before ends: 87, 87 + 36 = 123, 123 + 16 = 139 and
    // 139 + 4 = 143.
    const Case cases[] = {
        {0, {1, 0, 0}},   {11, {12, 0, 0}}, {12, {3, 1, 0}},  {20, {2, 2, 0}},  {30, {0, 3, 0}},
        {44, {14, 3, 0}}, {45, {1, 4, 0}},  {57, {2, 5, 0}},  {67, {3, 6, 0}},  {75, {1, 7, 0}},
        {86, {12, 7, 0}}, {87, {4, 1, 1}},  {122, {9, 6, 1}}, {123, {5, 2, 2}}, {138, {8, 5, 2}},
        {139, {6, 3, 3}}, {142, {7, 4, 3}}, {143, {6, 3, 4}},
    };
    for (const Case& c : cases) EXPECT_EQ(qv::layout_table[c.entry], c.pos) << "entry " << c.entry;
}

TEST(BoardLayout, EveryUpperPositionStandsOnALayoutPosition)
{
    std::set<std::tuple<int, int, int>> all;
    for (const TilePos& p : qv::layout_table) all.insert(order_key(p));
    for (const TilePos& p : qv::layout_table) {
        if (p.layer > 0) {
            EXPECT_TRUE(all.count({p.layer - 1, p.row, p.col})) << p.col << "," << p.row << "," << p.layer;
        }
    }
}

TEST(BoardDeck, BuiltInOrderAndCounts)
{
    std::map<int, int> counts;
    for (qv::TileCode c : qv::builtin_deck) ++counts[c];
    for (int code = 0; code <= 44; ++code) {
        // Eighteen codes come twice and the other 27 four times: 36 + 108 = 144.
        bool pair_kind = (code >= 18 && code <= 25) || code >= 35;
        EXPECT_EQ(counts[code], pair_kind ? 2 : 4) << "code " << code;
    }
    // Looking up a missing code adds it to the map, so after the loop a size above 45 can only
    // come from a code outside 0 to 44.
    EXPECT_EQ(counts.size(), 45u);

    struct Case {
        int entry;
        qv::TileCode code;
    };
    // The deck starts in the middle of code 2: two of its four tiles are entries 0 and 1, the
    // other two are 142 and 143, after codes 0 and 1.
    const Case cases[] = {{0, 2},   {1, 2},   {2, 3},   {61, 17},  {62, 18},  {77, 25}, {78, 26},
                          {113, 34}, {114, 35}, {133, 44}, {134, 0}, {137, 0}, {138, 1}, {141, 1},
                          {142, 2}, {143, 2}};
    for (const Case& c : cases) EXPECT_EQ(qv::builtin_deck[c.entry], c.code) << "entry " << c.entry;
}

class TopLayer : public ::testing::Test {
protected:
    void SetUp() override { qv::board.cells.fill(qv::NO_TILE); }
    void stack(int col, int row, std::initializer_list<int> layers)
    {
        // Any code other than NO_TILE will do. The call only adds tiles and never removes one.
        for (int l : layers) qv::board.at(col, row, l) = 7;
    }
};

TEST_F(TopLayer, CountsFromLayerOneUpToTheFirstGap)
{
    struct Case {
        int col, row;
        std::initializer_list<int> layers;
        int expected;
    };
    // A result of 0 stands both for an empty place and for a lone bottom tile, so a caller has to
    // look at layer 0 to tell them apart.
    const Case cases[] = {
        {0, 0, {}, 0},                  // nothing there
        {1, 0, {0}, 0},                 // a lone bottom tile
        {4, 1, {0, 1}, 1},
        {6, 3, {0, 1, 2, 3, 4}, 4},     // the top tile's stack
        {7, 3, {0, 1, 2, 3}, 3},
        {5, 2, {1, 2}, 2},              // layer 0 is never looked at
        {5, 3, {0, 1, 3}, 1},           // stops at the gap
    };
    for (const Case& c : cases) {
        // Called again for every case, because tiles of an earlier one would otherwise stay on the
        // board.
        SetUp();
        stack(c.col, c.row, c.layers);
        EXPECT_EQ(qv::top_layer_at(c.col, c.row), c.expected) << c.col << "," << c.row;
    }
}

TEST(BoardRecord, CellsLieLittleEndianAtTheirOffsets)
{
    qv::Board b;
    b.cells.fill(qv::NO_TILE);
    b.at(0, 0, 0) = 44;
    b.at(14, 7, 4) = 0x1234;
    b.at(6, 3, 4) = -2;
    b.at(3, 5, 1) = 0;

    qv::BoardRecord rec{};
    qv::board_to_record(b, rec);
    auto word = [&](int col, int row, int layer) {
        // Five layers of 2 bytes make 10 per place, and eight rows make 80 per column. The last
        // cell (14, 7, 4) lies at 1120 + 70 + 8 = 1198, with its low byte first.
        int off = col * 80 + row * 10 + layer * 2;
        return static_cast<int>(rec[off] | (rec[off + 1] << 8));
    };
    EXPECT_EQ(word(0, 0, 0), 44);
    EXPECT_EQ(word(14, 7, 4), 0x1234);
    EXPECT_EQ(rec[1198], 0x34);
    // Negative codes are stored as 16-bit two's complement, so -2 reads as 0xFFFE and an empty
    // cell as 0xFFFF, distinct from the valid code 0.
    EXPECT_EQ(word(6, 3, 4), 0xFFFE);
    EXPECT_EQ(word(3, 5, 1), 0);
    EXPECT_EQ(word(1, 0, 0), 0xFFFF);

    qv::Board back;
    // Filled with a value that b does not hold, so any cell record_to_board fails to write makes
    // the comparison fail.
    back.cells.fill(5);
    qv::record_to_board(rec, back);
    EXPECT_EQ(back.cells, b.cells);
}

}  // namespace
